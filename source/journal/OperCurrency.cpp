#include "journal/OperCurrency.h"

#include <limits>

#include "dbengine/Database.h"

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
