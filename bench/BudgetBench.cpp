// Benchmark of the budget page, on a journal of its own making.
//
//   bench_budget [operations] [accounts] [articles]
//
// Needs a display (run it under xvfb-run). Makes a database in a temporary
// folder (by default 100,000 operations over 50 accounts and 200 articles)
// with a budget line for every article in the last operation's year and the
// year before, shows the budget page and prints the time of switching the
// period and of switching the year, each with the recalculation of the tree
// and its redraw (limit: 50 ms). Times are the best of several runs. The
// program only reports; it fails only when the database cannot be made.
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "BenchDatabase.h"
#include "budget/CBudgetPage.h"
#include "dbengine/Database.h"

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

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    const int operations = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int accounts = argc > 2 ? std::atoi(argv[2]) : 50;
    const int articles = argc > 3 ? std::atoi(argv[3]) : 200;
    if (operations < 1 || accounts < 2 || articles < 10) {
        std::fprintf(stderr, "usage: bench_budget [operations>=1] [accounts>=2] [articles>=10]\n");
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
            const int last = GetLastOperationDate().GetYear();
            std::printf("database: %d operations, %d accounts, %d articles, budget of %d and %d\n", operations,
                        accounts, articles, last - 1, last);
            wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "budget", wxPoint(0, 0), wxSize(1200, 800));
            frame->CreateStatusBar();
            CBudgetPage* page = new CBudgetPage(frame, wxID_ANY);
            frame->Show();
            page->LoadSettings();
            page->RefreshPage();
            page->GetDataView()->ExpandChildren(page->GetDataView()->GetTopItem());
            Settle(frame);

            int row = 0;
            const double periodMs = BestMs(10, [&] {
                row = (row + 1) % 20;
                page->GetPeriodChoice()->SetSelection(row);
                wxCommandEvent event(wxEVT_CHOICE, page->GetPeriodChoice()->GetId());
                event.SetInt(row);
                page->GetPeriodChoice()->GetEventHandler()->ProcessEvent(event);
                Settle(page->GetDataView());
            });
            Report("switch the period (recalculate and redraw)", periodMs, 50, "ms");

            int shown = last;
            const double yearMs = BestMs(10, [&] {
                shown = shown == last ? last - 1 : last;
                page->GetYearSpin()->SetValue(shown);
                wxSpinEvent event(wxEVT_SPINCTRL, page->GetYearSpin()->GetId());
                event.SetPosition(shown);
                page->GetYearSpin()->GetEventHandler()->ProcessEvent(event);
                Settle(page->GetDataView());
            });
            Report("switch the year (rebuild, recalculate and redraw)", yearMs, 50, "ms");
            frame->Destroy();
            wxTheApp->Yield(true);
            CloseDatabase();
        }
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    return status;
}
