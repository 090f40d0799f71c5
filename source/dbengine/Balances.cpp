#include "dbengine/Balances.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "dbengine/Database.h"

namespace {

// The sides an operation moves, handed to `to` as (kind of side, record id,
// amount): the account sides (the source account of an outgoing kind or a
// transfer loses its amount, the destination account of an incoming kind or
// a transfer gains its own) and, for the credit kinds, the article side:
// what a debtor owes and what is owed to a creditor.
enum TSide { SIDE_ACCOUNT, SIDE_DEBET, SIDE_CREDIT };

template <class To> void ForEachSide(const TOperation* op, To to)
{
    if (op->TYPE <= 0)
        to(SIDE_ACCOUNT, op->SOURCE, -op->SRCSUM);
    if (op->TYPE >= 0)
        to(SIDE_ACCOUNT, op->DEST, op->DSTSUM);
    switch (op->TYPE) {
    case OPER_CREDIT_GET:
        to(SIDE_CREDIT, op->SOURCE, op->SRCSUM);
        break;
    case OPER_CREDIT_RETURN:
        to(SIDE_DEBET, op->SOURCE, -op->SRCSUM);
        break;
    case OPER_CREDIT_GIVE:
        to(SIDE_DEBET, op->DEST, op->DSTSUM);
        break;
    case OPER_CREDIT_REPAY:
        to(SIDE_CREDIT, op->DEST, -op->DSTSUM);
        break;
    default:
        break;
    }
}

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

// Applies the article side of a credit operation to the records.
void ApplyDebt(const TOperation* op)
{
    ForEachSide(op, [](TSide side, int uid, int64_t amount) {
        if (side == SIDE_ACCOUNT)
            return;
        if (TBill* bill = FindBill(uid))
            (side == SIDE_DEBET ? bill->DebetBalance : bill->CreditBalance) += amount;
    });
}

// Applies every side of an operation to the records.
void ApplyAll(const TOperation* op)
{
    ForEachSide(op, [](TSide side, int uid, int64_t amount) {
        if (side == SIDE_ACCOUNT) {
            if (TAccount* account = FindAccount(uid))
                account->Balance += amount;
        } else if (TBill* bill = FindBill(uid)) {
            (side == SIDE_DEBET ? bill->DebetBalance : bill->CreditBalance) += amount;
        }
    });
}

// The instant up to which operations count; the invalid date stands for
// the end of today.
wxLongLong BalanceLimit(wxDateTime date)
{
    if (!date.IsValid())
        date = wxDateTime::Today() + wxDateSpan::Day() - wxTimeSpan::Millisecond();
    return date.GetValue();
}

// An operation without a date lies before no date.
bool CountsBy(const TOperation& op, wxLongLong limit)
{
    return op.DATE.IsValid() && op.DATE.GetValue() <= limit;
}

// The balances of the last full computation, kept by record id apart from
// the records (which reports and analyses overwrite), and brought up to date
// by every operation change since.
struct TKeptBalances
{
    bool Valid = false;
    wxLongLong Limit;
    // Sorted by id, as the tables are; every account and article has one.
    std::vector<std::pair<int, int64_t>> Accounts;
    std::vector<std::pair<int, std::pair<int64_t, int64_t>>> Bills; // debet, credit

    template <class V> static auto* Slot(V& items, int uid)
    {
        auto at = std::lower_bound(items.begin(), items.end(), uid,
                                   [](const auto& item, int id) { return item.first < id; });
        return at != items.end() && at->first == uid ? &at->second : nullptr;
    }

    void Apply(const TOperation& op, int sign)
    {
        if (!Valid || !CountsBy(op, Limit))
            return;
        ForEachSide(&op, [&](TSide side, int uid, int64_t amount) {
            amount *= sign;
            if (side == SIDE_ACCOUNT) {
                if (int64_t* balance = Slot(Accounts, uid))
                    *balance += amount;
            } else if (auto* debts = Slot(Bills, uid)) {
                (side == SIDE_DEBET ? debts->first : debts->second) += amount;
            }
        });
    }
};

TKeptBalances gKept;

} // namespace

void InvalidateBalances()
{
    gKept.Valid = false;
    gKept.Accounts.clear();
    gKept.Bills.clear();
}

void BalancesRemoveOperation(const TOperation& op) { gKept.Apply(op, -1); }
void BalancesAddOperation(const TOperation& op) { gKept.Apply(op, 1); }

bool CalcBalancesFull(wxDateTime date)
{
    const int accounts = GetAccountCount();
    for (int i = 0; i < accounts; ++i) {
        TAccount* account = GetAccount(i);
        account->Balance = account->CREDIT;
    }
    ResetDebts();
    // Compare raw instants: this runs over the whole journal.
    const wxLongLong limit = BalanceLimit(date);
    const int count = GetOperationCount();
    for (int i = 0; i < count; ++i) {
        const TOperation* op = GetOperation(i);
        if (CountsBy(*op, limit))
            ApplyAll(op);
    }
    return true;
}

bool CalcBalances(wxDateTime date)
{
    const wxLongLong limit = BalanceLimit(date);
    const int accounts = GetAccountCount();
    const int bills = GetBillCount();
    if (gKept.Valid && gKept.Limit == limit && gKept.Accounts.size() == size_t(accounts)
        && gKept.Bills.size() == size_t(bills)) {
        for (int i = 0; i < accounts; ++i)
            GetAccount(i)->Balance = gKept.Accounts[size_t(i)].second;
        for (int i = 0; i < bills; ++i) {
            TBill* bill = GetBill(i);
            bill->DebetBalance = gKept.Bills[size_t(i)].second.first;
            bill->CreditBalance = gKept.Bills[size_t(i)].second.second;
        }
        return true;
    }
    CalcBalancesFull(date);
    // Nothing to keep while the database is closed: an open starts afresh.
    if (!IsDatabaseOpen()) {
        InvalidateBalances();
        return true;
    }
    gKept.Accounts.clear();
    gKept.Bills.clear();
    gKept.Accounts.reserve(size_t(accounts));
    gKept.Bills.reserve(size_t(bills));
    for (int i = 0; i < accounts; ++i) {
        const TAccount* account = GetAccount(i);
        gKept.Accounts.emplace_back(account->UID, account->Balance);
    }
    for (int i = 0; i < bills; ++i) {
        const TBill* bill = GetBill(i);
        gKept.Bills.push_back({bill->UID, {bill->DebetBalance, bill->CreditBalance}});
    }
    gKept.Limit = limit;
    gKept.Valid = true;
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
