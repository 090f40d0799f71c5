// The table engine on files it writes itself: byte layouts, cursor and
// record operations, value accessors, and schema changes.

#include "dbengine/format/TDSTable.h"

#include "dbengine/TableFiles.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>

#include <cstdlib>
#include <cstring>

using namespace tabletest;

namespace
{
const char* const kCyrillicLetter = "\xD0\x96"; // one two-byte letter

wxString Repeat(const char* utf8, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += utf8;
    return wxString::FromUTF8(s.c_str());
}

// wxDateTime takes its parts as local time; MakeFromTimezone then reads them as UTC, so the
// expected seconds do not depend on the time zone of the machine running the test.
wxDateTime Utc(int year, wxDateTime::Month month, int day, int hour, int minute, int second)
{
    wxDateTime date(day, month, year, hour, minute, second);
    return date.MakeFromTimezone(wxDateTime::UTC);
}

// A table of three records with UID 10, 20, 30 and their names.
class TableTest : public ::testing::Test
{
protected:
    // Leaves the table open with two fields and no records; a test adds its own with AddRecords. A
    // failed ASSERT here keeps the test body from running. The indexes can be looked up only once
    // both fields exist.
    void SetUp() override
    {
        path = folder.File("test.table");
        ASSERT_TRUE(table.CreateFile(path));
        ASSERT_TRUE(table.Open());
        ASSERT_TRUE(table.AddFixedField("UID", dsInteger));
        ASSERT_TRUE(table.AddField("NAME", dsString, 48));
        uid = table.FieldIndex("UID");
        name = table.FieldIndex("NAME");
    }

    // A record needs Append, its values and then Post; tests rely on the added record staying
    // current afterwards. The ASSERT macros require a void function, and a failure leaves only
    // this helper, not the calling test.
    void AddRecords(std::initializer_list<int> uids)
    {
        for (int u : uids)
        {
            ASSERT_TRUE(table.Append());
            ASSERT_TRUE(table.SetInteger(uid, u));
            ASSERT_TRUE(table.SetString(name, wxString::Format("n%d", u)));
            ASSERT_TRUE(table.Post());
        }
    }

    // Reads the ids in file order and leaves the cursor on the last record, so a test must look at
    // the current record before calling this. First succeeds on an empty table too, hence the
    // check of the count before anything is read.
    std::vector<int> Uids()
    {
        std::vector<int> result;
        if (table.First() && table.GetRecordCount() > 0)
        {
            do
                result.push_back(table.GetInteger(uid));
            while (table.Next());
        }
        return result;
    }

    TempFolder folder;
    std::string path;
    TDSTable table;
    int16_t uid = -1, name = -1;
};
} // namespace

TEST(TableFormat, NewFileIsTheBareHeader)
{
    TempFolder folder;
    const std::string path = folder.File("sub/dir/new.table");
    TDSTable table;
    ASSERT_TRUE(table.CreateFile(path));
    EXPECT_FALSE(table.IsOpen());
    // Eighteen bytes: the eight-byte magic with its closing zero, the version letter and a zero,
    // then the field count at offset 10 and the record count at 14, both 32 bits.
    const Bytes expected = {'D', 'S', 'T', 'A', 'B', 'L', 'E', 0, 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadFile(path), expected);
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(table.GetFieldCount(), 0);
    EXPECT_EQ(table.GetRecordCount(), 0);
    // An empty table still accepts First, so its result alone does not tell that a record can be
    // read; Next has nowhere to go and fails.
    EXPECT_TRUE(table.First());
    EXPECT_FALSE(table.Next());
    EXPECT_FALSE(table.SetFileName("other")); // refused while open
    EXPECT_TRUE(table.Close());
    EXPECT_EQ(table.GetFieldCount(), -1);
    EXPECT_EQ(table.GetRecordCount(), -1);
}

TEST_F(TableTest, RecordLayoutOfUidAndName)
{
    AddRecords({7});
    table.Close();
    const Bytes file = ReadFile(path);
    ASSERT_EQ(file.size(), 286u); // 18 + 2 * 36 + 196
    EXPECT_EQ(Get32(file, 10), 2);
    EXPECT_EQ(Get32(file, 14), 1);
    // Descriptors: type, reserved, size, offset, name.
    EXPECT_EQ(Get32(file, 18), 1);     // type 1, reserved 0
    // A descriptor takes 36 bytes: four for type and reserved part, four for the size, four for
    // the offset and 24 for the name. The first starts at 18, so its size is at 22 and its name at
    // 30; the second starts at 54.
    EXPECT_EQ(Get32(file, 22), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[30]), 3), "UID");
    EXPECT_EQ(Get32(file, 54), 0);     // type 0, reserved 0
    EXPECT_EQ(Get32(file, 58), 192);
    // The real place of NAME in the record is 4, the size of UID before it: the records start at
    // 90 and the text is found at 94.
    EXPECT_EQ(Get32(file, 62), 0);     // stored 0 when the field was added
    EXPECT_EQ(Get32(file, 90), 7);     // UID at record offset 0
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[94]), 2), "n7");
    EXPECT_EQ(file[96], 0);

    ASSERT_TRUE(table.Open());
    // Width is in characters for a string, 192 / 4 = 48, and in bytes for an integer.
    EXPECT_EQ(table.GetFieldWidth(name), 48);
    EXPECT_EQ(table.GetFieldWidth(uid), 4);
    EXPECT_EQ(table.GetFieldName(name), "NAME");
    EXPECT_EQ(table.GetFieldType(name), dsString);
    EXPECT_EQ(table.GetFieldType(-1), -1);
    EXPECT_EQ(table.GetFieldName(2), "");
    EXPECT_EQ(table.FieldIndex("name"), -1); // case-sensitive
}

TEST_F(TableTest, StringsAreCutOnWholeCharacters)
{
    AddRecords({1});
    struct Case
    {
        wxString text;
        size_t storedBytes;
    };
    // The field holds 192 bytes. A hundred two-byte letters are 200 bytes, cut to 96 letters; with
    // one ASCII letter in front, 1 + 95 * 2 = 191 fit and the last byte stays unused, since the
    // next letter would need two.
    const Case cases[] = {
        {wxString::FromUTF8("\xD0\x9A\xD0\xBE\xD1\x88\xD0\xB5\xD0\xBB\xD1\x91\xD0\xBA"), 14}, // "Кошелёк"
        {Repeat(kCyrillicLetter, 100), 192},       // 96 letters fill the field
        {"a" + Repeat(kCyrillicLetter, 100), 191}, // 95 letters; never half of one
        {wxString(), 0},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(table.SetString(name, c.text));
        ASSERT_TRUE(table.Post());
        const wxString stored = table.GetAsString(name);
        EXPECT_EQ(strlen(stored.utf8_str()), c.storedBytes);
        EXPECT_TRUE(c.text.StartsWith(stored));
        EXPECT_EQ(stored.find(wxUniChar(0)), wxString::npos);
        table.Close();
        const Bytes file = ReadFile(path);
        const size_t at = 90 + 4;
        // The bytes behind the text must be zero. The cases run on the same record, so remains of
        // a longer text would show, above all when the empty string follows 191 bytes.
        for (size_t i = c.storedBytes; i < 192; ++i)
            ASSERT_EQ(file[at + i], 0) << i;
        ASSERT_TRUE(table.Open());
        EXPECT_EQ(table.GetAsString(name), stored);
    }
}

TEST_F(TableTest, DatesStoreWholeSecondsInTheSigned32BitRange)
{
    ASSERT_TRUE(table.AddFixedField("DATE", dsDateTime));
    const int16_t date = table.FieldIndex("DATE");
    AddRecords({1});
    struct Case
    {
        wxDateTime value;
        int64_t stored;
    };
    // The cases sit at the ends of the kept range, 0 to 2147483646. 03:14:07 would be 2147483647,
    // the largest 32-bit number, and becomes -1, the mark for no date; so does 23:00 on the last
    // day of 1969, which is -3600. The last case loses its 999 milliseconds.
    const Case cases[] = {
        {Utc(1970, wxDateTime::Jan, 1, 0, 0, 0), 0},
        {Utc(2038, wxDateTime::Jan, 19, 3, 14, 6), 2147483646},
        {Utc(2038, wxDateTime::Jan, 19, 3, 14, 7), -1},
        {Utc(1969, wxDateTime::Dec, 31, 23, 59, 59), -1},
        {Utc(1969, wxDateTime::Dec, 31, 23, 0, 0), -1},
        {wxDateTime(), -1},
        {Utc(2024, wxDateTime::Feb, 29, 12, 30, 15) + wxTimeSpan(0, 0, 0, 999), 1709209815},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(table.SetDateTime(date, c.value));
        ASSERT_TRUE(table.Post());
        table.Close();
        // DATE is the third field: the header of 18 bytes, three descriptors and the 196 bytes of
        // UID and NAME put it at 322 in the file.
        EXPECT_EQ(Get64(ReadFile(path), 18 + 3 * 36 + 196), c.stored);
        ASSERT_TRUE(table.Open());
        const wxDateTime back = table.GetDateTime(date);
        if (c.stored == -1)
            EXPECT_FALSE(back.IsValid());
        else
            EXPECT_EQ(back.GetValue().GetValue(), c.stored * 1000);
    }
}

TEST_F(TableTest, DatesReadOnlyTheLow32Bits)
{
    ASSERT_TRUE(table.AddFixedField("DATE", dsDateTime));
    const int16_t date = table.FieldIndex("DATE");
    AddRecords({1});
    table.Close();
    Bytes file = ReadFile(path);
    const size_t at = 18 + 3 * 36 + 196;
    // The first pattern has 0x12345678 in the high half and -256 in the low one; it must read as
    // -256 seconds. The second is 4294967295 as a 64-bit number, yet its low half is -1, so it
    // means no date.
    const int64_t patterns[] = {int64_t(0x12345678) << 32 | uint32_t(-256), uint32_t(-1)};
    for (int64_t pattern : patterns)
    {
        for (int i = 0; i < 8; ++i)
            file[at + i] = uint8_t(uint64_t(pattern) >> (8 * i));
        WriteFile(path, file);
        ASSERT_TRUE(table.Open());
        const wxDateTime back = table.GetDateTime(date);
        if (int32_t(pattern) == -1)
            EXPECT_FALSE(back.IsValid());
        else
            EXPECT_EQ(back.GetValue().GetValue(), -256000);
        table.Close();
    }
}

TEST_F(TableTest, AccessorsRefuseOtherTypesAndBadIndexes)
{
    ASSERT_TRUE(table.AddFixedField("SUM", dsMoney));
    ASSERT_TRUE(table.AddFixedField("FLAG", dsBoolean));
    ASSERT_TRUE(table.AddFixedField("RATE", dsDouble));
    ASSERT_TRUE(table.AddField("BLOB", dsBinary, 6));
    const int16_t sum = table.FieldIndex("SUM"), flag = table.FieldIndex("FLAG");
    const int16_t rate = table.FieldIndex("RATE"), blob = table.FieldIndex("BLOB");
    AddRecords({5});
    ASSERT_TRUE(table.SetString(name, "x"));

    // A getter of the wrong type gives 0 and a setter of the wrong type refuses; the text and the
    // number read back afterwards show that the record was left alone.
    EXPECT_EQ(table.GetInteger(name), 0);
    EXPECT_FALSE(table.SetInteger(name, 3));
    EXPECT_EQ(table.GetAsString(name), "x");
    EXPECT_FALSE(table.SetString(uid, "1"));
    EXPECT_FALSE(table.SetMoney(uid, 1));
    EXPECT_EQ(table.GetInteger(uid), 5);
    // -1 is what FieldIndex gives for an unknown name, so the result of a failed lookup is refused
    // here as well; 99 lies past the six fields.
    for (int16_t bad : {int16_t(-1), int16_t(99)})
    {
        EXPECT_FALSE(table.SetInteger(bad, 1));
        EXPECT_EQ(table.GetInteger(bad), 0);
        EXPECT_EQ(table.GetAsString(bad), "");
        EXPECT_FALSE(table.SetBinary(bad, "a", 1));
        EXPECT_FALSE(table.Locate(bad, 5));
    }

    // Money is a whole number of hundredths: -5 is shown as -0.05. The expected text is built with
    // Format as well, so that the decimal sign of the locale agrees.
    ASSERT_TRUE(table.SetMoney(sum, -5));
    EXPECT_EQ(table.GetMoney(sum), -5);
    EXPECT_EQ(table.GetAsString(sum), wxString::Format("%.2f", -0.05));
    ASSERT_TRUE(table.SetDouble(rate, 1.5));
    EXPECT_EQ(table.GetDouble(rate), 1.5);
    EXPECT_EQ(table.GetAsString(rate), wxString::Format("%e", 1.5));
    EXPECT_EQ(table.GetAsString(uid), "5");

    const unsigned char two = 2;
    ASSERT_TRUE(table.SetBinary(flag, &two, 1)); // binary access works on any field
    EXPECT_TRUE(table.GetBoolean(flag));
    EXPECT_EQ(table.GetAsString(flag), "true");
    ASSERT_TRUE(table.SetBoolean(flag, false));
    EXPECT_EQ(table.GetAsString(flag), "false");

    ASSERT_TRUE(table.SetBinary(blob, "abcdefgh", 8)); // cut to the 6 bytes of the field
    // One byte longer than the longest read below and filled with z, so that a byte written past
    // the requested length is seen: after a read of 4 the fifth is still z.
    char out[9];
    std::memset(out, 'z', sizeof out);
    ASSERT_TRUE(table.GetBinary(blob, out, 4)); // never more than the destination holds
    EXPECT_EQ(std::string(out, 5), "abcdz");
    ASSERT_TRUE(table.GetBinary(blob, out, 8)); // zeros behind a shorter field
    EXPECT_EQ(std::string(out, 8), std::string("abcdef\0\0", 8));
    EXPECT_EQ(table.GetAsString(blob), "abcdef");
}

TEST_F(TableTest, AppendPostAndCursor)
{
    AddRecords({10, 20, 30});
    EXPECT_EQ(table.GetRecordCount(), 3);
    EXPECT_EQ(Uids(), (std::vector<int>{10, 20, 30}));
    table.Close();
    EXPECT_EQ(Get32(ReadFile(path), 14), 3);
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(table.GetInteger(uid), 10); // record 0 read on Open
    EXPECT_FALSE(table.Prior());
    EXPECT_TRUE(table.Last());
    EXPECT_EQ(table.GetRecNo(), 2);
    // A refused Next leaves the table open and the cursor on slot 2, so Prior then lands on slot 1
    // with id 20.
    EXPECT_FALSE(table.Next());
    EXPECT_TRUE(table.IsOpen());
    EXPECT_TRUE(table.Prior());
    EXPECT_EQ(table.GetInteger(uid), 20);
    EXPECT_FALSE(table.Go(3));
    EXPECT_FALSE(table.Go(-1));
    EXPECT_TRUE(table.Go(0));
    EXPECT_EQ(table.GetAsString(name), "n10");
}

TEST_F(TableTest, LocateScansForwardFromTheCurrentRecord)
{
    AddRecords({10, 20, 30});
    ASSERT_TRUE(table.First());
    EXPECT_TRUE(table.Locate(uid, 10));
    EXPECT_EQ(table.GetRecNo(), 0);
    EXPECT_TRUE(table.Locate(uid, 20));
    EXPECT_EQ(table.GetRecNo(), 1);
    EXPECT_FALSE(table.Locate(uid, 10)); // only from the current record on
    // The failed search has run to the end and leaves the cursor on the last record, not where it
    // started.
    EXPECT_EQ(table.GetRecNo(), 2);
    EXPECT_TRUE(table.IsOpen());

    // The slot hint is checked, and a wrong one falls back to the scan.
    EXPECT_TRUE(table.LocateAt(uid, 20, 1));
    EXPECT_EQ(table.GetRecNo(), 1);
    // Slot 2 holds 30, so the hint fails, and the scan must begin at the first record to find 10
    // in slot 0, although the cursor is already past it. The hint of -1 below lies outside the
    // table and leads to a scan too.
    EXPECT_TRUE(table.LocateAt(uid, 10, 2));
    EXPECT_EQ(table.GetRecNo(), 0);
    EXPECT_TRUE(table.LocateAt(uid, 30, -1));
    EXPECT_EQ(table.GetRecNo(), 2);
    EXPECT_FALSE(table.LocateAt(uid, 99, 0));
}

TEST_F(TableTest, DeleteMovesTheLastRecordIntoTheGap)
{
    struct Case
    {
        int slot;
        std::vector<int> after;
        int current;   // slot current afterwards
        int movedFrom; // GetMovedFrom
    };
    // Deleting slot 0 of 10, 20, 30 copies 30 from slot 2 over it, which changes the order of the
    // ids. Deleting the last slot moves nothing, so the origin is -1, and the cursor steps back to
    // slot 1.
    const Case cases[] = {
        {0, {30, 20}, 0, 2},
        {1, {10, 30}, 1, 2},
        {2, {10, 20}, 1, -1},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(table.Zap());
        AddRecords({10, 20, 30});
        table.Close();
        const size_t length = ReadFile(path).size();
        ASSERT_TRUE(table.Open());
        ASSERT_TRUE(table.Go(c.slot));
        ASSERT_TRUE(table.Delete());
        EXPECT_EQ(table.GetRecNo(), c.current);
        EXPECT_EQ(table.GetMovedFrom(), c.movedFrom);
        // Read before Uids, which moves the cursor. It shows that the current record is the one
        // now in the slot, not the deleted one.
        const int shown = table.GetInteger(uid);
        EXPECT_EQ(shown, c.after[c.current]);
        EXPECT_EQ(table.GetRecordCount(), 2);
        EXPECT_EQ(Uids(), c.after);
        table.Close();
        const Bytes file = ReadFile(path);
        EXPECT_EQ(file.size(), length); // never shortened
        EXPECT_EQ(Get32(file, 14), 2);
        ASSERT_TRUE(table.Open());
    }
}

TEST_F(TableTest, DeleteOfTheOnlyRecordAndZap)
{
    AddRecords({10});
    const size_t length = ReadFile(path).size();
    ASSERT_TRUE(table.Delete());
    EXPECT_EQ(table.GetRecordCount(), 0);
    EXPECT_FALSE(table.Post());
    EXPECT_FALSE(table.Delete());
    table.Close();
    Bytes file = ReadFile(path);
    EXPECT_EQ(file.size(), length);
    EXPECT_EQ(Get32(file, 14), 0);
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(Uids(), std::vector<int>{});

    AddRecords({1, 2, 3});
    const size_t longer = ReadFile(path).size();
    ASSERT_TRUE(table.Zap());
    EXPECT_TRUE(table.IsOpen());
    EXPECT_EQ(table.GetRecordCount(), 0);
    EXPECT_TRUE(table.First());
    EXPECT_EQ(ReadFile(path).size(), longer);
    // The next record goes over the first old one's bytes.
    AddRecords({42});
    table.Close();
    file = ReadFile(path);
    EXPECT_EQ(file.size(), longer);
    EXPECT_EQ(Get32(file, 90), 42);
    EXPECT_EQ(Get32(file, 90 + 196), 2); // stale bytes of the old record 1 stay
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(Uids(), std::vector<int>{42});
}

TEST_F(TableTest, AddAndDeleteFieldsKeepTheRecords)
{
    AddRecords({10, 20});
    table.Close();
    const Bytes before = ReadFile(path);
    ASSERT_TRUE(table.Open());
    EXPECT_FALSE(table.AddField("NAME", dsString, 10)); // existing name
    EXPECT_FALSE(table.AddField("X", 7, 4));            // unknown type
    EXPECT_FALSE(table.DeleteField("NOPE"));
    EXPECT_EQ(ReadFile(path), before);
    ASSERT_TRUE(table.AddField("NOTE", dsString, 48));
    ASSERT_TRUE(table.AddFixedField("DATE", dsDateTime));
    // The 0 given as size has no effect on an integer: it takes four bytes, as the file length
    // below shows.
    ASSERT_TRUE(table.AddField(wxString::FromUTF8("\xD0\x98\xD0\xBC\xD1\x8F"), dsInteger, 0)); // stored as "___"
    EXPECT_EQ(table.FieldIndex("___"), 4);
    EXPECT_EQ(table.GetRecNo(), 0);
    // Indexes follow the order of the fields and hold until a field is deleted: once NAME is gone,
    // NOTE moves from 2 to 1.
    const int16_t note = table.FieldIndex("NOTE"), date = table.FieldIndex("DATE");
    for (int slot = 0; slot < 2; ++slot)
    {
        ASSERT_TRUE(table.Go(slot));
        EXPECT_EQ(table.GetAsString(note), "");
        // The added fields are zeros in the existing records. Zero is the first second of 1970 and
        // a valid date; -1 is what means none.
        EXPECT_EQ(table.GetDateTime(date).GetValue().GetValue(), 0); // 1970-01-01, not "no date"
        EXPECT_EQ(table.GetAsString(name), wxString::Format("n%d", (slot + 1) * 10));
    }
    table.Close();
    EXPECT_EQ(ReadFile(path).size(), 18u + 5 * 36 + 2 * (196 + 192 + 8 + 4));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"test.table"}); // no temporary file left

    ASSERT_TRUE(table.Open());
    ASSERT_TRUE(table.DeleteField("NAME"));
    EXPECT_EQ(table.GetFieldCount(), 4);
    EXPECT_EQ(table.FieldIndex("NOTE"), 1);
    EXPECT_EQ(Uids(), (std::vector<int>{10, 20}));
    table.Close();
    EXPECT_EQ(ReadFile(path).size(), 18u + 4 * 36 + 2 * (4 + 192 + 8 + 4));
}

TEST(TableFiles, ExistsOnlyForFilesWithTheMagic)
{
    TempFolder folder;
    TDSTable table;
    WriteFile(folder.File("empty.table"), {});
    WriteFile(folder.File("text.table"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    for (const char* name : {"empty.table", "text.table", "missing.table"})
    {
        // Exists also sets the path that the table works on: the next test calls Create without a
        // path after it.
        EXPECT_FALSE(table.Exists(folder.File(name))) << name;
        EXPECT_FALSE(table.Open()) << name;
    }
    ASSERT_TRUE(table.CreateFile(folder.File("good.table")));
    EXPECT_TRUE(table.Exists(folder.File("good.table")));
    EXPECT_TRUE(table.RemoveFile());
    EXPECT_FALSE(table.Exists(folder.File("good.table")));
}

TEST(TableFiles, CreateMovesAnExistingFileAsideInsteadOfReplacingIt)
{
    TempFolder folder;
    const std::string path = folder.File("account.table");
    const Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 't', 'a', 'b', 'l', 'e'};
    WriteFile(path, garbage);
    TDSTable table;
    ASSERT_FALSE(table.Exists(path));
    ASSERT_TRUE(table.Create());
    const std::vector<std::string> entries = folder.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "account.table");
    EXPECT_EQ(entries[1].rfind("account.table.damaged-", 0), 0u) << entries[1];
    EXPECT_EQ(ReadFile(folder.File(entries[1])), garbage);
    EXPECT_EQ(ReadFile(path).size(), 18u);

    // An empty file holds nothing to keep and is simply replaced.
    WriteFile(path, {});
    ASSERT_TRUE(table.Create());
    EXPECT_EQ(folder.Entries().size(), 2u);
}

TEST_F(TableTest, NamesHoldAtMost24Bytes)
{
    const wxString full = "ABCDEFGHIJKLMNOPQRSTUVWX"; // 24 characters, no NUL in the file
    ASSERT_TRUE(table.AddFixedField(full, dsInteger));
    EXPECT_EQ(table.GetFieldName(2), full);
    EXPECT_EQ(table.FieldIndex(full), 2);
    // A longer name is stored cut, so it may not repeat a stored one.
    EXPECT_FALSE(table.AddFixedField(full + "YZ", dsInteger));
    table.Close();
    const Bytes file = ReadFile(path);
    ASSERT_EQ(file.size(), 18u + 3 * 36);
    // The name starts 12 bytes into the third descriptor and fills all 24 to its end, so a reader
    // must stop at that length and not look for a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[18 + 2 * 36 + 12]), 24), std::string(full.mb_str()));
}

TEST_F(TableTest, DatesAsTextAreLocalDates)
{
    ASSERT_TRUE(table.AddFixedField("DATE", dsDateTime));
    const int16_t date = table.FieldIndex("DATE");
    AddRecords({1});
    // Half past eleven in the evening in UTC is already 6 March in a zone one hour east, so a text
    // made from the UTC date would differ there.
    const wxDateTime when = Utc(2020, wxDateTime::Mar, 5, 23, 30, 0);
    ASSERT_TRUE(table.SetDateTime(date, when));
    EXPECT_EQ(table.GetAsString(date), when.Format("%x"));
    ASSERT_TRUE(table.SetDateTime(date, wxDateTime()));
    EXPECT_EQ(table.GetAsString(date), "");
}

// Opened in memory, a table reads as it does opened on disk, and nothing on
// disk changes: a record written reaches the copy only, fields are neither
// added nor deleted, what a dead writer left beside the file stays, and a
// file that is missing, not a table or damaged is refused with the reason
// Open gives.
TEST_F(TableTest, OpenedInMemoryNothingOnDiskChanges)
{
    AddRecords({10, 20, 30});
    table.Close();
    const std::string leftover = path + ".tmp-999999-1";
    WriteFile(leftover, Bytes{1, 2, 3});
    const Bytes stored = ReadFile(path);
    const std::vector<std::string> entries = folder.Entries();

    ASSERT_TRUE(table.OpenInMemory());
    EXPECT_EQ(table.GetRecordCount(), 3);
    ASSERT_TRUE(table.Last());
    EXPECT_EQ(table.GetInteger(uid), 30);
    EXPECT_EQ(table.GetAsString(name), "n30");
    ASSERT_TRUE(table.SetString(name, "changed"));
    ASSERT_TRUE(table.Post());
    // Moving away and back reads the record from the copy again, so the text seen is not just the
    // one still in the record buffer.
    ASSERT_TRUE(table.First() && table.Last());
    EXPECT_EQ(table.GetAsString(name), "changed") << "the copy holds the change";
    ASSERT_TRUE(table.Append());
    EXPECT_FALSE(table.AddFixedField("ROLE", dsInteger));
    EXPECT_FALSE(table.DeleteField("NAME"));
    table.Close();
    EXPECT_EQ(ReadFile(path), stored);
    EXPECT_EQ(folder.Entries(), entries);

    // The size is given because the bytes hold zeros, at which a C string would end. In the
    // damaged file the field count is 0 and the record count 0x7FFFFFFF.
    const struct
    {
        const char* what;
        const char* bytes;  // null: no file
        size_t size;
        TDSOpenError error;
    } refused[] = {
        {"missing", nullptr, 0, dsOpenMissing},
        {"not a table", "plain text", 10, dsOpenNotTable},
        {"2^31-1 records in 18 bytes", "DSTABLE\0d\0\0\0\0\0\xFF\xFF\xFF\x7F", 18, dsOpenDamaged},
    };
    for (const auto& c : refused) {
        const std::string other = folder.File("other.table");
        // Clears away the file of the case before, so that a case without bytes finds none.
        std::remove(other.c_str());
        if (c.bytes)
            WriteFile(other, Bytes(c.bytes, c.bytes + c.size));
        TDSTable refusing;
        ASSERT_TRUE(refusing.SetFileName(other));
        EXPECT_FALSE(refusing.OpenInMemory()) << c.what;
        EXPECT_EQ(refusing.GetOpenError(), c.error) << c.what;
        if (c.bytes) {
            EXPECT_EQ(ReadFile(other), Bytes(c.bytes, c.bytes + c.size)) << c.what;
        }
    }
}
