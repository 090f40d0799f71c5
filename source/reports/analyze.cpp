#include "reports/analyze.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <unordered_map>

#include "common/DaySerial.h"
#include "common/MoneyText.h"
#include "common/Translate.h"
#include "dbengine/Database.h"
#include "dbengine/gui/RecordColour.h"
#include "library/chart/CChart.h"
#include "reports/JournalWalk.h"

namespace {

// Which accounts exist, worked out once per analysis. The analyses over
// articles leave out an operation whose account is missing from a damaged
// file, as the article turnovers (and so the budget's fact) do.
TUidMap<bool> AccountIds()
{
    TUidMap<bool> ids;
    for (int i = 0; i < GetAccountCount(); ++i)
        if (const TAccount* account = GetAccount(i))
            ids.Add(account->UID, true);
    ids.Ready();
    return ids;
}

// The account side of an operation: the destination of an incoming kind, the
// source of an outgoing one.
int AccountSide(const TOperation& op)
{
    return op.TYPE > 0 ? op.DEST : op.SOURCE;
}

// Whether each article passes the item test (by UID), worked out once per
// analysis instead of walking the group chain for every operation. Where a
// damaged file holds a UID twice, the later article decides.
class TBillMatch
{
public:
    explicit TBillMatch(int item)
    {
        for (int i = GetBillCount() - 1; i >= 0; --i)
            if (TBill* bill = GetBill(i))
                m_match.Add(bill->UID, IsBillInGroup(bill, item));
        m_match.Ready();
    }
    bool operator()(int uid) const
    {
        const bool* found = m_match.Find(uid);
        return found && *found;
    }

private:
    TUidMap<bool> m_match;
};

// The article-side test of turnovers and debts: money in needs its source
// article to match, money out its destination; transfers are not tested.
bool ArticleSideMatches(const TOperation& op, const TBillMatch& match)
{
    if (op.TYPE > 0)
        return match(op.SOURCE);
    if (op.TYPE < 0)
        return match(op.DEST);
    return true;
}

bool IsIncome(int type, unsigned flags)
{
    return type == 1 || ((flags & ANALYSIS_FLAG_DEBTS) && (type == 2 || type == 3));
}

bool IsExpense(int type, unsigned flags)
{
    return type == -1 || ((flags & ANALYSIS_FLAG_DEBTS) && (type == -2 || type == -3));
}

// The buckets' bounds as millisecond counts, searched for the first bucket
// whose End is later than an instant: the operation counts in it and every
// later one. The count of buckets when there is none.
//
// Buckets of one interval are of nearly one length (a month of 28 to 31
// days, a day of 23 to 25 hours), so the instant's place between the first
// Begin and the last End points at its bucket or one next to it, and a step
// or two finds it: no search over thousands of days for each of a million
// operations, and no date taken apart.
class TBucketEnds
{
public:
    explicit TBucketEnds(const TAitemArray& buckets)
    {
        m_ends.reserve(buckets.size());
        for (const TAitem& bucket : buckets)
            m_ends.push_back(DateKey(bucket.End));
        if (buckets.empty())
            return;
        m_begin = DateKey(buckets.front().Begin);
        // Every bucket ends after it begins, so the ends rise; anything else
        // (dates out of the calendar's range) is searched the long way.
        m_even = m_ends.front() > m_begin && std::adjacent_find(m_ends.begin(), m_ends.end(),
                                                                std::greater_equal<int64_t>()) == m_ends.end();
        if (m_even)
            m_scale = double(m_ends.size()) / double(m_ends.back() - m_begin);
    }

    size_t FirstEndingAfter(int64_t at) const
    {
        if (!m_even)
            return size_t(std::upper_bound(m_ends.begin(), m_ends.end(), at) - m_ends.begin());
        if (at < m_begin)
            return 0;
        if (at >= m_ends.back())
            return m_ends.size();
        // An operation mostly lies at 00:00 of its day, the first instant of
        // a bucket of days, which a change of the clock moves up to an hour
        // off the even model: the guess leans a sixteenth of a bucket ahead,
        // so that it lands on that bucket, not on the one before.
        size_t k = std::min(size_t(double(at - m_begin) * m_scale + 0.0625), m_ends.size() - 1);
        while (m_ends[k] <= at)
            ++k;
        while (k > 0 && m_ends[k - 1] > at)
            --k;
        return k;
    }

private:
    std::vector<int64_t> m_ends;
    int64_t m_begin = 0;  // the first bucket's Begin
    bool m_even = false;  // the ends rise from m_begin
    double m_scale = 0;   // buckets per millisecond
};

// Running sums: each bucket takes every change made in it or before it.
void Accumulate(const std::vector<double>& changes, double opening, TAitemArray& buckets, bool second)
{
    double value = opening;
    for (size_t i = 0; i < buckets.size(); ++i) {
        value += changes[i];
        (second ? buckets[i].Value2 : buckets[i].Value1) = value;
    }
}

// Bucket values of a stretch of the journal, one array per series.
struct TSeriesPart
{
    std::vector<double> First, Second;
    TMagnitude Magnitude;
};

// The series of the whole journal: the parts' values added in journal
// order, bucket by bucket.
void JoinSeries(const std::vector<TSeriesPart>& parts, std::vector<double>& first, std::vector<double>& second)
{
    first = parts[0].First;
    second = parts[0].Second;
    for (size_t p = 1; p < parts.size(); ++p) {
        for (size_t b = 0; b < first.size(); ++b)
            first[b] += parts[p].First[b];
        for (size_t b = 0; b < second.size(); ++b)
            second[b] += parts[p].Second[b];
    }
}

bool SeriesExact(const std::vector<TSeriesPart>& parts)
{
    return PartsWithin(parts, TMagnitude::kDoubleLimit);
}

void ComputeBalances(TAitemArray& buckets, int item)
{
    // The matching accounts (groups and the root included) and their rates;
    // where a damaged file holds a UID twice, the later account decides.
    TUidMap<double> rates;
    double opening = 0;
    bool wholeRates = true;
    for (int i = 0; i < GetAccountCount(); ++i) {
        TAccount* account = GetAccount(i);
        if (!account || !IsAccountInGroup(account, item))
            continue;
        const double rate = GetMoneyRate(FindMoney(account->MONEY));
        opening += account->CREDIT * rate;
        wholeRates = wholeRates && rate == std::trunc(rate);
    }
    for (int i = GetAccountCount() - 1; i >= 0; --i) {
        TAccount* account = GetAccount(i);
        if (account && IsAccountInGroup(account, item))
            rates.Add(account->UID, GetMoneyRate(FindMoney(account->MONEY)));
    }
    rates.Ready();
    auto part = [&](int uid, int64_t amount) {
        const double* rate = rates.Find(uid);
        return rate ? amount * *rate : 0.0;
    };
    const TBucketEnds ends(buckets);
    TSeriesPart zero;
    zero.First.assign(buckets.size() + 1, 0.0);
    const auto add = [&](TSeriesPart& series, const TOperation& op) {
        double r = 0;
        if (op.TYPE >= 0)
            r += part(op.DEST, op.DSTSUM);
        if (op.TYPE <= 0)
            r -= part(op.SOURCE, op.SRCSUM);
        if (r <= 0.005 && r >= -0.005)
            return;
        series.First[ends.FirstEndingAfter(DateKey(op.DATE))] += r;
        series.Magnitude.Add(r);
    };
    // Amounts converted at a rate with a fraction are sums that round: their
    // order must stay that of the journal.
    const std::vector<TSeriesPart> parts =
        wholeRates ? WalkJournal(zero, zero, add, SeriesExact)
                   : std::vector<TSeriesPart>(1, WalkJournalAlone(zero, add));
    std::vector<double> changes, unused;
    JoinSeries(parts, changes, unused);
    Accumulate(changes, opening, buckets, false);
    // A balance below zero is charted as none.
    for (TAitem& bucket : buckets)
        if (bucket.Value1 < 0)
            bucket.Value1 = 0;
}

void ComputeTurnovers(TAitemArray& buckets, const wxDateTime& start, const wxDateTime& end, unsigned flags,
                      int item)
{
    const TBillMatch match(item);
    const TUidMap<bool> accounts = AccountIds();
    const TBucketEnds ends(buckets);
    std::vector<int64_t> begins;
    for (const TAitem& bucket : buckets)
        begins.push_back(DateKey(bucket.Begin));
    const int64_t first = DateKey(start), last = DateKey(end);
    TSeriesPart zero;
    zero.First.assign(buckets.size(), 0.0);
    zero.Second = zero.First;
    const std::vector<TSeriesPart> parts = WalkJournal(
        zero, zero,
        [&](TSeriesPart& series, const TOperation& op) {
            const bool income = IsIncome(op.TYPE, flags), expense = IsExpense(op.TYPE, flags);
            if ((!income && !expense) || !ArticleSideMatches(op, match) || !accounts.Find(AccountSide(op)))
                return;
            const int64_t when = DateKey(op.DATE);
            if (when < first || when > last)
                return;
            // The bucket with Begin <= DATE < End: an operation at 00:00 of
            // a bucket's first day belongs to it, not to the one before.
            const size_t b = ends.FirstEndingAfter(when);
            if (b >= buckets.size() || when < begins[b])
                return;
            // The article side, stored in the base currency, as it stands.
            if (income)
                series.First[b] += static_cast<double>(op.SRCSUM);
            else
                series.Second[b] += static_cast<double>(op.DSTSUM);
            series.Magnitude.Add(income ? op.SRCSUM : op.DSTSUM);
        },
        SeriesExact);
    std::vector<double> incomes, expenses;
    JoinSeries(parts, incomes, expenses);
    for (size_t b = 0; b < buckets.size(); ++b) {
        buckets[b].Value1 += incomes[b];
        buckets[b].Value2 += expenses[b];
    }
}

void ComputeDebts(TAitemArray& buckets, int item)
{
    const TBillMatch match(item);
    double owedToUs = 0, owedByUs = 0;
    for (int i = 0; i < GetBillCount(); ++i) {
        const TBill* bill = GetBill(i);
        if (bill && (bill->TYPE & BILL_CREDIT) && match(bill->UID)) {
            owedToUs += bill->DEBET;
            owedByUs += bill->CREDIT;
        }
    }
    // The article side of each credit operation, as it stands: the amount
    // that the balance panel, the debts page and the current-state report
    // add to a debtor's or creditor's balance.
    const TBucketEnds ends(buckets);
    TSeriesPart zero;
    zero.First.assign(buckets.size() + 1, 0.0);
    zero.Second = zero.First;
    const std::vector<TSeriesPart> parts = WalkJournal(
        zero, zero,
        [&](TSeriesPart& series, const TOperation& op) {
            if (op.TYPE == 0 || op.TYPE == 1 || op.TYPE == -1 || !ArticleSideMatches(op, match))
                return;
            const size_t b = ends.FirstEndingAfter(DateKey(op.DATE));
            switch (op.TYPE) {
            case -3: // credit given
                series.First[b] += static_cast<double>(op.DSTSUM);
                series.Magnitude.Add(op.DSTSUM);
                break;
            case 3: // credit returned
                series.First[b] -= static_cast<double>(op.SRCSUM);
                series.Magnitude.Add(op.SRCSUM);
                break;
            case 2: // credit received
                series.Second[b] += static_cast<double>(op.SRCSUM);
                series.Magnitude.Add(op.SRCSUM);
                break;
            case -2: // credit repaid
                series.Second[b] -= static_cast<double>(op.DSTSUM);
                series.Magnitude.Add(op.DSTSUM);
                break;
            }
        },
        SeriesExact);
    std::vector<double> toUs, byUs;
    JoinSeries(parts, toUs, byUs);
    Accumulate(toUs, owedToUs, buckets, false);
    Accumulate(byUs, owedByUs, buckets, true);
}

// The period's income and expense per article, rolled up into every group
// above it; left in the articles' DebetBalance and CreditBalance too. The
// article sides are added as they stand and exactly, so that a slice shows
// the article's turnover of the report and the budget to the hundredth.
using TArticleSums = std::unordered_map<int, std::pair<int64_t, int64_t>>; // income, expense

TArticleSums ComputeArticleSums(const wxDateTime& start, const wxDateTime& end, unsigned flags)
{
    const TUidMap<bool> accounts = AccountIds();
    // The articles' UIDs, each once, and their places in the parts.
    std::vector<int> uids;
    TUidMap<int> slots;
    for (int i = 0; i < GetBillCount(); ++i)
        if (const TBill* bill = GetBill(i)) {
            slots.Add(bill->UID, int(uids.size()));
            uids.push_back(bill->UID);
        }
    slots.Ready();
    struct Part
    {
        std::vector<std::pair<int64_t, int64_t>> Sums; // by slot
        TMagnitude Magnitude;
    };
    Part zero;
    zero.Sums.assign(uids.size(), {0, 0});
    const int64_t first = DateKey(start), last = DateKey(end);
    const std::vector<Part> parts = WalkJournal(
        zero, zero,
        [&](Part& part, const TOperation& op) {
            const int64_t when = DateKey(op.DATE);
            if (when < first || when > last || !accounts.Find(AccountSide(op)))
                return;
            // An article missing from the table has no slice and no group.
            if (IsExpense(op.TYPE, flags)) {
                if (const int* slot = slots.Find(op.DEST)) {
                    int64_t& sum = part.Sums[size_t(*slot)].second;
                    sum = SaturatedAdd(sum, op.DSTSUM);
                    part.Magnitude.Add(op.DSTSUM);
                }
            } else if (IsIncome(op.TYPE, flags)) {
                if (const int* slot = slots.Find(op.SOURCE)) {
                    int64_t& sum = part.Sums[size_t(*slot)].first;
                    sum = SaturatedAdd(sum, op.SRCSUM);
                    part.Magnitude.Add(op.SRCSUM);
                }
            }
        },
        [](const std::vector<Part>& walked) { return PartsWithin(walked, TMagnitude::kInt64Limit); });
    TArticleSums sums;
    for (int slot = 0; slot < int(uids.size()); ++slot) {
        if (*slots.Find(uids[size_t(slot)]) != slot)
            continue; // a UID held twice has its sums in its first slot
        std::pair<int64_t, int64_t> own = parts[0].Sums[size_t(slot)];
        for (size_t p = 1; p < parts.size(); ++p) {
            own.first = SaturatedAdd(own.first, parts[p].Sums[size_t(slot)].first);
            own.second = SaturatedAdd(own.second, parts[p].Sums[size_t(slot)].second);
        }
        sums[uids[size_t(slot)]] = own;
    }
    TArticleSums rolled;
    auto add = [&rolled](int uid, const std::pair<int64_t, int64_t>& own) {
        std::pair<int64_t, int64_t>& to = rolled[uid];
        to.first = SaturatedAdd(to.first, own.first);
        to.second = SaturatedAdd(to.second, own.second);
    };
    const int count = GetBillCount();
    for (int i = 0; i < count; ++i) {
        const TBill* bill = GetBill(i);
        if (!bill || bill->UID <= 0)
            continue;
        auto own = sums.find(bill->UID);
        if (own == sums.end())
            continue;
        add(bill->UID, own->second);
        // Up to and including the root; a damaged chain ends the walk.
        int group = bill->GROUP;
        for (int steps = 0; steps <= count; ++steps) {
            add(group, own->second);
            const TBill* parent = group == 0 ? nullptr : FindBill(group);
            if (!parent)
                break;
            group = parent->GROUP;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (TBill* bill = GetBill(i)) {
            auto found = rolled.find(bill->UID);
            bill->DebetBalance = found == rolled.end() ? 0 : found->second.first;
            bill->CreditBalance = found == rolled.end() ? 0 : found->second.second;
        }
    }
    return rolled;
}

// The first title line: what is analysed, with the chosen record's name
// when there is one. A record deleted since it was chosen gives the title
// of the whole.
wxString AnalysisHeading(int type, int item)
{
    static const char* const kAll[] = {
        wxTRANSLATE("Анализ остатков на счетах"), wxTRANSLATE("Анализ оборотов"), wxTRANSLATE("Анализ долгов"),
        wxTRANSLATE("Анализ доходов"), wxTRANSLATE("Анализ расходов")};
    static const char* const kGroup[] = {
        wxTRANSLATE("Анализ остатков в группе"), wxTRANSLATE("Анализ оборотов в группе"),
        wxTRANSLATE("Анализ долгов в группе"), wxTRANSLATE("Анализ доходов в группе"),
        wxTRANSLATE("Анализ расходов в группе")};
    static const char* const kItem[] = {
        wxTRANSLATE("Анализ остатков на счёте"), wxTRANSLATE("Анализ оборотов по статье"),
        wxTRANSLATE("Анализ долгов по статье"), wxTRANSLATE("Анализ доходов в группе"),
        wxTRANSLATE("Анализ расходов в группе")};
    if (type < 0 || type > 4)
        return wxString();
    const wxString all = _(kAll[type]);
    if (item == 0)
        return all;
    const wxString* name = nullptr;
    if (type == ANALYSIS_BALANCES) {
        if (const TAccount* account = FindAccount(item))
            name = &account->NAME;
    } else if (const TBill* bill = FindBill(item)) {
        // A pie of an article shows its parent group's members.
        if (type >= ANALYSIS_INCOMES && item > 0)
            bill = FindBill(bill->GROUP);
        if (bill)
            name = &bill->NAME;
    }
    if (!name)
        return all;
    return _(item < 0 ? kGroup[type] : kItem[type]) + U8(" «") + *name + U8("»");
}

} // namespace

TAnalysisPeriod GetAnalysisPeriod(int period, const wxDateTime& date)
{
    TAnalysisPeriod result;
    const wxDateTime day = date.GetDateOnly();
    result.End = EndOfDay(day);
    result.Start = day;
    wxDateTime first, last;
    GetOperationDateBounds(first, last);
    switch (period) {
    case ANALYSIS_PERIOD_ALL: {
        if (first.IsValid())
            result.Start = first - wxDateSpan::Day();
        if (last.IsValid())
            result.End = EndOfDay(last);
        result.Text = _("за весь период");
        break;
    }
    case ANALYSIS_PERIOD_LAST_YEAR:
        result.Start = day - wxDateSpan::Days(365);
        result.Text = _("за последний год");
        break;
    case ANALYSIS_PERIOD_LAST_MONTH:
        result.Start = day - wxDateSpan::Days(30);
        result.Text = _("за последний месяц");
        break;
    default:
        result.Start = day - wxDateSpan::Days(6);
        result.Text = wxString::Format(_("за неделю с %s по %s"), result.Start.Format("%d.%m.%Y"),
                                       result.End.Format("%d.%m.%Y"));
        break;
    }
    // Nothing happened before the first operation: the period starts the day
    // before it, which shows the opening sums.
    if (first.IsValid() && result.Start < first)
        result.Start = first - wxDateSpan::Day();
    // Days are stepped keeping the time of day; where the chosen day began
    // at 01:00 (its midnight skipped by the clock), the start is made from
    // its calendar date again, so that its day's operations are in.
    result.Start = result.Start.GetDateOnly();
    return result;
}

namespace {

// The first instant of the local day `days` days after the day that begins
// at `midnight` (its midnight, or 01:00 where the clock skips midnight), and
// in `local` that instant's local time. A chart of days has thousands of
// buckets, and making each instant from a calendar date asks the C library
// to look the time zone up again every time: here whole days of seconds are
// added and a change of the clock (summer time) is taken back out, which
// only reads the zone already loaded, mostly once a day.
wxDateTime MidnightAfter(const wxDateTime& midnight, int days, struct tm& local)
{
    auto clock = [&local](time_t at) {
        localtime_r(&at, &local);
        return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    };
    time_t ticks = midnight.GetTicks() + static_cast<time_t>(days) * 86400;
    const int off = clock(ticks);
    if (off == 0)
        return wxDateTime(ticks);
    if (off >= 43200) {
        ticks += 86400 - off;
    } else {
        ticks -= off;
        // Where the clock jumps from midnight to 01:00, going back lands on
        // the evening before: the day begins at the jump, when the evening's
        // clock would have shown midnight.
        const int evening = clock(ticks);
        if (evening != 0)
            ticks += 86400 - evening;
    }
    localtime_r(&ticks, &local);
    return wxDateTime(ticks);
}

// The label of a bucket of days or weeks: its first day, "%d %m %Y".
wxString DayLabel(const struct tm& local)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%02d %02d %d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return wxString::FromAscii(text);
}

// A calendar month or year walked from its first day.
struct TCalendarDay
{
    int year;
    int month; // 0-11
    int day;   // 1-31

    explicit TCalendarDay(const wxDateTime& date)
        : year(date.GetYear()), month(date.GetMonth()), day(date.GetDay())
    {
    }

    wxDateTime ToDate() const
    {
        return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month), year);
    }

    // The first day of the next month: 32 days on always lands in the next
    // month, so no month is skipped or repeated.
    void NextMonth()
    {
        day = 1;
        if (++month == 12) {
            month = 0;
            ++year;
        }
    }
};

} // namespace

TAitemArray MakeAnalysisBuckets(const wxDateTime& start, const wxDateTime& end, int interval)
{
    wxDateTime first = start.GetDateOnly();
    if (interval == INTERVAL_WEEKS)
        first.SetToWeekDayInSameWeek(wxDateTime::Mon, wxDateTime::Monday_First);
    TCalendarDay day(first);
    if (interval == INTERVAL_YEARS)
        day.month = 0;
    if (interval == INTERVAL_YEARS || interval == INTERVAL_MONTHS)
        day.day = 1;

    TAitemArray buckets;
    wxDateTime begin = day.ToDate();
    // Days and weeks: the local time of `begin`, for the labels, and room
    // for every bucket at once.
    struct tm local = {};
    if (interval != INTERVAL_YEARS && interval != INTERVAL_MONTHS) {
        const time_t ticks = begin.GetTicks();
        localtime_r(&ticks, &local);
        if (end.IsValid() && end > begin)
            buckets.reserve(size_t((end - begin).GetDays() / (interval == INTERVAL_WEEKS ? 7 : 1)) + 2);
    }
    while (true) {
        TAitem bucket;
        bucket.Begin = begin;
        switch (interval) {
        case INTERVAL_YEARS:
            bucket.Label = wxString::Format("%d", day.year);
            ++day.year;
            break;
        case INTERVAL_MONTHS:
            // The month's name in the language of the interface, as it
            // stands alone ("май 2016").
            bucket.Label = FormatMonthName(begin, true) + " " + begin.Format("%Y");
            day.NextMonth();
            break;
        default:
            bucket.Label = DayLabel(local);
            break;
        }
        bucket.End = interval == INTERVAL_YEARS || interval == INTERVAL_MONTHS
                         ? day.ToDate()
                         : MidnightAfter(begin, interval == INTERVAL_WEEKS ? 7 : 1, local);
        buckets.push_back(std::move(bucket));
        const TAitem& made = buckets.back();
        if (!(made.End < end) || !made.End.IsLaterThan(begin))
            break;
        begin = made.End;
    }
    return buckets;
}

TAnalysis ComputeAnalysis(int type, const wxDateTime& date, int period, int interval, unsigned flags, int item)
{
    TAnalysis result;
    switch (type) {
    case ANALYSIS_BALANCES:
        result.Kind = CHART_BARS;
        break;
    case ANALYSIS_TURNOVERS:
        result.Kind = (flags & ANALYSIS_FLAG_PROFIT) ? CHART_DIFFERENCE : CHART_TWO_SERIES;
        break;
    case ANALYSIS_DEBTS:
        result.Kind = CHART_TWO_SERIES;
        break;
    default:
        result.Kind = CHART_PIE;
        break;
    }
    result.ShowPercent = result.Kind == CHART_PIE && (flags & ANALYSIS_FLAG_PERCENT);
    result.ShowAverage = (flags & ANALYSIS_FLAG_AVERAGE) != 0;
    result.ShowTrend = (flags & ANALYSIS_FLAG_TREND) != 0;
    if (GetOperationCount() == 0)
        return result;
    result.Empty = false;

    const TAnalysisPeriod bounds = GetAnalysisPeriod(period, date.IsValid() ? date : wxDateTime::Today());
    result.Title = AnalysisHeading(type, item) + "\n" + bounds.Text;

    if (type <= ANALYSIS_DEBTS) {
        result.Buckets = MakeAnalysisBuckets(bounds.Start, bounds.End, interval);
        if (type == ANALYSIS_BALANCES)
            ComputeBalances(result.Buckets, item);
        else if (type == ANALYSIS_TURNOVERS)
            ComputeTurnovers(result.Buckets, result.Buckets.front().Begin, bounds.End, flags, item);
        else
            ComputeDebts(result.Buckets, item);
        for (const TAitem& bucket : result.Buckets) {
            CChartItem chartItem;
            chartItem.Label = bucket.Label;
            chartItem.Value1 = bucket.Value1;
            chartItem.Value2 = bucket.Value2;
            result.Items.push_back(chartItem);
        }
        return result;
    }

    const auto sums = ComputeArticleSums(bounds.Start, bounds.End, flags);
    // The pie of an article shows its siblings: the members of its group.
    int group = item;
    if (item > 0) {
        const TBill* bill = FindBill(item);
        if (!bill)
            return result;
        group = bill->GROUP;
    }
    SelectBillGroup(group);
    for (int i = 0; i < GetBillGroupCount(); ++i) {
        const TBill* member = GetBillGroupItem(i);
        auto found = member ? sums.find(member->UID) : sums.end();
        if (found == sums.end())
            continue;
        const int64_t sum = type == ANALYSIS_INCOMES ? found->second.first : found->second.second;
        if (sum > 0) {
            CChartItem slice;
            slice.Label = member->NAME;
            slice.Colour = ToColour(member->COLOR);
            slice.Value1 = static_cast<double>(sum);
            result.Items.push_back(slice);
        }
    }
    return result;
}

void BuildAnalysis(CChart* chart, int type, wxDateTime date, int period, int interval, unsigned flags, int item)
{
    if (!chart)
        return;
    const TAnalysis analysis = ComputeAnalysis(type, date, period, interval, flags, item);
    if (analysis.Empty) {
        // Nothing to chart: no picture or title of an earlier journal stays.
        chart->SetTitle(wxString());
        chart->ClearItems();
        chart->SetType(chart->GetType());
        return;
    }
    chart->SetTitle(analysis.Title);
    chart->ClearItems();
    for (const CChartItem& item : analysis.Items)
        chart->AddItem(item);
    chart->SetType(analysis.Kind);
    if (analysis.Kind == CHART_PIE)
        chart->SetShowPercent(analysis.ShowPercent);
    chart->SetShowAverage(analysis.ShowAverage);
    chart->SetShowTrend(analysis.ShowTrend);
}
