#include "dbengine/BackupTestSupport.h"

#include "common/Version.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"

#include <wx/filename.h>

#include <set>

#include <unistd.h>

using namespace backuptest;

namespace
{
class Backup : public DatabaseTest
{
};

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}
} // namespace

// Every "*.table" file goes in under its bare name with its exact bytes,
// stamped with the time of the backup rather than the file's own time, and
// the comment names the program word, the version and the platform.
TEST_F(Backup, ArchiveHoldsEveryTableFileWithTheCommentAndBackupTime)
{
    WriteBytes(m_db + "notes.table", "not one of the seven");
    WriteBytes(m_db + "notes.txt", "not a table file");
    const wxDateTime old(1, wxDateTime::Jan, 2001, 12, 0, 0);
    for (const auto& [name, bytes] : FolderFiles(m_db))
        ASSERT_TRUE(wxFileName(m_db + name).SetTimes(&old, &old, nullptr));

    const wxString zipPath = m_dir.Path() + "out.zip";
    const wxDateTime before = wxDateTime::Now().Subtract(wxTimeSpan::Seconds(2));
    ASSERT_TRUE(BackupDatabase(zipPath));
    const wxDateTime after = wxDateTime::Now().Add(wxTimeSpan::Seconds(2));

    const std::vector<std::string> lines = ReadZipIndependently(zipPath, m_db);
    ASSERT_GE(lines.size(), 2u);
    const std::string comment = lines.front();
    EXPECT_EQ(comment, ("tamblin " + GetVersion() + " " + GetOSName().Lower()).utf8_string());
    EXPECT_EQ(comment, GetArchiveComment().utf8_string());
    EXPECT_EQ(wxString(comment).Lower(), wxString(comment));
    EXPECT_EQ(lines.back(), "OK");

    std::set<std::string> names;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> fields = Split(lines[i]);
        ASSERT_EQ(fields.size(), 4u) << lines[i];
        names.insert(fields[0]);
        EXPECT_EQ(fields[3], "same") << fields[0];
        wxDateTime stamp;
        ASSERT_TRUE(stamp.ParseISOCombined(fields[2], ' ')) << fields[2];
        EXPECT_TRUE(stamp.IsBetween(before, after)) << fields[0] << " " << fields[2];
    }
    EXPECT_EQ(names, (std::set<std::string>{"account.table", "bill.table", "budget.table",
                                            "event.table", "family.table", "money.table",
                                            "notes.table", "operation.table"}));
}

// The backup only reads: the database stays open with the same records, and
// the folders hold nothing but the archive afterwards.
TEST_F(Backup, ReplacesAnOldFileAndLeavesNothingElse)
{
    const wxString records = DumpRecords();
    const auto files = FolderFiles(m_db);
    const wxString zipPath = m_dir.Path() + "out.zip";
    WriteBytes(zipPath, "an older file of that name");

    ASSERT_TRUE(BackupDatabase(zipPath));

    EXPECT_EQ(ReadZipIndependently(zipPath, m_db).back(), "OK");
    EXPECT_EQ(DumpRecords(), records);
    EXPECT_EQ(FolderFiles(m_db), files);
    std::set<wxString> rest;
    for (const auto& [name, bytes] : FolderFiles(m_dir.Path()))
        rest.insert(name);
    EXPECT_EQ(rest, std::set<wxString>{"out.zip"});
}

// A backup aimed at a table file of the database folder would destroy that
// table; it is refused whatever the spelling of the path.
TEST_F(Backup, RefusesATableFileOfTheDatabaseAsTarget)
{
    const auto files = FolderFiles(m_db);
    const wxString database = wxFileName::DirName(m_db).GetPath();
    const wxString viaParent = m_dir.Path() + "resources/../resources/database/";
    for (const wxString& target :
         {m_db + "account.table", m_db + "operation.table", m_db + "new.table",
          viaParent + "money.table", database + "/./budget.table"}) {
        EXPECT_FALSE(BackupDatabase(target)) << target;
        EXPECT_EQ(FolderFiles(m_db), files) << target;
    }
    // The same folder under another name is still fine for an archive.
    EXPECT_TRUE(BackupDatabase(m_db + "copy.zip"));
}

// A backup that cannot be completed reports false and leaves whatever the
// target held before, and no partial or temporary file.
TEST_F(Backup, FailureLeavesThePreviousArchiveAlone)
{
    const wxString zipPath = m_dir.Path() + "out.zip";
    WriteBytes(zipPath, "yesterday's archive");
    // A table file that cannot be read: a link to nothing.
    ASSERT_EQ(symlink("/nonexistent/nothing", (m_db + "broken.table").utf8_string().c_str()), 0);

    EXPECT_FALSE(BackupDatabase(zipPath));
    EXPECT_EQ(ReadFileBytes(zipPath), "yesterday's archive");
    EXPECT_EQ(FolderFiles(m_dir.Path()).size(), 1u);

    // A folder that does not exist.
    EXPECT_FALSE(BackupDatabase(m_dir.Path() + "missing/out.zip"));
    EXPECT_FALSE(wxFileName::DirExists(m_dir.Path() + "missing"));
}
