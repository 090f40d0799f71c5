/*
 * Builds generated databases for the benchmarks, times work against the steady clock and prints
 * the figures. MakeBenchDatabase goes through the cache in MakeCachedDatabase, which either copies
 * kept tables or runs the generator. The generator first writes currencies, groups, accounts and
 * articles through the access layer, then closes the database and appends the operations straight
 * to the table file, drawing on the ids collected in the first step. A BenchFolder has to exist
 * before any of this, because it decides where the database directory lies. The raw read plans the
 * files once and then reads them with plain system calls.
 */
#include "BenchDatabase.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "common/Paths.h"
#include "common/Stretches.h"
#include "dbengine/Database.h"
#include "dbengine/format/TDSTable.h"

namespace {

using Clock = std::chrono::steady_clock;

// Words of the generated comments, Cyrillic and Latin.
const char* const kWords[] = {"хлеб", "молоко", "Бензин", "аренда", "Подарок", "такси", "coffee", "Книги",
                              "лекарства", "ремонт", "связь", "обед"};

} // namespace

// MakeBenchDatabase without the cache.
static bool MakeBenchDatabaseNow(int operations, int accounts, int articles);

// Best time of `runs` calls of work, in milliseconds.
double BestMs(int runs, const std::function<void()>& work)
{
    // Larger than a real time, so the first run replaces it; with no runs it is returned as it is.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

void Report(const char* what, double ms, double limit, const char* unit)
{
    // The caller's figure and limit are printed as given, with no conversion between units. A
    // figure equal to the limit still counts as ok.
    std::printf("%-52s %9.2f %s   (limit %.0f %s) %s\n", what, ms, unit, limit, unit,
                ms <= limit ? "ok" : "OVER");
}

double RunTimes::Median() const
{
    // Without this the even branch below would index half - 1 of an empty vector.
    if (ms.empty())
        return 0;
    // A copy is sorted, because ms keeps the order of the runs and the reports print it.
    std::vector<double> sorted(ms);
    std::sort(sorted.begin(), sorted.end());
    const size_t half = sorted.size() / 2;
    // Runs of 4, 1, 3 and 2 sort to 1, 2, 3, 4; half is 2, so the result is (2 + 3) / 2 = 2.5.
    // With five runs it is simply sorted[2].
    return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}

double RunTimes::Min() const
{
    // For an empty vector min_element returns end(), which must not be dereferenced.
    return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end());
}

double RunTimes::Max() const
{
    return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

RunTimes TimeRuns(int runs, const std::function<void()>& work)
{
    RunTimes times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        // The clock is read before push_back runs, so growth of the vector is not part of the
        // time.
        times.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return times;
}

void ReportRuns(const char* what, const RunTimes& times, double limit, const char* unit)
{
    const double median = times.Median();
    std::printf("%-52s %9.2f %s median [%.2f-%.2f]   (limit %.0f %s) %s   runs:", what, median, unit, times.Min(),
                times.Max(), limit, unit, median <= limit ? "ok" : "OVER");
    for (double ms : times.ms)
        std::printf(" %.2f", ms);
    std::printf("\n");
}

void PrintRuns(const char* what, const RunTimes& times, const char* unit)
{
    std::printf("%-52s %9.2f %s median [%.2f-%.2f]   runs:", what, times.Median(), unit, times.Min(), times.Max());
    for (double ms : times.ms)
        std::printf(" %.2f", ms);
    std::printf("\n");
}

// The accounts and articles of the generated database: a few groups with
// the items spread over them, a second currency for some accounts.
void MakeTrees(int accounts, int articles, std::vector<int>& accountIds, std::vector<int>& articleIds)
{
    // The currency comes first, since the accounts below store its UID.
    TMoney* dollar = AddMoney();
    dollar->EXCHA = 65;
    dollar->EXCHB = 1;
    UpdateMoney(dollar);
    std::vector<int> accountGroups, articleGroups;
    // Groups are added under parent 0 and their UIDs kept, as each item needs the UID of its group
    // when it is added.
    for (int g = 0; g < 5; ++g)
        accountGroups.push_back(gAccountTable->AddNamed(0, wxString::Format("Group %d", g), true)->UID);
    for (int g = 0; g < 10; ++g)
        articleGroups.push_back(gBillTable->AddNamed(0, wxString::Format("Group %d", g), 0, true)->UID);
    for (int i = 0; i < accounts; ++i) {
        TAccount* account = gAccountTable->AddNamed(accountGroups[i % 5], wxString::Format("Account %d", i), false);
        // Account 7 lands in Group 2 (7 % 5) and gets the dollar, as 7 is a multiple of 7; account
        // 8 keeps currency 0.
        account->MONEY = i % 7 == 0 ? dollar->UID : 0;
        account->CREDIT = 100000;
        UpdateAccount(account);
        accountIds.push_back(account->UID);
    }
    for (int i = 0; i < articles; ++i) {
        // The test for 20 must precede the one for 5, which multiples of 20 also pass. Of articles
        // 0 to 19, number 0 has all three flags, 5, 10 and 15 are income, and the other 16 are
        // expense.
        const int type = i % 20 == 0 ? (BILL_CREDIT | BILL_INCOME | BILL_EXPENSE) : (i % 5 == 0 ? BILL_INCOME : BILL_EXPENSE);
        articleIds.push_back(
            gBillTable->AddNamed(articleGroups[i % 10], wxString::Format("Article %d", i), type, false)->UID);
    }
}

// Appends the operations to the closed operation table in one pass of the
// table engine: adding them one by one through the access layer would open
// and close the file twice per operation.
OperationFields::OperationFields(const TDSTable& table)
    : uid(table.FieldIndex("UID")), type(table.FieldIndex("TYPE")), date(table.FieldIndex("DATE")),
      source(table.FieldIndex("SOURCE")), dest(table.FieldIndex("DEST")),
      srcsum(table.FieldIndex("SRCSUM")), dstsum(table.FieldIndex("DSTSUM")),
      comments(table.FieldIndex("COMMENTS")), event(table.FieldIndex("EVENT"))
{
}

// Both id lists must be non-empty when there are operations, since their sizes are divisors below.
// On failure the records already posted are not taken back.
bool MakeJournal(int operations, const std::vector<int>& accountIds, const std::vector<int>& articleIds)
{
    TDSTable table;
    if (!table.OpenFile(GetDatabaseDir() + "operation.table"))
        return false;
    // The names are looked up once here, not again for each record.
    const OperationFields f(table);
    // The fixed seed makes equal arguments give the same journal. Adding, dropping or reordering a
    // draw in the loop changes the records that follow.
    std::mt19937 random(20161217);
    // Repeats are weights: expense fills four of the ten places, so about 40% of the operations.
    // The 10 in the draw below must match the length.
    const int kinds[] = {OPER_EXPENSE, OPER_EXPENSE, OPER_EXPENSE, OPER_EXPENSE, OPER_INCOME,
                         OPER_TRANSFER, OPER_CREDIT_GIVE, OPER_CREDIT_RETURN, OPER_CREDIT_GET, OPER_CREDIT_REPAY};
    const wxDateTime first(1, wxDateTime::Jan, 2012);
    for (int i = 0; i < operations; ++i) {
        const int type = kinds[random() % 10];
        const int account = accountIds[random() % accountIds.size()];
        const int other = type == OPER_TRANSFER ? accountIds[random() % accountIds.size()]
                                                : articleIds[random() % articleIds.size()];
        const int64_t sum = 100 + int64_t(random() % 1000000);
        // The offset runs from 0 to 1824 days, so dates fall between 1 January 2012 and 29
        // December 2016, in no order.
        const wxDateTime date = first + wxDateSpan::Days(int(random() % (365 * 5)));
        wxString comment = wxString::FromUTF8(kWords[random() % 12]);
        // The operation's number makes each comment distinct, though only 12 words are used.
        comment << " " << i;
        if (!table.Append())
            return false;
        table.SetInteger(f.uid, i);
        table.SetInteger(f.type, type);
        table.SetDateTime(f.date, date);
        // A type of zero or below has the account as source; a positive type swaps the two sides.
        table.SetInteger(f.source, type <= 0 ? account : other);
        table.SetInteger(f.dest, type <= 0 ? other : account);
        table.SetMoney(f.srcsum, sum);
        table.SetMoney(f.dstsum, sum);
        table.SetString(f.comments, comment);
        // Zero means that the operation is linked to no event.
        table.SetInteger(f.event, 0);
        if (!table.Post())
            return false;
    }
    // An error on closing also counts as a failed journal.
    return table.Close();
}

namespace {

// One table file of a raw read, and the stretches read side by side in it.
struct RawFile
{
    wxString path;
    int stretches = 1;
};

// The table files of the folder, each to be read as the open reads it: the
// journal in the load's stretches, on as many threads, the others (small)
// on one.
std::vector<RawFile> RawReadPlan(const wxString& folder)
{
    std::vector<RawFile> plan;
    wxArrayString files;
    // With wxDIR_FILES alone the search does not go down into subfolders.
    wxDir::GetAllFiles(folder, &files, "*.table", wxDIR_FILES);
    for (const wxString& path : files) {
        RawFile file{path, 1};
        if (wxFileName(path).GetFullName() == "operation.table") {
            TDSTable journal;
            // Opened only to learn the record count, and closed before any read starts. A journal
            // that does not open keeps its single stretch.
            if (journal.OpenFile(path))
                file.stretches = OperationLoadStretches(journal.GetRecordCount());
        }
        plan.push_back(file);
    }
    return plan;
}

// Reads bytes [from, to) of fd in blocks of 1 MB; the bytes read.
size_t ReadRange(int fd, int64_t from, int64_t to)
{
    std::vector<char> buffer(1 << 20);
    size_t total = 0;
    while (from < to) {
        // pread takes its own offset, so threads can share the descriptor without moving each
        // other's position. The last block is cut to the range: 2.5 MB is read as 1, 1 and 0.5 MB.
        const ssize_t got = ::pread(fd, buffer.data(), size_t(std::min<int64_t>(int64_t(buffer.size()), to - from)), from);
        // Zero is the end of the file and a negative value an error; both end the range with the
        // bytes read so far.
        if (got <= 0)
            break;
        total += size_t(got);
        from += got;
    }
    return total;
}

size_t ReadPlan(const std::vector<RawFile>& plan)
{
    // Atomic because stretches on different threads add to it.
    std::atomic<size_t> total{0};
    for (const RawFile& file : plan) {
        const int fd = ::open(file.path.fn_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A failed seek gives -1, which is clamped to an empty range below.
        const int64_t length = ::lseek(fd, 0, SEEK_END);
        OnStretches(file.stretches, size_t(std::max<int64_t>(0, length)), [&](int, size_t first, size_t last) {
            total += ReadRange(fd, int64_t(first), int64_t(last));
        });
        ::close(fd);
    }
    return total;
}

} // namespace

RunTimes TimeRawRead(const wxString& folder, int runs, size_t* bytes)
{
    // The plan is made once, outside the timing, so listing the folder and opening the journal do
    // not count in the runs.
    const std::vector<RawFile> plan = RawReadPlan(folder);
    const size_t read = ReadPlan(plan);
    if (bytes)
        *bytes = read;
    return TimeRuns(runs, [&] { ReadPlan(plan); });
}

size_t ReadFiles(const wxString& folder)
{
    return ReadPlan(RawReadPlan(folder));
}

BenchFolder::BenchFolder()
{
    // mkdtemp replaces the X's in place, so the pattern must be a writable string, and m_path is
    // taken from it only afterwards.
    std::string pattern = (wxFileName::GetTempDir() + "/varnicott-bench-XXXXXX").utf8_string();
    // Without a folder of its own the benchmark would write into the program's
    // real folder.
    if (!mkdtemp(&pattern[0])) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    m_path = wxString::FromUTF8(pattern);
    SetProgramDirForTesting(m_path);
}

BenchFolder::BenchFolder(const wxString& keep) : m_path(keep), m_remove(false)
{
    // wxPATH_MKDIR_FULL makes missing parents too and accepts a folder that already exists.
    if (!wxFileName::Mkdir(m_path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        std::fprintf(stderr, "cannot make %s\n", (const char*)m_path.utf8_str());
        std::exit(2);
    }
    SetProgramDirForTesting(m_path);
}

BenchFolder::~BenchFolder()
{
    // The override is lifted before the folder is deleted, so the program's folder never names a
    // deleted one.
    SetProgramDirForTesting(wxString());
    if (m_remove)
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

bool MakeBenchDatabase(int operations, int accounts, int articles)
{
    // The name holds the sizes only, for example journal-1000-50-200. After a change to the
    // generator a kept copy still matches, so it must be removed by hand to get new data.
    return MakeCachedDatabase(wxString::Format("journal-%d-%d-%d", operations, accounts, articles),
                              [&] { return MakeBenchDatabaseNow(operations, accounts, articles); });
}

namespace {

// Copies the table files of one folder into another; false (with a message)
// when one cannot be copied.
bool CopyTables(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::create_directories(to, error);
    for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
        // This also keeps the "complete" mark out of the copy.
        if (entry.path().extension() != ".table")
            continue;
        if (!std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                        std::filesystem::copy_options::overwrite_existing, error)) {
            std::fprintf(stderr, "cannot copy %s: %s\n", entry.path().c_str(), error.message().c_str());
            return false;
        }
    }
    // A source folder that cannot be listed skips the loop and leaves its error here.
    return !error;
}

} // namespace

bool MakeCachedDatabase(const wxString& name, const std::function<bool()>& make)
{
    const char* cache = std::getenv("VARNICOTT_BENCH_CACHE");
    // An unset variable and an empty one both mean no cache.
    if (!cache || !*cache)
        return make();
    namespace fs = std::filesystem;
    const fs::path kept = fs::path(cache) / name.utf8_string();
    const fs::path database = GetDatabaseDir().utf8_string();
    // The mark is written last: a folder without it is an interrupted copy.
    if (fs::exists(kept / "complete")) {
        std::printf("database copied from %s\n", kept.c_str());
        // A failed copy is reported as failure; the database is not generated instead.
        return CopyTables(kept, database);
    }
    if (!make())
        return false;
    std::error_code error;
    // Clears what an interrupted copy left, so that old tables do not mix with the new ones.
    fs::remove_all(kept, error);
    if (!CopyTables(database, kept))
        return true;  // the database is made; only the copy for later runs is missing
    std::ofstream(kept / "complete") << "made by the benchmarks\n";
    return true;
}

double HeapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps on their own are counted in hblkhd, not in uordblks, so both
    // are needed.
    return double(info.uordblks + info.hblkhd) / 1048576.0;
}

static bool MakeBenchDatabaseNow(int operations, int accounts, int articles)
{
    std::vector<int> accountIds, articleIds;
    if (!OpenDatabase()) {
        std::fprintf(stderr, "cannot make the database in %s\n", (const char*)GetDatabaseDir().utf8_str());
        return false;
    }
    MakeTrees(accounts, articles, accountIds, articleIds);
    // The order matters: MakeTrees needs the database open, while MakeJournal opens the operation
    // table itself and needs it closed.
    CloseDatabase();
    if (!MakeJournal(operations, accountIds, articleIds)) {
        std::fprintf(stderr, "cannot write the journal\n");
        return false;
    }
    return true;
}
