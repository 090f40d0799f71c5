// The archive written from a snapshot while the tables change: it must hold
// the tables exactly as they were at the snapshot. The writer is paused
// inside its reads (a test seam) so that the changes land at known moments.
#include "dbengine/BackupTestSupport.h"
#include "support/ArchiveEntries.h"
#include "support/FileFaults.h"
#include "support/ThreadFaults.h"

#include "dbengine/archive/TableSnapshot.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/format/TDSFile.h"
#include "dbengine/format/TDSTable.h"
#include "dbengine/tables/OperationTable.h"


#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <climits>
#include <sys/wait.h>
#include <unistd.h>

using namespace backuptest;

namespace
{
std::map<wxString, Bytes> TableFiles(const wxString& folder)
{
    std::map<wxString, Bytes> tables;
    for (const auto& [name, bytes] : FolderFiles(folder))
        if (name.EndsWith(".table"))
            tables[name] = bytes;
    return tables;
}

// Holds the archive's writer at its first read of a file at or past an
// offset until the test lets it go.
struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    wxString file;
    uint64_t from = 0;
    bool armed = false;
    bool paused = false;
    bool open = false;

    void Arm(const wxString& name, uint64_t offset)
    {
        std::lock_guard<std::mutex> lock(mutex);
        file = name;
        from = offset;
        armed = true;
        paused = open = false;
    }
    void WaitPaused()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return paused; }));
    }
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};
Gate gGate;

void GateHook(const wxString& name, uint64_t offset, size_t)
{
    std::unique_lock<std::mutex> lock(gGate.mutex);
    if (!gGate.armed || name != gGate.file || offset < gGate.from)
        return;
    gGate.armed = false;
    gGate.paused = true;
    gGate.changed.notify_all();
    gGate.changed.wait(lock, [] { return gGate.open; });
}

class SnapshotBackup : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        SetSnapshotReadHookForTesting(GateHook);
    }
    void TearDown() override
    {
        gGate.Open();
        FinishSnapshotBackup();
        SetSnapshotReadHookForTesting(nullptr);
        StopRecordingBlockChecksums();
        DatabaseTest::TearDown();
    }

    // Makes the journal span several archive blocks: operations appended
    // straight through the table engine, then the database opened again.
    void GrowJournal(int count)
    {
        CloseDatabase();
        TDSTable table;
        ASSERT_TRUE(table.OpenFile(m_db + "operation.table"));
        const int16_t uid = table.FieldIndex("UID"), type = table.FieldIndex("TYPE"),
                      date = table.FieldIndex("DATE"), sum = table.FieldIndex("SRCSUM"),
                      comment = table.FieldIndex("COMMENTS");
        int32_t next = 1000;
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(table.Append());
            table.SetInteger(uid, next++);
            table.SetInteger(type, -1);
            table.SetDateTime(date, wxDateTime(1 + i % 28, wxDateTime::Apr, 2026));
            table.SetMoney(sum, 100 + i);
            table.SetString(comment, wxString::Format("receipt %d", i));
            ASSERT_TRUE(table.Post());
        }
        table.Close();
        ASSERT_TRUE(OpenDatabase());
    }

    // The operation whose record lies in the archive block of that index.
    TOperation* OperationInBlock(size_t block)
    {
        TDSTable table;
        EXPECT_TRUE(table.OpenFile(m_db + "operation.table"));
        const int64_t dataOffset = 18 + 36 * int64_t(table.GetFieldCount());
        int64_t recordSize = 0;
        for (int16_t f = 0; f < table.GetFieldCount(); ++f)
            recordSize += table.GetFieldType(f) == dsString ? 4 * table.GetFieldWidth(f) : table.GetFieldWidth(f);
        const int slot = int((int64_t(block * kSnapshotBlockSize) - dataOffset) / recordSize + 1);
        EXPECT_TRUE(table.Go(slot));
        const int32_t uid = table.GetInteger(table.FieldIndex("UID"));
        table.Close();
        return FindOperation(uid);
    }

    // A first start of a day: the open notes the block checksums, and the
    // archive of the tables it opened is written into zip with the blocks of
    // yesterday's archive offered. The tables as opened.
    std::map<wxString, Bytes> ArchiveAsAFirstStart(const wxString& yesterday, const wxString& zip,
                                                   ziparchive::WriteStats& stats)
    {
        RecordBlockChecksums();
        EXPECT_TRUE(OpenDatabase());
        std::map<wxString, Bytes> tables = TableFiles(m_db);
        EXPECT_TRUE(SnapshotForBackup());
        EXPECT_TRUE(StartSnapshotBackup(zip, yesterday));
        EXPECT_TRUE(FinishSnapshotBackup(&stats));
        return tables;
    }

    // Expects the archive at zip to hold exactly the tables, the journal
    // (megabytes not worth printing) first with `journalWrong` for its
    // failure.
    static void ExpectArchiveHolds(const wxString& zip, const std::map<wxString, Bytes>& tables,
                                   const char* journalWrong)
    {
        const std::map<wxString, Bytes> archived = ArchiveEntries(zip);
        ASSERT_EQ(archived.size(), tables.size());
        EXPECT_TRUE(archived.at("operation.table") == tables.at("operation.table")) << journalWrong;
        EXPECT_TRUE(archived == tables);
    }

    // Adds, updates and deletes records of every table through the access
    // layer; what lands in the operation table's second block hits the block
    // the writer is reading.
    void EditEveryTable()
    {
        TOperation added;
        added.TYPE = 1;
        added.COMMENTS = "added while the archive was written";
        ASSERT_TRUE(AddOperation(added));
        TOperation* hit = OperationInBlock(1);
        ASSERT_TRUE(hit);
        hit->SRCSUM += 1;
        hit->COMMENTS = "changed in the block being archived";
        ASSERT_TRUE(UpdateOperation(hit));
        ASSERT_TRUE(DeleteOperation(GetOperation(3)));

        TAccount account;
        account.NAME = "New account";
        ASSERT_TRUE(AddAccount(false, account));
        GetAccount(GetAccountCount() - 2)->NAME = "Renamed";
        ASSERT_TRUE(UpdateAccount(GetAccount(GetAccountCount() - 2)));
        TBill bill;
        bill.NAME = "New article";
        bill.TYPE = 4;
        ASSERT_TRUE(AddBill(false, bill));
        GetBill(GetBillCount() - 2)->NAME = "Renamed article";
        ASSERT_TRUE(UpdateBill(GetBill(GetBillCount() - 2)));
        TMoney money;
        money.NAME = "Dollar";
        money.EXCHA = money.EXCHB = 1;
        TMoney* dollar = AddMoney(money);
        ASSERT_TRUE(dollar);
        ASSERT_TRUE(DeleteMoney(dollar));
        TEvent event;
        event.NAME = "Water";
        ASSERT_TRUE(AddEvent(event));
        GetEvent(0)->SUMM += 5;
        ASSERT_TRUE(UpdateEvent(GetEvent(0)));
        TUser* user = GetUser(0);
        user->NAME = "Someone else";
        ASSERT_TRUE(UpdateUser(user));
        TBudget line = GetBudget(2027, GetBill(GetBillCount() - 1)->UID);
        line.Profit[3] = 700;
        ASSERT_TRUE(SetBudget(line));
        // A table file that grows past its length at the snapshot.
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(AddOperation(added));
    }
};
} // namespace

// Records added, changed and deleted in every table while the archive is
// written, one of them in the very block the writer is reading at that
// moment, and the journal grown past its length: the archive holds every
// table exactly as it was at the snapshot, and the snapshot kept the old
// bytes of the changed records only.
TEST_F(SnapshotBackup, ArchiveHoldsTheTablesOfTheSnapshotWhateverChangesMeanwhile)
{
    GrowJournal(1500);  // about four archive blocks
    const std::map<wxString, Bytes> atOpen = TableFiles(m_db);
    ASSERT_GT(atOpen.at("operation.table").size(), 3 * kSnapshotBlockSize);

    ASSERT_TRUE(SnapshotForBackup());
    gGate.Arm("operation.table", kSnapshotBlockSize);
    const wxString zip = m_dir.Path() + "today.zip";
    ASSERT_TRUE(StartSnapshotBackup(zip));
    gGate.WaitPaused();
    EXPECT_TRUE(IsSnapshotBackupRunning());
    EditEveryTable();
    EXPECT_FALSE(wxFileExists(zip)) << "the archive appears only when it is complete";
    gGate.Open();
    ASSERT_TRUE(FinishSnapshotBackup());
    EXPECT_FALSE(IsSnapshotBackupRunning());

    const std::map<wxString, Bytes> now = TableFiles(m_db);
    for (const auto& [name, bytes] : atOpen)
        if (name != "family.table" && name != "operation.table" && name != "budget.table") {
            EXPECT_NE(now.at(name), bytes) << name << " was not changed: the test proves nothing";
        }
    EXPECT_GT(now.at("operation.table").size(), atOpen.at("operation.table").size());
    EXPECT_EQ(ArchiveEntries(zip), atOpen);
}

// The snapshot's reads give the old bytes; what it keeps is what the
// engine overwrote, not whole files; a grown file is read to its old length.
TEST_F(SnapshotBackup, SnapshotKeepsTheOldBytesOfWhatChangedOnly)
{
    GrowJournal(800);
    const std::map<wxString, Bytes> atOpen = TableFiles(m_db);
    std::shared_ptr<TableSnapshot> snapshot = TableSnapshot::Take(m_db);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->SavedBytes(), 0u);
    TOperation* op = GetOperation(500);
    op->SRCSUM += 1;
    ASSERT_TRUE(UpdateOperation(op));
    ASSERT_TRUE(UpdateOperation(op));  // the same record again: kept once
    ASSERT_TRUE(DeleteOperation(GetOperation(10)));
    TOperation added;
    ASSERT_TRUE(AddOperation(added));
    // The bytes that changed in the updated record and in the gap the
    // deletion filled, the freed last slot the addition wrote into whole (a
    // table file is never shortened) and the record count.
    const size_t record = 2604;  // an operation record of the current schema
    EXPECT_GE(snapshot->SavedBytes(), record + 4 + 1);
    EXPECT_LE(snapshot->SavedBytes(), 3 * record + 64) << "old bytes of changed records only";

    ASSERT_EQ(snapshot->Files().size(), atOpen.size());
    for (const auto& file : snapshot->Files()) {
        const Bytes& old = atOpen.at(file->Name());
        ASSERT_EQ(file->Size(), old.size()) << file->Name();
        Bytes read(old.size(), '\0');
        ASSERT_TRUE(file->Read(0, &read[0], read.size())) << file->Name();
        EXPECT_EQ(read, old) << file->Name();
        char past;
        EXPECT_FALSE(file->Read(old.size(), &past, 1)) << "nothing past the old length";
    }
    snapshot.reset();
    EXPECT_NE(TableFiles(m_db).at("operation.table"), atOpen.at("operation.table"));
}

// The open notes each whole block's CRC-32 and Adler-32 as it reads the
// tables; a write to a table before the snapshot drops that table's sums;
// an ordinary day's archive takes the unchanged blocks from yesterday's by
// them and still holds exactly the tables. Run as the journal of this size
// is read, in one run, and as a long one is, in stretches side by side
// whose readers note the sums of what each reads.
class SnapshotChecksums : public SnapshotBackup, public ::testing::WithParamInterface<size_t>
{
protected:
    void SetUp() override
    {
        SnapshotBackup::SetUp();
        SetOperationLoadStretchForTesting(GetParam());
    }
    void TearDown() override
    {
        SetOperationLoadStretchForTesting(0);
        SnapshotBackup::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(InOneRunAndSideBySide, SnapshotChecksums, ::testing::Values(size_t(0), size_t(100)));

TEST_P(SnapshotChecksums, TheOpenNotesBlockChecksumsThatTheArchiveUses)
{
    GrowJournal(1500);
    const wxString yesterday = m_dir.Path() + "yesterday.zip";
    ASSERT_TRUE(BackupDatabase(yesterday));
    TOperation* op = GetOperation(GetOperationCount() - 1);
    op->SRCSUM += 1;
    ASSERT_TRUE(UpdateOperation(op));  // the last block changes
    CloseDatabase();

    RecordBlockChecksums();
    ASSERT_TRUE(OpenDatabase());
    const std::map<wxString, Bytes> atOpen = TableFiles(m_db);
    {
        std::shared_ptr<TableSnapshot> snapshot = TableSnapshot::Take(m_db);
        ASSERT_TRUE(snapshot);
        for (const auto& file : snapshot->Files()) {
            const Bytes& bytes = atOpen.at(file->Name());
            size_t known = 0;
            for (uint64_t at = 0; at < bytes.size(); at += kSnapshotBlockSize) {
                const uint64_t length = std::min<uint64_t>(kSnapshotBlockSize, bytes.size() - at);
                ziparchive::Checksums sums;
                if (!file->KnownChecksums(at, length, sums))
                    continue;
                ++known;
                const Bytef* block = reinterpret_cast<const Bytef*>(bytes.data() + at);
                EXPECT_EQ(sums.crc, uint32_t(crc32(0, block, uInt(length)))) << file->Name() << " block at " << at;
                EXPECT_EQ(sums.adler, uint32_t(adler32(1, block, uInt(length))))
                    << file->Name() << " block at " << at;
            }
            if (file->Name() == "operation.table") {
                EXPECT_GE(known, 3u) << "every block but the first, which the open reads in pieces";
            }
        }
    }

    // The same with a write between the open and the snapshot.
    CloseDatabase();
    RecordBlockChecksums();
    ASSERT_TRUE(OpenDatabase());
    op = GetOperation(0);
    op->DSTSUM += 1;
    ASSERT_TRUE(UpdateOperation(op));
    {
        std::shared_ptr<TableSnapshot> snapshot = TableSnapshot::Take(m_db);
        ASSERT_TRUE(snapshot);
        for (const auto& file : snapshot->Files()) {
            ziparchive::Checksums sums;
            if (file->Name() == "operation.table") {
                for (uint64_t at = 0; at < 3 * kSnapshotBlockSize; at += kSnapshotBlockSize)
                    EXPECT_FALSE(file->KnownChecksums(at, kSnapshotBlockSize, sums)) << "noted before the write";
            }
        }
    }

    CloseDatabase();
    const wxString zip = m_dir.Path() + "today.zip";
    ziparchive::WriteStats stats;
    const std::map<wxString, Bytes> today = ArchiveAsAFirstStart(yesterday, zip, stats);
    EXPECT_GE(stats.reused, 3u);
    EXPECT_LT(stats.reused, stats.blocks);
    EXPECT_EQ(ArchiveEntries(zip), today);
}

namespace
{
// The four bytes that, written at `at` of the block in place of what is
// there, give the block the CRC-32 `wanted`: a CRC is affine in any 32
// consecutive bits of its input, so the bytes solve a 32 x 32 system.
uint32_t CrcOf(const Bytes& bytes)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

void ForceCrc(Bytes& block, size_t at, uint32_t wanted)
{
    const auto crcWith = [&](uint32_t x) {
        for (int i = 0; i < 4; ++i)
            block[at + size_t(i)] = char(x >> (8 * i));
        return CrcOf(block);
    };
    const uint32_t base = crcWith(0);
    // Column i: what bit i of the four bytes does to the CRC.
    uint32_t column[32], bit[32];
    for (int i = 0; i < 32; ++i) {
        column[i] = crcWith(uint32_t(1) << i) ^ base;
        bit[i] = uint32_t(1) << i;
    }
    // Gaussian elimination over GF(2): row r of the reduced columns has its
    // pivot at bit r.
    uint32_t target = base ^ wanted, x = 0;
    for (int r = 0; r < 32; ++r) {
        int pivot = r;
        while (pivot < 32 && !(column[pivot] >> r & 1))
            ++pivot;
        ASSERT_LT(pivot, 32) << "four consecutive bytes always reach every CRC";
        std::swap(column[r], column[pivot]);
        std::swap(bit[r], bit[pivot]);
        for (int i = 0; i < 32; ++i)
            if (i != r && (column[i] >> r & 1)) {
                column[i] ^= column[r];
                bit[i] ^= bit[r];
            }
    }
    for (int r = 0; r < 32; ++r)
        if (target >> r & 1)
            x ^= bit[r];
    ASSERT_EQ(crcWith(x), wanted);
}
} // namespace

// A block of today's table whose bytes differ from yesterday's block at
// the same place but whose CRC-32 is the same (four bytes chosen to make it
// so, in a comment field past its text, where the program does not look):
// yesterday's compressed block is not taken for it, and the archive holds
// today's bytes.
TEST_F(SnapshotBackup, ABlockWithYesterdaysCrcButOtherBytesIsNotTakenOver)
{
    GrowJournal(1500);
    const wxString yesterday = m_dir.Path() + "yesterday.zip";
    ASSERT_TRUE(BackupDatabase(yesterday));
    CloseDatabase();

    // A comment field in the middle of the third block, away from the
    // windows that prime this block and the next.
    const wxString path = m_db + "operation.table";
    int64_t fieldAt = 0;
    {
        TDSTable table;
        ASSERT_TRUE(table.OpenFile(path));
        const int16_t comment = table.FieldIndex("COMMENTS");
        int64_t recordSize = 0, commentOffset = 0;
        for (int16_t f = 0; f < table.GetFieldCount(); ++f) {
            if (f == comment)
                commentOffset = recordSize;
            recordSize += table.GetFieldType(f) == dsString ? 4 * table.GetFieldWidth(f) : table.GetFieldWidth(f);
        }
        const int64_t dataOffset = 18 + 36 * int64_t(table.GetFieldCount());
        const int64_t middle = int64_t(2 * kSnapshotBlockSize + kSnapshotBlockSize / 2);
        fieldAt = dataOffset + (middle - dataOffset) / recordSize * recordSize + commentOffset;
    }
    Bytes file = ReadFileBytes(path);
    ASSERT_GT(file.size(), 3 * kSnapshotBlockSize);
    const size_t blockAt = 2 * kSnapshotBlockSize;
    const Bytes before = file.substr(blockAt, kSnapshotBlockSize);
    Bytes block = before;
    const size_t at = size_t(fieldAt) + 200 - blockAt;  // past the text and its end
    ASSERT_EQ(block.substr(at, 8), Bytes(8, '\0'));
    block.replace(at, 4, "ABCD");
    ForceCrc(block, at + 4, CrcOf(before));
    ASSERT_NE(block, before);
    ASSERT_EQ(CrcOf(block), CrcOf(before));
    file.replace(blockAt, kSnapshotBlockSize, block);
    WriteBytes(path, file);

    const wxString zip = m_dir.Path() + "today.zip";
    ziparchive::WriteStats stats;
    const std::map<wxString, Bytes> today = ArchiveAsAFirstStart(yesterday, zip, stats);
    EXPECT_GE(stats.reused, 2u) << "the blocks around it are taken over";
    ExpectArchiveHolds(zip, today, "the archive holds yesterday's block");
}

// While the open notes block checksums, reader threads read the tables
// ahead and the engine takes its records from their chunks (many records
// run over a chunk's end). What it reads is what the file holds: the same
// database as an open without the noting; a record written after it was
// read ahead, as written; every record when a read of the readers fails
// (the engine reads for itself then); and, when every read fails from some
// point on, a failed read, as without the noting, never a wrong record.
TEST_F(SnapshotBackup, RecordsReadAheadAreTheFilesRecords)
{
    GrowJournal(3000);  // about fifteen chunks
    const wxString dump = DumpRecords();
    RecordBlockChecksums();
    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(DumpRecords(), dump);
    CloseDatabase();
    StopRecordingBlockChecksums();

    const wxString path = m_db + "operation.table";
    std::vector<int32_t> uids;
    {
        TDSTable table;
        ASSERT_TRUE(table.OpenFile(path));
        for (bool more = table.First(); more; more = table.Next())
            uids.push_back(table.GetInteger(table.FieldIndex("UID")));
    }
    ASSERT_GT(uids.size(), 2500u);
    const struct
    {
        const char* what;
        int failAfter;  // reads of the file that pass before reads fail; -1: none fail
        int failing;    // how many fail then (-1: all)
        bool write;     // record 1000 is changed after record 10 was read
    } cases[] = {
        {"read ahead", -1, 0, false},
        {"written meanwhile", -1, 0, true},
        {"one read fails", 2, 1, false},
        {"every read fails", 2, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        filefaults::Scope faults;
        std::vector<int32_t> expected = uids;
        RecordBlockChecksums();
        TDSTable table;
        ASSERT_TRUE(table.OpenFile(path));
        const int16_t uid = table.FieldIndex("UID");
        if (c.failAfter >= 0)
            filefaults::Fail("read", "operation.table", c.failing, c.failAfter);
        std::vector<int32_t> read;
        for (bool more = table.First(); more; more = table.Next()) {
            read.push_back(table.GetInteger(uid));
            if (c.write && read.size() == 11) {
                // By now the readers hold the chunk of record 1000 too.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ASSERT_TRUE(table.Go(1000));
                table.SetInteger(uid, 999999);
                ASSERT_TRUE(table.Post());
                expected[1000] = 999999;
                ASSERT_TRUE(table.Go(10));
            }
        }
        if (c.failing < 0) {
            EXPECT_LT(read.size(), expected.size()) << "the reads failed";
            expected.resize(read.size());
        } else {
            EXPECT_EQ(filefaults::Failed(), c.failing);
        }
        EXPECT_TRUE(read == expected);
        table.Close();
        StopRecordingBlockChecksums();
        if (c.write) {
            ASSERT_TRUE(table.OpenFile(path));
            ASSERT_TRUE(table.Go(1000));
            table.SetInteger(uid, uids[1000]);
            ASSERT_TRUE(table.Post());
        }
    }
}

namespace
{
// Every file open under the journal's name is known by one inode number,
// as if the file system handed each new journal file the number of the one
// it replaced.
void OneNumberForTheJournal(int fd, uint64_t&, uint64_t& inode)
{
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length > 0 && std::string(path, size_t(length)).find("operation.table") != std::string::npos)
        inode = 1;
}
} // namespace

// Yesterday's archive holds the journal of a version with another schema
// (an OWNER field, no EVENT field); today's open brings it up to date and
// so replaces its file twice while it notes the block checksums, each new
// file under the number of the one it replaced. The checksums of a
// replaced file are not taken for its successor: the archive holds the
// journal as it is now, not yesterday's blocks where its bytes differ.
TEST_F(SnapshotBackup, ATableReplacedTwiceByTheOpenIsArchivedAsItIsNow)
{
    GrowJournal(1500);
    CloseDatabase();
    {
        TDSTable table;
        ASSERT_TRUE(table.OpenFile(m_db + "operation.table"));
        ASSERT_TRUE(table.DeleteField("EVENT"));
        ASSERT_TRUE(table.AddFixedField("OWNER", dsInteger));
    }
    const wxString yesterday = m_dir.Path() + "yesterday.zip";
    ASSERT_TRUE(BackupDatabase(yesterday));
    const Bytes before = TableFiles(m_db).at("operation.table");

    SetFileIdentityHookForTesting(OneNumberForTheJournal);
    const wxString zip = m_dir.Path() + "today.zip";
    ziparchive::WriteStats stats;
    const std::map<wxString, Bytes> today = ArchiveAsAFirstStart(yesterday, zip, stats);
    SetFileIdentityHookForTesting(nullptr);
    ASSERT_NE(today.at("operation.table"), before) << "the open did not bring the journal up to date";
    EXPECT_GT(stats.reused, 0u) << "the unchanged tables' blocks come from yesterday's archive";
    ExpectArchiveHolds(zip, today, "the archive holds blocks of the replaced journal");
}

// The system refuses threads: to the readers of the open (nothing is
// noted; the open reads for itself), to the archive's compressing threads
// (some or all: the archive is written on those granted, or by its writer
// alone) and to the archive's writer (it does not start: nothing is
// pending or being written, and the next one can be taken). Every archive
// written holds the tables; nothing waits for a thread that never ran.
TEST_F(SnapshotBackup, RefusedThreadsGiveTheSameArchiveOrNoneAtAll)
{
    ASSERT_TRUE(threadfaults::StandInFront());
    GrowJournal(1500);
    const wxString yesterday = m_dir.Path() + "yesterday.zip";
    ASSERT_TRUE(BackupDatabase(yesterday));
    ChangeSomething();
    CloseDatabase();
    const struct
    {
        const char* what;
        bool readers;  // the readers of the open are refused
        int granted;   // threads granted to the archive, its writer first; -1: all
    } cases[] = {
        {"no reader for the open", true, -1},
        {"two compressing threads", false, 3},
        {"no compressing thread", false, 1},
        {"no writer", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        threadfaults::Scope refusing;
        if (c.readers)
            threadfaults::Refuse();
        RecordBlockChecksums();
        int refused = threadfaults::Refused();
        threadfaults::Clear();
        ASSERT_TRUE(OpenDatabase());
        const std::map<wxString, Bytes> tables = TableFiles(m_db);
        ASSERT_TRUE(SnapshotForBackup());
        if (c.granted >= 0)
            threadfaults::Refuse(-1, c.granted);
        const wxString zip = m_dir.Path() + "today.zip";
        const bool started = StartSnapshotBackup(zip, yesterday);
        ziparchive::WriteStats stats;
        const bool written = FinishSnapshotBackup(&stats);
        refused += threadfaults::Refused();
        threadfaults::Clear();
        EXPECT_GT(refused, 0) << "no thread was refused: the case proves nothing";
        if (c.granted == 0) {
            EXPECT_FALSE(started);
            EXPECT_FALSE(written);
            EXPECT_FALSE(IsSnapshotBackupRunning());
            EXPECT_FALSE(wxFileExists(zip));
            EXPECT_TRUE(SnapshotForBackup()) << "the refused archive's snapshot is still held";
            FinishSnapshotBackup();
        } else {
            EXPECT_TRUE(started && written);
            EXPECT_GT(stats.reused, 0u);
            EXPECT_EQ(ArchiveEntries(zip), tables);
            wxRemoveFile(zip);
        }
        StopRecordingBlockChecksums();
        CloseDatabase();
    }

    // A backup to a file with no thread granted at all.
    threadfaults::Scope refusing;
    threadfaults::Refuse();
    const wxString zip = m_dir.Path() + "chosen.zip";
    EXPECT_TRUE(BackupDatabase(zip, yesterday));
    EXPECT_GT(threadfaults::Refused(), 0);
    threadfaults::Clear();
    EXPECT_EQ(ArchiveEntries(zip), TableFiles(m_db));
}

// The archive is compressed on as many threads as there are processors
// that the process may run on (one fewer for the day's archive, whose
// window keeps one), not as many as the machine has.
TEST_F(SnapshotBackup, TheArchiveRunsOnTheProcessorsThatTheProcessMayUse)
{
    GrowJournal(1500);
    threadfaults::HeldToProcessors held(2);
    if (!held.Held())
        GTEST_SKIP() << "fewer than two processors";
    threadfaults::Scope counting;
    threadfaults::Clear();
    ASSERT_TRUE(BackupDatabase(m_dir.Path() + "chosen.zip"));
    EXPECT_EQ(threadfaults::Asked(), 2);
    ASSERT_TRUE(SnapshotForBackup());
    threadfaults::Clear();
    ASSERT_TRUE(StartSnapshotBackup(m_dir.Path() + "today.zip"));
    ASSERT_TRUE(FinishSnapshotBackup());
    EXPECT_EQ(threadfaults::Asked(), 2) << "the writer and one compressing thread";
}

// Waiting for an archive whose writer is held: the wait ends with the
// archive complete (the end of the program waits so).
TEST_F(SnapshotBackup, FinishWaitsForTheArchiveBeingWritten)
{
    const std::map<wxString, Bytes> atOpen = TableFiles(m_db);
    ASSERT_TRUE(SnapshotForBackup());
    gGate.Arm("operation.table", 0);
    const wxString zip = m_dir.Path() + "today.zip";
    ASSERT_TRUE(StartSnapshotBackup(zip));
    gGate.WaitPaused();
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        gGate.Open();
    });
    EXPECT_TRUE(FinishSnapshotBackup());
    release.join();
    EXPECT_EQ(ArchiveEntries(zip), atOpen);
    // A snapshot that is never started is dropped by the wait.
    ASSERT_TRUE(SnapshotForBackup());
    EXPECT_FALSE(FinishSnapshotBackup());
    EXPECT_TRUE(SnapshotForBackup()) << "the next one can be taken";
}

// A process killed at any file change of the archive's writing leaves no
// file under the archive's name, or the whole archive; the half-written
// temporary file is cleared away by the next start's sweep.
TEST_F(SnapshotBackup, KillDuringTheWriteLeavesNoArchiveOrAWholeOne)
{
    GrowJournal(800);
    const std::map<wxString, Bytes> atOpen = TableFiles(m_db);
    const wxString folder = m_dir.Path() + "backup/";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString zip = folder + "2026-05-04.zip";
    bool finished = false;
    for (int killAt = 1; !finished && killAt < 50; ++killAt) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            static int changes = 0;
            static int limit = 0;
            limit = killAt;
            dsfile::SetChangeHookForTesting([] {
                if (++changes == limit)
                    _exit(3);
            });
            const bool ok = SnapshotForBackup() && StartSnapshotBackup(zip) && FinishSnapshotBackup();
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 1) << "the write failed at change " << killAt;
        finished = WEXITSTATUS(status) == 0;
        if (wxFileExists(zip)) {
            EXPECT_EQ(ArchiveEntries(zip), atOpen) << "killed at change " << killAt;
            wxRemoveFile(zip);
        }
        dsfile::RemoveStaleReplacementsIn(folder);
        EXPECT_EQ(FolderFiles(folder).size(), 0u) << "killed at change " << killAt;
    }
    EXPECT_TRUE(finished);
}
