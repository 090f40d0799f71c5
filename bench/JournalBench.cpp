// Benchmark of the journal page in a window, on a journal of its own making.
//
//   bench_journal [operations] [accounts] [articles] [page accounts] [page groups]
//
// Needs a display (run it under xvfb-run). Makes a database in a temporary
// folder (by default 100,000 operations over 50 accounts and 200 articles),
// then prints the time of
//  - opening the database and showing the program's main window on its
//    journal page with the list and balances drawn (the daily backup left
//    out), less a raw read of the table files from the page cache (limit:
//    1 s), and the heap in use after the first open (limit: 120 MiB);
//  - rebuilding the operation list with the period "all": filter, totals,
//    sort, list and its drawing (limit: 30 ms), and the heap in use with
//    that list;
//  - refreshing the balance panel after one operation changed (limit: 10 ms);
//  - a character typed into the empty comment search box and deleted
//    again, each of which rebuilds the list and the balances (limit: 30 ms);
//  - with 1,000 scheduled events added, none of them due: the start-up's
//    walk over the due events (limit: 10 ms) and the rebuild of the
//    planning page's list (limit: 20 ms).
//  - the accounts page with [page accounts] accounts in [page groups] groups
//    (by default 1000 in 100): its refresh (limit: 20 ms) and the drop of a
//    dragged account into another group, as the processor time from the
//    drop until the toolkit has drawn the tree anew (limit: 5 ms).
// Each time is measured in five runs and judged on their median; every run
// is printed. The program only reports; it fails only when the database
// cannot be made or opened.
#include <algorithm>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/srchctrl.h>
#include <wx/stdpaths.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "AccountsPageBench.h"
#include "app/appFrame.h"
#include "app/appMain.h"
#include "app/DueEvents.h"
#include "app/ToolkitAnimations.h"
#include "BenchDatabase.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/CPageJurnal.h"
#include "journal/CPanelJurnal.h"
#include "journal/CPanelStatus.h"
#include "planning/CPageEvent.h"

namespace {

// Runs of each figure; a figure is judged on their median.
constexpr int kRuns = 5;

// The program's application object without its start-up: the benchmark
// opens the database and the main window itself.
class BenchApp : public appMain
{
public:
    bool OnInit() override { return true; }
};

// Lets the toolkit draw everything pending.
void Settle(wxWindow* window)
{
    window->Update();
    wxTheApp->Yield(true);
}

// The bitmaps of the built program (build/resources/bitmaps, beside the
// bench folder) copied into the program folder of the benchmark, so that the
// windows load their pictures as the program does.
void CopyBitmaps()
{
    wxFileName source(wxStandardPaths::Get().GetExecutablePath());
    source.RemoveLastDir();
    source.AppendDir("resources");
    source.AppendDir("bitmaps");
    wxArrayString files;
    if (!wxDir::Exists(source.GetPath()))
        return;
    wxDir::GetAllFiles(source.GetPath(), &files, "*.png", wxDIR_FILES);
    wxFileName::Mkdir(GetBitmapDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    for (const wxString& file : files)
        wxCopyFile(file, GetBitmapDir() + wxFileName(file).GetFullName());
}

// Adds scheduled events between the first account and the first article,
// every one due only in a year's time; false when one cannot be stored.
bool AddEvents(int count)
{
    int account = 0, article = 0;
    for (int i = 0; i < GetAccountCount() && !account; ++i)
        if (GetAccount(i)->UID > 0)
            account = GetAccount(i)->UID;
    for (int i = 0; i < GetBillCount() && !article; ++i)
        if (GetBill(i)->UID > 0)
            article = GetBill(i)->UID;
    const wxDateTime next = wxDateTime::Today() + wxDateSpan::Year();
    for (int i = 0; i < count; ++i) {
        TEvent event;
        event.NAME = wxString::Format("Event %d", i);
        event.TYPE = -1;
        event.SOURCE = account;
        event.DEST = article;
        event.SUMM = 100 * (i + 1);
        event.PERIOD = 'M';
        event.MASK[0] = 1;
        event.CONDITION = 'N';
        event.LAST = wxDateTime::Today();
        event.NEXT = next;
        if (!AddEvent(event))
            return false;
    }
    return true;
}

// The program's main window, built as at start (its settings, then the
// refresh of the journal page after the due events), shown and drawn.
appFrame* OpenMainWindow()
{
    appFrame* frame = new appFrame(nullptr, wxID_ANY);
    frame->Show();
    frame->ShowDueEvents();
    for (int i = 0; i < 200 && !frame->IsShownOnScreen(); ++i)
        wxTheApp->Yield(true);
    Settle(frame);
    return frame;
}

} // namespace

// What wxIMPLEMENT_APP_NO_MAIN does, with the benchmark's class made in
// place of the program's.
static wxAppConsole* CreateBenchApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "journal benchmark");
    return new BenchApp;
}
static wxAppInitializer gBenchAppInitializer(CreateBenchApp);
appMain& wxGetApp() { return *static_cast<appMain*>(wxApp::GetInstance()); }

int main(int argc, char** argv)
{
    const int operations = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int accounts = argc > 2 ? std::atoi(argv[2]) : 50;
    const int articles = argc > 3 ? std::atoi(argv[3]) : 200;
    const int pageAccounts = argc > 4 ? std::atoi(argv[4]) : 1000;
    const int pageGroups = argc > 5 ? std::atoi(argv[5]) : 100;
    if (operations < 1 || accounts < 2 || articles < 10) {
        std::fprintf(stderr, "usage: bench_journal [operations>=1] [accounts>=2] [articles>=10]\n");
        return 2;
    }
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // As the program does before its first window: without it the toolkit
    // fades scroll bars in and out for a second after a change, drawing at
    // sixty frames a second into the figures.
    SetToolkitAnimations(false);
    wxInitAllImageHandlers();

    int status = 0;
    {
        BenchFolder folder;
        status = MakeBenchDatabase(operations, accounts, articles) ? 0 : 1;
        if (status == 0) {
            std::printf("database: %d operations, %d accounts, %d articles\n", operations, accounts, articles);
            CopyBitmaps();
            const RunTimes read = TimeRawRead(GetDatabaseDir(), kRuns);
            PrintRuns("raw read of the table files", read, "ms");

            // The database opened and the main window shown, five times over:
            // each run after the last one's window and database are gone. The
            // first is the program's own case, on a fresh heap.
            CPageJurnal* page = nullptr;
            appFrame* frame = nullptr;
            RunTimes open;
            bool opened = true;
            for (int run = 0; run < kRuns && opened; ++run) {
                if (frame) {
                    frame->Destroy();
                    wxTheApp->Yield(true);
                    CloseDatabase();
                    frame = nullptr;
                }
                const auto start = std::chrono::steady_clock::now();
                opened = OpenDatabase();
                if (opened)
                    frame = OpenMainWindow();
                open.ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                if (run == 0)
                    Report("heap in use, the journal page shown", HeapInUseMiB(), 120, "MiB");
            }
            if (frame)
                page = dynamic_cast<CPageJurnal*>(frame->GetPage(PAGE_JURNAL));
            if (!opened || !page || GetOperationCount() != operations) {
                std::fprintf(stderr, "the database did not open with its %d operations\n", operations);
                status = 1;
            } else {
                PrintRuns("open, show the journal", open, "ms");
                // The raw read is made with the threads the open reads with,
                // so the two compare as bench_access compares them.
                const double readMs = std::max(read.Median(), 1e-3);
                RunTimes ratio;
                for (double ms : open.ms)
                    ratio.ms.push_back(ms / readMs);
                PrintRuns("open, show the journal, times the raw read", ratio, "x");

                // The list's own rebuild, in a window of its own: on the page the
                // list's journal-changed event also recomputes the balances.
                wxFrame* alone = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(0, 0), wxSize(1200, 800));
                // The program's own status bar, as on the main window.
                alone->SetStatusBar(::CreateStatusBar(alone, wxID_ANY));
                CPanelJurnal* list = new CPanelJurnal(alone, wxID_ANY);
                list->LoadSettings();
                list->Kind = PERIOD_ALL;
                alone->Show();
                Settle(alone);
                const RunTimes listTimes = TimeRuns(kRuns, [&] {
                    list->FillList();
                    Settle(list->GetList());
                });
                char label[96];
                std::snprintf(label, sizeof(label), "rebuild the list, period all (%d rows)", list->GetRowCount());
                ReportRuns(label, listTimes, 30, "ms");
                Report("heap in use, with a list of every operation", HeapInUseMiB(), 120, "MiB");
                alone->Destroy();
                wxTheApp->Yield(true);

                CPanelStatus* balances = page->GetStatusPanel();
                // Each run after a change of one operation's amount stored
                // through the access layer, as the operation editor stores it
                // (up and down in turn, so that the journal ends as it began);
                // the refresh alone is timed.
                TOperation* changed = GetOperation(0);
                RunTimes balanceTimes;
                for (int run = 0; run < kRuns; ++run) {
                    const int64_t step = run % 2 ? -100 : 100;
                    changed->SRCSUM += step;
                    changed->DSTSUM += step;
                    if (!UpdateOperation(changed))
                        status = 1;
                    balanceTimes.ms.push_back(TimeRuns(1, [&] {
                        balances->RefreshBalances();
                        Settle(balances);
                    }).ms.front());
                }
                ReportRuns("refresh the balance panel after an edit", balanceTimes, 10, "ms");
                if (kRuns % 2) {
                    changed->SRCSUM -= 100;
                    changed->DSTSUM -= 100;
                    if (!UpdateOperation(changed))
                        status = 1;
                }

                // A character typed into the empty search box, and deleted
                // again: each rebuilds the list and the balances. Each run
                // starts from the box as the last one left it.
                wxSearchCtrl* search = page->GetSearch();
                search->SetValue(wxString());
                Settle(frame);
                RunTimes typed, deleted;
                for (int run = 0; run < kRuns; ++run) {
                    typed.ms.push_back(TimeRuns(1, [&] {
                        search->SetValue("9");
                        Settle(frame);
                    }).ms.front());
                    deleted.ms.push_back(TimeRuns(1, [&] {
                        search->SetValue(wxString());
                        Settle(frame);
                    }).ms.front());
                }
                ReportRuns("a keystroke in the search box: \"9\" typed", typed, 30, "ms");
                ReportRuns("a keystroke in the search box: \"9\" deleted", deleted, 30, "ms");

                const int events = 1000;
                if (!AddEvents(events)) {
                    std::fprintf(stderr, "the scheduled events could not be stored\n");
                    status = 1;
                } else {
                    int offered = 0;
                    const RunTimes walk = TimeRuns(kRuns, [&] {
                        OfferDueEvents(wxDateTime::Today(), [&](TEvent*) { ++offered; });
                    });
                    std::snprintf(label, sizeof(label), "start-up walk over %d events, none due", events);
                    ReportRuns(label, walk, 10, "ms");
                    if (offered != 0)
                        status = 1;
                    CPageEvent* planning = dynamic_cast<CPageEvent*>(frame->GetPage(PAGE_EVENT));
                    if (planning) {
                        frame->GetNotebook()->SetSelection(
                            size_t(frame->GetNotebook()->FindPage(planning)));
                        Settle(frame);
                        const RunTimes pageTimes = TimeRuns(kRuns, [&] {
                            planning->RefreshPage();
                            Settle(planning);
                        });
                        std::snprintf(label, sizeof(label), "rebuild the planning page (%d events)", events);
                        ReportRuns(label, pageTimes, 20, "ms");
                    }
                }
                BenchAccountsPage(frame, pageAccounts, pageGroups);
            }
            if (frame)
                frame->Destroy();
            wxTheApp->Yield(true);
            CloseDatabase();
        }
        // While the folder is the program's: the application object writes
        // its options there when it goes.
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    return status;
}
