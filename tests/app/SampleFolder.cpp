// Makes a program folder holding the picture tools' sample household, for a
// picture of the real program with data in it (scripts/screenshot.sh with
// SAMPLE=1, which calls this) and for the starts of the real program that
// scripts/check-start-places.sh looks at.
//
//   sample_folder FOLDER [--password TEXT] [--due]
//
// The tables go into FOLDER/resources/database, where the program beside
// FOLDER's executable finds them. An existing database there is replaced.
// --password gives the user a password, so that the start asks for it;
// --due adds a monthly rent due today, which the start offers.
#include <wx/filename.h>
#include <wx/init.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "common/MD5.h"
#include "common/Paths.h"
#include "dbengine/Database.h"
#include "support/SampleHousehold.h"

int main(int argc, char** argv)
{
    const char* password = nullptr;
    bool due = false;
    bool known = argc >= 2;
    for (int i = 2; i < argc && known; ++i) {
        if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc)
            password = argv[++i];
        else if (std::strcmp(argv[i], "--due") == 0)
            due = true;
        else
            known = false;
    }
    if (!known) {
        std::fprintf(stderr, "usage: sample_folder FOLDER [--password TEXT] [--due]\n");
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
    const SampleHousehold household = SeedSampleHousehold();
    if (due && !PlanSampleRent(household)) {
        std::fprintf(stderr, "cannot add the due event\n");
        return 1;
    }
    if (password) {
        TUser* user = GetUser(0);
        if (!user) {
            std::fprintf(stderr, "the database has no user\n");
            return 1;
        }
        user->PASSWD = GetMD5Hex(wxString::FromUTF8(password));
        if (!UpdateUser(user)) {
            std::fprintf(stderr, "cannot store the password\n");
            return 1;
        }
    }
    CloseDatabase();
    std::printf("%s\n", (const char*)GetDatabaseDir().utf8_str());
    return 0;
}
