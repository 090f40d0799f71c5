/*
 * Checks which paths the program derives from its own folder, which of those calls create folders
 * on disk, and how a report's title and date become a file name. The folder tests each run under a
 * TempProgramDir, so what they create and delete stays below it. One test drops that override and
 * expects the running executable's folder instead.
 */
#include "common/Paths.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/init.h>

TEST(Paths, LayoutUnderTheProgramFolder)
{
    TempProgramDir dir;
    const wxString res = dir.Path() + "resources/";
    EXPECT_EQ(GetProgramDir(), dir.Path());
    EXPECT_EQ(GetResourceDir(), res);
    EXPECT_EQ(GetDatabaseDir(), res + "database/");
    EXPECT_EQ(GetBackupDir(), res + "backup/");
    EXPECT_EQ(GetBitmapDir(), res + "bitmaps/");
    EXPECT_EQ(GetLocaleDir(), res + "locale/");
    EXPECT_EQ(GetHelpFile(), res + "help/help.zip");
    EXPECT_EQ(GetConfigFile(), res + "config/config");
    EXPECT_EQ(MakeConfigFile(), res + "config/config");
}

TEST(Paths, DatabaseAndBackupFoldersAreMadeOnEveryCall)
{
    TempProgramDir dir;
    for (auto get : {&GetDatabaseDir, &GetBackupDir}) {
        wxString path = get();
        EXPECT_TRUE(wxFileName::DirExists(path));
        // Rmdir without flags removes only an empty folder, so this also shows that the call put
        // nothing inside.
        ASSERT_TRUE(wxFileName::Rmdir(path));
        EXPECT_EQ(get(), path);
        EXPECT_TRUE(wxFileName::DirExists(path)) << path;
    }
}

TEST(Paths, ReadOnlyFoldersAreNeverMade)
{
    TempProgramDir dir;
    // The results are ignored: only a folder left behind as a side effect would matter.
    GetBitmapDir();
    GetLocaleDir();
    GetHelpFile();
    EXPECT_FALSE(wxFileName::DirExists(dir.Path() + "resources/bitmaps"));
    EXPECT_FALSE(wxFileName::DirExists(dir.Path() + "resources/locale"));
    EXPECT_FALSE(wxFileName::DirExists(dir.Path() + "resources/help"));
}

// The cached config path does not bring back a deleted folder; the path made
// afresh does.
TEST(Paths, ConfigFolderMadeOnceByGetAndAlwaysByMake)
{
    TempProgramDir dir;
    const wxString folder = dir.Path() + "resources/config";
    GetConfigFile();
    EXPECT_TRUE(wxFileName::DirExists(folder));
    ASSERT_TRUE(wxFileName::Rmdir(folder));
    GetConfigFile();
    EXPECT_FALSE(wxFileName::DirExists(folder));
    MakeConfigFile();
    EXPECT_TRUE(wxFileName::DirExists(folder));
}

TEST(Paths, ExecutableFolderWithoutOverride)
{
    wxInitializer init;
    SetProgramDirForTesting(wxString());
    wxString dir = GetProgramDir();
    EXPECT_TRUE(dir.EndsWith("/"));
    // Finding this test's own binary proves the folder, so the check depends on the executable's
    // name.
    EXPECT_TRUE(wxFileName::FileExists(dir + "test_common_paths")) << dir;
}

// Each refused character turns into one underscore, an inner tab included, while blanks at the
// ends are dropped. An empty title or an invalid date is left out together with its joining space.
TEST(Paths, SaveFileNamesHoldNoCharacterAFileSystemRefuses)
{
    const wxDateTime day(31, wxDateTime::Mar, 2026);
    const struct
    {
        const char* Title;
        wxDateTime Date;
        const char* Extension;
        const char* Name;
    } cases[] = {
        {"Обороты по счетам", day, "html", "Обороты по счетам 2026-03-31.html"},
        {"Анализ: счёт \"A/B\"", day, "png", "Анализ_ счёт _A_B_ 2026-03-31.png"},
        {"  a\\b*c?d<e>f|g\tend  ", day, "html", "a_b_c_d_e_f_g_end 2026-03-31.html"},
        {"", day, "png", "2026-03-31.png"},
        {"Без даты", wxDateTime(), "html", "Без даты.html"},
    };
    // FromUTF8 keeps the Cyrillic literals independent of the current locale's encoding.
    for (const auto& c : cases)
        EXPECT_EQ(MakeSaveFileName(wxString::FromUTF8(c.Title), c.Date, c.Extension), wxString::FromUTF8(c.Name))
            << c.Title;
}
