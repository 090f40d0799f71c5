// Makes a program folder holding the picture tools' sample household, for a
// picture of the real program with data in it (scripts/screenshot.sh with
// SAMPLE=1, which calls this).
//
//   sample_folder FOLDER
//
// The tables go into FOLDER/resources/database, where the program beside
// FOLDER's executable finds them. An existing database there is replaced.
#include <wx/filename.h>
#include <wx/init.h>

#include <clocale>
#include <cstdio>

#include "common/Paths.h"
#include "dbengine/Database.h"
#include "support/SampleHousehold.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample_folder FOLDER\n");
        return 2;
    }
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::fprintf(stderr, "cannot start the toolkit\n");
        return 1;
    }
    std::setlocale(LC_CTYPE, "C.UTF-8");
    wxFileName folder = wxFileName::DirName(wxString::FromUTF8(argv[1]));
    folder.MakeAbsolute();
    if (!folder.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    SetProgramDirForTesting(folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
    wxFileName::Rmdir(GetDatabaseDir(), wxPATH_RMDIR_RECURSIVE);
    if (!OpenDatabase()) {
        std::fprintf(stderr, "cannot make the database in %s\n", (const char*)GetDatabaseDir().utf8_str());
        return 1;
    }
    SeedSampleHousehold();
    CloseDatabase();
    std::printf("%s\n", (const char*)GetDatabaseDir().utf8_str());
    return 0;
}
