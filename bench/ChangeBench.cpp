// Benchmark of the changes that the user makes, each on the disk when it is
// reported done: its syncs and redo entries included.
//
//   bench_change [--operations N] [--runs R] [--linked L]
//
// Makes the generated database of N operations (1,000,000 by default) and
// times, through the access layer, one change at a time: adding, editing and
// deleting an operation, carrying out a due event (a change of two tables)
// and moving an account into another group, as the drag on the accounts
// page does (goal: below 5 ms median each). Then the bulk changes, which
// sync once per step and not once per record: deleting an event that L
// operations (1,000) were booked from, upgrading an operation table of an
// older version, and restoring the database from an archive. Each figure is
// measured in R runs (5) and judged on the median; a run of a single change
// is the mean of 20 of them. The number of syncs (fsync and fdatasync) a
// change asks for is counted by stand-ins of those two calls.
#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "common/Paths.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/format/TDSFormat.h"
#include "dbengine/format/TDSTable.h"

namespace {

std::atomic<long> gSyncs{0};

template <class F> F Next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Changes of one kind timed one after the other; a run is the mean of them.
constexpr int kChangesPerRun = 20;

// Times `change` (called with the number of the change) in `runs` runs of
// kChangesPerRun changes each; also gives the syncs per change.
RunTimes TimeChanges(int runs, const std::function<bool(int)>& change, double& syncs, bool& failed)
{
    RunTimes times;
    const long syncsBefore = gSyncs.load();
    int done = 0;
    for (int run = 0; run < runs; ++run) {
        const RunTimes one = TimeRuns(1, [&] {
            for (int i = 0; i < kChangesPerRun; ++i)
                failed = !change(done++) || failed;
        });
        times.ms.push_back(one.ms[0] / kChangesPerRun);
    }
    syncs = double(gSyncs.load() - syncsBefore) / done;
    return times;
}

// The operation table of the database folder rewritten in the older
// version "c": money fields as doubles of currency units, each descriptor
// with its real offset. False when the file cannot be read or written.
bool WriteVersionC(const wxString& from, const wxString& to)
{
    using namespace dsformat;
    std::ifstream in(from.utf8_string(), std::ios::binary);
    std::ofstream out(to.utf8_string(), std::ios::binary | std::ios::trunc);
    unsigned char header[kHeaderSize];
    if (!in.read(reinterpret_cast<char*>(header), kHeaderSize))
        return false;
    header[kVersionOffset] = 'c';
    const int32_t fields = GetI32(header + kFieldCountOffset);
    std::vector<unsigned char> descriptors(size_t(fields) * kDescriptorSize);
    if (!in.read(reinterpret_cast<char*>(descriptors.data()), std::streamsize(descriptors.size())))
        return false;
    std::vector<std::pair<int32_t, int16_t>> layout;  // offset and type of each field
    int32_t size = 0;
    for (int32_t i = 0; i < fields; ++i) {
        unsigned char* d = &descriptors[size_t(i) * kDescriptorSize];
        PutI32(d + kDescOffsetOffset, size);
        layout.emplace_back(size, GetI16(d + kDescTypeOffset));
        size += GetI32(d + kDescSizeOffset);
    }
    out.write(reinterpret_cast<const char*>(header), kHeaderSize);
    out.write(reinterpret_cast<const char*>(descriptors.data()), std::streamsize(descriptors.size()));
    std::vector<unsigned char> record(static_cast<size_t>(size));
    for (int32_t r = 0; r < GetI32(header + kRecordCountOffset); ++r) {
        if (!in.read(reinterpret_cast<char*>(record.data()), size))
            return false;
        for (const auto& field : layout) {
            if (field.second != dsMoney)
                continue;
            const double units = double(GetI64(&record[size_t(field.first)])) / 100.0;
            uint64_t bits;
            std::memcpy(&bits, &units, sizeof bits);
            PutU64(&record[size_t(field.first)], bits);
        }
        out.write(reinterpret_cast<const char*>(record.data()), size);
    }
    return bool(out.flush());
}

} // namespace

extern "C" int fsync(int fd)
{
    static const auto next = Next<int (*)(int)>("fsync");
    ++gSyncs;
    return next(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    ++gSyncs;
    return next(fd);
}

int main(int argc, char** argv)
{
    int operations = 1000000;
    int runs = 5;
    int linkedCount = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--operations") == 0)
            operations = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--linked") == 0)
            linkedCount = std::atoi(argv[i + 1]);
    }
    if (operations < 2 * linkedCount || linkedCount < 1) {
        std::fprintf(stderr, "usage: bench_change [--operations N] [--runs R] [--linked L], N >= 2L, L >= 1\n");
        return 2;
    }

    wxInitializer toolkit;
    BenchFolder folder;
    if (!MakeBenchDatabase(operations, 50, 200) || !OpenDatabase()) {
        std::fprintf(stderr, "cannot make or open the database\n");
        return 1;
    }
    std::printf("changes of a database of %d operations, in %s\n", GetOperationCount(),
                (const char*)GetDatabaseDir().utf8_str());
    bool failed = false;
    std::mt19937 random(5);
    const TOperation model = *GetOperation(0);
    const auto report = [&](const char* what, const RunTimes& times, double syncs, double limit) {
        ReportRuns(what, times, limit, "ms");
        std::printf("%-52s %9.1f\n", "  syncs per change", syncs);
    };

    double syncs = 0;
    RunTimes times = TimeChanges(runs, [&](int) { return AddOperation(model) != nullptr; }, syncs, failed);
    report("add an operation", times, syncs, 5);
    times = TimeChanges(runs, [&](int n) {
        TOperation* op = GetOperation(int(random() % unsigned(GetOperationCount())));
        op->SRCSUM = op->DSTSUM = 100 + n;
        op->COMMENTS = wxString::Format("edited %d", n);
        return UpdateOperation(op);
    }, syncs, failed);
    report("edit an operation", times, syncs, 5);
    times = TimeChanges(runs, [&](int) {
        return DeleteOperation(GetOperation(int(random() % unsigned(GetOperationCount() - 1))));
    }, syncs, failed);
    report("delete an operation (the last one moves into its place)", times, syncs, 5);

    // A weekly event without an end, due today; each booking moves it on.
    TEvent weekly;
    weekly.NAME = "Weekly";
    weekly.TYPE = model.TYPE;
    weekly.SOURCE = model.SOURCE;
    weekly.DEST = model.DEST;
    weekly.SUMM = 5000;
    weekly.PERIOD = 'D';
    weekly.MASK[0] = 7;
    weekly.CONDITION = 'N';
    weekly.LAST = wxDateTime::Today() - wxDateSpan::Week();
    weekly.NEXT = wxDateTime::Today();
    const int eventUid = AddEvent(weekly)->UID;
    times = TimeChanges(runs, [&](int) {
        TEvent* event = FindEvent(eventUid);
        TOperation booked = model;
        booked.DATE = event->NEXT;
        booked.EVENT = eventUid;
        TEvent after = *event;
        after.LAST = event->NEXT;
        after.NEXT = event->NEXT + wxDateSpan::Week();
        return BookEventOperation(booked, event, after) != nullptr;
    }, syncs, failed);
    report("carry out a due event (operation and event)", times, syncs, 5);

    // The drag on the accounts page: an account into the next group.
    std::vector<int> groups;
    for (int i = 0; i < GetAccountCount(); ++i)
        if (GetAccount(i)->UID < 0)
            groups.push_back(GetAccount(i)->UID);
    const int dragged = GetAccount(GetAccountCount() - 1)->UID;
    times = TimeChanges(runs, [&](int n) {
        TAccount* account = FindAccount(dragged);
        account->GROUP = groups[size_t(n) % groups.size()];
        return UpdateAccount(account);
    }, syncs, failed);
    report("move an account into another group (a drag)", times, syncs, 5);

    // Bulk: an event with its operations deleted; the operations are linked
    // to it again before each run (in one change as well).
    RunTimes link, unlink;
    long linkSyncs = 0, unlinkSyncs = 0;
    for (int run = 0; run < runs && !failed; ++run) {
        TEvent event = weekly;
        event.NAME = wxString::Format("Linked %d", run);
        const int uid = AddEvent(event)->UID;
        std::vector<TOperation*> linked;
        for (int i = 0; i < linkedCount; ++i) {
            TOperation* op = GetOperation(int(random() % unsigned(GetOperationCount())));
            if (op->EVENT == 0) {
                op->EVENT = uid;
                linked.push_back(op);
            }
        }
        long before = gSyncs.load();
        link.ms.push_back(TimeRuns(1, [&] { failed = !UpdateOperations(linked) || failed; }).ms[0]);
        linkSyncs += gSyncs.load() - before;
        before = gSyncs.load();
        unlink.ms.push_back(TimeRuns(1, [&] { failed = !DeleteEvent(FindEvent(uid)) || failed; }).ms[0]);
        unlinkSyncs += gSyncs.load() - before;
    }
    const wxString linkedName = wxString::Format("store %d operations in one change", linkedCount);
    PrintRuns(linkedName.utf8_str(), link, "ms");
    std::printf("%-52s %9.1f\n", "  syncs per change", double(linkSyncs) / runs);
    const wxString deleteName = wxString::Format("delete an event with %d operations", linkedCount);
    PrintRuns(deleteName.utf8_str(), unlink, "ms");
    std::printf("%-52s %9.1f\n", "  syncs per change", double(unlinkSyncs) / runs);

    // Bulk: the upgrade of a journal of the older version, and a restore.
    const wxString journal = GetDatabaseDir() + "operation.table";
    const wxString old = wxFileName::GetTempDir() + "/" + wxFileName(folder.Path()).GetFullName() + "-old.table";
    RunTimes upgrade;
    long upgradeSyncs = 0;
    for (int run = 0; run < runs && !failed; ++run) {
        if (!WriteVersionC(journal, old)) {
            failed = true;
            break;
        }
        const long before = gSyncs.load();
        upgrade.ms.push_back(TimeRuns(1, [&] {
            TDSTable table;
            failed = !table.OpenFile(old) || failed;
        }).ms[0]);
        upgradeSyncs += gSyncs.load() - before;
    }
    wxRemoveFile(old);
    PrintRuns("upgrade the journal from the older version", upgrade, "ms");
    std::printf("%-52s %9.1f\n", "  syncs per upgrade", double(upgradeSyncs) / runs);

    const wxString archive = folder.Path() + "/archive.zip";
    failed = !BackupDatabase(archive) || failed;
    RunTimes restore;
    long restoreSyncs = 0;
    for (int run = 0; run < runs && !failed; ++run) {
        const long before = gSyncs.load();
        restore.ms.push_back(TimeRuns(1, [&] { failed = !RestoreDatabase(archive) || failed; }).ms[0]);
        restoreSyncs += gSyncs.load() - before;
    }
    PrintRuns("restore the database from an archive", restore, "ms");
    std::printf("%-52s %9.1f\n", "  syncs per restore", double(restoreSyncs) / runs);

    CloseDatabase();
    if (failed) {
        std::fprintf(stderr, "a change failed\n");
        return 1;
    }
    return 0;
}
