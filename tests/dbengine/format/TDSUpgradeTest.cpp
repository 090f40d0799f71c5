// Opening table files of the older versions "a", "b" and "c": each is
// rewritten as the current version, and the rewritten bytes are checked
// against a file laid out by hand. Opened in memory, each reads as the
// rewritten file does, and stays on disk as it was.

#include "dbengine/format/TDSTable.h"

#include "dbengine/TableFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tabletest;

namespace
{
Bytes Record(std::initializer_list<Bytes> fields)
{
    Bytes r;
    for (const Bytes& f : fields)
        r.insert(r.end(), f.begin(), f.end());
    return r;
}

Bytes I32(int32_t v)
{
    Bytes b;
    Put32(b, v);
    return b;
}

Bytes I64(int64_t v)
{
    Bytes b;
    Put64(b, v);
    return b;
}

Bytes F64(double v)
{
    Bytes b;
    PutDouble(b, v);
    return b;
}

Bytes Text(const std::string& s, size_t size)
{
    Bytes b;
    PutText(b, s, size);
    return b;
}

std::string Repeat(const std::string& s, int times)
{
    std::string r;
    for (int i = 0; i < times; ++i)
        r += s;
    return r;
}

// Every field of every record, as the bytes the engine gives.
std::vector<Bytes> Dump(TDSTable& table)
{
    std::vector<Bytes> fields;
    for (bool more = table.GetRecordCount() > 0 && table.First(); more; more = table.Next())
        for (int16_t f = 0; f < table.GetFieldCount(); ++f) {
            Bytes bytes(size_t(table.GetFieldType(f) == dsString ? table.GetFieldWidth(f) * 4 : table.GetFieldWidth(f)));
            table.GetBinary(f, bytes.data(), bytes.size());
            fields.push_back(bytes);
        }
    return fields;
}

// Opens the file and expects the engine to have rewritten it as `expected`;
// before that, opened in memory, it reads as that and is not touched.
void ExpectUpgradedTo(const TempFolder& folder, const std::string& path, const Bytes& expected)
{
    // The order matters: OpenFile rewrites the file, so the reading in memory and the check that
    // the disk is unchanged must come first. The values dumped there are compared later with those
    // of the rewritten file, so both ways of opening must convert alike.
    const Bytes old = ReadFile(path);
    TDSTable inMemory;
    ASSERT_TRUE(inMemory.SetFileName(path));
    ASSERT_TRUE(inMemory.OpenInMemory());
    const std::vector<Bytes> converted = Dump(inMemory);
    inMemory.Close();
    EXPECT_EQ(ReadFile(path), old) << "opened in memory, the file stays as it was";
    EXPECT_EQ(folder.Entries().size(), 1u);

    TDSTable table;
    ASSERT_TRUE(table.OpenFile(path));
    EXPECT_TRUE(table.IsOpen());
    table.Close();
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(folder.Entries().size(), 1u); // no temporary file left behind
    // A current file is never rewritten by opening it.
    ASSERT_TRUE(table.OpenFile(path));
    EXPECT_EQ(Dump(table), converted);
    table.Close();
    EXPECT_EQ(ReadFile(path), expected);
}
} // namespace

TEST(TableUpgrade, VersionAWidensStringsAndConvertsNamesTextsDatesAndMoney)
{
    TempFolder folder;
    const std::string path = folder.File("bill.table");
    // Names and texts in code page 1251: "\xC8\xEC\xFF" is three Cyrillic letters.
    const std::vector<OldField> oldFields = {
        {dsInteger, 4, "UID"}, {dsString, 48, "NAME"}, {dsDateTime, 8, "\xC8\xEC\xFF"}, {dsMoney, 8, "SUM"}};
    WriteFile(path, OldTableFile('a', oldFields,
                                 {Record({I32(1), Text("\xC0\xE1\xE2", 48), F64(25569.5), F64(12.34)}),
                                  Record({I32(2), Text(Repeat("\xC0", 48), 48), F64(25568.0), F64(-0.125)})}));

    // 48 one-byte characters become 48 * 4 = 192 bytes, and the three Cyrillic letters of the
    // field name become underscores.
    const std::vector<OldField> newFields = {
        {dsInteger, 4, "UID"}, {dsString, 192, "NAME"}, {dsDateTime, 8, "___"}, {dsMoney, 8, "SUM"}};
    // Day 25569 is 1 January 1970: 25569.5 gives half a day, 43200 seconds, and 25568.0 gives
    // -86400. Money becomes hundredths, with halves rounded away from zero: -0.125 is -12.5 and
    // ends as -13.
    const Bytes expected = OldTableFile(
        'd', newFields,
        {Record({I32(1), Text("\xD0\x90\xD0\xB1\xD0\xB2", 192), I64(43200), I64(1234)}),
         Record({I32(2), Text(Repeat("\xD0\x90", 48), 192), I64(-86400), I64(-13)})});
    ExpectUpgradedTo(folder, path, expected);

    TDSTable table;
    ASSERT_TRUE(table.OpenFile(path));
    EXPECT_EQ(table.GetFieldWidth(table.FieldIndex("NAME")), 48);
    EXPECT_EQ(table.GetAsString(1), wxString::FromUTF8("\xD0\x90\xD0\xB1\xD0\xB2"));
    ASSERT_TRUE(table.Next());
    EXPECT_EQ(table.GetAsString(1).length(), 48u);
    // SetDateTime stores a time before 1970 as no date, but reading accepts a negative number
    // other than -1.
    EXPECT_EQ(table.GetDateTime(2).GetValue().GetValue(), -86400 * 1000LL); // before 1970, still a date
}

TEST(TableUpgrade, OldDayNumbersBecomeSecondsTruncatedTowardZero)
{
    // What a day number outside the 32-bit range, or not a number, becomes. It differs from -1, so
    // it does not turn into the mark for no date.
    const int64_t lowest = std::numeric_limits<int32_t>::min();
    struct Case
    {
        double days;
        int64_t seconds;
    };
    // Seconds are (days - 25569) * 86400. Day 0 gives -2209161600, below the lowest 32-bit value
    // -2147483648, so that value is stored; day 50000 gives 24431 * 86400 = 2110838400 and still
    // fits. 1e300 is too high, yet also goes to the lowest value, not the highest.
    const Case cases[] = {
        {25569.5, 43200},
        {25568.0, -86400},
        {0.0, lowest},                        // 1899 lies outside the 32-bit range
        {25569.0 + 0.9 / 86400, 0},           // fractions of a second are cut
        {25569.0 - 0.9 / 86400, 0},           // toward zero, also before 1970
        {50000.0, (50000LL - 25569) * 86400}, // 2036-11-22
        {1e300, lowest},
        {std::nan(""), lowest},
    };
    TempFolder folder;
    const std::string path = folder.File("event.table");
    std::vector<Bytes> oldRecords, newRecords;
    for (const Case& c : cases)
    {
        oldRecords.push_back(F64(c.days));
        newRecords.push_back(I64(c.seconds));
    }
    WriteFile(path, OldTableFile('b', {{dsDateTime, 8, "DATE"}}, oldRecords));
    ExpectUpgradedTo(folder, path, OldTableFile('d', {{dsDateTime, 8, "DATE"}}, newRecords));
}

TEST(TableUpgrade, VersionCMoneyBecomesHundredthsAndNothingElseChanges)
{
    struct Case
    {
        double units;
        int64_t hundredths;
    };
    // Rounding goes by the exact value of the double. The one nearest 2.675 lies just below it and
    // gives 267, though its product with 100 comes out as 267.5 and would round to 268. 0.125 is
    // exact, so its half goes away from zero to 13. 1e20 is too large for 64 bits in hundredths
    // and is held at a tenth of the largest value; not a number becomes 0.
    const Case cases[] = {
        {12.34, 1234}, {-12.34, -1234}, {0.125, 13},   {-0.125, -13}, {2.675, 267},
        {-2.675, -267}, {-0.0004, 0},   {0.005, 1},    {0.0, 0},      {1e20, std::numeric_limits<int64_t>::max() / 10},
        {std::nan(""), 0},
    };
    TempFolder folder;
    const std::string path = folder.File("operation.table");
    // Money sits between other fields; strings are already UTF-8 in "c" and
    // its stored offsets are the real ones.
    const std::vector<OldField> fields = {
        {dsInteger, 4, "UID"}, {dsMoney, 8, "SRCSUM"}, {dsString, 8, "NOTE"}, {dsDouble, 8, "RATE"}, {dsMoney, 8, "DSTSUM"}};
    std::vector<Bytes> oldRecords, newRecords;
    int uid = 0;
    for (const Case& c : cases)
    {
        // RATE holds the same double as SRCSUM but is no money and must stay as it is. DSTSUM
        // takes the opposite sign, so a case is checked both ways. The id is raised here and used
        // again below, so the old record must be built first.
        oldRecords.push_back(Record({I32(++uid), F64(c.units), Text("\xD0\x90z", 8), F64(c.units), F64(-c.units)}));
        newRecords.push_back(
            Record({I32(uid), I64(c.hundredths), Text("\xD0\x90z", 8), F64(c.units), I64(-c.hundredths)}));
    }
    WriteFile(path, OldTableFile('c', fields, oldRecords));
    ExpectUpgradedTo(folder, path, OldTableFile('d', fields, newRecords));
}

TEST(TableUpgrade, VersionBIgnoresWrongStoredOffsetsAndPassesThroughC)
{
    TempFolder folder;
    const std::string path = folder.File("account.table");
    // The last number is the stored offset. 77, 3 and 0 are wrong: the fields lie one after
    // another, at 0, 10 and 18.
    std::vector<OldField> fields = {{dsString, 10, "NAME", 77}, {dsMoney, 8, "SUM", 3}, {dsBoolean, 1, "FLAG", 0}};
    WriteFile(path, OldTableFile('b', fields, {Record({Text("\xCA\xEE\xF8", 10), F64(-2.675), Bytes{1}})}));
    const Bytes expected = OldTableFile('d', {{dsString, 40, "NAME"}, {dsMoney, 8, "SUM"}, {dsBoolean, 1, "FLAG"}},
                                        {Record({Text("\xD0\x9A\xD0\xBE\xD1\x88", 40), I64(-267), Bytes{1}})});
    ExpectUpgradedTo(folder, path, expected);
}

TEST(TableUpgrade, DamagedOldFilesStayAsTheyWere)
{
    const std::vector<OldField> fields = {{dsInteger, 4, "UID"}, {dsString, 48, "NAME"}};
    const Bytes whole = Record({I32(1), Text("a", 48)});
    // 20 of the 52 bytes of a record, so the file ends in the middle of its second one.
    const Bytes half(whole.begin(), whole.begin() + 20);
    struct Case
    {
        const char* what;
        Bytes file;
    };
    // In c the stored offset counts, unlike in b: money at 8 would need 16 bytes of a record that
    // has 12. A date in b is an eight-byte double, which a field of 4 cannot hold.
    const Case cases[] = {
        {"a: fewer whole records than counted", OldTableFile('a', fields, {whole, half}, 2)},
        {"b: one record missing", OldTableFile('b', fields, {whole}, 2)},
        {"c: one record missing", OldTableFile('c', fields, {whole}, 2)},
        {"b: negative record count", OldTableFile('b', fields, {whole}, -2)},
        {"a: negative field size", OldTableFile('a', {{dsString, -4, "X"}}, {})},
        {"c: money offset beyond the record", OldTableFile('c', {{dsInteger, 4, "UID"}, {dsMoney, 8, "SUM", 8}}, {Bytes(12)})},
        {"b: date field of 4 bytes", OldTableFile('b', {{dsDateTime, 4, "DATE"}}, {Bytes(4)})},
        {"e: unknown version", OldTableFile('e', fields, {whole})},
    };
    for (const Case& c : cases)
    {
        TempFolder folder;
        const std::string path = folder.File("t.table");
        WriteFile(path, c.file);
        TDSTable table;
        EXPECT_FALSE(table.OpenFile(path)) << c.what;
        EXPECT_FALSE(table.IsOpen()) << c.what;
        // Kept before the next opening sets it anew; both ways must refuse with the same reason.
        // OpenInMemory works on the path given to OpenFile.
        const TDSOpenError error = table.GetOpenError();
        EXPECT_FALSE(table.OpenInMemory()) << c.what;
        EXPECT_EQ(table.GetOpenError(), error) << c.what;
        EXPECT_EQ(ReadFile(path), c.file) << c.what;
        EXPECT_EQ(folder.Entries().size(), 1u) << c.what;
    }
}
