#include "journal/JurnalRows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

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

namespace {

// AddToJurnalTotals with the currency of an account looked up by moneyOf.
template <class MoneyOf> void AddTotals(TJurnalTotals& totals, const TOperation& op, const MoneyOf& moneyOf)
{
    ++totals.Count;
    if (op.TYPE > 0) {
        totals.Income += double(op.SRCSUM);
    } else if (op.TYPE < 0) {
        totals.Expense += double(op.DSTSUM);
    } else {
        const int sourceMoney = moneyOf(op.SOURCE);
        if (sourceMoney == 0)
            totals.Transfer += double(op.SRCSUM);
        else if (moneyOf(op.DEST) == 0)
            totals.Transfer += double(op.DSTSUM);
        else
            totals.Transfer += double(op.SRCSUM) * GetMoneyRate(FindMoney(sourceMoney));
    }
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

void FilterJurnalEntries(const wxDateTime& date, int kind, int account, int bill, const wxString& text,
                         std::vector<TJurnalEntry>& entries, TJurnalTotals& totals)
{
    entries.clear();
    totals = TJurnalTotals();
    entries.reserve(size_t(GetOperationCount()));
    const AccountMoneyIndex moneyOf;
    SetJurnalFilter(date, kind, account, bill, text, [&](const TOperation& op) {
        const int64_t key = op.DATE.IsValid() ? op.DATE.GetValue().GetValue() : kUndatedKey;
        entries.push_back({op.UID, key});
        AddTotals(totals, op, moneyOf);
    });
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

// The rows of each day, counted in one pass over the rows together with
// whether they are in order already and the span of their keys.
class DayCounts
{
public:
    DayCounts(const std::vector<TJurnalEntry>& entries)
        // Dates spread over more days than there are rows (a damaged date
        // far off) would make the days cost more than the rows.
        : m_limit(entries.size() + 4096)
    {
        for (size_t i = 0; i < entries.size(); ++i) {
            const int64_t key = entries[i].DateKey;
            if (i > 0 && key < entries[i - 1].DateKey)
                Sorted = false;
            if (key == kUndatedKey) {
                ++Undated;
                continue;
            }
            Low = std::min(Low, key);
            High = std::max(High, key);
            if (ByDay)
                Count(key);
        }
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

    bool Sorted = true;
    bool ByDay = true;        // the days were counted (not too many of them)
    bool OneKeyADay = true;   // every day's rows have the same key
    uint32_t Undated = 0;
    int64_t Low = std::numeric_limits<int64_t>::max();    // of the dated keys
    int64_t High = std::numeric_limits<int64_t>::min();

private:
    void Count(int64_t key)
    {
        if ((uint64_t(High) - uint64_t(Low)) / uint64_t(kDay) >= m_limit) {
            ByDay = false;
            return;
        }
        const int64_t day = DayOfKey(key);
        const int64_t size = int64_t(m_count.size());
        if (size == 0) {
            m_first = day;
            Widen(0, 1);
        } else if (day < m_first) {
            // Widened by at least its size, so that a journal in no order
            // widens the counted days only a few times.
            Widen(size_t(m_first - std::min(day, m_first - size)), size_t(size));
        } else if (day - m_first >= size) {
            Widen(0, size_t(std::max(day - m_first + 1, 2 * size) - size));
        }
        const size_t at = size_t(day - m_first);
        if (m_count[at]++ == 0)
            m_key[at] = key;
        else if (m_key[at] != key)
            OneKeyADay = false;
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

namespace {

// The least number of rows that one thread of the sort takes.
size_t gSortStretch = size_t(1) << 16;
// The most days the sort on several threads counts: each thread keeps a
// count of every day.
constexpr int64_t kParallelDays = int64_t(1) << 16;

// Runs part(t, first, last) for t = 0 .. threads-1 over even stretches of
// [0, count), each on a thread of its own (the first on the caller's).
template <class Part> void OnThreads(int threads, size_t count, Part part)
{
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back([&, t] { part(t, count * size_t(t) / size_t(threads), count * size_t(t + 1) / size_t(threads)); });
    part(0, 0, count / size_t(threads));
    for (std::thread& worker : workers)
        worker.join();
}

// The stable counting sort by day of SortJurnalEntries on several threads,
// for a long list whose dates are days, one key each, over at most
// kParallelDays days: each thread counts the days of its stretch, and then
// writes its rows after those of the threads before it in each day, so
// that the order is the one thread's. False, with nothing written, where
// the list is not of that kind: the caller sorts it on one thread.
bool SortByDayOnThreads(const std::vector<TJurnalEntry>& entries, std::vector<int>& uids, int threads)
{
    const size_t count = entries.size();
    struct Range
    {
        int64_t low = std::numeric_limits<int64_t>::max();
        int64_t high = std::numeric_limits<int64_t>::min();
        bool sorted = true;
    };
    std::vector<Range> ranges(static_cast<size_t>(threads));
    OnThreads(threads, count, [&](int t, size_t first, size_t last) {
        Range& range = ranges[size_t(t)];
        for (size_t i = first; i < last; ++i) {
            const int64_t key = entries[i].DateKey;
            if (i > 0 && key < entries[i - 1].DateKey)
                range.sorted = false;
            if (key == kUndatedKey)
                continue;
            range.low = std::min(range.low, key);
            range.high = std::max(range.high, key);
        }
    });
    Range all;
    for (const Range& range : ranges) {
        all.low = std::min(all.low, range.low);
        all.high = std::max(all.high, range.high);
        all.sorted = all.sorted && range.sorted;
    }
    if (all.sorted) {
        OnThreads(threads, count, [&](int, size_t first, size_t last) {
            for (size_t i = first; i < last; ++i)
                uids[i] = entries[i].Uid;
        });
        return true;
    }
    const int64_t firstDay = all.low <= all.high ? DayOfKey(all.low) : 0;
    const int64_t days = all.low <= all.high ? DayOfKey(all.high) - firstDay + 1 : 0;
    if (days > kParallelDays)
        return false;
    // Bucket 0 holds the undated rows, bucket d + 1 the rows of day d.
    const size_t buckets = size_t(days) + 1;
    const auto bucket = [&](int64_t key) {
        return key == kUndatedKey ? 0 : size_t(DayOfKey(key) - firstDay) + 1;
    };
    std::vector<std::vector<uint32_t>> counts(static_cast<size_t>(threads));
    std::vector<std::vector<int64_t>> keys(static_cast<size_t>(threads));
    std::vector<char> oneKey(static_cast<size_t>(threads), 1);
    OnThreads(threads, count, [&](int t, size_t first, size_t last) {
        std::vector<uint32_t>& daily = counts[size_t(t)];
        std::vector<int64_t>& dayKeys = keys[size_t(t)];
        daily.assign(buckets, 0);
        dayKeys.assign(buckets, 0);
        for (size_t i = first; i < last; ++i) {
            const size_t at = bucket(entries[i].DateKey);
            if (daily[at]++ == 0)
                dayKeys[at] = entries[i].DateKey;
            else if (dayKeys[at] != entries[i].DateKey)
                oneKey[size_t(t)] = 0;
        }
    });
    for (int t = 0; t < threads; ++t)
        if (!oneKey[size_t(t)])
            return false;
    // Every thread's rows of a day carry one key: so must all threads'.
    for (size_t b = 1; b < buckets; ++b) {
        const int64_t* dayKey = nullptr;
        for (int t = 0; t < threads; ++t) {
            if (counts[size_t(t)][b] == 0)
                continue;
            if (!dayKey)
                dayKey = &keys[size_t(t)][b];
            else if (keys[size_t(t)][b] != *dayKey)
                return false;
        }
    }
    // Each thread's first place in each day: after the days before, and
    // after the earlier threads' rows of that day.
    size_t place = 0;
    for (size_t b = 0; b < buckets; ++b)
        for (int t = 0; t < threads; ++t) {
            const uint32_t n = counts[size_t(t)][b];
            counts[size_t(t)][b] = uint32_t(place);
            place += n;
        }
    OnThreads(threads, count, [&](int t, size_t first, size_t last) {
        std::vector<uint32_t>& next = counts[size_t(t)];
        for (size_t i = first; i < last; ++i)
            uids[next[bucket(entries[i].DateKey)]++] = entries[i].Uid;
    });
    return true;
}

} // namespace

void SetJurnalSortStretchForTesting(size_t rows)
{
    gSortStretch = rows > 0 ? rows : size_t(1) << 16;
}

void SortJurnalEntries(std::vector<TJurnalEntry>& entries, std::vector<TJurnalEntry>& buffer,
                       std::vector<int>& uids)
{
    const size_t count = entries.size();
    const int cores = int(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    const int threads = int(std::min<size_t>(size_t(cores), count / gSortStretch));
    if (threads > 1) {
        uids.resize(count);
        if (SortByDayOnThreads(entries, uids, threads))
            return;
    }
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
