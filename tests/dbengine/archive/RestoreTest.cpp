#include "dbengine/BackupTestSupport.h"

#include "common/Paths.h"
#include "dbengine/archive/ZipWriter.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/format/TDSFile.h"
#include "support/FailStep.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstring>

using namespace backuptest;

namespace
{
// The database as it was when the archive was made: its records, and the
// bytes of its table files.
struct State
{
    wxString records;
    std::map<wxString, Bytes> files;
};

class Restore : public DatabaseTest
{
protected:
    State Now() { return {DumpRecords(), FolderFiles(m_db)}; }

    // Expects the database open and exactly in the state given, with no
    // file added or left over in its folder.
    void ExpectState(const State& state, const wxString& context)
    {
        EXPECT_TRUE(IsDatabaseOpen()) << context;
        EXPECT_EQ(DumpRecords(), state.records) << context;
        EXPECT_EQ(FolderFiles(m_db), state.files) << context;
    }

    wxString Archive(const wxString& name) { return m_dir.Path() + name; }
};

// Table file content that the engine will not open: the magic, then a
// version letter it does not know.
const Bytes kUnknownVersion("DSTABLE\0z\0\0\0\0\0\0\0\0\0", 18);
} // namespace

TEST_F(Restore, RoundTripGivesBackEveryRecordAndByte)
{
    SetCurrentUserId(GetUser(0)->UID);
    const int user = GetCurrentUserId();
    WriteBytes(m_db + "notes.table", "kept by the user");
    const State saved = Now();
    ASSERT_TRUE(BackupDatabase(Archive("backup.zip")));

    ChangeSomething();
    WriteBytes(m_db + "notes.table", "changed after the backup");
    ASSERT_NE(DumpRecords(), saved.records);

    ASSERT_TRUE(RestoreDatabase(Archive("backup.zip")));
    State expected = saved;
    expected.files["notes.table"] = "changed after the backup";  // not a table of ours
    ExpectState(expected, "after the restore");
    EXPECT_EQ(GetCurrentUserId(), user);
}

// The restore asked for on the command line runs before the database is
// first opened; it leaves it open on the restored tables.
TEST_F(Restore, WorksOnAClosedDatabase)
{
    const State saved = Now();
    ASSERT_TRUE(BackupDatabase(Archive("backup.zip")));
    ChangeSomething();
    CloseDatabase();
    ASSERT_TRUE(RestoreDatabase(Archive("backup.zip")));
    ExpectState(saved, "restored while closed");
}

// Today's backup made with the unchanged blocks of yesterday's restores
// today's tables.
TEST_F(Restore, BackupReusingAnEarlierArchiveRestoresTodaysTables)
{
    ASSERT_TRUE(BackupDatabase(Archive("yesterday.zip")));
    ChangeSomething();
    const State today = Now();
    ASSERT_TRUE(BackupDatabase(Archive("today.zip"), Archive("yesterday.zip")));
    ChangeSomething();
    ASSERT_TRUE(RestoreDatabase(Archive("today.zip")));
    ExpectState(today, "restored from the archive that reused yesterday's");
}

// An archive whose entries carry zip64 records, as one with an operation
// table of 4 GiB or more does, restores like any other: the toolkit's zip
// reader finds the sizes in the local headers and the directory through the
// end record.
TEST_F(Restore, Zip64ArchiveRestores)
{
    const State saved = Now();
    std::vector<ziparchive::SourceFile> tables;
    for (const char* name : kTableFileNames)
        tables.push_back({name, m_db + name});
    ziparchive::WriteSettings settings;
    settings.forceZip64 = true;
    dsfile::ReplacementFile out;
    ASSERT_TRUE(out.Create(Archive("zip64.zip"))
                && ziparchive::WriteZipArchive(out, tables, GetArchiveComment().utf8_string(), settings)
                && out.Commit());
    ChangeSomething();
    ASSERT_TRUE(RestoreDatabase(Archive("zip64.zip")));
    ExpectState(saved, "restored from a zip64 archive");
}

// Every archive that is not a whole backup of ours is refused before any
// table file is touched.
TEST_F(Restore, RefusesWhatIsNotAWholeBackupAndChangesNothing)
{
    const std::vector<ZipItem> tables = TableItems();
    ASSERT_TRUE(BackupDatabase(Archive("good.zip")));
    ChangeSomething();
    const State current = Now();
    const wxString comment = "tamblin 3.1.6 linux";

    auto with = [&](const wxString& name, const Bytes& data) {
        std::vector<ZipItem> items = tables;
        for (ZipItem& item : items)
            if (item.name == name)
                item.data = data;
        return items;
    };
    auto renamed = [&](const wxString& from, const wxString& to) {
        std::vector<ZipItem> items = tables;
        for (ZipItem& item : items)
            if (item.name == from)
                item.name = to;
        return items;
    };
    std::vector<ZipItem> inFolder = tables;
    for (ZipItem& item : inFolder)
        item.name = "database/" + item.name;

    WriteZip(Archive("no-comment.zip"), tables, "");
    WriteZip(Archive("other-case.zip"), tables, "Tamblin 3.1.6 linux");
    WriteZip(Archive("in-folder.zip"), inFolder, comment);
    WriteZip(Archive("no-operations.zip"), renamed("operation.table", "operations.table"), comment);
    WriteZip(Archive("capital.zip"), renamed("account.table", "Account.table"), comment);
    WriteZip(Archive("not-a-table.zip"), with("money.table", "hello"), comment);
    WriteZip(Archive("empty-entry.zip"), with("family.table", ""), comment);
    WriteZip(Archive("bad-version.zip"), with("event.table", kUnknownVersion), comment);
    WriteZip(Archive("just-comment.zip"), {}, comment);
    WriteBytes(Archive("not-zip.zip"), "PK but not really an archive");

    // Cut in half, and with one byte of the stored operation table flipped.
    const Bytes good = ReadFileBytes(Archive("good.zip"));
    WriteBytes(Archive("truncated.zip"), good.substr(0, good.size() / 2));
    WriteZip(Archive("stored.zip"), tables, comment);
    Bytes damaged = ReadFileBytes(Archive("stored.zip"));
    const size_t data = damaged.find("operation.table") + 15 + 100;
    ASSERT_LT(data, damaged.size());
    damaged[data] ^= 0x40;
    WriteBytes(Archive("damaged.zip"), damaged);

    ASSERT_TRUE(wxMkdir(Archive("folder.zip")));

    // Each is refused for what the user can act on.
    const struct
    {
        const char* name;
        TRestoreRefusal refusal;
        const char* table;
        int error;
    } refused[] = {
        {"no-comment.zip", TRestoreRefusal::NotAnArchive, "", 0},
        {"other-case.zip", TRestoreRefusal::NotAnArchive, "", 0},
        {"not-zip.zip", TRestoreRefusal::NotAnArchive, "", 0},
        {"in-folder.zip", TRestoreRefusal::MissingTable, "", 0},
        {"just-comment.zip", TRestoreRefusal::MissingTable, "", 0},
        {"no-operations.zip", TRestoreRefusal::MissingTable, "operation.table", 0},
        {"capital.zip", TRestoreRefusal::MissingTable, "account.table", 0},
        {"not-a-table.zip", TRestoreRefusal::ForeignTable, "money.table", 0},
        {"bad-version.zip", TRestoreRefusal::ForeignTable, "event.table", 0},
        {"empty-entry.zip", TRestoreRefusal::Damaged, "family.table", 0},
        {"truncated.zip", TRestoreRefusal::Damaged, "", 0},
        {"damaged.zip", TRestoreRefusal::Damaged, "operation.table", 0},
        {"does-not-exist.zip", TRestoreRefusal::Unreadable, "", ENOENT},
        {"folder.zip", TRestoreRefusal::Unreadable, "", EISDIR},
    };
    for (const auto& c : refused) {
        TRestoreReport report;
        EXPECT_FALSE(RestoreDatabase(Archive(c.name), {}, &report)) << c.name;
        EXPECT_EQ(report.outcome, TRestoreOutcome::Refused) << c.name;
        EXPECT_EQ(int(report.refusal), int(c.refusal)) << c.name;
        EXPECT_EQ(report.table, c.table) << c.name;
        EXPECT_EQ(report.systemError, c.error) << c.name;
        ExpectState(current, c.name);
    }
    // The stored archive itself was fine.
    EXPECT_TRUE(RestoreDatabase(Archive("stored.zip")));
}

// An archive of a version without a budget restores the other six tables
// and an empty budget; the program word may stand amid other words.
TEST_F(Restore, ArchiveWithoutBudgetGivesAnEmptyBudget)
{
    const State saved = Now();
    const int food = GetBill(GetBillCount() - 1)->UID;
    ASSERT_GE(GetBudget(2026, food).UID, 0);
    std::vector<ZipItem> items = TableItems({"account.table", "bill.table", "event.table",
                                             "family.table", "money.table", "operation.table"});
    WriteZip(Archive("old.zip"), items, "backup of tamblin 2.0 windows");
    ChangeSomething();
    // Budget lines made after that archive are dropped too.
    TBudget plan;
    plan.YEAR = 2025;
    plan.ARTICLE = food;
    ASSERT_TRUE(SetBudget(plan));

    ASSERT_TRUE(RestoreDatabase(Archive("old.zip")));
    EXPECT_TRUE(IsDatabaseOpen());
    EXPECT_EQ(GetBudget(2026, food).UID, -1);
    EXPECT_EQ(GetBudget(2025, food).UID, -1);
    for (const ZipItem& item : items)
        EXPECT_EQ(ReadFileBytes(m_db + item.name), saved.files.at(item.name)) << item.name;
}

// Of two entries with one table's name the first is restored, whole and
// alone.
TEST_F(Restore, FirstOfTwoEntriesOfOneNameWins)
{
    const std::vector<ZipItem> first = TableItems();
    const State saved = Now();
    ChangeSomething();
    const std::vector<ZipItem> second = TableItems();

    std::vector<ZipItem> items = first;
    items.insert(items.end(), second.begin(), second.end());
    WriteZip(Archive("twice.zip"), items, "tamblin");
    ASSERT_TRUE(RestoreDatabase(Archive("twice.zip")));
    ExpectState(saved, "first of each");

    items = second;
    items.insert(items.end(), first.begin(), first.end());
    WriteZip(Archive("twice.zip"), items, "tamblin");
    ASSERT_TRUE(RestoreDatabase(Archive("twice.zip")));
    EXPECT_EQ(FolderFiles(m_db)["operation.table"], second.back().data);
}

namespace
{
wxString gFailingTarget;  // the table file whose replacement fails

bool FailOnTarget(const wxString& target)
{
    return !target.EndsWith(gFailingTarget);
}
} // namespace

// A replacement that fails half way puts back the tables already replaced
// and leaves the database open on them; so does a restored table that does
// not load.
TEST_F(Restore, FailureWhileReplacingPutsEverythingBack)
{
    ASSERT_TRUE(BackupDatabase(Archive("backup.zip")));
    ChangeSomething();
    const State current = Now();

    SetRestoreCommitCheckForTesting(&FailOnTarget);
    // Also where the file system has no hard links (FAT, some network
    // shares): the tables replaced are kept as copies and put back.
    for (bool noLinks : {false, true}) {
        dsfile::SetNoHardLinksForTesting(noLinks);
        for (const char* target : {"account.table", "money.table", "operation.table"}) {
            gFailingTarget = target;
            EXPECT_FALSE(RestoreDatabase(Archive("backup.zip"))) << target << noLinks;
            ExpectState(current, wxString(target) + (noLinks ? " (no links)" : ""));
        }
    }
    dsfile::SetNoHardLinksForTesting(false);
    SetRestoreCommitCheckForTesting(nullptr);

    // Every check of the archive passes, but the engine cannot open one of
    // its tables once it is in place.
    std::vector<ZipItem> items = TableItems();
    items.back().data = kUnknownVersion;  // operation.table, the last replaced
    items.back().data += Bytes(100, '\0');
    WriteZip(Archive("unloadable.zip"), items, "tamblin");
    EXPECT_FALSE(RestoreDatabase(Archive("unloadable.zip")));
    ExpectState(current, "unloadable table");
}

// An entry must be a table of its own kind, of the length its header
// declares and no hostile header: anything else is refused before a table
// file of the database changes, and nothing of it stays in the folder.
TEST_F(Restore, RefusesWrongKindsOversizedAndHostileEntries)
{
    const std::vector<ZipItem> tables = TableItems();
    const State current = Now();
    const Bytes operations = current.files.at("operation.table");
    const Bytes accounts = current.files.at("account.table");

    auto with = [&](const wxString& name, const Bytes& data) {
        std::vector<ZipItem> items = tables;
        for (ZipItem& item : items)
            if (item.name == name)
                item.data = data;
        return items;
    };
    std::vector<ZipItem> allOperations = tables;
    for (ZipItem& item : allOperations)
        item.data = operations;
    // Header: magic, "d", one 4-byte field, and a record count.
    auto header = [](int32_t fields, int32_t records, int32_t fieldSize) {
        Bytes b("DSTABLE\0d\0", 10);
        for (int32_t v : {fields, records})
            b.append(reinterpret_cast<const char*>(&v), 4);
        for (int32_t i = 0; i < fields; ++i) {
            Bytes d(36, '\0');
            d[0] = 1;
            std::memcpy(&d[4], &fieldSize, 4);
            std::memcpy(&d[12], "UID", 3);
            b += d;
        }
        return b;
    };
    const wxString comment = "tamblin";
    WriteZip(Archive("all-operations.zip"), allOperations, comment);
    WriteZip(Archive("accounts-as-users.zip"), with("family.table", accounts), comment);
    // A real table followed by far more bytes than its records.
    WriteZip(Archive("oversized.zip"), with("budget.table", header(1, 1, 4) + Bytes(4, '\1') + Bytes(5 << 20, '\0')),
             comment);
    WriteZip(Archive("cut-short.zip"), with("budget.table", header(1, 3, 4) + Bytes(8, '\1')), comment);
    WriteZip(Archive("zero-size-records.zip"), with("budget.table", header(1, 2147483647, 0)), comment);
    WriteZip(Archive("huge-count.zip"), with("budget.table", header(1, 2147483647, 4) + Bytes(8, '\0')), comment);

    const struct
    {
        const char* name;
        TRestoreRefusal refusal;
        const char* table;
    } refused[] = {
        {"all-operations.zip", TRestoreRefusal::ForeignTable, "account.table"},
        {"accounts-as-users.zip", TRestoreRefusal::ForeignTable, "family.table"},
        {"oversized.zip", TRestoreRefusal::Damaged, "budget.table"},
        {"cut-short.zip", TRestoreRefusal::Damaged, "budget.table"},
        {"zero-size-records.zip", TRestoreRefusal::ForeignTable, "budget.table"},
        // Told as a table that is not whole, not as a disk too small for it.
        {"huge-count.zip", TRestoreRefusal::Damaged, "budget.table"},
    };
    for (const auto& c : refused) {
        TRestoreReport report;
        EXPECT_FALSE(RestoreDatabase(Archive(c.name), {}, &report)) << c.name;
        EXPECT_EQ(int(report.refusal), int(c.refusal)) << c.name;
        EXPECT_EQ(report.table, c.table) << c.name;
        ExpectState(current, c.name);
        EXPECT_FALSE(wxDirExists(m_db + "pending")) << c.name;
    }
}

// A database folder on a disk without room for the archive's tables: the
// restore is refused as such before anything is written, and nothing
// changes.
TEST_F(Restore, ADiskWithoutRoomIsToldAsSuch)
{
    ASSERT_TRUE(BackupDatabase(Archive("backup.zip")));
    const wxString archive = Archive("backup.zip");
    CloseDatabase();
    const std::string outcome = OnSmallDisk(256 * 1024, [&](const wxString& small) -> std::string {
        SetProgramDirForTesting(small);
        if (!OpenDatabase())
            return "no database on the small disk: " + std::string(GetDatabaseOpenFailure().utf8_str());
        const std::map<wxString, Bytes> before = FolderFiles(GetDatabaseDir());
        TRestoreReport report;
        if (RestoreDatabase(archive, {}, &report))
            return "restored";
        if (report.refusal != TRestoreRefusal::DiskFull)
            return "refused for " + std::to_string(int(report.refusal));
        if (!IsDatabaseOpen() || FolderFiles(GetDatabaseDir()) != before)
            return "the database changed";
        return std::string();
    });
    EXPECT_EQ(outcome, "");
}
