// Makes the benchmarks' generated database in a program folder of one's
// choice, for a benchmark that runs the program itself.
//
//   bench_makedb FOLDER [operations] [accounts] [articles]
//
// The tables go into FOLDER/resources/database, as the program beside
// FOLDER's executable finds them (by default 100,000 operations over 50
// accounts and 200 articles, as the other benchmarks make). A database made
// whole before is left as it is, so that a script can call this before every
// run and pay for the database once; one that was cut short is made again.
#include <wx/app.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "BenchDatabase.h"
#include "common/Paths.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_makedb FOLDER [operations] [accounts] [articles]\n");
        return 2;
    }
    const int operations = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int accounts = argc > 3 ? std::atoi(argv[3]) : 50;
    const int articles = argc > 4 ? std::atoi(argv[4]) : 200;
    if (operations < 1 || accounts < 2 || articles < 10) {
        std::fprintf(stderr, "usage: bench_makedb FOLDER [operations>=1] [accounts>=2] [articles>=10]\n");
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
    // Written last, so that its presence says the database is whole.
    const wxString made = GetResourceDir() + "bench-database-made";
    if (wxFileExists(made)) {
        std::printf("database: kept in %s\n", (const char*)GetDatabaseDir().utf8_str());
        return 0;
    }
    wxFileName::Rmdir(GetDatabaseDir(), wxPATH_RMDIR_RECURSIVE);
    if (!MakeBenchDatabase(operations, accounts, articles))
        return 1;
    wxFile mark;
    if (!mark.Create(made, true) ||
        !mark.Write(wxString::Format("%d operations, %d accounts, %d articles\n", operations, accounts, articles))) {
        std::fprintf(stderr, "cannot write %s\n", (const char*)made.utf8_str());
        return 1;
    }
    std::printf("database: %d operations, %d accounts, %d articles in %s\n", operations, accounts, articles,
                (const char*)GetDatabaseDir().utf8_str());
    return 0;
}
