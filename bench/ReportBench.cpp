// Benchmark of the report and budget pages, on a journal of its own making.
//
//   bench_reports [operations] [accounts] [articles]
//
// Needs a display (run it under xvfb-run). Makes a database in a temporary
// folder (by default 100,000 operations over 50 accounts and 200 articles)
// with a budget line for every article in the last operation's year and the
// year before, then prints:
//  - for the current-state report and the two turnover reports with the
//    periods "current year" and "all", every group expanded: building the
//    HTML text (limit: 40 ms), and the report page showing it, its HTML
//    window filled and drawn (limit: 300 ms);
//  - on the budget page: switching the period and switching the year, each
//    with the recalculation of the tree and its redraw (limit: 50 ms).
// Each figure is the median of five runs, printed with its range and every
// run. The program only reports; it fails only when the database cannot be
// made or opened.
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/dataview.h>
#include <wx/html/htmlwin.h>
#include <wx/spinctrl.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "BenchDatabase.h"
#include "budget/CBudgetPage.h"
#include "dbengine/Database.h"
#include "reports/CPageReport.h"
#include "reports/Reports.h"

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

void Settle(wxWindow* window)
{
    window->Update();
    wxTheApp->Yield(true);
}

// A plan for every article in both years: 1.00 .. 12.00 of income and
// expense by month.
bool MakeBudget(int lastYear)
{
    for (int year : {lastYear - 1, lastYear})
        for (int i = 0; i < GetBillCount(); ++i) {
            const TBill* bill = GetBill(i);
            if (bill->UID <= 0)
                continue;
            TBudget line = GetBudget(year, bill->UID);
            for (int m = 0; m < 12; ++m)
                line.Profit[m] = line.Depense[m] = (m + 1) * 100;
            if (!SetBudget(line))
                return false;
        }
    return true;
}

// The choice's row chosen as the user does it.
void Choose(wxChoice* choice, int row)
{
    choice->SetSelection(row);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetInt(row);
    choice->GetEventHandler()->ProcessEvent(event);
}

// The budget page: the period and the year switched back and forth.
void BenchBudget(wxFrame* frame)
{
    const int last = GetLastOperationDate().GetYear();
    CBudgetPage* page = new CBudgetPage(frame, wxID_ANY);
    frame->Layout();
    page->LoadSettings();
    page->RefreshPage();
    page->GetDataView()->ExpandChildren(page->GetDataView()->GetTopItem());
    Settle(frame);

    int row = 0;
    const RunTimes periodTimes = TimeRuns(5, [&] {
        row = (row + 1) % 20;
        Choose(page->GetPeriodChoice(), row);
        Settle(page->GetDataView());
    });
    ReportRuns("budget: switch the period (recalculate, redraw)", periodTimes, 50, "ms");

    int shown = last;
    const RunTimes yearTimes = TimeRuns(5, [&] {
        shown = shown == last ? last - 1 : last;
        page->GetYearSpin()->SetValue(shown);
        wxSpinEvent event(wxEVT_SPINCTRL, page->GetYearSpin()->GetId());
        event.SetPosition(shown);
        page->GetYearSpin()->GetEventHandler()->ProcessEvent(event);
        Settle(page->GetDataView());
    });
    ReportRuns("budget: switch the year (recalculate, redraw)", yearTimes, 50, "ms");
    page->Destroy();
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    const int operations = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int accounts = argc > 2 ? std::atoi(argv[2]) : 50;
    const int articles = argc > 3 ? std::atoi(argv[3]) : 200;
    if (operations < 1 || accounts < 2 || articles < 10) {
        std::fprintf(stderr, "usage: bench_reports [operations>=1] [accounts>=2] [articles>=10]\n");
        return 2;
    }
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    std::setlocale(LC_CTYPE, "C.UTF-8");

    int status = 0;
    {
        BenchFolder folder;
        if (!MakeBenchDatabase(operations, accounts, articles) || !OpenDatabase() ||
            GetOperationCount() != operations || !MakeBudget(GetLastOperationDate().GetYear())) {
            std::fprintf(stderr, "the database did not open with its %d operations and budget\n", operations);
            status = 1;
        } else {
            std::printf("database: %d operations, %d accounts, %d articles\n", operations, accounts, articles);
            wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "reports", wxPoint(0, 0), wxSize(1200, 800));
            frame->CreateStatusBar();
            CPageReport* page = new CPageReport(frame, wxID_ANY);
            frame->Show();
            page->LoadSettings();
            Settle(frame);
            // The last operation's day: "current year" then covers real data.
            const wxDateTime date = GetLastOperationDate();
            const struct
            {
                int Type, Period;
                const char* Name;
            } cases[] = {{REPORT_CURRENT_STATE, PERIOD_ALL, "current state"},
                         {REPORT_ACCOUNT_TURNOVER, PERIOD_YEAR, "account turnovers, current year"},
                         {REPORT_ACCOUNT_TURNOVER, PERIOD_ALL, "account turnovers, all"},
                         {REPORT_BILL_TURNOVER, PERIOD_YEAR, "article turnovers, current year"},
                         {REPORT_BILL_TURNOVER, PERIOD_ALL, "article turnovers, all"}};
            for (const auto& c : cases) {
                char label[96];
                const RunTimes build = TimeRuns(5, [&] { BuildReport(c.Type, date, c.Period, 4); });
                std::snprintf(label, sizeof(label), "build: %s", c.Name);
                ReportRuns(label, build, 40, "ms");

                page->GetTypeChoice()->SetSelection(c.Type);
                page->GetPeriodChoice()->SetSelection(c.Period);
                page->GetExpandChoice()->SetSelection(4);
                const RunTimes show = TimeRuns(5, [&] {
                    page->UpdatePage();
                    Settle(page->GetHtmlWindow());
                });
                std::snprintf(label, sizeof(label), "page shows: %s", c.Name);
                ReportRuns(label, show, 300, "ms");
            }
            page->Destroy();
            BenchBudget(frame);
            frame->Destroy();
            wxTheApp->Yield(true);
            CloseDatabase();
        }
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    return status;
}
