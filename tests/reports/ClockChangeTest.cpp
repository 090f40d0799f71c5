// Periods across the days the clocks change, without a display: the report
// periods and their captions, the analysis periods and its buckets by day,
// the journal filter, the balances, and the budget's bounds. Each case runs
// in its own time zone (set here, not by the environment): Berlin, where
// summer time begins at 02:00 and that Sunday has 23 hours, and three zones
// where the clock jumps from midnight to 01:00, so that the day begins at
// 01:00.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include <wx/filename.h>

#include "common/DaySerial.h"
#include "datamodels/budget/BudgetPeriods.h"
#include "dbengine/ZonedTestDb.h"
#include "dbengine/Filter.h"
#include "reports/ReportPeriod.h"
#include "reports/Reports.h"
#include "reports/analyze.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

// A day on which the clocks change, in its zone.
struct TClockCase
{
    const char* Zone;
    int Year, Month, Day; // month 1-12
    int FirstHour;        // the hour at which that day begins
};

void PrintTo(const TClockCase& c, std::ostream* out)
{
    *out << c.Zone << " " << c.Year << "-" << c.Month << "-" << c.Day;
}

const TClockCase kCases[] = {
    {"Europe/Berlin", 2016, 3, 27, 0},     // Sunday; 02:00 becomes 03:00
    {"Europe/Berlin", 2019, 3, 31, 0},     // Sunday and the last day of March
    {"America/Sao_Paulo", 2018, 11, 4, 1}, // Sunday; midnight becomes 01:00
    {"America/Santiago", 2022, 9, 11, 1},  // Sunday; midnight becomes 01:00
    {"America/Havana", 2023, 3, 12, 1},    // Sunday; midnight becomes 01:00
};

// The first instant of a calendar day, as every date picker and every
// operation of that day carries it: `offset` days after the case's day.
wxDateTime First(const TClockCase& c, int offset = 0)
{
    std::tm tm = {};
    tm.tm_year = c.Year - 1900;
    tm.tm_mon = c.Month - 1;
    tm.tm_mday = c.Day + offset;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    std::mktime(&tm); // normalises the day of the month
    return wxDateTime(wxDateTime::wxDateTime_t(tm.tm_mday), wxDateTime::Month(tm.tm_mon), tm.tm_year + 1900);
}

// The first instant of the first day of the month after the case's.
wxDateTime FirstOfNextMonth(const TClockCase& c)
{
    return c.Month == 12 ? wxDateTime(1, wxDateTime::Jan, c.Year + 1) : wxDateTime(1, wxDateTime::Month(c.Month), c.Year);
}

wxDateTime LastOf(const wxDateTime& day)
{
    return day - wxTimeSpan::Millisecond();
}

wxString Text(const wxDateTime& date)
{
    return date.IsValid() ? date.Format("%Y-%m-%d %H:%M:%S.%l %z") : wxString("invalid");
}

} // namespace

using ClockChangeTest = ZonedTestDb<TClockCase>;

TEST_P(ClockChangeTest, DaysEndWhereTheNextCalendarDayBegins)
{
    const TClockCase& c = GetParam();
    const wxDateTime day = First(c);
    ASSERT_EQ(day.GetHour(), c.FirstHour) << Text(day);
    ASSERT_EQ(day.GetDay(), c.Day);
    // The day before, the day itself and the day after end where the next
    // one begins, at any time of the day given.
    for (int offset : {-1, 0, 1}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(EndOfDay(First(c, offset)), LastOf(First(c, offset + 1))) << Text(EndOfDay(First(c, offset)));
        EXPECT_EQ(EndOfDay(First(c, offset) + wxTimeSpan::Hours(15)), LastOf(First(c, offset + 1)));
    }

    // The report of the day and of its week; every case's day is a Sunday.
    const TReportPeriod dayPeriod = GetReportPeriod(day, PERIOD_DAY);
    EXPECT_EQ(dayPeriod.Begin, day) << Text(dayPeriod.Begin);
    EXPECT_EQ(dayPeriod.End, LastOf(First(c, 1))) << Text(dayPeriod.End);
    EXPECT_EQ(dayPeriod.Caption, S("за ") + day.Format("%d.%m.%Y"));
    const TReportPeriod week = GetReportPeriod(day + wxTimeSpan::Hours(10), PERIOD_WEEK);
    EXPECT_EQ(week.Begin, First(c, -6)) << Text(week.Begin);
    EXPECT_EQ(week.End, LastOf(First(c, 1))) << Text(week.End);
    EXPECT_EQ(week.Caption, S("за неделю с ") + First(c, -6).Format("%d.%m.%Y") + S(" по ") + day.Format("%d.%m.%Y"));
    const TReportPeriod month = GetReportPeriod(day, PERIOD_MONTH);
    EXPECT_EQ(month.Begin, wxDateTime(1, wxDateTime::Month(c.Month - 1), c.Year));
    EXPECT_EQ(month.End, LastOf(FirstOfNextMonth(c))) << Text(month.End);

    // The analysis of the last week ends with the day.
    NewOperation(OPER_EXPENSE, First(c, -10), NewAccount("Касса")->UID, NewBill("Еда", 0, BILL_EXPENSE)->UID, 1, 1);
    const TAnalysisPeriod analysis = GetAnalysisPeriod(ANALYSIS_PERIOD_LAST_WEEK, day);
    EXPECT_EQ(analysis.Start, First(c, -6)) << Text(analysis.Start);
    EXPECT_EQ(analysis.End, LastOf(First(c, 1))) << Text(analysis.End);

    // The journal filter's day and week.
    CFilter filter;
    filter.Set(day, PERIOD_DAY, 0, 0, wxString());
    EXPECT_EQ(filter.Begin, day);
    EXPECT_EQ(filter.End, LastOf(First(c, 1))) << Text(filter.End);
    filter.Set(day, PERIOD_WEEK, 0, 0, wxString());
    EXPECT_EQ(filter.Begin, First(c, -6));
    EXPECT_EQ(filter.End, LastOf(First(c, 1)));
}

// One operation on each of five days around the change: every view of the
// change day, of its week and of its month counts what was booked on it.
TEST_P(ClockChangeTest, EachViewCountsTheOperationsOfItsOwnDays)
{
    const TClockCase& c = GetParam();
    const int cash = NewAccount("Касса", 0, 0, 100000)->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    // 1.00 two days before, 2.00 the day before, 4.00 on the day, 8.00 the
    // day after, 16.00 two days after.
    for (int offset = -2; offset <= 2; ++offset)
        NewOperation(OPER_EXPENSE, First(c, offset), cash, food, 100 << (offset + 2), 100 << (offset + 2));
    const wxDateTime day = First(c);

    // Reports of the day: the article turnovers count 4.00, the account
    // turnovers 4.00 out, and the state at the day 1.00 + 2.00 + 4.00.
    BuildReport(REPORT_BILL_TURNOVER, day, PERIOD_DAY, 4);
    EXPECT_EQ(FindBill(food)->CreditBalance, 400);
    BuildReport(REPORT_ACCOUNT_TURNOVER, day, PERIOD_DAY, 4);
    EXPECT_EQ(FindAccount(cash)->Depense, 400);
    EXPECT_EQ(FindAccount(cash)->EndBalance, 100000 - 700);
    BuildReport(REPORT_CURRENT_STATE, day, PERIOD_DAY, 4);
    EXPECT_EQ(FindAccount(cash)->Balance, 100000 - 700);
    // The week ends with the day (a Sunday): everything up to it.
    BuildReport(REPORT_BILL_TURNOVER, day, PERIOD_WEEK, 4);
    EXPECT_EQ(FindBill(food)->CreditBalance, 700);

    // The month, when it ends with the day: the next month's first day is
    // not in it. The budget's bound for that month (00:00 of its last day,
    // counted inclusively) takes the same days.
    if (First(c, 1).GetDay() == 1) {
        BuildReport(REPORT_BILL_TURNOVER, day, PERIOD_MONTH, 4);
        EXPECT_EQ(FindBill(food)->CreditBalance, 700);
        BuildReport(REPORT_ACCOUNT_TURNOVER, day, PERIOD_MONTH, 4);
        EXPECT_EQ(FindAccount(cash)->Depense, 700);
        const unsigned row = GetMonthPeriodRow(day.GetMonth());
        EXPECT_EQ(GetBudgetPeriodEnd(c.Year, row), day);
        CalcBillTurnovers(GetBudgetPeriodBegin(c.Year, row), GetBudgetPeriodEnd(c.Year, row));
        EXPECT_EQ(FindBill(food)->CreditBalance, 700);
    }

    // The journal filter of the day.
    CFilter filter;
    filter.Set(day, PERIOD_DAY, 0, 0, wxString());
    int64_t shown = 0;
    for (int i = 0; i < GetOperationCount(); ++i)
        if (filter.Match(GetOperation(i)))
            shown += GetOperation(i)->SRCSUM;
    EXPECT_EQ(shown, 400);

    // The balances up to the end of the day.
    CalcBalances(EndOfDay(day));
    EXPECT_EQ(FindAccount(cash)->Balance, 100000 - 700);

    // The turnovers analysis by day: one bucket per calendar day, each
    // labelled with its date and holding that day's expense. The week
    // starts on the day before the first operation.
    const TAnalysis turnovers = ComputeAnalysis(ANALYSIS_TURNOVERS, First(c, 2), ANALYSIS_PERIOD_LAST_WEEK,
                                                INTERVAL_DAYS, 0, 0);
    ASSERT_EQ(turnovers.Buckets.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const int offset = i - 3;
        SCOPED_TRACE(offset);
        const TAitem& bucket = turnovers.Buckets[size_t(i)];
        EXPECT_EQ(bucket.Begin, First(c, offset)) << Text(bucket.Begin);
        EXPECT_EQ(bucket.End, First(c, offset + 1)) << Text(bucket.End);
        EXPECT_EQ(bucket.Label, First(c, offset).Format("%d %m %Y"));
        EXPECT_EQ(bucket.Value2, offset < -2 ? 0.0 : double(100 << (offset + 2)));
    }

    // The pie of the last week up to the day: the day's first instant and
    // the week's first day are in it.
    const TAnalysis pie = ComputeAnalysis(ANALYSIS_EXPENSES, day, ANALYSIS_PERIOD_LAST_WEEK, INTERVAL_DAYS, 0, 0);
    ASSERT_EQ(pie.Items.size(), 1u);
    EXPECT_EQ(pie.Items[0].Value1, 700.0);
}

// Buckets of weeks and of days over a span that holds the change: each
// begins on its own calendar day.
TEST_P(ClockChangeTest, WeekAndDayBucketsBeginOnTheirDays)
{
    const TClockCase& c = GetParam();
    const TAitemArray weeks = MakeAnalysisBuckets(First(c, -20), First(c, 20), INTERVAL_WEEKS);
    for (size_t i = 0; i < weeks.size(); ++i) {
        EXPECT_EQ(weeks[i].Begin.GetWeekDay(), wxDateTime::Mon) << Text(weeks[i].Begin);
        EXPECT_EQ(weeks[i].Begin, wxDateTime(weeks[i].Begin.GetDay(), weeks[i].Begin.GetMonth(),
                                             weeks[i].Begin.GetYear()));
        if (i > 0) {
            EXPECT_EQ(weeks[i].Begin, weeks[i - 1].End);
        }
    }
    const TAitemArray days = MakeAnalysisBuckets(First(c, -3), EndOfDay(First(c, 3)), INTERVAL_DAYS);
    ASSERT_EQ(days.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(days[size_t(i)].Label, First(c, i - 3).Format("%d %m %Y"));
}

INSTANTIATE_TEST_SUITE_P(Zones, ClockChangeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TClockCase>& info) {
                             std::string name = info.param.Zone;
                             for (char& ch : name)
                                 if (ch == '/')
                                     ch = '_';
                             return name + "_" + std::to_string(info.param.Year);
                         });
