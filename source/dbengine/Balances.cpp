#include "dbengine/Balances.h"

#include <cmath>

#include "dbengine/Database.h"

namespace {

// Starts every article's debts at its opening amounts.
void ResetDebts()
{
    const int count = GetBillCount();
    for (int i = 0; i < count; ++i) {
        TBill* bill = GetBill(i);
        bill->DebetBalance = bill->DEBET;
        bill->CreditBalance = bill->CREDIT;
    }
}

// Applies the article side of a credit operation: what a debtor owes and
// what is owed to a creditor. Other kinds leave the articles alone.
void ApplyDebt(const TOperation* op)
{
    TBill* bill = nullptr;
    switch (op->TYPE) {
    case OPER_CREDIT_GET:
        if ((bill = FindBill(op->SOURCE)))
            bill->CreditBalance += op->SRCSUM;
        break;
    case OPER_CREDIT_RETURN:
        if ((bill = FindBill(op->SOURCE)))
            bill->DebetBalance -= op->SRCSUM;
        break;
    case OPER_CREDIT_GIVE:
        if ((bill = FindBill(op->DEST)))
            bill->DebetBalance += op->DSTSUM;
        break;
    case OPER_CREDIT_REPAY:
        if ((bill = FindBill(op->DEST)))
            bill->CreditBalance -= op->DSTSUM;
        break;
    default:
        break;
    }
}

// Applies the account sides: the source account of an outgoing kind or a
// transfer loses its amount, the destination account of an incoming kind or
// a transfer gains its own.
void ApplyBalance(const TOperation* op)
{
    if (op->TYPE <= 0)
        if (TAccount* account = FindAccount(op->SOURCE))
            account->Balance -= op->SRCSUM;
    if (op->TYPE >= 0)
        if (TAccount* account = FindAccount(op->DEST))
            account->Balance += op->DSTSUM;
}

} // namespace

bool CalcBalances(wxDateTime date)
{
    const int accounts = GetAccountCount();
    for (int i = 0; i < accounts; ++i) {
        TAccount* account = GetAccount(i);
        account->Balance = account->CREDIT;
    }
    ResetDebts();
    if (!date.IsValid())
        date = wxDateTime::Today() + wxDateSpan::Day() - wxTimeSpan::Millisecond();
    // Compare raw instants: this runs over the whole journal on every refresh.
    const wxLongLong limit = date.GetValue();
    const int count = GetOperationCount();
    for (int i = 0; i < count; ++i) {
        const TOperation* op = GetOperation(i);
        // An operation without a date lies before no date.
        if (!op->DATE.IsValid() || op->DATE.GetValue() > limit)
            continue;
        ApplyBalance(op);
        ApplyDebt(op);
    }
    return true;
}

bool CalcDebts()
{
    ResetDebts();
    const int count = GetOperationCount();
    for (int i = 0; i < count; ++i)
        ApplyDebt(GetOperation(i));
    return true;
}

double GetMoneyRate(const TMoney* money)
{
    if (!money || !std::isfinite(money->Rate) || money->Rate <= 0)
        return 1.0;
    return money->Rate;
}

double ToBaseMoney(wxInt64 amount, int moneyUid)
{
    return double(amount) * GetMoneyRate(FindMoney(moneyUid));
}
