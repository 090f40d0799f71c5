#include "app/AutoBackup.h"
#include "app/SafetyArchive.h"

#include "common/Paths.h"
#include "common/TempDir.h"
#include "common/Translate.h"
#include "dbengine/Backup.h"

#include "support/ArchiveEntries.h"
#include "support/FileContents.h"
#include "support/WxBaseEnvironment.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
void Write(const wxString& path, const std::string& bytes)
{
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::set<wxString> Files(const wxString& folder)
{
    std::set<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.insert(name);
    return names;
}

wxString TodaysArchiveName()
{
    return wxDateTime::Today().Format("%Y-%m-%d") + ".zip";
}

class DailyBackup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Write(GetDatabaseDir() + "account.table", "accounts");
        Write(GetDatabaseDir() + "operation.table", std::string(5000, 'o'));
    }
    TempProgramDir m_dir;
};
} // namespace

TEST(DailyBackupName, OnlyDatedZipNamesCount)
{
    for (const char* name : {"2026-12-17.zip", "1999-01-01.zip", "0000-00-00.zip"})
        EXPECT_TRUE(IsDailyBackupName(name)) << name;
    for (const char* name : {"photos.zip", "2026-12-17.ZIP", "2026-1-17.zip", "2026-12-170.zip",
                             "x2026-12-17.zip", "2026_12_17.zip", "2026-12-17.zip.tmp", ""})
        EXPECT_FALSE(IsDailyBackupName(name)) << name;
}

// Nine dated archives and a new day: today's is written, the three oldest
// go, and the user's own archives and files stay.
TEST_F(DailyBackup, WritesTodaysArchiveAndKeepsSevenDated)
{
    const wxString folder = GetBackupDir();
    for (int day = 1; day <= 9; ++day)
        Write(folder + wxString::Format("2020-01-%02d.zip", day), "old");
    for (const char* mine : {"photos.zip", "2020-1-1.zip", "Archive.zip", "notes.txt"})
        Write(folder + mine, "the user's");

    AutoBackup();

    const wxString today = TodaysArchiveName();
    EXPECT_EQ(Files(folder),
              (std::set<wxString>{"2020-01-04.zip", "2020-01-05.zip", "2020-01-06.zip",
                                  "2020-01-07.zip", "2020-01-08.zip", "2020-01-09.zip", today,
                                  "photos.zip", "2020-1-1.zip", "Archive.zip", "notes.txt"}));
    wxFileInputStream file(folder + today);
    wxZipInputStream zip(file);
    EXPECT_EQ(zip.GetComment(), GetArchiveComment());
    std::set<wxString> entries;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
        entries.insert(entry->GetName());
    EXPECT_EQ(entries, (std::set<wxString>{"account.table", "operation.table"}));
}

// Today's archive borrows from the newest daily archive older than it: not
// from a later one (a clock set back), nor from a user's own archive.
TEST_F(DailyBackup, TheNewestEarlierDailyArchiveLendsItsBlocks)
{
    const wxString folder = GetBackupDir();
    for (const char* name : {"2020-01-01.zip", "2020-01-03.zip", "2020-01-02.zip", "2999-01-01.zip",
                             "photos.zip", "2020-02-30.zip.tmp"})
        Write(folder + name, "an archive");
    EXPECT_EQ(NewestDailyBackupBefore(folder, "2026-12-17.zip"), folder + "2020-01-03.zip");
    EXPECT_EQ(NewestDailyBackupBefore(folder, "2020-01-03.zip"), folder + "2020-01-02.zip");
    EXPECT_EQ(NewestDailyBackupBefore(folder, "2020-01-01.zip"), wxString());
    EXPECT_EQ(NewestDailyBackupBefore(m_dir.Path() + "nowhere/", "2026-12-17.zip"), wxString());
}

// A second start on the same day keeps the archive of the first one, but
// prunes all the same.
TEST_F(DailyBackup, SecondStartOfTheDayOnlyPrunes)
{
    const wxString folder = GetBackupDir();
    Write(folder + TodaysArchiveName(), "written at the first start");
    for (int day = 1; day <= 8; ++day)
        Write(folder + wxString::Format("2021-03-%02d.zip", day), "old");

    AutoBackup();

    EXPECT_EQ(ReadFileBytes(folder + TodaysArchiveName()), "written at the first start");
    EXPECT_EQ(Files(folder).size(), kDailyBackupsKept);
    EXPECT_EQ(Files(folder).count("2021-03-02.zip"), 0u);
    EXPECT_EQ(Files(folder).count("2021-03-03.zip"), 1u);
}

// When the backup folder cannot be made, nothing is written and nothing
// fails.
TEST_F(DailyBackup, NoFolderNoArchive)
{
    const wxString resources = m_dir.Path() + "resources/";
    Write(resources + "backup", "a file where the folder should be");
    AutoBackup();
    EXPECT_EQ(ReadFileBytes(resources + "backup"), "a file where the folder should be");
    EXPECT_EQ(Files(resources), std::set<wxString>{"backup"});
}

namespace
{
// A home folder of its own whose XDG documents folder is "Docs".
class OlderFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const wxString home = m_dir.Path() + "home";
        ASSERT_TRUE(wxFileName::Mkdir(home + "/.config", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        Write(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        setenv("HOME", home.utf8_string().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        m_old = home + "/Docs/" + U8("Ольмирта") + "/database/";
        ASSERT_TRUE(wxFileName::Mkdir(m_old, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        m_db = GetDatabaseDir();
    }
    TempProgramDir m_dir;
    wxString m_old;
    wxString m_db;
};
} // namespace

TEST_F(OlderFolder, IsInTheDocumentsFolder)
{
    EXPECT_EQ(GetOldDatabaseDir(), m_old);
}

// The older version's tables are copied, except a budget, which it did not
// have; what the older folder lacks is not made up.
TEST_F(OlderFolder, CopiesTheTablesOfTheOlderVersion)
{
    Write(m_old + "operation.table", "old operations");
    Write(m_old + "money.table", "old currencies");
    Write(m_old + "budget.table", "not from the older version");
    Write(m_old + "other.table", "not ours");

    EXPECT_TRUE(MigrateOldDatabase());
    EXPECT_EQ(Files(m_db), (std::set<wxString>{"operation.table", "money.table"}));
    EXPECT_EQ(ReadFileBytes(m_db + "operation.table"), "old operations");
    EXPECT_EQ(ReadFileBytes(m_db + "money.table"), "old currencies");
}

TEST_F(OlderFolder, NothingWhenTheDatabaseHasAccounts)
{
    Write(m_db + "account.table", "current accounts");
    Write(m_old + "account.table", "old accounts");
    Write(m_old + "operation.table", "old operations");

    EXPECT_FALSE(MigrateOldDatabase());
    EXPECT_EQ(Files(m_db), std::set<wxString>{"account.table"});
    EXPECT_EQ(ReadFileBytes(m_db + "account.table"), "current accounts");
}

// The names of the archives saved before a restore or clearing: what they
// say, and that no daily archive, and no other name, passes for one.
TEST(SafetyArchiveName, SaysTheReasonAndTheTime)
{
    const wxDateTime when(5, wxDateTime::Mar, 2026, 14, 30, 12);
    EXPECT_EQ(SafetyArchiveName(SafetyReason::Restore, when), "before-restore-2026-03-05-143012.zip");
    EXPECT_EQ(SafetyArchiveName(SafetyReason::Clear, when, 2), "before-clear-2026-03-05-143012-2.zip");

    const struct
    {
        const char* name;
        SafetyReason reason;
        unsigned serial;
    } good[] = {
        {"before-restore-2026-03-05-143012.zip", SafetyReason::Restore, 0},
        {"before-clear-2026-03-05-143012.zip", SafetyReason::Clear, 0},
        {"before-restore-2026-03-05-143012-2.zip", SafetyReason::Restore, 2},
        {"before-clear-2026-03-05-143012-999.zip", SafetyReason::Clear, 999},
    };
    for (const auto& c : good) {
        SafetyArchiveInfo info;
        ASSERT_TRUE(ParseSafetyArchiveName(c.name, &info)) << c.name;
        EXPECT_EQ(info.reason, c.reason) << c.name;
        EXPECT_EQ(info.serial, c.serial) << c.name;
        EXPECT_EQ(info.written, when) << c.name;
        EXPECT_FALSE(IsDailyBackupName(c.name)) << c.name;
    }
    for (const char* name : {"2026-03-05.zip", "before-restore-2026-02-30-143012.zip",
                             "before-restore-2026-03-05-246012.zip", "before-restore-2026-03-05-143012-1.zip",
                             "before-restore-2026-03-05-143012-02.zip", "before-restore-2026-03-05-143012-.zip",
                             "before-restore-2026-03-05-143012.zip.tmp", "Before-restore-2026-03-05-143012.zip",
                             "before-restore-2026-03-05-1430.zip", "before-reset-2026-03-05-143012.zip",
                             "before-restore-2026-03-05-143012-1000.zip", ""})
        EXPECT_FALSE(ParseSafetyArchiveName(name)) << name;

    SafetyArchiveInfo info;
    info.written = when;
    EXPECT_EQ(SafetyArchiveLabel(info), U8("2026-03-05 14:30 перед восстановлением"));
    info.reason = SafetyReason::Clear;
    EXPECT_EQ(SafetyArchiveLabel(info), U8("2026-03-05 14:30 перед очисткой"));
}

// The archive holds the table files as they are; two of one second get
// names of their own, the later one listed later; an empty database folder
// needs none.
TEST_F(DailyBackup, SafetyArchiveHoldsTheCurrentTables)
{
    const wxString folder = GetBackupDir();
    wxString first, second;
    ASSERT_TRUE(WriteSafetyArchive(SafetyReason::Restore, &first));
    ASSERT_TRUE(WriteSafetyArchive(SafetyReason::Restore, &second));
    EXPECT_NE(first, second);
    SafetyArchiveInfo info;
    ASSERT_TRUE(ParseSafetyArchiveName(wxFileName(first).GetFullName(), &info)) << first;
    EXPECT_EQ(info.reason, SafetyReason::Restore);
    EXPECT_LE((wxDateTime::Now() - info.written).GetSeconds().ToLong(), 5);
    EXPECT_EQ(wxFileName(first).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR), folder);

    // A name freed by the pruning is not taken again within its second: the
    // newest archive must stay the last one listed, or the next pruning
    // would take it first.
    wxString third;
    ASSERT_TRUE(wxRemoveFile(first));
    ASSERT_TRUE(WriteSafetyArchive(SafetyReason::Clear, &third));
    EXPECT_NE(third, first);
    EXPECT_EQ(ListSafetyArchives(folder).back(), third);
    ASSERT_TRUE(wxRemoveFile(third));

    wxFileInputStream file(second);
    wxZipInputStream zip(file);
    EXPECT_EQ(zip.GetComment(), GetArchiveComment());
    EXPECT_EQ(ArchiveEntries(second), (std::map<wxString, std::string>{{"account.table", "accounts"},
                                                        {"operation.table", std::string(5000, 'o')}}));

    wxRemoveFile(GetDatabaseDir() + "account.table");
    wxRemoveFile(GetDatabaseDir() + "operation.table");
    const std::set<wxString> before = Files(folder);
    wxString none = "unchanged";
    EXPECT_TRUE(WriteSafetyArchive(SafetyReason::Clear, &none));
    EXPECT_EQ(none, wxString());
    EXPECT_EQ(Files(folder), before);
}

// The last three stay, by their time whatever their reason; the daily
// archives neither count them nor delete them, nor take blocks from them,
// and their own pruning leaves the daily archives and the user's files.
TEST_F(DailyBackup, SafetyArchivesAndDailyArchivesKeepApart)
{
    const wxString folder = GetBackupDir();
    for (int day = 1; day <= 9; ++day)
        Write(folder + wxString::Format("2020-01-%02d.zip", day), "daily");
    Write(folder + "photos.zip", "the user's");
    const char* const safety[] = {"before-restore-2020-01-08-120000.zip", "before-clear-2020-01-09-080000.zip",
                                  "before-restore-2020-01-09-080000-2.zip", "before-clear-2020-01-10-070000.zip",
                                  "before-restore-2099-01-01-000000.zip"};
    for (const char* name : safety)
        Write(folder + name, "safety");

    EXPECT_EQ(NewestDailyBackupBefore(folder, "2100-01-01.zip"), folder + "2020-01-09.zip");
    AutoBackup();
    const std::set<wxString> afterDaily = Files(folder);
    for (const char* name : safety)
        EXPECT_EQ(afterDaily.count(name), 1u) << name;
    EXPECT_EQ(afterDaily.count("photos.zip"), 1u);
    EXPECT_EQ(afterDaily.count("2020-01-04.zip"), 1u) << "seven daily archives: today's and six";
    EXPECT_EQ(afterDaily.count("2020-01-03.zip"), 0u);

    PruneSafetyArchives(folder);
    std::set<wxString> expected = afterDaily;
    for (const char* gone : {"before-restore-2020-01-08-120000.zip", "before-clear-2020-01-09-080000.zip"})
        expected.erase(gone);
    EXPECT_EQ(Files(folder), expected);
    EXPECT_EQ(ListSafetyArchives(folder),
              (std::vector<wxString>{folder + "before-restore-2020-01-09-080000-2.zip",
                                     folder + "before-clear-2020-01-10-070000.zip",
                                     folder + "before-restore-2099-01-01-000000.zip"}));
}
