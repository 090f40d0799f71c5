#include "journal/JurnalRows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/MoneyText.h"
#include "common/Options.h"
#include "common/Stretches.h"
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

// The sort key of an operation without a date: before every dated one.
constexpr int64_t kUndatedKey = std::numeric_limits<int64_t>::min();

} // namespace

wxString MissingRecordText() { return _("(удалено)"); }

wxString AccountPathText(int uid) { return PathText<TAccount>(&FindAccount, uid); }

wxString BillPathText(int uid) { return PathText<TBill>(&FindBill, uid); }

wxString JurnalDateText(const wxDateTime& date)
{
    return date.IsValid() ? date.Format("%d.%m.%Y") : wxString();
}

wxString JurnalSourceText(const TOperation& op)
{
    return op.TYPE > 0 ? BillPathText(op.SOURCE) : AccountPathText(op.SOURCE);
}

wxString JurnalValueText(const TOperation& op)
{
    return op.TYPE > 0 ? AccountAmountText(op.DEST, op.DSTSUM) : AccountAmountText(op.SOURCE, op.SRCSUM);
}

wxString JurnalDestText(const TOperation& op)
{
    return op.TYPE < 0 ? BillPathText(op.DEST) : AccountPathText(op.DEST);
}

TJurnalSides GetJurnalSides(const TOperation& op)
{
    TJurnalSides sides;
    sides.Source = JurnalSourceText(op);
    sides.Value = JurnalValueText(op);
    sides.Dest = JurnalDestText(op);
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

namespace {

// The sums of the journal totals that an operation adds to.
enum TTotalSlot { TOTAL_INCOME, TOTAL_EXPENSE, TOTAL_TRANSFER };

// The one rule of what an operation adds to the journal totals: calls
// take(slot, amount) once. An income counts its source sum, an expense its
// destination sum; a transfer the side whose account is in the base currency
// (id 0), the source side first, and between two other currencies the source
// sum at the source currency's rate. moneyOf(uid) gives an account's currency.
// A template, not a std::function: it runs per operation of the journal and
// has to inline into each caller, where the slot then folds away.
template <class MoneyOf, class Take> inline void TakeTotal(const TOperation& op, const MoneyOf& moneyOf, Take take)
{
    if (op.TYPE > 0) {
        take(TOTAL_INCOME, double(op.SRCSUM));
    } else if (op.TYPE < 0) {
        take(TOTAL_EXPENSE, double(op.DSTSUM));
    } else {
        const int sourceMoney = moneyOf(op.SOURCE);
        if (sourceMoney == 0)
            take(TOTAL_TRANSFER, double(op.SRCSUM));
        else if (moneyOf(op.DEST) == 0)
            take(TOTAL_TRANSFER, double(op.DSTSUM));
        else
            take(TOTAL_TRANSFER, double(op.SRCSUM) * GetMoneyRate(FindMoney(sourceMoney)));
    }
}

// AddToJurnalTotals with the currency of an account looked up by moneyOf.
template <class MoneyOf> void AddTotals(TJurnalTotals& totals, const TOperation& op, const MoneyOf& moneyOf)
{
    ++totals.Count;
    TakeTotal(op, moneyOf, [&](TTotalSlot slot, double amount) {
        (slot == TOTAL_INCOME ? totals.Income : slot == TOTAL_EXPENSE ? totals.Expense : totals.Transfer) += amount;
    });
}

// The currency of every account by UID, taken once for a walk over the whole
// journal instead of a search of the accounts per transfer. An id outside
// the table is looked up as AccountMoney would.
class AccountMoneyIndex
{
public:
    AccountMoneyIndex()
    {
        const int count = GetAccountCount();
        for (int i = 0; i < count; ++i) {
            const TAccount* account = GetAccount(i);
            if (!account || account->UID < 0 || account->UID >= kLimit)
                continue;
            if (size_t(account->UID) >= m_money.size())
                m_money.resize(size_t(account->UID) + 1, -1);
            m_money[size_t(account->UID)] = account->MONEY;
        }
    }
    int operator()(int uid) const
    {
        if (uid >= 0 && size_t(uid) < m_money.size())
            return m_money[size_t(uid)];
        return uid >= 0 && uid < kLimit ? -1 : AccountMoney(uid);
    }

private:
    static constexpr int kLimit = 1 << 20;
    std::vector<int> m_money;   // -1 where no account has the id
};

} // namespace

void AddToJurnalTotals(TJurnalTotals& totals, const TOperation& op) { AddTotals(totals, op, AccountMoney); }

wxString FormatJurnalStatus(const TJurnalTotals& totals)
{
    return wxString::Format(_("Операций: %i    Приход: %s    Расход: %s    Переводы: %s"), totals.Count,
                            FormatMoney(TruncateMoney(totals.Income), wxString()),
                            FormatMoney(TruncateMoney(totals.Expense), wxString()),
                            FormatMoney(TruncateMoney(totals.Transfer), wxString()));
}

namespace {

const auto kByKey = [](const TJurnalEntry& a, const TJurnalEntry& b) { return a.DateKey < b.DateKey; };

// A stable LSD radix sort of the entries by rank(entry), a number from 0 to
// `span`. A pass scatters the rows over at most 256 buckets: with more, the
// write positions spread over more memory pages than the processor keeps
// mapped at once, and a pass over a million rows takes several times as long.
template <class Rank>
void RadixSortBy(std::vector<TJurnalEntry>& entries, std::vector<TJurnalEntry>& buffer, uint64_t span, Rank rank)
{
    int bits = 0;
    while (bits < 64 && (span >> bits) != 0)
        ++bits;
    if (bits == 0)
        return;
    const int passes = (bits + 7) / 8;
    const int digitBits = (bits + passes - 1) / passes;
    const size_t buckets = size_t(1) << digitBits;
    buffer.resize(entries.size());
    std::vector<size_t> next(buckets);
    for (int shift = 0; shift < bits; shift += digitBits) {
        const auto digit = [&](const TJurnalEntry& entry) {
            return size_t((rank(entry) >> shift) & (buckets - 1));
        };
        std::fill(next.begin(), next.end(), 0);
        for (const TJurnalEntry& entry : entries)
            ++next[digit(entry)];
        size_t start = 0;
        for (size_t& n : next) {
            const size_t here = n;
            n = start;
            start += here;
        }
        for (const TJurnalEntry& entry : entries)
            buffer[next[digit(entry)]++] = entry;
        entries.swap(buffer);
    }
}

} // namespace

namespace {

constexpr int64_t kDay = 86400000;

// The day of a key, counted from 1970-01-01 UTC (negative before it).
int64_t DayOfKey(int64_t key)
{
    const int64_t day = key / kDay;
    return key % kDay < 0 ? day - 1 : day;
}

// The rows of each day, counted one row after the other together with
// whether they come in order and the span of their keys.
class DayCounts
{
public:
    // Counts for at most `rows` rows. Dates spread over more days than
    // there are rows (a damaged date far off) would make the days cost more
    // than the rows: they are then not counted.
    explicit DayCounts(size_t rows) : m_limit(rows + 4096) {}
    // The counts of the rows of `entries`.
    explicit DayCounts(const std::vector<TJurnalEntry>& entries) : DayCounts(entries.size())
    {
        for (const TJurnalEntry& entry : entries)
            Add(entry.DateKey);
    }

    // Counts the next row.
    void Add(int64_t key)
    {
        if (Rows > 0 && key < LastKey)
            Sorted = false;
        if (Rows == 0)
            FirstKey = key;
        LastKey = key;
        ++Rows;
        if (key == kUndatedKey) {
            ++Undated;
            return;
        }
        Low = std::min(Low, key);
        High = std::max(High, key);
        if (ByDay)
            Count(key);
    }

    // The rows' places, by day: the undated rows first, then each day's.
    std::vector<uint32_t> Starts() const
    {
        std::vector<uint32_t> start(m_count.size() + 2, 0);
        start[1] = Undated;
        for (size_t i = 0; i < m_count.size(); ++i)
            start[i + 2] = start[i + 1] + m_count[i];
        return start;
    }
    // The bucket of a row in Starts().
    size_t Bucket(int64_t key) const
    {
        return key == kUndatedKey ? 0 : size_t(DayOfKey(key) - m_first) + 1;
    }

    // The rows of a day (from the first day counted), and the key they share
    // where OneKeyADay.
    int64_t FirstDay() const { return m_first; }
    size_t Days() const { return m_count.size(); }
    uint32_t RowsOf(size_t day) const { return m_count[day]; }
    int64_t KeyOf(size_t day) const { return m_key[day]; }

    size_t Rows = 0;
    bool Sorted = true;       // no row has a smaller key than the row before it
    int64_t FirstKey = 0;     // the keys of the first and the last row
    int64_t LastKey = 0;
    bool ByDay = true;        // the days were counted (not too many of them)
    bool OneKeyADay = true;   // every day's rows have the same key
    uint32_t Undated = 0;
    int64_t Low = std::numeric_limits<int64_t>::max();    // of the dated keys
    int64_t High = std::numeric_limits<int64_t>::min();

private:
    void Count(int64_t key)
    {
        const int64_t day = DayOfKey(key);
        if (day < m_first || day - m_first >= int64_t(m_count.size())) {
            if (!Reach(day)) {
                ByDay = false;
                return;
            }
        }
        const size_t at = size_t(day - m_first);
        if (m_count[at]++ == 0)
            m_key[at] = key;
        else if (m_key[at] != key)
            OneKeyADay = false;
    }

    // Widens the counted days to take `day`; false when they would then
    // span more days than the limit.
    bool Reach(int64_t day)
    {
        const int64_t size = int64_t(m_count.size());
        if (size == 0) {
            m_first = day;
            Widen(0, 1);
            return true;
        }
        const int64_t low = std::min(day, m_first);
        const int64_t high = std::max(day, m_first + size - 1);
        if (uint64_t(high - low) >= m_limit)
            return false;
        if (day < m_first) {
            // Widened by at least its size, so that a journal in no order
            // widens the counted days only a few times.
            Widen(size_t(m_first - std::min(day, m_first - size)), size_t(size));
        } else {
            Widen(0, size_t(std::max(day - m_first + 1, 2 * size) - size));
        }
        return true;
    }

    // More days counted: `before` ahead of the first, `after` after the last.
    void Widen(size_t before, size_t after)
    {
        m_count.insert(m_count.begin(), before, 0);
        m_key.insert(m_key.begin(), before, 0);
        m_count.resize(m_count.size() + after, 0);
        m_key.resize(m_key.size() + after, 0);
        m_first -= int64_t(before);
    }

    const uint64_t m_limit;
    int64_t m_first = 0;              // the day of m_count[0]
    std::vector<uint32_t> m_count;    // rows per day from m_first
    std::vector<int64_t> m_key;       // the key of each day's first row
};

} // namespace

void SortJurnalEntries(std::vector<TJurnalEntry>& entries, std::vector<TJurnalEntry>& buffer,
                       std::vector<int>& uids)
{
    const size_t count = entries.size();
    uids.resize(count);
    const auto takeUids = [&] {
        for (size_t i = 0; i < count; ++i)
            uids[i] = entries[i].Uid;
    };
    const DayCounts days(entries);
    // Journals are mostly entered in date order.
    if (days.Sorted) {
        takeUids();
        return;
    }
    if (!days.ByDay) {
        const int64_t lowest = days.Undated ? kUndatedKey : days.Low;
        RadixSortBy(entries, buffer, uint64_t(days.High) - uint64_t(lowest),
                    [&](const TJurnalEntry& entry) { return uint64_t(entry.DateKey) - uint64_t(lowest); });
        takeUids();
        return;
    }
    // A stable counting sort by day. The dates a journal holds are days, one
    // key each: then only the UIDs move, a quarter of the memory of the rows.
    const std::vector<uint32_t> start = days.Starts();
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    if (days.OneKeyADay) {
        for (const TJurnalEntry& entry : entries)
            uids[next[days.Bucket(entry.DateKey)]++] = entry.Uid;
        return;
    }
    // Some rows carry times of day: the whole rows move, and each day whose
    // rows are out of order is sorted among itself.
    buffer.resize(count);
    for (const TJurnalEntry& entry : entries)
        buffer[next[days.Bucket(entry.DateKey)]++] = entry;
    for (size_t day = 0; day + 1 < start.size(); ++day) {
        const auto first = buffer.begin() + start[day];
        const auto last = buffer.begin() + start[day + 1];
        if (!std::is_sorted(first, last, kByKey))
            std::stable_sort(first, last, kByKey);
    }
    entries.swap(buffer);
    takeUids();
}

namespace {

// The sort key of an operation: milliseconds since 1970, or kUndatedKey.
int64_t KeyOf(const TOperation& op)
{
    return op.DATE.IsValid() ? op.DATE.GetValue().GetValue() : kUndatedKey;
}

// The totals of a stretch of the journal as whole numbers. A double holds
// every whole number below 2^53 exactly, and a sum of whole numbers whose
// sizes add up to less than that is never rounded, in whatever order it is
// taken: stretches summed apart then give the very doubles that one walk in
// UID order gives. An amount that is not whole (a transfer at a rate) or
// sums that grow too large make the totals not Whole, and the caller adds
// them up in one walk instead.
class WholeTotals
{
public:
    // AddTotals, in whole numbers.
    template <class MoneyOf> void Add(const TOperation& op, const MoneyOf& moneyOf)
    {
        ++Count;
        TakeTotal(op, moneyOf, [this](TTotalSlot slot, double amount) {
            Take(slot == TOTAL_INCOME ? Income : slot == TOTAL_EXPENSE ? Expense : Transfer, amount);
        });
    }

    // Adds another stretch's totals.
    void Add(const WholeTotals& other)
    {
        Count += other.Count;
        Whole = Whole && other.Whole && Size + other.Size < kLimit;
        if (!Whole)
            return;
        Income += other.Income;
        Expense += other.Expense;
        Transfer += other.Transfer;
        Size += other.Size;
    }

    int Count = 0;
    int64_t Income = 0;
    int64_t Expense = 0;
    int64_t Transfer = 0;
    bool Whole = true;

private:
    // 2^53.
    static constexpr double kLimit = 9007199254740992.0;

    void Take(int64_t& sum, double amount)
    {
        if (!Whole)
            return;
        const double size = std::fabs(amount);
        // Rounded or not, a sum of sizes that reaches the limit stays at it.
        if (!(size < kLimit) || amount != double(int64_t(amount)) || !(Size + size < kLimit)) {
            Whole = false;
            return;
        }
        sum += int64_t(amount);
        Size += size;
    }

    double Size = 0;   // the sizes of the amounts taken, added up
};

// What one stretch of the journal gives the list, counted on the thread
// that tests the stretch. Aligned to a cache line of its own, so that the
// threads never write into the same line.
struct alignas(64) StretchRows
{
    explicit StretchRows(size_t positions) : Days(positions) {}

    template <class MoneyOf> void Add(int position, const TOperation& op, const MoneyOf& moneyOf)
    {
        if (First < 0)
            First = position;
        Last = position;
        Days.Add(KeyOf(op));
        Totals.Add(op, moneyOf);
    }

    int First = -1;   // positions of the first and the last operation shown
    int Last = -1;
    DayCounts Days;
    WholeTotals Totals;
};

// The most days the sort by day on several threads counts: each stretch
// keeps a place for every day.
constexpr size_t kStretchDays = size_t(1) << 16;

// Calls take(stretch, operation) for each shown operation of every
// stretch, in ascending positions, on a thread per stretch.
template <class Take> void ForShown(const std::vector<StretchRows>& parts, Take take)
{
    // The table's own accessor, which inlines, as the filter's walk does: a
    // call per operation into the access layer (GetOperation) costs time
    // here. A stretch shows operations only while the table is open.
    const COperationTable* table = gOperationTable.get();
    // A range of one place per stretch: each thread takes its own.
    OnStretches(int(parts.size()), parts.size(), [&](int s, size_t, size_t) {
        const StretchRows& part = parts[size_t(s)];
        for (int i = part.First; i >= 0 && i <= part.Last; ++i) {
            const TOperation* op = table->Item(unsigned(i));
            if (op->Visible)
                take(s, *op);
        }
    });
}

// The places of each stretch's rows in a list sorted by day: for every
// stretch a place per bucket (0 the undated rows, d + 1 the rows of day d
// from `firstDay`), after the rows of the days before and of the earlier
// stretches' rows of that day. Empty where the stretches' rows cannot be
// sorted by day alone: a day with rows of different keys, or too many days.
std::vector<std::vector<uint32_t>> DayPlaces(const std::vector<StretchRows>& parts, int64_t& firstDay)
{
    int64_t low = std::numeric_limits<int64_t>::max(), high = std::numeric_limits<int64_t>::min();
    for (const StretchRows& part : parts) {
        if (!part.Days.ByDay || !part.Days.OneKeyADay)
            return {};
        if (part.Days.Days() > 0) {
            low = std::min(low, part.Days.FirstDay());
            high = std::max(high, part.Days.FirstDay() + int64_t(part.Days.Days()) - 1);
        }
    }
    firstDay = low <= high ? low : 0;
    const size_t days = low <= high ? size_t(high - low + 1) : 0;
    if (days > kStretchDays)
        return {};
    // Every stretch's rows of a day carry one key: so must all stretches'.
    std::vector<int64_t> key(days, 0);
    std::vector<char> seen(days, 0);
    for (const StretchRows& part : parts)
        for (size_t d = 0; d < part.Days.Days(); ++d) {
            if (part.Days.RowsOf(d) == 0)
                continue;
            const size_t at = size_t(part.Days.FirstDay() - firstDay) + d;
            if (!seen[at]) {
                seen[at] = 1;
                key[at] = part.Days.KeyOf(d);
            } else if (key[at] != part.Days.KeyOf(d)) {
                return {};
            }
        }
    std::vector<std::vector<uint32_t>> places(parts.size(), std::vector<uint32_t>(days + 1, 0));
    uint32_t place = 0;
    for (size_t s = 0; s < parts.size(); ++s) {
        places[s][0] = place;
        place += parts[s].Days.Undated;
    }
    for (size_t day = 0; day < days; ++day)
        for (size_t s = 0; s < parts.size(); ++s) {
            const DayCounts& counts = parts[s].Days;
            const int64_t own = int64_t(day) + firstDay - counts.FirstDay();
            places[s][day + 1] = place;
            if (own >= 0 && own < int64_t(counts.Days()))
                place += counts.RowsOf(size_t(own));
        }
    return places;
}

} // namespace

void FilterJurnalRows(const wxDateTime& date, int kind, int account, int bill, const wxString& text,
                      std::vector<int>& uids, TJurnalTotals& totals)
{
    const AccountMoneyIndex moneyOf;
    const int stretches = GetJurnalFilterStretches();
    const size_t count = size_t(GetOperationCount());
    std::vector<StretchRows> parts;
    parts.reserve(size_t(stretches));
    for (int s = 0; s < stretches; ++s)
        parts.emplace_back(StretchBegin(s + 1, stretches, count) - StretchBegin(s, stretches, count));
    SetJurnalFilter(date, kind, account, bill, text, [&](int stretch, int position, const TOperation& op) {
        parts[size_t(stretch)].Add(position, op, moneyOf);
    });

    WholeTotals whole;
    std::vector<uint32_t> offset(parts.size() + 1, 0);
    bool sorted = true;
    int64_t lastKey = kUndatedKey;
    for (size_t s = 0; s < parts.size(); ++s) {
        whole.Add(parts[s].Totals);
        offset[s + 1] = offset[s] + uint32_t(parts[s].Days.Rows);
        const DayCounts& days = parts[s].Days;
        if (days.Rows > 0) {
            sorted = sorted && days.Sorted && days.FirstKey >= lastKey;
            lastKey = days.LastKey;
        }
    }
    totals = TJurnalTotals();
    totals.Count = whole.Count;
    if (whole.Whole) {
        totals.Income = double(whole.Income);
        totals.Expense = double(whole.Expense);
        totals.Transfer = double(whole.Transfer);
    } else {
        // Amounts at rates: added up in one walk in UID order.
        // The table's inlined accessor, as in ForShown.
        const COperationTable* table = gOperationTable.get();
        TJurnalTotals walked;
        for (const StretchRows& part : parts)
            for (int i = part.First; i >= 0 && i <= part.Last; ++i) {
                const TOperation* op = table->Item(unsigned(i));
                if (op->Visible)
                    AddTotals(walked, *op, moneyOf);
            }
        totals = walked;
    }

    const size_t rows = offset.back();
    uids.resize(rows);
    // Journals are mostly entered in date order: the rows stay in UID order.
    if (sorted) {
        std::vector<uint32_t> next(offset.begin(), offset.end() - 1);
        ForShown(parts, [&](int s, const TOperation& op) { uids[next[size_t(s)]++] = op.UID; });
        return;
    }
    // A stable counting sort by day: each stretch puts its rows of a day
    // after those of the stretches before it, so that the order is that of
    // one walk in UID order.
    int64_t firstDay = 0;
    std::vector<std::vector<uint32_t>> places = DayPlaces(parts, firstDay);
    if (!places.empty()) {
        ForShown(parts, [&](int s, const TOperation& op) {
            const int64_t key = KeyOf(op);
            const size_t bucket = key == kUndatedKey ? 0 : size_t(DayOfKey(key) - firstDay) + 1;
            uids[places[size_t(s)][bucket]++] = op.UID;
        });
        return;
    }
    // Times of day, or dates spread too far: the rows with their keys, in
    // UID order, sorted on one thread.
    std::vector<TJurnalEntry> entries(rows), buffer;
    std::vector<uint32_t> next(offset.begin(), offset.end() - 1);
    ForShown(parts, [&](int s, const TOperation& op) { entries[next[size_t(s)]++] = {op.UID, KeyOf(op)}; });
    SortJurnalEntries(entries, buffer, uids);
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
        return JurnalSourceText(*op);
    case JURNAL_COLUMN_VALUE:
        return JurnalValueText(*op);
    case JURNAL_COLUMN_DEST:
        return JurnalDestText(*op);
    case JURNAL_COLUMN_REMARK:
        return op->COMMENTS;
    default:
        return wxString();
    }
}
