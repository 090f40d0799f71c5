// Times the backup of a large database against the zip tool's "zip -6" of
// the same table files, side by side, and the first start of a day (the
// database opened, then the daily archive written) against a start without
// the archive (the open alone), twice: with no earlier archive (the first
// start ever, or after a week away: every block compressed), and as on an
// ordinary day, with yesterday's archive in the backup folder and a day's
// changes made through the access layer since (operations added, updated
// and deleted at random places), so that the unchanged blocks come from
// yesterday's archive.
//
//   bench_backup [--operations N] [--runs R] [--limit X]
//
// Builds a database of N operations (100000 by default, about 260 MB of
// table files) in a folder of its own, then runs each measurement R times
// and compares the best times. Exits with 1 when an archive is broken, and
// when --limit is given and the backup took more than X times as long as
// zip. The first-start figures leave out what every start does besides the
// open (the window), so they are stricter than the ratio of two real starts.
#include "common/Paths.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/TDSTable.h"
#include "dbengine/TDSFile.h"
#include "dbengine/ZipWriter.h"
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
#include <random>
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

// A day of a household's bookkeeping through the access layer: operations
// added, a few updated and a few deleted, at random places of the journal.
bool MakeADaysChanges(int added, int updated, int deleted)
{
    if (!OpenDatabase())
        return false;
    std::mt19937 random(2026);
    const auto anyOperation = [&random] { return GetOperation(int(random() % unsigned(GetOperationCount()))); };
    bool ok = GetOperationCount() > 0;
    for (int i = 0; ok && i < added; ++i) {
        TOperation operation = *anyOperation();
        operation.DATE = wxDateTime::Today();
        operation.COMMENTS = wxString::Format("bought today %d", i);
        ok = AddOperation(operation) != nullptr;
    }
    for (int i = 0; ok && i < updated; ++i) {
        TOperation* operation = anyOperation();
        operation->SRCSUM += 100;
        operation->DSTSUM += 100;
        ok = UpdateOperation(operation);
    }
    for (int i = 0; ok && i < deleted; ++i)
        ok = DeleteOperation(anyOperation());
    CloseDatabase();
    return ok;
}

// How many of the archive's blocks the writer takes from the earlier
// archive, as BackupDatabase writes it (an archive made for the count).
ziparchive::WriteStats CountReuse(const std::vector<std::string>& files, const wxString& earlier,
                                  const wxString& target)
{
    std::vector<ziparchive::SourceFile> sources;
    for (const std::string& file : files) {
        const wxString path = wxString::FromUTF8(file);
        sources.push_back({path.AfterLast('/'), path});
    }
    ziparchive::WriteSettings settings;
    settings.reuseFrom = earlier;
    ziparchive::WriteStats stats;
    dsfile::ReplacementFile out;
    if (!out.Create(target) || !ziparchive::WriteZipArchive(out, sources, "count", settings, &stats))
        stats = ziparchive::WriteStats();
    return stats;
}

// Times open + archive R times; the best of each.
bool TimeFirstStart(int runs, const wxString& archive, const wxString& earlier, long& bestOpen,
                    long& bestArchive)
{
    bestOpen = bestArchive = -1;
    for (int run = 0; run < runs; ++run) {
        // As at a start: the database is opened, then the archive made
        // while it stays open.
        wxStopWatch watch;
        if (!OpenDatabase())
            return false;
        const long openMs = watch.Time();
        watch.Start();
        const bool written = BackupDatabase(archive, earlier);
        const long archiveMs = watch.Time();
        CloseDatabase();
        if (!written)
            return false;
        bestOpen = bestOpen < 0 ? openMs : std::min(bestOpen, openMs);
        bestArchive = bestArchive < 0 ? archiveMs : std::min(bestArchive, archiveMs);
    }
    return true;
}

void ReportFirstStart(const char* what, long openMs, long archiveMs)
{
    const double ratio = double(openMs + archiveMs) / double(std::max(openMs, 1L));
    std::printf("first start of a day, %s: open %ld ms + archive %ld ms = %.2fx the open alone "
                "(goal <= 1.50x) %s\n",
                what, openMs, archiveMs, ratio, ratio <= 1.5 ? "ok" : "OVER");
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
        // The worst case: no earlier archive, every block compressed.
        if (!TimeFirstStart(options.runs, ours, wxString(), bestOpen, bestOurs))
            result = 1;
        for (int run = 0; run < options.runs && result == 0; ++run) {
            if (wxFileExists(wxString::FromUTF8(theirs)))
                wxRemoveFile(wxString::FromUTF8(theirs));
            wxStopWatch watch;
            if (RunZip(theirs, files) != 0)
                result = 2;
            const long zipMs = watch.Time();
            bestZip = bestZip < 0 ? zipMs : std::min(bestZip, zipMs);
        }
        if (result == 0 && !ArchiveIsWhole(ours, files.size())) {
            std::fprintf(stderr, "the backup archive does not read back\n");
            result = 1;
        }

        // An ordinary day: yesterday's archive, then a day's changes.
        const wxString yesterday = folder + "/yesterday.zip";
        const wxString today = folder + "/today.zip";
        long dayOpen = -1, dayArchive = -1;
        ziparchive::WriteStats reuse;
        if (result == 0 && (!BackupDatabase(yesterday) || !MakeADaysChanges(30, 10, 5))) {
            std::fprintf(stderr, "cannot make yesterday's archive or today's changes\n");
            result = 2;
        }
        if (result == 0 && !TimeFirstStart(options.runs, today, yesterday, dayOpen, dayArchive))
            result = 1;
        if (result == 0 && !ArchiveIsWhole(today, files.size())) {
            std::fprintf(stderr, "the archive made with yesterday's blocks does not read back\n");
            result = 1;
        }
        if (result == 0)
            reuse = CountReuse(files, yesterday, folder + "/count.zip");

        if (result == 0) {
            const double ratio = double(bestOurs) / double(std::max(bestZip, 1L));
            std::printf("operations %ld, table files %s bytes\n", options.operations,
                        TableBytes(files).ToString().utf8_string().c_str());
            std::printf("backup %ld ms (%s), zip -6 %ld ms (%s), ratio %.2f\n",
                        bestOurs, wxFileName::GetHumanReadableSize(wxFileName::GetSize(ours)).utf8_string().c_str(),
                        bestZip,
                        wxFileName::GetHumanReadableSize(wxFileName::GetSize(wxString::FromUTF8(theirs))).utf8_string().c_str(),
                        ratio);
            ReportFirstStart("no earlier archive", bestOpen, bestOurs);
            std::printf("a day's changes (30 added, 10 updated, 5 deleted): %zu of %zu blocks "
                        "taken from yesterday's archive\n",
                        reuse.reused, reuse.blocks);
            ReportFirstStart("yesterday's archive present", dayOpen, dayArchive);
            if (options.limit > 0 && ratio > options.limit) {
                std::printf("slower than %.2f times zip\n", options.limit);
                result = 1;
            }
        }
    }
    return result;
}
