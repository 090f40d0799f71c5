// A long journal is loaded in stretches read side by side: whatever the
// threads, the file's order of ids, a damaged file or a failing read, the
// load must hold what one reading from the first record holds.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "common/Paths.h"
#include "common/TempDir.h"
#include "dbengine/format/TDSTable.h"
#include "dbengine/tables/OperationTable.h"
#include "support/FileFaults.h"
#include "support/ThreadFaults.h"

namespace {

constexpr int kRecords = 1501;
// A stretch this long cuts the journal into as many stretches as there are
// processors (two at least).
constexpr size_t kShortStretch = 100;

class LoadSideBySide : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(filefaults::StandInFront());
        ASSERT_TRUE(threadfaults::StandInFront());
        WriteJournal();
    }
    void TearDown() override
    {
        SetOperationLoadStretchForTesting(0);
        filefaults::Clear();
        threadfaults::Clear();
    }

    wxString File() const { return GetDatabaseDir() + "operation.table"; }

    // Ids out of file order (a permutation), one id twice in the middle, and
    // fields of every kind with their edge values: long, empty and Cyrillic
    // comments, no date, large sums of both signs.
    void WriteJournal()
    {
        COperationTable schema;
        ASSERT_TRUE(schema.Load());
        TDSTable file;
        ASSERT_TRUE(file.OpenFile(File()));
        const auto field = [&](const char* name) { return file.FieldIndex(name); };
        for (int i = 0; i < kRecords; ++i) {
            ASSERT_TRUE(file.Append());
            file.SetInteger(field("UID"), i == kRecords / 2 ? 42 : int32_t(int64_t(i) * 7919 % kRecords));
            file.SetInteger(field("TYPE"), i % 7 - 3);
            if (i % 97 != 0)
                file.SetDateTime(field("DATE"), wxDateTime(1, wxDateTime::Jan, 2010) + wxDateSpan::Days(i));
            file.SetInteger(field("SOURCE"), i % 13);
            file.SetInteger(field("DEST"), -(i % 11));
            file.SetMoney(field("SRCSUM"), (i % 2 ? -1 : 1) * (int64_t(i) << 40));
            file.SetMoney(field("DSTSUM"), int64_t(i) * 100 + 7);
            wxString comment;
            if (i % 5 == 1)
                comment = wxString::FromUTF8("Молоко, хлеб ") + wxString::Format("%d", i);
            else if (i % 5 == 2)
                comment = wxString(wxUniChar('x'), 639);
            else if (i % 5 == 3)
                comment = wxString::Format("record %d", i);
            file.SetString(field("COMMENTS"), comment);
            file.SetInteger(field("EVENT"), i % 17 == 0 ? i : 0);
            ASSERT_TRUE(file.Post());
        }
        ASSERT_TRUE(file.Close());
    }

    // The table as one reading from the first record loads it: read from a
    // copy of the file in a folder of its own.
    std::vector<std::string> ReadInOneRun()
    {
        const wxString folder = m_Dir.Path() + "one-run" + wxFileName::GetPathSeparator();
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        EXPECT_TRUE(wxCopyFile(File(), folder + "operation.table"));
        SetOperationLoadStretchForTesting(0);
        COperationTable table(folder);
        EXPECT_TRUE(table.Load());
        return Records(table);
    }

    static std::vector<std::string> Records(const COperationTable& table)
    {
        std::vector<std::string> records;
        for (int i = 0; i < table.GetCount(); ++i) {
            const TOperation& op = *table.Item(unsigned(i));
            records.push_back(wxString::Format("%d %d %s %d %d %lld %lld %d ", op.UID, op.TYPE,
                                               op.DATE.IsValid() ? op.DATE.FormatISOCombined() : "-", op.SOURCE,
                                               op.DEST, (long long)op.SRCSUM, (long long)op.DSTSUM, op.EVENT)
                                  .ToStdString()
                              + op.COMMENTS.ToString().utf8_string());
        }
        return records;
    }

    // The records loaded in stretches of kShortStretch.
    std::vector<std::string> ReadSideBySide(bool* loaded = nullptr)
    {
        SetOperationLoadStretchForTesting(kShortStretch);
        COperationTable table;
        const bool read = table.Load();
        if (loaded)
            *loaded = read;
        else
            EXPECT_TRUE(read);
        return Records(table);
    }

    TempProgramDir m_Dir;
};

TEST_F(LoadSideBySide, HoldsWhatOneReadingHolds)
{
    const std::vector<std::string> expected = ReadInOneRun();
    ASSERT_EQ(expected.size(), size_t(kRecords));
    EXPECT_EQ(ReadSideBySide(), expected);

    // The same with every thread refused: the stretches run one after the
    // other on the loading thread.
    threadfaults::Refuse();
    EXPECT_EQ(ReadSideBySide(), expected);
    EXPECT_GT(threadfaults::Refused(), 0);
    threadfaults::Clear();

    // The positions noted by id lead the changes to their records.
    SetOperationLoadStretchForTesting(kShortStretch);
    COperationTable table;
    ASSERT_TRUE(table.Load());
    TOperation* changed = table.Find(1000);
    ASSERT_NE(changed, nullptr);
    changed->COMMENTS = TPackedText::FromUtf8("changed");
    ASSERT_TRUE(table.Update(changed));
    ASSERT_TRUE(table.DeleteById(7));
    ASSERT_TRUE(table.DeleteById(999));
    const std::vector<std::string> afterChanges = Records(table);
    EXPECT_EQ(ReadSideBySide(), afterChanges);
    EXPECT_EQ(ReadInOneRun(), afterChanges);
}

// A deletion of a build that wrote no redo entry, cut short: the last
// record copied over another one, the count not yet lowered. The load
// completes it as the reading in one run does.
TEST_F(LoadSideBySide, CompletesAnInterruptedDeletion)
{
    {
        TDSTable table;
        ASSERT_TRUE(table.OpenFile(File()));
        const long size = table.GetRecordSize();
        table.Close();
        // The records end the file.
        std::fstream file(File().ToStdString(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        const long end = long(file.tellg());
        std::vector<char> last(size_t(size), 0);
        file.seekg(end - size);
        file.read(last.data(), size);
        file.seekp(end - size * (kRecords - (kRecords - 300)));
        file.write(last.data(), size);
        ASSERT_TRUE(file.good());
    }
    const std::vector<std::string> expected = ReadInOneRun();
    ASSERT_EQ(expected.size(), size_t(kRecords - 1));
    EXPECT_EQ(ReadSideBySide(), expected);
    TDSTable file;
    ASSERT_TRUE(file.OpenFile(File()));
    EXPECT_EQ(file.GetRecordCount(), kRecords - 1);
}

TEST_F(LoadSideBySide, AFailingReadIsMetAsInOneReading)
{
    const std::vector<std::string> expected = ReadInOneRun();
    // One read fails, on a stretch's thread: the journal is read again in
    // one run, which gets every record.
    filefaults::Fail("read", "database/operation.table", 1, 12);
    EXPECT_EQ(ReadSideBySide(), expected);
    EXPECT_EQ(filefaults::Failed(), 1);

    // Every read fails from there on: the load fails, and reads the
    // whole journal again once the disk reads again.
    filefaults::Clear();
    filefaults::Fail("read", "database/operation.table", -1, 12);
    bool loaded = true;
    ReadSideBySide(&loaded);
    EXPECT_FALSE(loaded);
    EXPECT_GT(filefaults::Failed(), 0);
    filefaults::Clear();
    EXPECT_EQ(ReadSideBySide(), expected);
}

} // namespace
