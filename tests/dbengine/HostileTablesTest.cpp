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

// A count one above the whole records of a current file, whose fields are
// those of its kind's schema, is what a power cut leaves of an append: Open
// refuses it without touching it, OpenCutShort opens it with the records it
// holds whole and writes that count. Any other count the file cannot hold,
// a file of fields laid out otherwise, and a file whose kind is unknown are
// damaged; an older version cut short too: its upgrade needs every record.
TEST(HostileTables, OnlyACountOneAboveTheWholeRecordsOfAKindIsCutShort)
{
    TempFolder folder;
    const std::string path = folder.File("t.table");
    const TDSSchema schema = {{{"UID", dsInteger}, {"CODE", dsString, 1}}, "UID"};
    const auto record = [](int uid) {
        Bytes bytes;
        Put32(bytes, uid);
        PutText(bytes, "ab", 4);
        return bytes;
    };
    const std::vector<OldField> fields = {{dsInteger, 4, "UID"}, {dsString, 4, "CODE"}};
    // Two whole records and half of a third, counted as three.
    Bytes file = OldTableFile('d', fields, {record(1), record(2)}, 3);
    file.push_back(3);
    file.push_back(0);
    WriteFile(path, file);
    TDSTable table;
    table.SetFileName(path);
    table.SetSchema(schema);
    EXPECT_FALSE(table.Open());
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

    Bytes twoShort = file;
    twoShort[14] = 4;
    Bytes codeWider = OldTableFile('d', {{dsInteger, 4, "UID"}, {dsString, 5, "CODE"}}, {record(1), record(2)}, 2);
    Bytes codeMissing = OldTableFile('d', {{dsInteger, 4, "UID"}}, {{1, 0, 0, 0}, {2, 0, 0, 0}}, 3);
    codeMissing.push_back(3);
    const std::pair<const char*, Bytes> damaged[] = {
        {"two records short", twoShort},
        // Read at 9 bytes, the 16 bytes of records hold one whole and one
        // cut: a count one above at the wrong size.
        {"a field one byte larger than its kind's", codeWider},
        {"a field of the kind missing", codeMissing},
        {"version c", OldTableFile('c', fields, {record(1)}, 2)},
    };
    for (const auto& c : damaged) {
        WriteFile(path, c.second);
        EXPECT_FALSE(table.Open()) << c.first;
        EXPECT_EQ(table.GetOpenError(), dsOpenDamaged) << c.first;
        EXPECT_FALSE(table.OpenCutShort()) << c.first;
        EXPECT_FALSE(table.IsOpen()) << c.first;
        EXPECT_EQ(ReadFile(path), c.second) << c.first;
    }

    WriteFile(path, file);
    TDSTable unknownKind;
    EXPECT_FALSE(unknownKind.OpenFile(path));
    EXPECT_EQ(unknownKind.GetOpenError(), dsOpenDamaged) << "nothing proves the layout sound";
}

// A file of a known kind whose fields of the kind's names have another type
// or size, or whose records lack the kind's id field, is damaged at every
// open, before anything is allocated for its records: read at the wrong
// size they would be garbage, and a short field would make a long file
// count millions. Fields the kind does not name (an older file's) and
// missing fields of the kind (added by the load) are the kind's own.
TEST(HostileTables, AFileLaidOutOtherwiseThanItsKindIsDamaged)
{
    TempFolder folder;
    const std::string path = folder.File("t.table");
    const TDSSchema schema = {{{"UID", dsInteger}, {"NAME", dsString, 2}}, "UID"};
    const Bytes records(64, 0);
    const std::pair<const char*, std::vector<OldField>> sound[] = {
        {"the kind's fields", {{dsInteger, 4, "UID"}, {dsString, 8, "NAME"}}},
        {"an older file's field besides", {{dsInteger, 4, "UID"}, {dsInteger, 4, "OWNER"}, {dsString, 8, "NAME"}}},
        {"a field of the kind missing", {{dsInteger, 4, "UID"}}},
    };
    const std::pair<const char*, std::vector<OldField>> damaged[] = {
        {"a field one byte larger", {{dsInteger, 4, "UID"}, {dsString, 9, "NAME"}}},
        {"the id field of 1 byte", {{dsInteger, 1, "UID"}, {dsString, 8, "NAME"}}},
        {"a field of another type", {{dsInteger, 4, "UID"}, {dsBinary, 8, "NAME"}}},
        {"records without the id field", {{dsBinary, 1, "XID"}}},
    };
    TDSTable table;
    table.SetFileName(path);
    table.SetSchema(schema);
    for (const auto& c : sound) {
        WriteFile(path, OldTableFile('d', c.second, {}, 2));
        Bytes file = ReadFile(path);
        file.insert(file.end(), records.begin(), records.end());
        WriteFile(path, file);
        EXPECT_TRUE(table.Open()) << c.first;
        table.Close();
    }
    for (const auto& c : damaged) {
        WriteFile(path, OldTableFile('d', c.second, {}, 2));
        Bytes file = ReadFile(path);
        file.insert(file.end(), records.begin(), records.end());
        WriteFile(path, file);
        EXPECT_FALSE(table.Open()) << c.first;
        EXPECT_EQ(table.GetOpenError(), dsOpenDamaged) << c.first;
        EXPECT_EQ(ReadFile(path), file) << c.first;
    }
    // Without records a file lacks nothing the kind needs.
    WriteFile(path, OldTableFile('d', {{dsBinary, 1, "XID"}}, {}));
    EXPECT_TRUE(table.Open());
    table.Close();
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

// A journal whose count reached the disk and whose last record did not
// whole (a power cut in an append) opens with every whole record it holds:
// the file as found is kept aside with all its bytes and reported, and only
// the count is written. A cut deeper than the last record is no append's:
// damage, kept aside and replaced.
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
    // Cut at the end of the tenth record and inside the eleventh: the whole
    // records before the cut stay. Cut inside the tenth: none stays.
    const std::pair<size_t, int> cuts[] = {{record, 10}, {record - 1, 10}, {1, 10}, {record + 7, 0}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.first);
        const Bytes cutShort(whole.begin(), whole.end() - std::ptrdiff_t(cut.first));
        WriteFile(path, cutShort);
        COperationTable table;
        ASSERT_TRUE(table.Load());
        ASSERT_EQ(table.GetCount(), cut.second);
        const std::vector<TDamagedTable> found = TakeDamagedTables();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(ReadFile(std::string(found[0].keptAs.fn_str())), cutShort);
        if (cut.second == 0) {
            EXPECT_EQ(found[0].keptRecords, -1) << "replaced by an empty table";
            ASSERT_TRUE(wxRemoveFile(found[0].keptAs));
            continue;
        }
        EXPECT_EQ(table.Item(unsigned(cut.second - 1))->SRCSUM, 100 + cut.second - 1);
        EXPECT_EQ(found[0].keptRecords, cut.second);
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

// A journal whose descriptors were damaged (a field's size off by a byte,
// the fields cut to the id alone, the id shrunk to one byte) is not opened
// as an append cut short, whatever its count: records read at the wrong
// size would be garbage written back as the journal. It is damaged as any
// other: kept aside with all its bytes, an empty table in its place, and
// reported as such, not as a lost change. Nothing is allocated for the
// millions of records that a short layout makes of a long file.
TEST_F(HostileRecordFiles, AJournalLaidOutOtherwiseIsDamagedWhateverItsCount)
{
    {
        COperationTable table;
        ASSERT_TRUE(table.Load());
        for (int i = 0; i < 10; ++i) {
            TOperation op;
            op.SRCSUM = 100 + i;
            ASSERT_NE(table.Add(&op), nullptr);
        }
    }
    const std::string path(Path().fn_str());
    const Bytes journal = ReadFile(path);
    const size_t fields = 9, descriptors = 18, sizeAt = 4;
    const auto with32 = [](Bytes file, size_t at, int32_t value) {
        for (size_t i = 0; i < 4; ++i)
            file.at(at + i) = uint8_t(uint32_t(value) >> (8 * i));
        return file;
    };
    std::vector<std::pair<std::string, Bytes>> cases;
    for (size_t field = 0; field < fields; ++field) {
        const size_t at = descriptors + 36 * field + sizeAt;
        for (int delta : {-1, 1})
            cases.push_back({"field " + std::to_string(field) + " size " + std::to_string(delta),
                             with32(journal, at, Get32(journal, at) + delta)});
    }
    // The id field alone: 4-byte records, counted as a cut-short append
    // and as the long file would hold them.
    const Bytes idAlone = with32(journal, 10, 1);
    const int32_t idRecords = int32_t((journal.size() - 18 - 36) / 4);
    cases.push_back({"4-byte records, one above the whole", with32(idAlone, 14, idRecords + 1)});
    cases.push_back({"4-byte records, all the file holds", with32(idAlone, 14, idRecords)});
    cases.push_back({"4-byte records, 2^31-1", with32(idAlone, 14, INT_MAX)});
    const Bytes oneByte = with32(idAlone, descriptors + sizeAt, 1);
    cases.push_back({"1-byte records, all the file holds", with32(oneByte, 14, idRecords * 4)});
    cases.push_back({"1-byte records, one above the whole", with32(oneByte, 14, idRecords * 4 + 1)});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        WriteFile(path, c.second);
        COperationTable table;
        ASSERT_TRUE(table.Load());
        EXPECT_EQ(table.GetCount(), 0);
        const std::vector<TDamagedTable> found = TakeDamagedTables();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].keptRecords, -1) << "not taken for an append cut short";
        EXPECT_EQ(ReadFile(std::string(found[0].keptAs.fn_str())), c.second);
        ASSERT_TRUE(wxRemoveFile(found[0].keptAs));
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
