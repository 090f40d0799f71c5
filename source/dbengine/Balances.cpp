#include "dbengine/Balances.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "common/DaySerial.h"
#include "common/MoneyText.h"
#include "dbengine/Database.h"

namespace {

// The sides an operation moves, handed to `to` as (kind of side, record id,
// amount, whether the amount is taken away): the account sides (the source
// account of an outgoing kind or a transfer loses its amount, the
// destination account of an incoming kind or a transfer gains its own) and,
// for the credit kinds, the article side: what a debtor owes and what is owed
// to a creditor. The amounts are passed as stored and never negated, which
// would overflow for the smallest 64-bit value of a damaged file.
enum TSide { SIDE_ACCOUNT, SIDE_DEBET, SIDE_CREDIT };

template <class To> void ForEachSide(const TOperation* op, To to)
{
    if (op->TYPE <= 0)
        to(SIDE_ACCOUNT, op->SOURCE, op->SRCSUM, true);
    if (op->TYPE >= 0)
        to(SIDE_ACCOUNT, op->DEST, op->DSTSUM, false);
    switch (op->TYPE) {
    case OPER_CREDIT_GET:
        to(SIDE_CREDIT, op->SOURCE, op->SRCSUM, false);
        break;
    case OPER_CREDIT_RETURN:
        to(SIDE_DEBET, op->SOURCE, op->SRCSUM, true);
        break;
    case OPER_CREDIT_GIVE:
        to(SIDE_DEBET, op->DEST, op->DSTSUM, false);
        break;
    case OPER_CREDIT_REPAY:
        to(SIDE_CREDIT, op->DEST, op->DSTSUM, true);
        break;
    default:
        break;
    }
}

// Adds (or takes away) an amount, held at the ends of the 64-bit range
// instead of wrapping round; false when it had to be held there, so that the
// sum is no longer exact.
bool AddSide(int64_t& sum, int64_t amount, bool takeAway)
{
    int64_t exact;
    const bool overflow = takeAway ? __builtin_sub_overflow(sum, amount, &exact)
                                   : __builtin_add_overflow(sum, amount, &exact);
    sum = !overflow ? exact : takeAway ? SaturatedSub(sum, amount) : SaturatedAdd(sum, amount);
    return !overflow;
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

// The records of a table by id through a dense array over the ids' range
// (a table's ids are few and close together), so that a walk over a whole
// journal looks each side up in one step; a range too wide for an array
// falls back to the table's binary search.
template <class R> class TDenseIndex
{
public:
    TDenseIndex(int count, R* (*item)(int), R* (*find)(int)) : m_Find(find)
    {
        if (count == 0)
            return;
        const int64_t low = item(0)->UID;
        const int64_t high = item(count - 1)->UID;
        if (high - low >= kMaxRange)
            return;
        m_Low = low;
        m_Items.assign(size_t(high - low + 1), nullptr);
        // Each slot holds what the table's own search gives for the id, so
        // that a damaged table with an id twice gives the same record.
        for (int i = 0; i < count; ++i)
            m_Items[size_t(item(i)->UID - low)] = m_Find(item(i)->UID);
        m_Dense = true;
    }

    R* operator()(int uid) const
    {
        if (!m_Dense)
            return m_Find(uid);
        const int64_t at = int64_t(uid) - m_Low;
        return at >= 0 && at < int64_t(m_Items.size()) ? m_Items[size_t(at)] : nullptr;
    }

private:
    static constexpr int64_t kMaxRange = 1 << 20;
    R* (*m_Find)(int);
    std::vector<R*> m_Items;
    int64_t m_Low = 0;
    bool m_Dense = false;
};

// The instant up to which operations count; the invalid date stands for
// the end of today.
wxLongLong BalanceLimit(wxDateTime date)
{
    if (!date.IsValid())
        date = EndOfDay(wxDateTime::Today());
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
    bool AllDates = false;   // every operation counts, whatever its date (the debts)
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
        if (!Valid || (!AllDates && !CountsBy(op, Limit)))
            return;
        bool exact = true;
        ForEachSide(&op, [&](TSide side, int uid, int64_t amount, bool takeAway) {
            if (sign < 0)
                takeAway = !takeAway;
            if (side == SIDE_ACCOUNT) {
                if (int64_t* balance = Slot(Accounts, uid))
                    exact = AddSide(*balance, amount, takeAway) && exact;
            } else if (auto* debts = Slot(Bills, uid)) {
                exact = AddSide(side == SIDE_DEBET ? debts->first : debts->second, amount, takeAway) && exact;
            }
        });
        // A sum held at the end of the range can no longer be brought up to
        // date by differences: the next computation is a full one.
        if (!exact)
            Valid = false;
    }
};

// See GetBalancesGeneration.
unsigned long gGeneration = 1;

TKeptBalances gKept;
// The debts of the last full computation over the whole journal, kept and
// brought up to date in the same way (no accounts).
TKeptBalances gKeptDebts;

void Forget(TKeptBalances& kept)
{
    kept.Valid = false;
    kept.Accounts.clear();
    kept.Bills.clear();
}

// Keeps every article's debts as the records hold them now.
void KeepDebts(TKeptBalances& kept)
{
    const int bills = GetBillCount();
    kept.Bills.clear();
    kept.Bills.reserve(size_t(bills));
    for (int i = 0; i < bills; ++i) {
        const TBill* bill = GetBill(i);
        kept.Bills.push_back({bill->UID, {bill->DebetBalance, bill->CreditBalance}});
    }
}

// The kept debts back into the records; false when they do not fit the
// article table.
bool RestoreDebts(const TKeptBalances& kept)
{
    const int bills = GetBillCount();
    if (kept.Bills.size() != size_t(bills))
        return false;
    for (int i = 0; i < bills; ++i) {
        TBill* bill = GetBill(i);
        bill->DebetBalance = kept.Bills[size_t(i)].second.first;
        bill->CreditBalance = kept.Bills[size_t(i)].second.second;
    }
    return true;
}

} // namespace

unsigned long GetBalancesGeneration() { return gGeneration; }

void InvalidateBalances()
{
    ++gGeneration;
    Forget(gKept);
    Forget(gKeptDebts);
}

void BalancesRemoveOperation(const TOperation& op)
{
    ++gGeneration;
    gKept.Apply(op, -1);
    gKeptDebts.Apply(op, -1);
}

void BalancesAddOperation(const TOperation& op)
{
    ++gGeneration;
    gKept.Apply(op, 1);
    gKeptDebts.Apply(op, 1);
}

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
    const TDenseIndex<TAccount> account(accounts, GetAccount, FindAccount);
    const TDenseIndex<TBill> bill(GetBillCount(), GetBill, FindBill);
    const int count = GetOperationCount();
    bool exact = true;
    for (int i = 0; i < count; ++i) {
        const TOperation* op = GetOperation(i);
        if (!CountsBy(*op, limit))
            continue;
        ForEachSide(op, [&](TSide side, int uid, int64_t amount, bool takeAway) {
            if (side == SIDE_ACCOUNT) {
                if (TAccount* found = account(uid))
                    exact = AddSide(found->Balance, amount, takeAway) && exact;
            } else if (TBill* found = bill(uid)) {
                exact = AddSide(side == SIDE_DEBET ? found->DebetBalance : found->CreditBalance, amount,
                              takeAway) && exact;
            }
        });
    }
    return exact;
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
        RestoreDebts(gKept);
        return true;
    }
    // Nothing to keep while the database is closed (an open starts afresh),
    // nor sums held at the end of the range, which differences cannot bring
    // up to date.
    if (!CalcBalancesFull(date) || !IsDatabaseOpen()) {
        InvalidateBalances();
        return true;
    }
    gKept.Accounts.clear();
    gKept.Accounts.reserve(size_t(accounts));
    for (int i = 0; i < accounts; ++i) {
        const TAccount* account = GetAccount(i);
        gKept.Accounts.emplace_back(account->UID, account->Balance);
    }
    KeepDebts(gKept);
    gKept.Limit = limit;
    gKept.Valid = true;
    return true;
}

bool CalcDebtsFull()
{
    ResetDebts();
    const TDenseIndex<TBill> bill(GetBillCount(), GetBill, FindBill);
    const int count = GetOperationCount();
    bool exact = true;
    for (int i = 0; i < count; ++i)
        ForEachSide(GetOperation(i), [&](TSide side, int uid, int64_t amount, bool takeAway) {
            if (side == SIDE_ACCOUNT)
                return;
            if (TBill* found = bill(uid))
                exact = AddSide(side == SIDE_DEBET ? found->DebetBalance : found->CreditBalance, amount,
                              takeAway) && exact;
        });
    return exact;
}

bool CalcDebts()
{
    if (gKeptDebts.Valid && RestoreDebts(gKeptDebts))
        return true;
    // Nothing to keep while the database is closed (an open starts afresh),
    // nor sums held at the end of the range.
    if (!CalcDebtsFull() || !IsDatabaseOpen()) {
        Forget(gKeptDebts);
        return true;
    }
    KeepDebts(gKeptDebts);
    gKeptDebts.AllDates = true;
    gKeptDebts.Valid = true;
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

int64_t ToBaseHundredths(int64_t amount, const TMoney* money)
{
    const double rate = GetMoneyRate(money);
    // A whole rate (the base currency's 1 above all) converts exactly in
    // integers: a double holds only 53 bits, so an amount past 2^53
    // hundredths would lose its last hundredths in every total while the
    // account's own row shows it exactly.
    constexpr double kWholeLimit = 9007199254740992.0;  // 2^53: every whole double below it is exact
    if (rate < kWholeLimit && rate == std::trunc(rate)) {
        int64_t product;
        if (!__builtin_mul_overflow(amount, static_cast<int64_t>(rate), &product))
            return product;
        return amount < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return TruncateMoney(double(amount) * rate);
}
