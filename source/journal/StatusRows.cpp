/*
 * Builds the account and debt rows of a status panel with their sums, and packs the panel's width
 * and visibility into one integer. Both builders append to the caller's vector and return the sum
 * of what they added, which FormatStatusHeader can put into a heading.
 */
#include "journal/StatusRows.h"

#include <algorithm>
#include <climits>

#include "common/MoneyText.h"
#include "common/Translate.h"
#include "dbengine/Database.h"
#include "journal/JurnalRows.h"

int64_t BuildAccountRows(std::vector<TStatusRow>& rows, int groupUid, int level)
{
    wxString indent;
    for (int i = 0; i < level; ++i)
        indent += "    ";

    // The table keeps one group selection, which the recursion below
    // overwrites: take the members' ids first.
    SelectAccountGroup(groupUid);
    std::vector<int> members;
    const int count = GetAccountGroupCount();
    for (int i = 0; i < count; ++i)
        if (const TAccount* account = GetAccountGroupItem(i))
            members.push_back(account->UID);

    int64_t total = 0;
    for (int uid : members) {
        const TAccount* account = FindAccount(uid);
        // Id 0 would fall into the group branch below and recurse into group 0, without end if
        // that is the group being listed.
        if (!account || uid == 0)
            continue;
        TStatusRow row;
        row.Uid = uid;
        row.Name = indent + account->NAME;
        if (uid > 0) {
            const TMoney* money = FindMoney(account->MONEY);
            // The total takes the balance in the base currency, while the row shows it in the
            // account's own.
            total = SaturatedAdd(total, ToBaseHundredths(account->Balance, money));
            row.Amount = FormatMoney(account->Balance, money ? money->FORMATSTR : wxString());
            rows.push_back(row);
        } else {
            // The group's row precedes its members but gets its amount after them. It is reached
            // by index because push_back in the recursion may reallocate the vector and invalidate
            // a reference.
            const size_t at = rows.size();
            rows.push_back(row);
            const int64_t sub = BuildAccountRows(rows, uid, level + 1);
            rows[at].Bold = true;
            rows[at].Amount = FormatMoney(sub, wxString());
            total = SaturatedAdd(total, sub);
        }
    }
    return total;
}

int64_t BuildDebtRows(std::vector<TStatusRow>& rows, bool debtors)
{
    int64_t sum = 0;
    const size_t first = rows.size();
    const int count = GetBillCount();
    for (int i = 0; i < count; ++i) {
        const TBill* bill = GetBill(i);
        if (!bill)
            continue;
        const int64_t balance = debtors ? bill->DebetBalance : bill->CreditBalance;
        if (balance <= 0)
            continue;
        sum = SaturatedAdd(sum, balance);
        TStatusRow row;
        row.Uid = bill->UID;
        row.Name = bill->NAME;
        row.Amount = FormatMoney(balance, wxString());
        rows.push_back(row);
    }
    // Sorting starts at first, so rows already in the vector keep their places.
    std::stable_sort(rows.begin() + first, rows.end(),
                     [](const TStatusRow& a, const TStatusRow& b) { return a.Name.compare(b.Name) < 0; });
    return sum;
}

wxString FormatStatusHeader(const char* format, int64_t total)
{
    return wxString::Format(_(format), FormatMoney(total, wxString()));
}

int StatusWidthToStore(bool shown, int sashPosition, int rememberedWidth)
{
    // The sign carries the visibility: a hidden panel of width 200 is stored as -200 and read back
    // as hidden, 200.
    if (shown)
        return std::max(0, sashPosition);
    // A hidden panel of width 0 would read back as shown; keep at least 1.
    return -std::max(1, rememberedWidth);
}

TStatusWidth StatusWidthFromStored(int stored)
{
    if (stored >= 0)
        return {true, stored};
    // Negating INT_MIN would overflow, so it maps to INT_MAX.
    return {false, stored == INT_MIN ? INT_MAX : -stored};
}

int StatusNameColumnWidth(int clientWidth, int amountWidth)
{
    // Widths of 300 and 80 give 205; a panel too narrow for the amounts gives 0, not a negative
    // width.
    return std::max(0, clientWidth - amountWidth - 15);
}
