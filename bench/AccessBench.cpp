// Benchmark of the database access layer on a journal of its own making.
//
//   bench_access [operations] [accounts] [articles]
//
// Makes a database in a temporary folder (by default 100,000 operations over
// 50 accounts and 200 articles), then prints the time of
//  - opening the whole database, against a raw read of its files served
//    from the page cache, as the opens are (limit: 3x), and the heap in use
//    after it (limit: 120 MiB);
//  - the balances of all accounts and debts as of a date, with the total in
//    the base currency (limit: 20 ms);
//  - the journal filter over all operations (limit: 20 ms).
// Each time is measured in five runs (the first open, on a fresh heap, in
// one) and judged on their median; every run is printed. The program only
// reports; it fails only when the database cannot be made or opened.
#include <wx/datetime.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchDatabase.h"
#include "common/Paths.h"
#include "dbengine/Database.h"

// Runs of each figure.
constexpr int kRuns = 5;

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    const int operations = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int accounts = argc > 2 ? std::atoi(argv[2]) : 50;
    const int articles = argc > 3 ? std::atoi(argv[3]) : 200;
    if (operations < 1 || accounts < 2 || articles < 10) {
        std::fprintf(stderr, "usage: bench_access [operations>=1] [accounts>=2] [articles>=10]\n");
        return 2;
    }

    BenchFolder folder;
    int status = MakeBenchDatabase(operations, accounts, articles) ? 0 : 1;
    if (status == 0) {
        std::printf("database: %d operations, %d accounts, %d articles\n", operations, accounts, articles);
        const wxString database = GetDatabaseDir();
        size_t bytes = 0;
        const RunTimes read = TimeRawRead(database, kRuns, &bytes);
        // The program opens its database once, at start, on a fresh heap:
        // the first open is that case, and can be timed only once. Later
        // ones reopen after freeing a whole journal, as a restore does.
        const RunTimes first = TimeRuns(1, [] { OpenDatabase(); });
        const double heap = HeapInUseMiB();
        const RunTimes again = TimeRuns(kRuns, [] {
            CloseDatabase();
            OpenDatabase();
        });
        std::printf("%-52s %9.2f ms median [%.2f-%.2f]   (%.1f MB)\n", "raw read of the table files", read.Median(),
                    read.Min(), read.Max(), bytes / 1048576.0);
        const double readMs = std::max(read.Median(), 1e-3);
        const auto timesRead = [&](const RunTimes& times) {
            RunTimes ratio;
            for (double ms : times.ms)
                ratio.ms.push_back(ms / readMs);
            return ratio;
        };
        std::printf("%-52s %9.2f ms, reopened %.2f ms median\n", "open the whole database", first.Median(),
                    again.Median());
        ReportRuns("open the whole database, times the raw read", timesRead(first), 3, "x");
        ReportRuns("reopen the whole database, times the raw read", timesRead(again), 3, "x");
        Report("heap in use after the first open", heap, 120, "MiB");
        if (GetOperationCount() != operations) {
            std::fprintf(stderr, "the journal holds %d operations\n", GetOperationCount());
            status = 1;
        }

        const wxDateTime asOf(31, wxDateTime::Dec, 2014);
        double total = 0;
        const RunTimes balances = TimeRuns(kRuns, [&] {
            CalcBalances(asOf);
            total = 0;
            for (int i = 0; i < GetAccountCount(); ++i) {
                const TAccount* account = GetAccount(i);
                if (account->UID > 0)
                    total += ToBaseMoney(account->Balance, account->MONEY);
            }
        });
        ReportRuns("balances and debts as of a date, base total", balances, 20, "ms");
        // What the first refresh of a day, or one after an account change,
        // costs: the kept balances are computed afresh from the journal.
        ReportRuns("  the same computed in full over the journal", TimeRuns(kRuns, [&] { CalcBalancesFull(asOf); }),
                   20, "ms");
        std::printf("%-52s %12.2f\n", "  total of the accounts in the base currency", total / 100);

        const int groupAccount = GetAccount(0)->UID;
        const int groupArticle = GetBill(0)->UID;
        const wxDateTime month(15, wxDateTime::Jun, 2014);
        struct Filter
        {
            const char* what;
            int kind, account, bill;
            const char* text;
        };
        const Filter filters[] = {
            {"journal filter: everything", PERIOD_ALL, 0, 0, ""},
            {"journal filter: a month", PERIOD_MONTH, 0, 0, ""},
            {"journal filter: account group, article group", PERIOD_ALL, groupAccount, groupArticle, ""},
            {"journal filter: comment text", PERIOD_ALL, 0, 0, "МОЛОКО"},
            {"journal filter: year, both groups and text", PERIOD_YEAR, groupAccount, groupArticle, "хлеб"},
        };
        for (const Filter& f : filters) {
            const RunTimes times = TimeRuns(kRuns, [&] {
                SetJurnalFilter(month, f.kind, f.account, f.bill, wxString::FromUTF8(f.text));
            });
            int visible = 0;
            for (int i = 0; i < GetOperationCount(); ++i)
                visible += GetOperation(i)->Visible ? 1 : 0;
            char label[96];
            std::snprintf(label, sizeof(label), "%s (%d shown)", f.what, visible);
            ReportRuns(label, times, 20, "ms");
        }
        CloseDatabase();
    }
    return status;
}
