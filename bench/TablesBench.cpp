// Benchmark of the record tables on a large journal: loading the operation
// table into memory against a raw read of its file, and the cost of changing
// and deleting one operation at two table sizes (it must not grow with the
// table).
//
//   bench_tables [--records N] [--runs R]
//
// N records (100000 by default); each time is measured in R runs (5) and
// judged on their median, and every run is printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "BenchDatabase.h"
#include "common/Paths.h"
#include "dbengine/format/TDSTable.h"
#include "dbengine/tables/OperationTable.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Fills the operation table file with `count` operations, written straight
// through the engine.
bool Generate(int count)
{
    COperationTable schema;
    if (!schema.Load())
        return false;
    TDSTable table;
    if (!table.OpenFile(GetDatabaseDir() + "operation.table"))
        return false;
    const OperationFields f(table);
    for (int i = 0; i < count; ++i) {
        if (!table.Append())
            return false;
        table.SetInteger(f.uid, i);
        table.SetInteger(f.type, i % 3 - 1);
        table.SetDateTime(f.date, wxDateTime(static_cast<time_t>(1300000000 + 3600 * i)));
        table.SetInteger(f.source, 1 + i % 50);
        table.SetInteger(f.dest, 1 + i % 200);
        table.SetMoney(f.srcsum, 100 + i);
        table.SetMoney(f.dstsum, 100 + i);
        table.SetString(f.comments, wxString::Format(wxString::FromUTF8("Покупка номер %d"), i));
        if (!table.Post())
            return false;
    }
    return table.Close();
}

// Seconds to read the file with cat into /dev/null.
double RawRead(const wxString& path)
{
    const std::string command = "cat '" + path.ToStdString() + "' > /dev/null";
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0)
        return -1.0;
    return Seconds(start);
}

struct ChangeCost
{
    double update = 0;  // microseconds per Update
    double remove = 0;  // microseconds per DeleteById
};

// Average cost of updating and of deleting single operations spread over a
// table of `count` records, after deleting some from the middle so that the
// file's order is shuffled.
ChangeCost MeasureChanges(COperationTable& table, int rounds)
{
    std::mt19937 random(7);
    ChangeCost cost;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        TOperation* op = table.Item(random() % table.GetCount());
        op->DSTSUM += 1;
        if (!table.Update(op))
            return ChangeCost{-1, -1};
    }
    cost.update = Seconds(start) * 1e6 / rounds;
    start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        if (!table.DeleteAt(random() % table.GetCount()))
            return ChangeCost{-1, -1};
    }
    cost.remove = Seconds(start) * 1e6 / rounds;
    return cost;
}

}  // namespace

int main(int argc, char** argv)
{
    int records = 100000;
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--records") == 0)
            records = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (records < 100) {
        std::fprintf(stderr, "--records must be at least 100\n");
        return 2;
    }

    wxInitializer toolkit;
    BenchFolder folder;
    const wxString path = GetDatabaseDir() + "operation.table";

    int status = 0;
    const int small = std::max(100, records / 100);
    std::printf("record tables, operation table of %d records\n", records);
    double removeSmall = 0;  // microseconds per delete at the small size
    for (int size : {small, records}) {
        if (wxFileExists(path))
            wxRemoveFile(path);
        if (!Generate(size)) {
            std::fprintf(stderr, "cannot write the table\n");
            status = 1;
            break;
        }
        RawRead(path);  // every read from a warm cache
        RunTimes raw, load;
        COperationTable table;
        bool loaded = true;
        for (int run = 0; run < runs && loaded; ++run) {
            raw.ms.push_back(RawRead(path) * 1e3);
            const Clock::time_point start = Clock::now();
            loaded = table.Load() && table.GetCount() == size;
            load.ms.push_back(Seconds(start) * 1e3);
        }
        if (!loaded) {
            std::fprintf(stderr, "cannot load the table\n");
            status = 1;
            break;
        }
        const long long bytes = wxFileName::GetSize(path).GetValue();
        // Every run changes and deletes its own records: the table must
        // keep most of them for the last run.
        const int rounds = std::max(1, std::min(200, size / 4 / runs));
        RunTimes update, remove;
        for (int run = 0; run < runs; ++run) {
            const ChangeCost cost = MeasureChanges(table, rounds);
            if (cost.update < 0) {
                std::fprintf(stderr, "a change failed\n");
                status = 1;
                break;
            }
            update.ms.push_back(cost.update);
            remove.ms.push_back(cost.remove);
        }
        if (status != 0)
            break;
        // The first load is into memory the process never used.
        std::printf("  %d records, %.1f MB:\n", size, bytes / 1e6);
        PrintRuns("    cat of the file", raw, "ms");
        PrintRuns("    load", load, "ms");
        RunTimes ratio;
        for (size_t run = 0; run < load.ms.size(); ++run)
            ratio.ms.push_back(raw.ms[run] > 0 ? load.ms[run] / raw.ms[run] : 0.0);
        ReportRuns("    load, times cat of the file", ratio, 3, "x");
        PrintRuns("    update one operation", update, "us");
        PrintRuns("    delete one operation", remove, "us");
        if (size == small)
            removeSmall = remove.Median();
        else
            std::printf("  delete at %d records against %d: %.2f times (goal: the same, 1)\n", records, small,
                        removeSmall > 0 ? remove.Median() / removeSmall : 0.0);
    }

    return status;
}
