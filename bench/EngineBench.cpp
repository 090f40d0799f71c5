// Table engine benchmark on an operation table (the engine alone, without
// the record table classes above it).
//
// Measures, on a table of --records records (100,000 by default, about
// 260 MB):
//   - reading every field of every record, and loading every record into
//     memory as the table class does, against reading the same file with
//     `cat` into /dev/null in the same run (best of five of each);
//   - updating and deleting one record the way the table classes do it:
//     open, find the record by its remembered slot, change it, close; with
//     the linear scan from record 0 for comparison, and on a table a tenth
//     the size to show that the cost does not grow with the table.
// Prints the figures; exits non-zero only when the table reads back wrong
// (or, with --max-ratio, when reading is slower than that multiple of cat).

#include "dbengine/format/TDSTable.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// One operation as the table class keeps it.
struct Operation
{
    int32_t uid, type, source, dest, event;
    wxDateTime date;
    int64_t srcSum, dstSum;
    wxString comments;
};

// Field indexes of the operation table.
struct Fields
{
    int16_t uid, type, date, source, dest, srcSum, dstSum, comments, event;

    explicit Fields(const TDSTable& t)
        : uid(t.FieldIndex("UID")), type(t.FieldIndex("TYPE")), date(t.FieldIndex("DATE")),
          source(t.FieldIndex("SOURCE")), dest(t.FieldIndex("DEST")), srcSum(t.FieldIndex("SRCSUM")),
          dstSum(t.FieldIndex("DSTSUM")), comments(t.FieldIndex("COMMENTS")), event(t.FieldIndex("EVENT"))
    {
    }
};

bool Fail(const char* what)
{
    std::fprintf(stderr, "benchmark check failed: %s\n", what);
    return false;
}

bool MakeOperationTable(const std::string& path, int records)
{
    TDSTable table;
    if (!table.CreateFile(path) || !table.Open())
        return Fail("create");
    const struct
    {
        const char* name;
        int type, length;
    } schema[] = {{"UID", dsInteger, 64},   {"TYPE", dsInteger, 64},  {"DATE", dsDateTime, 64},
                  {"SOURCE", dsInteger, 64}, {"DEST", dsInteger, 64}, {"SRCSUM", dsMoney, 64},
                  {"DSTSUM", dsMoney, 64},   {"COMMENTS", dsString, 640}, {"EVENT", dsInteger, 64}};
    for (const auto& field : schema)
    {
        if (!table.AddField(field.name, field.type, field.length))
            return Fail("schema");
    }
    const Fields f(table);
    const wxString comment = wxString::FromUTF8("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBA\xD1\x82\xD1\x8B "
                                                "\xD0\xBD\xD0\xB0 \xD0\xBD\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8E");
    const wxDateTime start(1, wxDateTime::Jan, 2015);
    for (int i = 0; i < records; ++i)
    {
        if (!table.Append())
            return Fail("append");
        table.SetInteger(f.uid, i);
        table.SetInteger(f.type, i % 3 - 1);
        table.SetDateTime(f.date, start + wxDateSpan::Days(i / 30));
        table.SetInteger(f.source, i % 17);
        table.SetInteger(f.dest, i % 23);
        table.SetMoney(f.srcSum, 100 + i);
        table.SetMoney(f.dstSum, 100 + i);
        table.SetString(f.comments, wxString::Format("%s %d", comment, i));
        table.SetInteger(f.event, 0);
        if (!table.Post())
            return Fail("post");
    }
    return true;
}

// Reads every field of every record and notes each record's slot by its UID.
// With `keep`, each record is stored in `out` (empty at the call), as the
// operation table class does; otherwise `out` holds only the last record.
bool LoadAll(const std::string& path, std::vector<Operation>& out, std::vector<int>& slotOfUid, bool keep = true)
{
    TDSTable table;
    if (!table.OpenFile(path))
        return Fail("open");
    const Fields f(table);
    if (keep)
        out.reserve(size_t(table.GetRecordCount()));
    if (!table.First())
        return Fail("first");
    for (int i = 0; i < table.GetRecordCount(); ++i)
    {
        if (i > 0 && !table.Next())
            return Fail("next");
        if (keep || out.empty())
            out.emplace_back();
        Operation& op = out.back();
        op.uid = table.GetInteger(f.uid);
        op.type = table.GetInteger(f.type);
        op.date = table.GetDateTime(f.date);
        op.source = table.GetInteger(f.source);
        op.dest = table.GetInteger(f.dest);
        op.srcSum = table.GetMoney(f.srcSum);
        op.dstSum = table.GetMoney(f.dstSum);
        op.comments = table.GetAsString(f.comments);
        op.event = table.GetInteger(f.event);
        if (op.uid < 0)
            return Fail("uid");
        if (size_t(op.uid) >= slotOfUid.size())
            slotOfUid.resize(size_t(op.uid) + 1, -1);
        slotOfUid[size_t(op.uid)] = table.GetRecNo();
    }
    return true;
}

// Reads the file with `cat` into /dev/null; the seconds it took, or -1.
double CatSeconds(const std::string& path)
{
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0)
            _exit(127);
        execlp("cat", "cat", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return Seconds(start);
}

// Mean seconds of one update of a random record through its slot (or, with
// `scan`, by the linear scan from record 0).
double UpdateSeconds(const std::string& path, const std::vector<int>& slotOfUid, int count, bool scan,
                     std::mt19937& random)
{
    std::uniform_int_distribution<int> pick(0, int(slotOfUid.size()) - 1);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i)
    {
        const int uid = pick(random);
        TDSTable table;
        if (!table.OpenFile(path))
            return Fail("open for update"), -1;
        const Fields f(table);
        const bool found = scan ? table.First() && table.Locate(f.uid, uid) : table.LocateAt(f.uid, uid, slotOfUid[size_t(uid)]);
        if (!found || !table.SetMoney(f.dstSum, 7 * int64_t(uid)) || !table.Post())
            return Fail("update"), -1;
        table.Close();
    }
    return Seconds(start) / count;
}

// Mean seconds of one delete of a random record through its slot, keeping
// the slot map right as the last record moves into each gap.
double DeleteSeconds(const std::string& path, std::vector<int>& slotOfUid, int count, std::mt19937& random)
{
    std::vector<int> alive;
    for (size_t uid = 0; uid < slotOfUid.size(); ++uid)
    {
        if (slotOfUid[uid] >= 0)
            alive.push_back(int(uid));
    }
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count && !alive.empty(); ++i)
    {
        const size_t which = std::uniform_int_distribution<size_t>(0, alive.size() - 1)(random);
        const int uid = alive[which];
        TDSTable table;
        if (!table.OpenFile(path))
            return Fail("open for delete"), -1;
        const Fields f(table);
        if (!table.LocateAt(f.uid, uid, slotOfUid[size_t(uid)]) || !table.Delete())
            return Fail("delete"), -1;
        if (table.GetMovedFrom() >= 0)
            slotOfUid[size_t(table.GetInteger(f.uid))] = table.GetRecNo();
        slotOfUid[size_t(uid)] = -1;
        alive[which] = alive.back();
        alive.pop_back();
        table.Close();
    }
    return Seconds(start) / count;
}

// Every remembered slot holds its record, and nothing else is left.
bool CheckSlots(const std::string& path, const std::vector<int>& slotOfUid)
{
    std::vector<Operation> ops;
    std::vector<int> actual;
    if (!LoadAll(path, ops, actual))
        return false;
    actual.resize(slotOfUid.size(), -1);
    return actual == slotOfUid || Fail("slots after deletes");
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

struct Options
{
    int records = 100000;
    std::string folder;
    double maxRatio = 0;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--records" && i + 1 < argc)
            options.records = std::atoi(argv[++i]);
        else if (arg == "--folder" && i + 1 < argc)
            options.folder = argv[++i];
        else if (arg == "--max-ratio" && i + 1 < argc)
            options.maxRatio = std::atof(argv[++i]);
        else
            return false;
    }
    return options.records >= 20;
}

bool Run(const Options& options, const std::string& folder)
{
    const std::string big = folder + "/operation.table";
    const std::string small = folder + "/small-operation.table";
    const int smallRecords = std::max(10, options.records / 10);

    Clock::time_point start = Clock::now();
    if (!MakeOperationTable(big, options.records) || !MakeOperationTable(small, smallRecords))
        return false;
    struct stat st;
    stat(big.c_str(), &st);
    std::printf("table: %d records, %.1f MB; written in %.2f s (with a table of %d records)\n", options.records,
                double(st.st_size) / 1e6, Seconds(start), smallRecords);

    // Reading and loading against cat, interleaved, best of five each.
    std::vector<Operation> ops, last;
    std::vector<int> slotOfUid;
    double bestCat = 1e9, bestRead = 1e9, bestLoad = 1e9, firstLoad = 0;
    CatSeconds(big); // bring the file into the page cache for all
    for (int round = 0; round < 5; ++round)
    {
        ops = std::vector<Operation>(); // freeing the last round's records is not loading
        last.clear();
        const double cat = CatSeconds(big);
        if (cat < 0)
            return Fail("cat");
        bestCat = std::min(bestCat, cat);
        start = Clock::now();
        if (!LoadAll(big, last, slotOfUid, false))
            return false;
        bestRead = std::min(bestRead, Seconds(start));
        start = Clock::now();
        if (!LoadAll(big, ops, slotOfUid))
            return false;
        const double load = Seconds(start);
        if (round == 0)
            firstLoad = load;
        bestLoad = std::min(bestLoad, load);
    }
    if (int(ops.size()) != options.records || ops.back().uid != options.records - 1 ||
        !ops.back().comments.EndsWith(wxString::Format(" %d", options.records - 1)) ||
        last.size() != 1 || last.back().uid != ops.back().uid)
        return Fail("records read back");
    const double ratio = bestRead / std::max(bestCat, 1e-6);
    std::printf("cat to /dev/null: %.1f ms\n", bestCat * 1e3);
    std::printf("read every field of every record: %.1f ms; ratio to cat %.2f\n", bestRead * 1e3, ratio);
    std::printf("load every record into memory: %.1f ms (first of five: %.1f ms); ratio to cat %.2f\n",
                bestLoad * 1e3, firstLoad * 1e3, bestLoad / std::max(bestCat, 1e-6));

    std::mt19937 random(12345);
    std::vector<int> smallSlots;
    std::vector<Operation> smallOps;
    if (!LoadAll(small, smallOps, smallSlots))
        return false;
    const int updates = std::min(1000, options.records);
    const double bySlot = UpdateSeconds(big, slotOfUid, updates, false, random);
    const double bySlotSmall = UpdateSeconds(small, smallSlots, updates, false, random);
    const double byScan = UpdateSeconds(big, slotOfUid, 20, true, random);
    if (bySlot < 0 || bySlotSmall < 0 || byScan < 0)
        return false;
    std::printf("update one record by slot: %.1f us (%d records), %.1f us (%d records); by scan: %.1f us\n",
                bySlot * 1e6, options.records, bySlotSmall * 1e6, smallRecords, byScan * 1e6);

    const int deletes = std::min(1000, options.records / 2);
    const double deleteBig = DeleteSeconds(big, slotOfUid, deletes, random);
    const double deleteSmall = DeleteSeconds(small, smallSlots, std::min(deletes, smallRecords / 2), random);
    if (deleteBig < 0 || deleteSmall < 0 || !CheckSlots(big, slotOfUid) || !CheckSlots(small, smallSlots))
        return false;
    std::printf("delete one record by slot: %.1f us (%d records), %.1f us (%d records)\n", deleteBig * 1e6,
                options.records, deleteSmall * 1e6, smallRecords);

    if (options.maxRatio > 0 && ratio > options.maxRatio)
    {
        std::fprintf(stderr, "reading took %.2f times as long as cat (at most %.2f allowed)\n", ratio, options.maxRatio);
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: %s [--records N (at least 20)] [--folder DIR] [--max-ratio R]\n", argv[0]);
        return 2;
    }
    std::string folder = options.folder;
    bool own = false;
    if (folder.empty())
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/varnicott-bench-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
        {
            std::perror("mkdtemp");
            return 1;
        }
        folder = buffer.data();
        own = true;
    }
    const bool ok = Run(options, folder);
    if (own)
        nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return ok ? 0 : 1;
}
