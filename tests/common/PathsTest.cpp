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
        ASSERT_TRUE(wxFileName::Rmdir(path));
        EXPECT_EQ(get(), path);
        EXPECT_TRUE(wxFileName::DirExists(path)) << path;
    }
}

TEST(Paths, ReadOnlyFoldersAreNeverMade)
{
    TempProgramDir dir;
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
    EXPECT_TRUE(wxFileName::FileExists(dir + "test_common_paths")) << dir;
}
