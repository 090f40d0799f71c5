// Times the backup of a large database against the zip tool's "zip -6" of
// the same table files, side by side, and the first start of a day (the
// database opened, then the daily archive written) against a start without
// the archive (the open alone).
//
//   bench_backup [--operations N] [--runs R] [--limit X]
//
// Builds a database of N operations (100000 by default, about 260 MB of
// table files) in a folder of its own, then runs each of the two R times and
// compares the best times. Exits with 1 when an archive is broken, and when
// --limit is given and the backup took more than X times as long as zip.
// The first-start figure leaves out what every start does besides the open
// (the window), so it is stricter than the ratio of two real starts.
#include "common/Paths.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/TDSTable.h"
#include "BenchDatabase.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
struct Options
{
    long operations = 100000;
    int runs = 3;
    double limit = 0;  // 0: report only
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (arg == "--operations")
            options.operations = std::atol(value);
        else if (arg == "--runs")
            options.runs = std::atoi(value);
        else if (arg == "--limit")
            options.limit = std::atof(value);
        else
            return false;
    }
    return options.operations > 0 && options.runs > 0;
}

// Appends the operations straight through the table engine: one open file
// instead of one open per record, with the fields a journal fills.
bool FillJournal(long count)
{
    TDSTable table;
    if (!table.OpenFile(GetDatabaseDir() + "operation.table"))
        return false;
    const OperationFields f(table);
    const wxDateTime start(1, wxDateTime::Jan, 2015);
    std::srand(1);
    for (long i = 0; i < count; ++i) {
        const int32_t amount = 100 + std::rand() % 500000;
        if (!table.Append() || !table.SetInteger(f.uid, static_cast<int32_t>(i))
            || !table.SetInteger(f.type, i % 5 == 0 ? 1 : -1)
            || !table.SetDateTime(f.date, start + wxTimeSpan::Hours(i % 80000))
            || !table.SetInteger(f.source, 1 + std::rand() % 12)
            || !table.SetInteger(f.dest, 1 + std::rand() % 40)
            || !table.SetMoney(f.srcsum, amount) || !table.SetMoney(f.dstsum, amount)
            || !table.SetString(f.comments, wxString::Format("receipt %d", std::rand() % 10000))
            || !table.Post())
            return false;
    }
    return table.Close();
}

std::vector<std::string> TableFiles()
{
    std::vector<std::string> files;
    wxDir dir(GetDatabaseDir());
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.table", wxDIR_FILES); more; more = dir.GetNext(&name))
        files.push_back((GetDatabaseDir() + name).utf8_string());
    return files;
}

// Runs "zip -6 -q -j archive files..." and returns its exit code.
int RunZip(const std::string& archive, const std::vector<std::string>& files)
{
    std::vector<std::string> args = {"zip", "-6", "-q", "-j", archive};
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "zip", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// True when every entry of the archive reads back whole and its check passes.
bool ArchiveIsWhole(const wxString& path, size_t expectedEntries)
{
    wxFileInputStream file(path);
    wxZipInputStream zip(file);
    std::vector<char> buffer(1 << 20);
    size_t entries = 0;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        while (zip.Read(buffer.data(), buffer.size()).LastRead() > 0) {
        }
        if (zip.GetLastError() != wxSTREAM_EOF)
            return false;
        ++entries;
    }
    return entries == expectedEntries;
}

wxLongLong TableBytes(const std::vector<std::string>& files)
{
    wxLongLong total = 0;
    for (const std::string& file : files)
        total += wxFileName::GetSize(wxString::FromUTF8(file)).GetValue();
    return total;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_backup [--operations N] [--runs R] [--limit X]\n");
        return 2;
    }
    wxInitializer init;
    BenchFolder bench;
    const wxString folder = bench.Path();

    int result = 0;
    if (!OpenDatabase()) {
        std::fprintf(stderr, "cannot create the database\n");
        result = 2;
    }
    CloseDatabase();
    if (result == 0 && !FillJournal(options.operations)) {
        std::fprintf(stderr, "cannot fill the journal\n");
        result = 2;
    }
    if (result == 0) {
        const std::vector<std::string> files = TableFiles();
        const wxString ours = folder + "/ours.zip";
        const std::string theirs = (folder + "/zip.zip").utf8_string();
        long bestOurs = -1, bestZip = -1, bestOpen = -1;
        for (int run = 0; run < options.runs && result == 0; ++run) {
            // As at a start: the database is opened, then the archive made
            // while it stays open.
            wxStopWatch watch;
            if (!OpenDatabase())
                result = 2;
            const long openMs = watch.Time();
            watch.Start();
            if (!BackupDatabase(ours))
                result = 1;
            const long oursMs = watch.Time();
            CloseDatabase();
            bestOpen = bestOpen < 0 ? openMs : std::min(bestOpen, openMs);
            if (wxFileExists(wxString::FromUTF8(theirs)))
                wxRemoveFile(wxString::FromUTF8(theirs));
            watch.Start();
            if (RunZip(theirs, files) != 0)
                result = 2;
            const long zipMs = watch.Time();
            bestOurs = bestOurs < 0 ? oursMs : std::min(bestOurs, oursMs);
            bestZip = bestZip < 0 ? zipMs : std::min(bestZip, zipMs);
        }
        if (result == 0 && !ArchiveIsWhole(ours, files.size())) {
            std::fprintf(stderr, "the backup archive does not read back\n");
            result = 1;
        }
        if (result == 0) {
            const double ratio = double(bestOurs) / double(std::max(bestZip, 1L));
            std::printf("operations %ld, table files %s bytes\n", options.operations,
                        TableBytes(files).ToString().utf8_string().c_str());
            std::printf("backup %ld ms (%s), zip -6 %ld ms (%s), ratio %.2f\n",
                        bestOurs, wxFileName::GetHumanReadableSize(wxFileName::GetSize(ours)).utf8_string().c_str(),
                        bestZip,
                        wxFileName::GetHumanReadableSize(wxFileName::GetSize(wxString::FromUTF8(theirs))).utf8_string().c_str(),
                        ratio);
            const double firstStart = double(bestOpen + bestOurs) / double(std::max(bestOpen, 1L));
            std::printf("first start of a day: open %ld ms + archive %ld ms = %.2fx the open alone "
                        "(goal <= 1.50x) %s\n",
                        bestOpen, bestOurs, firstStart, firstStart <= 1.5 ? "ok" : "OVER");
            if (options.limit > 0 && ratio > options.limit) {
                std::printf("slower than %.2f times zip\n", options.limit);
                result = 1;
            }
        }
    }
    return result;
}
