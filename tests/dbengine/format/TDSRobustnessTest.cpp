// Damaged and hostile table files: truncated at every length, with single
// bits flipped, or with absurd counts and sizes. Opening one gives a clear
// false (or a table whose readers stay inside their buffers), never a crash,
// and never changes the file. Meant to run under AddressSanitizer too.

#include "dbengine/format/TDSTable.h"

#include "dbengine/TableFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

using namespace tabletest;

namespace
{
// A current-version table written by the engine, with a field of every type.
Bytes EngineTable(const TempFolder& folder)
{
    const std::string path = folder.File("source.table");
    TDSTable table;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // stand in a function that returns Bytes.
    EXPECT_TRUE(table.CreateFile(path));
    EXPECT_TRUE(table.Open());
    EXPECT_TRUE(table.AddFixedField("UID", dsInteger));
    EXPECT_TRUE(table.AddField("NAME", dsString, 8));
    EXPECT_TRUE(table.AddFixedField("DATE", dsDateTime));
    EXPECT_TRUE(table.AddFixedField("SUM", dsMoney));
    EXPECT_TRUE(table.AddFixedField("FLAG", dsBoolean));
    EXPECT_TRUE(table.AddField("BLOB", dsBinary, 5));
    EXPECT_TRUE(table.AddFixedField("RATE", dsDouble));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(table.Append());
        table.SetInteger(0, i);
        // Three Cyrillic letters, six bytes in UTF-8, so the text holds multi-byte characters and
        // still fits the width of 8.
        table.SetString(1, wxString::FromUTF8("\xD0\x9A\xD0\xBE\xD1\x88"));
        // wxDateTime takes milliseconds here. The product, 10^12, does not fit 32 bits, so the
        // multiplication is done in wxLongLong.
        table.SetDateTime(2, wxDateTime(wxLongLong(1000000000) * 1000));
        table.SetMoney(3, -5);
        table.SetBoolean(4, true);
        // Three bytes in a field of five: the value is shorter than its field.
        table.SetBinary(5, "abc", 3);
        table.SetDouble(6, 0.5);
        EXPECT_TRUE(table.Post());
    }
    table.Close();
    const Bytes bytes = ReadFile(path);
    // Only the bytes are handed back; the caller's folder does not keep the source file.
    unlink(path.c_str());
    return bytes;
}

// Old-version tables laid out by hand.
Bytes OldTable(char version)
{
    // The puts in the loop below must follow this list in order and width: 4 + 6 + 8 + 8 = 26
    // bytes a record. Money is laid out as a double here.
    const std::vector<OldField> fields = {
        {dsInteger, 4, "UID"}, {dsString, 6, "NAME"}, {dsDateTime, 8, "DATE"}, {dsMoney, 8, "SUM"}};
    std::vector<Bytes> records;
    for (int i = 0; i < 2; ++i)
    {
        Bytes r;
        Put32(r, i);
        // These two bytes are not valid UTF-8, unlike the name in EngineTable.
        PutText(r, "\xC0\xE1", 6);
        PutDouble(r, 40000.25);
        PutDouble(r, 1.5);
        records.push_back(r);
    }
    return OldTableFile(version, fields, records);
}

// Runs every reader over every record and field of an open table.
void ReadEverything(TDSTable& table)
{
    const int fields = table.GetFieldCount();
    const int records = table.GetRecordCount();
    // A fatal failure leaves only this function; OpenDamaged still closes the table and compares
    // the file.
    ASSERT_GE(fields, 0);
    ASSERT_GE(records, 0);
    // The open state is tested on each turn because a failed read closes the table, and the counts
    // were taken before that.
    for (int slot = 0; slot < records && table.IsOpen(); ++slot)
    {
        if (!table.Go(slot))
            break;
        // Runs from one index before the first field to one past the last, so with 7 fields from
        // -1 to 7. The results are ignored: what counts is that a reader given a bad index or a
        // damaged value stays within its buffers.
        for (int f = -1; f <= fields; ++f)
        {
            const int16_t i = int16_t(f);
            table.GetFieldName(i);
            table.GetFieldWidth(i);
            table.GetAsString(i);
            table.GetInteger(i);
            table.GetDouble(i);
            table.GetDateTime(i);
            table.GetMoney(i);
            table.GetBoolean(i);
            // The size passed along is that of this buffer, since a damaged descriptor may declare
            // a field wider than 16 bytes.
            unsigned char dest[16];
            table.GetBinary(i, dest, sizeof dest);
        }
    }
    if (table.IsOpen() && fields > 0)
    {
        // The searches move through the records on their own, from both ends and on the first and
        // last field.
        table.LocateAt(0, 12345, records - 1);
        table.First();
        table.Locate(int16_t(fields - 1), 0);
        table.Last();
        table.Prior();
    }
}

// Opens `file` as a table and checks the outcome: when the open fails, the
// file must be untouched and nothing else left in the folder.
void OpenDamaged(const Bytes& file, const std::string& what)
{
    TempFolder folder;
    const std::string path = folder.File("t.table");
    WriteFile(path, file);
    TDSTable table;
    const bool opened = table.OpenFile(path);
    if (opened)
        ReadEverything(table);
    // Closed before the comparison, so that whatever closing does to the file or the folder is
    // checked as well.
    table.Close();
    // Byte 8 holds the version letter. An older table that opens is rewritten, so its bytes may
    // differ; a current one must stay as it was even when it opened. The byte is looked at only
    // after a successful open.
    if (!opened || file[8] == 'd')
    {
        EXPECT_EQ(ReadFile(path), file) << what;
    }
    // The table itself is the one entry; a replacement file left beside it would make two.
    EXPECT_EQ(folder.Entries().size(), 1u) << what;
}

// Works on a copy, so one source table serves many cases. The value goes in lowest byte first:
// 40000, which is 0x9C40, becomes 40 9C 00 00. An offset past the end throws through at().
Bytes With32(Bytes file, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        file.at(at + i) = uint8_t(uint32_t(value) >> (8 * i));
    return file;
}
} // namespace

TEST(TableRobustness, TruncatedFilesDoNotOpen)
{
    TempFolder folder;
    const std::pair<const char*, Bytes> sources[] = {
        {"d", EngineTable(folder)}, {"a", OldTable('a')}, {"b", OldTable('b')}, {"c", OldTable('c')}};
    for (const auto& source : sources)
    {
        const Bytes& whole = source.second;
        // Starts with the empty file and stops one byte short of the whole one, which would open.
        for (size_t length = 0; length < whole.size(); ++length)
        {
            TempFolder own;
            const std::string path = own.File("t.table");
            const Bytes cut(whole.begin(), whole.begin() + length);
            WriteFile(path, cut);
            TDSTable table;
            EXPECT_FALSE(table.OpenFile(path)) << source.first << " cut at " << length;
            EXPECT_FALSE(table.IsOpen());
            // Holds for the old versions too: a cut file must be refused before any rewriting
            // touches it.
            EXPECT_EQ(ReadFile(path), cut);
            EXPECT_EQ(own.Entries().size(), 1u);
        }
    }
}

TEST(TableRobustness, FlippedBitsNeverCrashOrChangeAFileThatFailsToOpen)
{
    TempFolder folder;
    const Bytes current = EngineTable(folder);
    for (size_t at = 0; at < current.size(); ++at)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            // A fresh copy each time, so exactly one bit differs from the good table.
            Bytes file = current;
            file[at] ^= uint8_t(1 << bit);
            OpenDamaged(file, "d byte " + std::to_string(at) + " bit " + std::to_string(bit));
        }
    }
    // Old versions are rewritten when they open, so only the bytes that
    // shape their layout are varied: the counts and each descriptor's type,
    // size and offset.
    for (char version : {'a', 'b', 'c'})
    {
        const Bytes old = OldTable(version);
        // Two 32-bit counts, fields and then records, come right before the descriptors: 248 + 8 =
        // 256 in version a, 10 + 8 = 18 in b and c. There, the descriptor of field 2 starts at 18
        // + 2 * 36 = 90.
        const size_t countsAt = version == 'a' ? 248 : 10;
        const size_t descriptorsAt = version == 'a' ? 256 : 18;
        const size_t descriptorSize = version == 'a' ? 32 : 36;
        const size_t shapeBytes = version == 'a' ? 8 : 12;
        std::vector<size_t> positions;
        for (size_t at = 0; at < 8; ++at)
            positions.push_back(countsAt + at);
        // Four is the number of fields OldTable lays out; the two must change together.
        for (size_t field = 0; field < 4; ++field)
        {
            for (size_t at = 0; at < shapeBytes; ++at)
                positions.push_back(descriptorsAt + field * descriptorSize + at);
        }
        for (size_t at : positions)
        {
            // The lowest and the highest bit of each byte give a near miss and a large jump: a
            // record count of 2 becomes 3 or 130, and bit 7 of its top byte makes it negative.
            for (int bit : {0, 7})
            {
                Bytes file = old;
                file[at] ^= uint8_t(1 << bit);
                OpenDamaged(file, std::string(1, version) + " byte " + std::to_string(at) + " bit " + std::to_string(bit));
            }
        }
    }
}

TEST(TableRobustness, AbsurdCountsAndSizesAreRefused)
{
    TempFolder folder;
    const Bytes current = EngineTable(folder);
    const Bytes a = OldTable('a'), c = OldTable('c');
    // The size follows the 4-byte type in a descriptor, so these are bytes 22 and 58 for the first
    // two fields.
    const size_t firstSize = 18 + 4, secondSize = 18 + 36 + 4;
    // EngineTable writes 3 records, so a count of 4 is one too many. 40000 is beyond 32767, the
    // largest int16_t field index. Two sizes of 2^30 each fit an int, but their sum, 2^31, is one
    // more than INT_MAX.
    const std::pair<const char*, Bytes> cases[] = {
        {"field count INT_MAX", With32(current, 10, INT_MAX)},
        {"field count -1", With32(current, 10, -1)},
        {"field count beyond the index range", With32(current, 10, 40000)},
        {"record count INT_MAX", With32(current, 14, INT_MAX)},
        {"record count -1", With32(current, 14, -1)},
        {"one record more than the file holds", With32(current, 14, 4)},
        {"field size INT_MAX", With32(current, firstSize, INT_MAX)},
        {"field size -1", With32(current, firstSize, -1)},
        {"sizes summing past 32 bits", With32(With32(current, firstSize, 1 << 30), secondSize, 1 << 30)},
        {"a: field count INT_MAX", With32(a, 248, INT_MAX)},
        {"a: record count INT_MAX", With32(a, 252, INT_MAX)},
        {"c: field size INT_MAX", With32(c, firstSize, INT_MAX)},
        {"c: record count INT_MAX", With32(c, 14, INT_MAX)},
    };
    // Inside the loop `c` is the case, a label and its bytes, and hides the version c table above.
    for (const auto& c : cases)
    {
        TempFolder own;
        const std::string path = own.File("t.table");
        WriteFile(path, c.second);
        TDSTable table;
        EXPECT_FALSE(table.OpenFile(path)) << c.first;
        EXPECT_EQ(ReadFile(path), c.second) << c.first;
        EXPECT_EQ(own.Entries().size(), 1u) << c.first;
    }
}

TEST(TableRobustness, AShortReadFailsAndClosesTheTable)
{
    TempFolder folder;
    const std::string path = folder.File("t.table");
    WriteFile(path, EngineTable(folder));
    TDSTable table;
    ASSERT_TRUE(table.OpenFile(path));
    // Taken while the file is whole; the open table does not learn of the cut until it reads.
    const int last = table.GetRecordCount() - 1;
    // Another program cuts the file inside the last record.
    ASSERT_EQ(truncate(path.c_str(), off_t(ReadFile(path).size() - 10)), 0);
    EXPECT_FALSE(table.Go(last));
    EXPECT_FALSE(table.IsOpen());
    // Opening again must fail as well, because the record count in the header now promises more
    // than the file holds.
    EXPECT_FALSE(table.Open());
}
