// The analysis series builder: turns the journal into the labelled values of
// the analysis chart.
//
// One of five analyses over a period that ends at a chosen date; the time
// series (balances, turnovers, debts) are cut into buckets of a year, month,
// week or day. ComputeAnalysis reads the data through the database access
// layer and returns what the chart is to show; BuildAnalysis hands that to a
// chart. Amounts are doubles of hundredths in the base currency: balances
// convert each account side with its account's rate; turnovers, debts,
// incomes and expenses take the article side of each operation (stored in
// the base currency) and the articles' opening debts as they stand. Buckets
// are calendar days, weeks, months or years, also across clock changes.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

#include "library/chart/CChartItem.h"

class CChart;

// Analysis types.
enum {
    ANALYSIS_BALANCES = 0,   // balance of the chosen accounts at each bucket's end
    ANALYSIS_TURNOVERS = 1,  // income and expense of the chosen articles per bucket
    ANALYSIS_DEBTS = 2,      // owed to and owed by the household at each bucket's end
    ANALYSIS_INCOMES = 3,    // income of the period per member of a group (pie)
    ANALYSIS_EXPENSES = 4    // expense of the period per member of a group (pie)
};

// Periods; each ends at the end of the chosen date (the whole period at the
// end of the last operation's day).
enum {
    ANALYSIS_PERIOD_ALL = 0,
    ANALYSIS_PERIOD_LAST_YEAR = 1,  // from 365 days before the date
    ANALYSIS_PERIOD_LAST_MONTH = 2, // from 30 days before
    ANALYSIS_PERIOD_LAST_WEEK = 3   // from 6 days before
};

// Bucket lengths.
enum { INTERVAL_YEARS = 0, INTERVAL_MONTHS = 1, INTERVAL_WEEKS = 2, INTERVAL_DAYS = 3 };

// Flag bits.
enum : unsigned {
    ANALYSIS_FLAG_DEBTS = 1,   // turnovers, incomes, expenses count credit operations too
    ANALYSIS_FLAG_PROFIT = 2,  // turnovers: the difference highlighted (chart kind 2)
    ANALYSIS_FLAG_PERCENT = 4, // pies: the legend in percent
    ANALYSIS_FLAG_AVERAGE = 8, // average lines
    ANALYSIS_FLAG_TREND = 16   // trend curves
};

// One bucket of a time series.
struct TAitem
{
    wxDateTime Begin; // 00:00 of its first day
    wxDateTime End;   // the next bucket's Begin
    wxString Label;   // Begin in the interval's label format
    double Value1 = 0;
    double Value2 = 0;
};
using TAitemArray = std::vector<TAitem>;

// The bounds of an analysis period and its caption.
struct TAnalysisPeriod
{
    wxDateTime Start; // moved back to the day before the first operation when earlier
    wxDateTime End;   // 23:59:59.999 of the last day
    wxString Text;    // "за последний год", ...
};

// The period ending at `date` (its time ignored). Needs an open database for
// the first and last operation.
TAnalysisPeriod GetAnalysisPeriod(int period, const wxDateTime& date);

// Buckets of the interval from `start` (aligned to the beginning of its year,
// month or week) until one ends at or after `end`; at least one.
TAitemArray MakeAnalysisBuckets(const wxDateTime& start, const wxDateTime& end, int interval);

// What the chart is to show.
struct TAnalysis
{
    bool Empty = true;     // the journal has no operation: nothing to chart
    wxString Title;        // two lines: what is analysed, and the period
    int Kind = 0;          // chart kind
    std::vector<CChartItem> Items;
    TAitemArray Buckets;   // the time series' buckets (none for the pies)
    bool ShowPercent = false;
    bool ShowAverage = false;
    bool ShowTrend = false;
};

// Computes the analysis. `item` chooses the accounts (balances) or articles
// by the ids of filters: 0 all, a positive id that one, a negative id that
// group with everything below it; for the pies it names the group whose
// members are shown (an article: its parent group). An id that names no
// record gives the generic title and matches nothing. For the pies the
// articles' DebetBalance and CreditBalance are left holding the period's
// income and expense, rolled up into the groups.
TAnalysis ComputeAnalysis(int type, const wxDateTime& date, int period, int interval, unsigned flags,
                          int item);

// Computes the analysis and hands it to the chart: title, items, kind (which
// redraws) and display options; the caller redraws afterwards. An empty
// journal clears the chart, so that no stale picture or title stays.
void BuildAnalysis(CChart* chart, int type, wxDateTime date, int period, int interval, unsigned flags,
                   int item);
