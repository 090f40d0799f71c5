// Benchmark of the analysis series builder on a journal of its own making.
//
//   bench_analyze [operations] [runs]
//
// Makes a database in a temporary folder (by default 100,000 operations over
// 50 accounts and 200 articles), stretches the journal to eight years with
// one early operation, and prints the time of each analysis over the whole
// period:
//  - balances of all accounts by day, about 3,000 buckets (limit: 40 ms);
//  - turnovers and debts by day, incomes and expenses of every article
//    (limit: 30 ms each).
// Each figure is the median of `runs` runs (default 5), printed with its
// range and every run. The program only reports; it fails only when the
// database cannot be made or opened.
#include <wx/datetime.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchDatabase.h"
#include "dbengine/Database.h"
#include "reports/analyze.h"

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    const int operations = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (operations < 1) {
        std::fprintf(stderr, "usage: bench_analyze [operations>=1] [runs>=1]\n");
        return 2;
    }
    BenchFolder folder;
    if (!MakeBenchDatabase(operations, 50, 200) || !OpenDatabase()) {
        std::fprintf(stderr, "cannot make or open the database\n");
        return 1;
    }
    // One operation three years before the generated ones: eight years of
    // days in the whole period.
    TOperation early = *GetOperation(0);
    early.DATE = GetFirstOperationDate() - wxDateSpan::Years(3);
    AddOperation(early);

    const wxDateTime date = GetLastOperationDate();
    struct Case
    {
        const char* what;
        int type;
        unsigned flags;
        double limit;
    };
    const Case cases[] = {
        {"balances of all accounts by day, whole period", ANALYSIS_BALANCES, 0, 40},
        {"turnovers of all articles by day, with credits", ANALYSIS_TURNOVERS, ANALYSIS_FLAG_DEBTS, 30},
        {"debts of all articles by day", ANALYSIS_DEBTS, 0, 30},
        {"incomes of the root's members, with credits", ANALYSIS_INCOMES, ANALYSIS_FLAG_DEBTS, 30},
        {"expenses of the root's members", ANALYSIS_EXPENSES, 0, 30},
    };
    std::printf("journal: %d operations from %s to %s\n", GetOperationCount(),
                (const char*)GetFirstOperationDate().FormatISODate().utf8_str(),
                (const char*)GetLastOperationDate().FormatISODate().utf8_str());
    for (const Case& c : cases) {
        size_t items = 0;
        const RunTimes times = TimeRuns(runs, [&] {
            items = ComputeAnalysis(c.type, date, ANALYSIS_PERIOD_ALL, INTERVAL_DAYS, c.flags, 0).Items.size();
        });
        ReportRuns(c.what, times, c.limit, "ms");
        std::printf("  %zu items\n", items);
    }
    CloseDatabase();
    return 0;
}
