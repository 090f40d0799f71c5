// A database of generated records for the benchmarks, and their timing and
// report helpers.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Best time of `runs` calls of work, in milliseconds.
double BestMs(int runs, const std::function<void()>& work);

// One line of figures: what was measured, the time and its limit.
void Report(const char* what, double ms, double limit, const char* unit);

// The times of several calls of the same work, in milliseconds, in the order
// they ran. A goal is judged on the median, since on a shared machine the
// best run says little about the next one.
struct RunTimes
{
    std::vector<double> ms;

    double Median() const;
    double Min() const;
    double Max() const;
};

// Times `runs` calls of work (five unless a figure needs more).
RunTimes TimeRuns(int runs, const std::function<void()>& work);

// One line of figures: the median against its limit, the range, then every
// run, so that a reader sees how much the figure moves.
void ReportRuns(const char* what, const RunTimes& times, double limit, const char* unit);
// The same line for a figure that has no limit of its own.
void PrintRuns(const char* what, const RunTimes& times, const char* unit);

// The accounts and articles of the generated database: a few groups with the
// items spread over them, a second currency for some accounts. Needs the
// database open.
void MakeTrees(int accounts, int articles, std::vector<int>& accountIds, std::vector<int>& articleIds);

class TDSTable;

// Indexes of the operation table's fields in an open table file.
struct OperationFields
{
    explicit OperationFields(const TDSTable& table);
    int16_t uid, type, date, source, dest, srcsum, dstsum, comments, event;
};

// Appends the operations to the closed operation table in one pass of the
// table engine: adding them one by one through the access layer would open
// and close the file twice per operation.
bool MakeJournal(int operations, const std::vector<int>& accountIds, const std::vector<int>& articleIds);

// Reads every table file of the folder from start to end in blocks of 1 MB,
// as plainly as a file can be read, and with the threads the open reads it
// with: the journal in as many stretches side by side as the load reads it
// in (OperationLoadStretches), the other tables on one thread. The bytes read.
size_t ReadFiles(const wxString& folder);

// The raw read that an open of the database is held against: ReadFiles
// timed `runs` times, after one read that is not timed, so that every timed
// read is served from the page cache, as the opens that follow it are (the
// files of a database just copied or made may not be there yet, and a read
// from the disk took 1.45 s against 0.26 s from the cache at a million
// operations). `bytes` receives the bytes of one read.
RunTimes TimeRawRead(const wxString& folder, int runs, size_t* bytes = nullptr);

// A temporary folder that serves as the program's folder while it lives.
class BenchFolder
{
public:
    BenchFolder();
    // The folder `keep` (made when missing) instead, left in place at the
    // end: a large database made once serves several runs.
    explicit BenchFolder(const wxString& keep);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const wxString& Path() const { return m_path; }

private:
    wxString m_path;
    bool m_remove = true;  // the folder goes at the end
};

// Makes the database in the program's folder: the trees, then the journal.
// False (with a message on standard error) when it cannot be made.
bool MakeBenchDatabase(int operations, int accounts, int articles);

// Runs `make`, which writes a database into the program's folder. With the
// environment variable VARNICOTT_BENCH_CACHE naming a folder, the table files
// made are kept there in a folder called `name` (which must say the kind and
// the sizes), and a later run with the same name copies them instead of
// making them again: a million operations take minutes to generate. The
// copy, not a link, so that a benchmark may change its database.
bool MakeCachedDatabase(const wxString& name, const std::function<bool()>& make);

// The bytes the program has taken from the heap and not given back (malloc's
// own count), in MiB.
double HeapInUseMiB();
