// Times the backup of a large database against the zip tool's "zip -6" of
// the same table files, side by side, and the program's start on the first
// start of a day against an ordinary start: the time until the main window
// shows (its journal page drawn), and the processor time to then and to the
// end of the daily archive, which is written on threads of its own once the
// window is drawn. Twice: with no earlier archive (the first start ever, or
// after a week away: every block compressed), and as on an ordinary day,
// with yesterday's archive in the backup folder and a day's changes made
// through the access layer since (operations added, updated and deleted at
// random places), so that the unchanged blocks come from yesterday's
// archive.
//
//   bench_backup [--operations N] [--runs R] [--limit X] [--folder DIR]
//
// Needs a display (run it under xvfb-run). Builds a database of N
// operations (100000 by default, about 260 MB of table files) in a folder
// of its own, or in DIR, where a database made by an earlier run is used
// again (DIR is left in place). Runs each measurement R times (5), the
// three kinds of start taking turns, and judges the median. Exits with 1
// when an archive is broken, and when --limit is given and the backup took
// more than X times as long as zip.
#include "app/appFrame.h"
#include "app/appMain.h"
#include "app/AutoBackup.h"
#include "BenchDatabase.h"
#include "common/Paths.h"
#include "dbengine/archive/TableSnapshot.h"
#include "dbengine/archive/ZipWriter.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/format/TDSFile.h"
#include "dbengine/format/TDSTable.h"

#include <wx/app.h>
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

#include <chrono>
#include <clocale>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
struct Options
{
    long operations = 100000;
    int runs = 5;
    double limit = 0;  // 0: report only
    wxString folder;   // empty: a temporary one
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
        else if (arg == "--folder")
            options.folder = wxString::FromUTF8(value);
        else
            return false;
    }
    return options.operations > 0 && options.runs > 0;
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

// Processor time of the whole process (every thread) so far, in ms.
double ProcessCpuMs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The figures of one kind of start over the runs.
struct StartFigures
{
    RunTimes window;       // to the main window shown and drawn
    RunTimes windowCpu;    // processor time to then
    RunTimes archiveCpu;   // processor time to the end of the daily archive
    RunTimes archiveDone;  // time from the start to the archive in place
    size_t reused = 0, blocks = 0;  // of the last run's archive
};

// One start as the program makes it, from the open of the database to its
// main window shown with the journal page drawn; the daily archive (when
// today's is missing), started by the window's first paint, is then waited
// for.
// False when the database does not open or the archive is not written.
bool TimeStart(bool expectArchive, StartFigures& figures)
{
    const double cpu0 = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    PrepareDailyBackup();
    if (!OpenDatabase())
        return false;
    TakeDamagedTables();
    SnapshotDailyBackup();
    const bool pending = !PendingDailyBackup().empty();
    auto* frame = new appFrame(nullptr, wxID_ANY);
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    frame->Raise();
    StartDailyBackupOnceDrawn(frame);
    frame->ShowDueEvents();
    for (int i = 0; i < 200 && !frame->IsShownOnScreen(); ++i)
        wxTheApp->Yield(true);
    frame->Update();
    wxTheApp->Yield(true);
    figures.window.ms.push_back(MsSince(start));
    figures.windowCpu.ms.push_back(ProcessCpuMs() - cpu0);

    StopRecordingBlockChecksums();
    ziparchive::WriteStats stats;
    const bool written = FinishSnapshotBackup(&stats);
    FinishDailyBackup();
    figures.archiveDone.ms.push_back(MsSince(start));
    figures.archiveCpu.ms.push_back(ProcessCpuMs() - cpu0);
    figures.reused = stats.reused;
    figures.blocks = stats.blocks;
    frame->Destroy();
    while (wxTheApp->Yield(true) && wxTopLevelWindows.GetCount() > 0) {
    }
    CloseDatabase();
    return pending == expectArchive && written == expectArchive;
}

void ReportStart(const char* what, const StartFigures& first, const StartFigures& normal, double goal)
{
    const auto ratios = [](const RunTimes& a, const RunTimes& b) {
        RunTimes ratio;
        for (size_t i = 0; i < a.ms.size() && i < b.ms.size(); ++i)
            ratio.ms.push_back(a.ms[i] / std::max(b.ms[i], 1.0));
        return ratio;
    };
    std::printf("first start of a day, %s:\n", what);
    PrintRuns("  window shown, first start", first.window, "ms");
    PrintRuns("  window shown, ordinary start", normal.window, "ms");
    const double windowRatio = first.window.Median() / std::max(normal.window.Median(), 1.0);
    std::printf("  window time against an ordinary start: %.2fx of the medians (goal <= %.2fx) %s;"
                " per run pair:", windowRatio, goal, windowRatio <= goal ? "ok" : "OVER");
    for (double r : ratios(first.window, normal.window).ms)
        std::printf(" %.2f", r);
    std::printf("\n");
    PrintRuns("  cpu to the window, first start", first.windowCpu, "ms");
    PrintRuns("  cpu to the window, ordinary start", normal.windowCpu, "ms");
    std::printf("  cpu to the window against an ordinary start: %.2fx\n",
                first.windowCpu.Median() / std::max(normal.windowCpu.Median(), 1.0));
    PrintRuns("  archive in place, from the start", first.archiveDone, "ms");
    PrintRuns("  cpu to the archive in place", first.archiveCpu, "ms");
    std::printf("  cpu with the archive against an ordinary start: %.2fx (%zu of %zu blocks taken "
                "from the earlier archive)\n",
                first.archiveCpu.Median() / std::max(normal.windowCpu.Median(), 1.0), first.reused,
                first.blocks);
}

// Deletes the table files of the folder, for a database made anew.
void DeleteTableFilesOf(const wxString& databaseDir)
{
    wxDir dir(databaseDir);
    wxString name;
    std::vector<wxString> names;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, "*.table", wxDIR_FILES); more; more = dir.GetNext(&name))
        names.push_back(name);
    for (const wxString& table : names)
        wxRemoveFile(databaseDir + table);
}

wxLongLong TableBytes(const std::vector<std::string>& files)
{
    wxLongLong total = 0;
    for (const std::string& file : files)
        total += wxFileName::GetSize(wxString::FromUTF8(file)).GetValue();
    return total;
}
} // namespace

// What wxIMPLEMENT_APP_NO_MAIN does, with an application object whose
// start-up the benchmark makes itself.
class BenchApp : public appMain
{
public:
    bool OnInit() override { return true; }
};
static wxAppConsole* CreateBenchApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "backup benchmark");
    return new BenchApp;
}
static wxAppInitializer gBenchAppInitializer(CreateBenchApp);
appMain& wxGetApp() { return *static_cast<appMain*>(wxApp::GetInstance()); }

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_backup [--operations N] [--runs R] [--limit X] [--folder DIR]\n");
        return 2;
    }
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    std::setlocale(LC_CTYPE, "C.UTF-8");
    wxInitAllImageHandlers();

    int result = 0;
    {
        std::unique_ptr<BenchFolder> bench =
            options.folder.empty() ? std::make_unique<BenchFolder>() : std::make_unique<BenchFolder>(options.folder);
        const wxString folder = bench->Path();
        // A database of this size made by an earlier run is used again.
        bool made = false;
        if (OpenDatabase()) {
            made = GetOperationCount() >= options.operations;
            CloseDatabase();
        }
        if (!made) {
            DeleteTableFilesOf(GetDatabaseDir());
            if (!MakeBenchDatabase(int(options.operations), 50, 200)) {
                std::fprintf(stderr, "cannot make the database\n");
                result = 2;
            }
        }
        const wxString backups = GetBackupDir();
        wxFileName::Mkdir(backups, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const wxString today = backups + wxDateTime::Today().Format("%Y-%m-%d") + ".zip";
        const wxString yesterday =
            backups + (wxDateTime::Today() - wxDateSpan::Day()).Format("%Y-%m-%d") + ".zip";
        const wxString yesterdayAside = folder + "/yesterday.kept";
        for (const wxString& stale : {today, yesterday, yesterdayAside})
            if (wxFileExists(stale))
                wxRemoveFile(stale);

        const std::vector<std::string> files = TableFiles();
        const wxString ours = folder + "/ours.zip";
        const std::string theirs = (folder + "/zip.zip").utf8_string();
        RunTimes backupTimes, zipTimes;
        if (result == 0) {
            // The backup alone, every block compressed, against zip.
            backupTimes = TimeRuns(options.runs, [&] {
                if (!BackupDatabase(ours))
                    result = 1;
            });
            zipTimes = TimeRuns(options.runs, [&] {
                if (wxFileExists(wxString::FromUTF8(theirs)))
                    wxRemoveFile(wxString::FromUTF8(theirs));
                if (RunZip(theirs, files) != 0)
                    result = 2;
            });
            if (result == 0 && !ArchiveIsWhole(ours, files.size())) {
                std::fprintf(stderr, "the backup archive does not read back\n");
                result = 1;
            }
        }

        // Yesterday's archive, then a day's changes.
        ziparchive::WriteStats reuse;
        if (result == 0 && (!BackupDatabase(yesterday) || !MakeADaysChanges(30, 10, 5))) {
            std::fprintf(stderr, "cannot make yesterday's archive or today's changes\n");
            result = 2;
        }
        if (result == 0)
            reuse = CountReuse(files, yesterday, folder + "/count.zip");

        StartFigures ordinary, firstDay, firstEver;
        // The first window of a process loads what every later one finds
        // ready (fonts, themes): one start that is not counted.
        StartFigures warmUp;
        if (result == 0 && !TimeStart(false, warmUp)) {
            // Today's archive is missing in a new folder: written here.
            if (!wxFileExists(today))
                result = 1;
            wxRemoveFile(today);
        }
        for (int run = 0; run < options.runs && result == 0; ++run) {
            // An ordinary day's first start: yesterday's archive is there.
            if (!TimeStart(true, firstDay) || !ArchiveIsWhole(today, files.size())) {
                std::fprintf(stderr, "the first start with yesterday's archive wrote no sound archive\n");
                result = 1;
                break;
            }
            // A later start of the same day: today's archive is there.
            if (!TimeStart(false, ordinary)) {
                result = 1;
                break;
            }
            // No earlier archive at all.
            wxRemoveFile(today);
            wxRenameFile(yesterday, yesterdayAside);
            const bool ok = TimeStart(true, firstEver) && ArchiveIsWhole(today, files.size());
            wxRemoveFile(today);
            wxRenameFile(yesterdayAside, yesterday);
            if (!ok) {
                std::fprintf(stderr, "the first start without an earlier archive wrote no sound archive\n");
                result = 1;
            }
        }

        if (result == 0) {
            const double ratio = backupTimes.Median() / std::max(zipTimes.Median(), 1.0);
            std::printf("operations %ld, table files %s bytes\n", options.operations,
                        TableBytes(files).ToString().utf8_string().c_str());
            PrintRuns("backup", backupTimes, "ms");
            PrintRuns("zip -6", zipTimes, "ms");
            std::printf("backup %s, zip -6 %s, ratio of the medians %.2f\n",
                        wxFileName::GetHumanReadableSize(wxFileName::GetSize(ours)).utf8_string().c_str(),
                        wxFileName::GetHumanReadableSize(wxFileName::GetSize(wxString::FromUTF8(theirs))).utf8_string().c_str(),
                        ratio);
            std::printf("a day's changes (30 added, 10 updated, 5 deleted): %zu of %zu blocks "
                        "taken from yesterday's archive\n",
                        reuse.reused, reuse.blocks);
            ReportStart("yesterday's archive present", firstDay, ordinary, 1.2);
            ReportStart("no earlier archive", firstEver, ordinary, 1.5);
            if (options.limit > 0 && ratio > options.limit) {
                std::printf("slower than %.2f times zip\n", options.limit);
                result = 1;
            }
        }
        // The big files go; a kept folder keeps its database only.
        for (const wxString& big : {ours, wxString::FromUTF8(theirs), folder + "/count.zip", today, yesterday,
                                    yesterdayAside})
            if (wxFileExists(big))
                wxRemoveFile(big);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
