// Hostile table files: headers whose counts the file cannot hold, fields of
// no bytes, and files that cannot be read at all. The engine must tell a
// damaged file (moved aside, an empty table in its place, the user told)
// from an unreadable one (left alone, the open failing with the file's
// name). Meant to run under AddressSanitizer and the library's assertions.

#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/format/TDSFile.h"
#include "dbengine/format/TDSTable.h"
#include "dbengine/tables/OperationTable.h"
#include "dbengine/tables/RecordFile.h"

#include "common/TempDir.h"
#include "TableFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

using namespace tabletest;

namespace
{
// `count` fields of `size` bytes each, named F0, F1, ...
std::vector<OldField> Fields(int count, int size, int type = dsString)
{
    std::vector<OldField> fields;
    for (int i = 0; i < count; ++i)
        fields.push_back({type, size, "F" + std::to_string(i)});
    return fields;
}

// A header that claims 2^31-1 records of `fields`, with no record bytes.
Bytes Claiming(char version, const std::vector<OldField>& fields)
{
    return OldTableFile(version, fields, {}, INT_MAX);
}
} // namespace

// Counts that only records of no bytes could "fit" are not believed: such a
// file is damaged, and nothing is allocated or written for it.
TEST(HostileTables, CountsTheFileCannotHoldMakeItDamaged)
{
    const std::pair<const char*, Bytes> cases[] = {
        {"558 bytes: 15 fields of no bytes, 2^31-1 records", Claiming('d', Fields(15, 0))},
        {"18 bytes: no fields, 2^31-1 records", Claiming('d', {})},
        {"version a, 256 bytes: no fields, 2^31-1 records", Claiming('a', {})},
        {"version b: fields of no bytes", Claiming('b', Fields(3, 0))},
        {"version c: fields of no bytes", Claiming('c', Fields(3, 0))},
    };
    ASSERT_EQ(cases[0].second.size(), 558u);
    ASSERT_EQ(cases[1].second.size(), 18u);
    ASSERT_EQ(cases[2].second.size(), 256u);
    for (const auto& c : cases)
    {
        TempFolder folder;
        const std::string path = folder.File("t.table");
        WriteFile(path, c.second);
        TDSTable table;
        EXPECT_FALSE(table.OpenFile(path)) << c.first;
        EXPECT_EQ(table.GetOpenError(), dsOpenDamaged) << c.first;
        EXPECT_EQ(ReadFile(path), c.second) << c.first;
        EXPECT_EQ(folder.Entries().size(), 1u) << c.first;
    }
}

// A count above the whole records of a current file is what a power cut
// leaves of an append: Open refuses it without touching it, OpenCutShort
// opens it with the records it holds whole and writes that count. An older
// version cut short stays refused: its upgrade needs every record.
TEST(HostileTables, ACountAboveTheWholeRecordsIsCutShort)
{
    TempFolder folder;
    const std::string path = folder.File("t.table");
    // Two whole records and half of a third, counted as four.
    Bytes file = OldTableFile('d', Fields(1, 4, dsInteger), {{1, 0, 0, 0}, {2, 0, 0, 0}}, 4);
    file.push_back(3);
    file.push_back(0);
    WriteFile(path, file);
    TDSTable table;
    EXPECT_FALSE(table.OpenFile(path));
    EXPECT_EQ(table.GetOpenError(), dsOpenCutShort);
    EXPECT_EQ(ReadFile(path), file);
    ASSERT_TRUE(table.OpenCutShort());
    EXPECT_EQ(table.GetRecordCount(), 2);
    ASSERT_TRUE(table.Last());
    EXPECT_EQ(table.GetInteger(0), 2);
    table.Close();
    Bytes counted = file;
    counted[14] = 2;
    EXPECT_EQ(ReadFile(path), counted) << "only the count changes";
    EXPECT_TRUE(table.Open());
    table.Close();

    const Bytes old = OldTableFile('c', Fields(1, 4, dsInteger), {{1, 0, 0, 0}}, 2);
    WriteFile(path, old);
    EXPECT_FALSE(table.Open());
    EXPECT_EQ(table.GetOpenError(), dsOpenDamaged);
    EXPECT_FALSE(table.OpenCutShort());
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(ReadFile(path), old);
}

// A field of no bytes, even at the very end of the record, is read, written,
// kept through a field addition and through an upgrade without any access
// outside the record (the library's assertions would stop the test).
TEST(HostileTables, FieldsOfNoBytesAreHandledEverywhere)
{
    TempFolder folder;
    const std::string path = folder.File("t.table");
    const std::vector<OldField> fields = {{dsBinary, 0, "HEAD"}, {dsInteger, 4, "UID"}, {dsString, 0, "TAIL"}};
    WriteFile(path, OldTableFile('d', fields, {{7, 0, 0, 0}, {8, 0, 0, 0}}));
    TDSTable table;
    ASSERT_TRUE(table.OpenFile(path));
    const int16_t tail = table.FieldIndex("TAIL");
    EXPECT_EQ(table.GetAsString(tail), "");
    EXPECT_TRUE(table.SetString(tail, "text"));
    EXPECT_TRUE(table.SetBinary(0, "ab", 2));
    unsigned char bytes[4] = {1, 1, 1, 1};
    EXPECT_TRUE(table.GetBinary(tail, bytes, sizeof bytes));
    EXPECT_EQ(bytes[0], 0);
    EXPECT_TRUE(table.Post());
    EXPECT_TRUE(table.AddFixedField("MORE", dsInteger));
    ASSERT_TRUE(table.Go(1));
    EXPECT_EQ(table.GetInteger(table.FieldIndex("UID")), 8);
    table.Close();

    // The same in an old file, whose upgrade copies field by field.
    for (char version : {'a', 'b'})
    {
        WriteFile(path, OldTableFile(version, {{dsInteger, 4, "UID"}, {dsString, 0, "TAIL"}}, {{5, 0, 0, 0}}));
        ASSERT_TRUE(table.OpenFile(path)) << version;
        EXPECT_EQ(table.GetInteger(0), 5) << version;
        EXPECT_EQ(table.GetAsString(1), "") << version;
        table.Close();
    }
}

// Records of no bytes cannot be appended: the count would make the file
// look damaged at the next open.
TEST(HostileTables, RecordsOfNoBytesAreNotAppended)
{
    TempFolder folder;
    const std::string path = folder.File("t.table");
    TDSTable table;
    ASSERT_TRUE(table.CreateFile(path));
    ASSERT_TRUE(table.Open());
    EXPECT_FALSE(table.Append());
    EXPECT_EQ(table.GetRecordCount(), 0);
    table.Close();
    EXPECT_TRUE(table.OpenFile(path));
}

// Why an open failed: only a file that was read tells "not a table" or
// "damaged"; one that could not be read says so.
TEST(HostileTables, OpenTellsUnreadableFromDamaged)
{
    TempFolder folder;
    const std::string path = folder.File("t.table");
    TDSTable table;
    EXPECT_FALSE(table.OpenFile(path));
    EXPECT_EQ(table.GetOpenError(), dsOpenMissing);

    WriteFile(path, Bytes{'[', 'A', ']', '\n'});
    EXPECT_FALSE(table.Open());
    EXPECT_EQ(table.GetOpenError(), dsOpenNotTable);

    WriteFile(path, Bytes{'D', 'S', 'T', 'A', 'B', 'L', 'E', 0, 'q', 0});
    EXPECT_FALSE(table.Open());
    EXPECT_EQ(table.GetOpenError(), dsOpenDamaged);

    // No file handle left: the file is whole but cannot be opened now.
    WriteFile(path, OldTableFile('d', Fields(1, 4, dsInteger), {}));
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> used;
    for (int fd; (fd = dup(0)) >= 0;)
        used.push_back(fd);
    EXPECT_FALSE(table.Open());
    const TDSOpenError error = table.GetOpenError();
    const int number = table.GetOpenErrno();
    for (int fd : used)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(error, dsOpenUnreadable);
    EXPECT_EQ(number, EMFILE);
    EXPECT_TRUE(table.Open());
    table.Close();

    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
    EXPECT_FALSE(table.Open());
    EXPECT_EQ(table.GetOpenError(), dsOpenUnreadable);
}

namespace
{
class HostileRecordFiles : public ::testing::Test
{
protected:
    void SetUp() override { TakeDamagedTables(); }
    void TearDown() override { dsfile::SetNoHardLinksForTesting(false); }

    wxString Path() const { return GetDatabaseDir() + "operation.table"; }

    TempProgramDir m_dir;
};
} // namespace

// A damaged table is kept aside under a name that says so, with all its
// bytes, an empty table takes its place, and the damage is reported once.
// Where hard links are missing the file is kept as a copy.
TEST_F(HostileRecordFiles, DamagedTableIsKeptAsideAndReported)
{
    const Bytes damaged[] = {Claiming('d', Fields(15, 0)), Bytes{'g', 'a', 'r', 'b', 'a', 'g', 'e'}};
    for (bool noLinks : {false, true})
    {
        for (const Bytes& bytes : damaged)
        {
            dsfile::SetNoHardLinksForTesting(noLinks);
            ASSERT_TRUE(wxFileName::Mkdir(GetDatabaseDir(), 0777, wxPATH_MKDIR_FULL));
            WriteFile(std::string(Path().fn_str()), bytes);
            COperationTable table;
            ASSERT_TRUE(table.Load()) << noLinks;
            EXPECT_EQ(table.GetCount(), 0u);
            const std::vector<TDamagedTable> found = TakeDamagedTables();
            ASSERT_EQ(found.size(), 1u) << noLinks;
            EXPECT_EQ(found[0].path, Path());
            EXPECT_TRUE(found[0].keptAs.StartsWith(Path() + ".damaged-")) << found[0].keptAs;
            EXPECT_EQ(ReadFile(std::string(found[0].keptAs.fn_str())), bytes);
            EXPECT_TRUE(TakeDamagedTables().empty());
            ASSERT_TRUE(wxRemoveFile(found[0].keptAs));
            ASSERT_TRUE(wxRemoveFile(Path()));
        }
    }
}

// A journal whose count reached the disk and whose last records did not
// whole (a power cut in an append, or any cut inside the records) opens
// with every whole record it holds: the file as found is kept aside with
// all its bytes and reported, and only the count is written.
TEST_F(HostileRecordFiles, ATableCutShortKeepsEveryWholeRecord)
{
    {
        COperationTable table;
        ASSERT_TRUE(table.Load());
        for (int i = 0; i < 11; ++i) {
            TOperation op;
            op.SRCSUM = 100 + i;
            ASSERT_NE(table.Add(&op), nullptr);
        }
    }
    const std::string path(Path().fn_str());
    const Bytes whole = ReadFile(path);
    const size_t record = 2604;
    // Cut at the end of the tenth record, inside the eleventh, and inside
    // the tenth: the whole records before the cut stay.
    const std::pair<size_t, int> cuts[] = {{record, 10}, {record - 1, 10}, {1, 10}, {record + 7, 9}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.first);
        const Bytes cutShort(whole.begin(), whole.end() - std::ptrdiff_t(cut.first));
        WriteFile(path, cutShort);
        COperationTable table;
        ASSERT_TRUE(table.Load());
        ASSERT_EQ(table.GetCount(), cut.second);
        EXPECT_EQ(table.Item(unsigned(cut.second - 1))->SRCSUM, 100 + cut.second - 1);
        const std::vector<TDamagedTable> found = TakeDamagedTables();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].keptRecords, cut.second);
        EXPECT_EQ(ReadFile(std::string(found[0].keptAs.fn_str())), cutShort);
        Bytes counted = cutShort;
        counted[14] = uint8_t(cut.second);
        EXPECT_EQ(ReadFile(path), counted) << "only the count changes";
        ASSERT_TRUE(wxRemoveFile(found[0].keptAs));
        // Opened again, it is a sound table.
        COperationTable again;
        ASSERT_TRUE(again.Load());
        EXPECT_EQ(again.GetCount(), cut.second);
        EXPECT_TRUE(TakeDamagedTables().empty());
    }
}

// A table that cannot be read is never replaced: the database does not
// open, the reason names the file, and nothing was moved or written. A
// FIFO in a table's place must not keep the open waiting for a writer.
TEST_F(HostileRecordFiles, UnreadableTableFailsTheOpenAndIsLeftAlone)
{
    const std::pair<const char*, bool (*)(const wxString&)> kinds[] = {
        {"folder", [](const wxString& path) { return wxFileName::Mkdir(path); }},
        {"FIFO", [](const wxString& path) { return ::mkfifo(path.fn_str(), 0666) == 0; }},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.first);
        ASSERT_TRUE(OpenDatabase());
        CloseDatabase();
        ASSERT_TRUE(wxRemoveFile(Path()));
        ASSERT_TRUE(kind.second(Path()));
        wxArrayString before;
        wxDir::GetAllFiles(GetDatabaseDir(), &before);

        EXPECT_FALSE(OpenDatabase());
        EXPECT_FALSE(IsDatabaseOpen());
        EXPECT_TRUE(GetDatabaseOpenFailure().Contains(Path())) << GetDatabaseOpenFailure();
        EXPECT_TRUE(TakeDamagedTables().empty());
        wxArrayString after;
        wxDir::GetAllFiles(GetDatabaseDir(), &after);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(wxFileName::Exists(Path(), wxFILE_EXISTS_ANY));
        ASSERT_TRUE(wxFileName::DirExists(Path()) ? wxFileName::Rmdir(Path()) : wxRemoveFile(Path()));
        ASSERT_TRUE(OpenDatabase());
        CloseDatabase();
    }
}

// A FIFO named like a table in the database folder: the archive, which
// opens every table file for reading only, passes it by as unreadable
// instead of waiting for a writer for ever; the tables stay as they were.
TEST_F(HostileRecordFiles, FifoAmongTheTablesDoesNotHoldUpTheArchive)
{
    ASSERT_TRUE(OpenDatabase());
    const wxString fifo = GetDatabaseDir() + "extra.table";
    ASSERT_EQ(::mkfifo(fifo.fn_str(), 0666), 0);
    EXPECT_EQ(dsfile::OpenExisting(fifo, false), -1);
    EXPECT_EQ(errno, EINVAL);
    const wxString zip = wxFileName(GetDatabaseDir()).GetPath() + "/archive.zip";
    EXPECT_FALSE(BackupDatabase(zip));
    EXPECT_TRUE(IsDatabaseOpen());
    EXPECT_GT(GetAccountCount(), 0);
    CloseDatabase();
    ASSERT_TRUE(wxRemoveFile(fifo));
    EXPECT_TRUE(BackupDatabase(zip)) << "with the FIFO gone the archive is written";
}
