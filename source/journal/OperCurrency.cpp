/*
 * Finds the currency on each side of an operation from the kind's row and the chosen record, then
 * converts the source amount by the two rates. A failed lookup travels on as MISSING_CURRENCY and
 * then as a NaN rate, which ConvertAmount refuses.
 */
#include "journal/OperCurrency.h"

#include <limits>

#include "dbengine/Database.h"
#include "journal/OperForm.h"

int GetSideCurrency(const TOperTree& side, int chosenId)
{
    if (side.Side != SIDE_ACCOUNT)
        return 0;
    const TAccount* account = FindAccount(chosenId);
    return account ? account->MONEY : MISSING_CURRENCY;
}

wxString GetCurrencyCode(int currency)
{
    const TMoney* money = FindMoney(currency);
    return money ? money->CODE : wxString("?");
}

double GetCurrencyRate(int currency)
{
    const TMoney* money = FindMoney(currency);
    return money ? money->Rate : std::numeric_limits<double>::quiet_NaN();
}

bool ExchangeSourceSum(const TOperation& oper, std::int64_t* dest)
{
    const int row = OperTypeToRow(oper.TYPE);
    const int currency1 = GetSideCurrency(GetOperSourceTree(row), oper.SOURCE);
    const int currency2 = GetSideCurrency(GetOperDestTree(row), oper.DEST);
    // Two missing currencies also compare equal, so the second test keeps them from passing as one
    // shared currency.
    if (currency1 == currency2 && currency1 != MISSING_CURRENCY) {
        *dest = oper.SRCSUM;
        return true;
    }
    return ConvertAmount(oper.SRCSUM, GetCurrencyRate(currency1), GetCurrencyRate(currency2), dest);
}
