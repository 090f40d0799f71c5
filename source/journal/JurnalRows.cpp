#include "journal/JurnalRows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/MoneyText.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "dbengine/Database.h"

namespace {

// "group \ name" of a record of a grouped table, or the placeholder.
template <class R> wxString PathText(R* (*find)(int), int uid)
{
    const R* record = find(uid);
    if (!record)
        return MissingRecordText();
    const R* group = find(record->GROUP);
    return (group ? group->NAME : MissingRecordText()) + " \\ " + record->NAME;
}

// An amount of an account's side, in the pattern of the account's currency.
wxString AccountAmountText(int accountUid, int64_t amount)
{
    const TAccount* account = FindAccount(accountUid);
    const TMoney* money = account ? FindMoney(account->MONEY) : nullptr;
    return FormatMoney(amount, money ? money->FORMATSTR : wxString());
}

// The currency id of an account; -1 when the account is missing.
int AccountMoney(int accountUid)
{
    const TAccount* account = FindAccount(accountUid);
    return account ? account->MONEY : -1;
}

} // namespace

wxString MissingRecordText() { return _("(удалено)"); }

wxString AccountPathText(int uid) { return PathText<TAccount>(&FindAccount, uid); }

wxString BillPathText(int uid) { return PathText<TBill>(&FindBill, uid); }

wxString JurnalDateText(const wxDateTime& date)
{
    return date.IsValid() ? date.Format("%d.%m.%Y") : wxString();
}

TJurnalSides GetJurnalSides(const TOperation& op)
{
    TJurnalSides sides;
    if (op.TYPE > 0) {
        sides.Source = BillPathText(op.SOURCE);
        sides.Value = AccountAmountText(op.DEST, op.DSTSUM);
        sides.Dest = AccountPathText(op.DEST);
    } else {
        sides.Source = AccountPathText(op.SOURCE);
        sides.Value = AccountAmountText(op.SOURCE, op.SRCSUM);
        sides.Dest = op.TYPE < 0 ? BillPathText(op.DEST) : AccountPathText(op.DEST);
    }
    return sides;
}

TJurnalColour GetJurnalColourKind(int type)
{
    if (type > 0)
        return JURNAL_COLOUR_PROFIT;
    return type < 0 ? JURNAL_COLOUR_DEPENSE : JURNAL_COLOUR_EXCHANGE;
}

TJurnalColours ReadJurnalColours()
{
    static const int options[JURNAL_COLOUR_COUNT] = {OPT_JURNAL_PROFIT_FONT_COLOR, OPT_JURNAL_DEPENSE_FONT_COLOR,
                                                     OPT_JURNAL_EXCHANGE_FONT_COLOR};
    TJurnalColours colours;
    for (int i = 0; i < JURNAL_COLOUR_COUNT; ++i) {
        wxColour colour;
        const wxString text = COptions::GetString(options[i]);
        // A text that is neither "#RRGGBB" nor a colour name gives no colour.
        if (!text.empty() && colour.Set(text))
            colours.Text[i] = colour;
    }
    return colours;
}

void AddToJurnalTotals(TJurnalTotals& totals, const TOperation& op)
{
    ++totals.Count;
    if (op.TYPE > 0) {
        totals.Income += double(op.SRCSUM);
    } else if (op.TYPE < 0) {
        totals.Expense += double(op.DSTSUM);
    } else {
        const int sourceMoney = AccountMoney(op.SOURCE);
        if (sourceMoney == 0)
            totals.Transfer += double(op.SRCSUM);
        else if (AccountMoney(op.DEST) == 0)
            totals.Transfer += double(op.DSTSUM);
        else
            totals.Transfer += double(op.SRCSUM) * GetMoneyRate(FindMoney(sourceMoney));
    }
}

int64_t TruncateMoney(double hundredths)
{
    if (std::isnan(hundredths))
        return 0;
    // 2^63 as a double; every double below it converts exactly.
    const double limit = 9223372036854775808.0;
    if (hundredths >= limit)
        return std::numeric_limits<int64_t>::max();
    if (hundredths <= -limit)
        return std::numeric_limits<int64_t>::min();
    return int64_t(std::trunc(hundredths));
}

wxString FormatJurnalStatus(const TJurnalTotals& totals)
{
    return wxString::Format(_("Операций: %i    Приход: %s    Расход: %s    Переводы: %s"), totals.Count,
                            FormatMoney(TruncateMoney(totals.Income), wxString()),
                            FormatMoney(TruncateMoney(totals.Expense), wxString()),
                            FormatMoney(TruncateMoney(totals.Transfer), wxString()));
}

void CollectJurnalEntries(std::vector<TJurnalEntry>& entries, TJurnalTotals& totals)
{
    entries.clear();
    totals = TJurnalTotals();
    const int count = GetOperationCount();
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const TOperation* op = GetOperation(i);
        if (!op || !op->Visible)
            continue;
        const int64_t key = op->DATE.IsValid() ? op->DATE.GetValue().GetValue()
                                               : std::numeric_limits<int64_t>::min();
        entries.push_back({op->UID, key});
        AddToJurnalTotals(totals, *op);
    }
}

void SortJurnalEntries(std::vector<TJurnalEntry>& entries)
{
    const size_t count = entries.size();
    const auto byKey = [](const TJurnalEntry& a, const TJurnalEntry& b) { return a.DateKey < b.DateKey; };
    // Journals are mostly entered in date order.
    if (std::is_sorted(entries.begin(), entries.end(), byKey))
        return;
    // A stable radix sort of the keys' distance from the smallest, eleven
    // bits a pass from the lowest: a whole journal of a million rows sorts
    // in a fraction of a comparison sort's time, and only as many passes
    // run as the span of the dates needs.
    int64_t low = entries.front().DateKey;
    int64_t high = low;
    for (const TJurnalEntry& entry : entries) {
        low = std::min(low, entry.DateKey);
        high = std::max(high, entry.DateKey);
    }
    const uint64_t span = uint64_t(high) - uint64_t(low);
    constexpr int kBits = 11;
    constexpr size_t kBuckets = size_t(1) << kBits;
    std::vector<TJurnalEntry> buffer(count);
    std::vector<size_t> bucket(kBuckets);
    for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += kBits) {
        const auto digit = [&](const TJurnalEntry& entry) {
            return size_t(((uint64_t(entry.DateKey) - uint64_t(low)) >> shift) & (kBuckets - 1));
        };
        std::fill(bucket.begin(), bucket.end(), 0);
        for (const TJurnalEntry& entry : entries)
            ++bucket[digit(entry)];
        size_t start = 0;
        for (size_t& n : bucket) {
            const size_t here = n;
            n = start;
            start += here;
        }
        for (const TJurnalEntry& entry : entries)
            buffer[bucket[digit(entry)]++] = entry;
        entries.swap(buffer);
    }
}

wxString GetJurnalCellText(const TOperation* op, int row, int column)
{
    if (column == JURNAL_COLUMN_NUM)
        return wxString::Format("%i", row + 1);
    if (!op)
        return wxString();
    switch (column) {
    case JURNAL_COLUMN_DATE:
        return JurnalDateText(op->DATE);
    case JURNAL_COLUMN_SOURCE:
        return GetJurnalSides(*op).Source;
    case JURNAL_COLUMN_VALUE:
        return GetJurnalSides(*op).Value;
    case JURNAL_COLUMN_DEST:
        return GetJurnalSides(*op).Dest;
    case JURNAL_COLUMN_REMARK:
        return op->COMMENTS;
    default:
        return wxString();
    }
}
