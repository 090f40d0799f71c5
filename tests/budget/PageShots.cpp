// Development tool, not a test: draws the report, budget and analysis pages
// over the sample household, with accounts in three currencies, and saves
// pictures of them, for looking at them by eye in each language.
//
//   xvfb-run -a build/tests/bin/page_shots OUTDIR [ru_RU|de_DE|fr_FR|en_GB|es_ES]
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdio>

#include "budget/CBudgetDialog.h"
#include "budget/CBudgetPage.h"
#include "datamodels/budget/CBudgetModel.h"
#include "common/TempDir.h"
#include "support/GuiTestMain.h"
#include "support/SampleHousehold.h"
#include "dbengine/Database.h"
#include "journal/CComboTree.h"
#include "reports/CPageAnalyze.h"
#include "reports/CPageReport.h"
#include "reports/Reports.h"

namespace {

class ShotApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

void Shot(const wxString& folder, const wxString& name)
{
    guitest::Pump(400);
    wxExecute("sh -c 'xwd -root | /usr/bin/convert xwd:- -crop 1100x720+0+0 " + folder + "/" + name + ".png'",
              wxEXEC_SYNC);
}

// The household's plan of this year: food, rent and the salary every month.
void PlanTheYear(const SampleHousehold& household)
{
    const int year = wxDateTime::Today().GetYear();
    for (int article : {household.food, household.rent, household.salary}) {
        TBudget line = GetBudget(year, article);
        for (int m = 0; m < 12; ++m) {
            line.Depense[m] = article == household.food ? 2000000 : article == household.rent ? 850000 : 0;
            line.Profit[m] = article == household.salary ? 15000000 : 0;
        }
        SetBudget(line);
    }
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(ShotApp);

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: page_shots OUTDIR [language]\n");
        return 2;
    }
    const wxString out = argv[1];
    const wxString language = argc > 2 ? argv[2] : "ru_RU";
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    wxInitAllImageHandlers();
    const wxString built = BuiltProgramDir();
    {
        TempProgramDir dir;
        CopyBuiltBitmaps(built);
        wxLocale locale;
        wxLocale::AddCatalogLookupPathPrefix(built + "/resources/locale");
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(language);
        if (info && locale.Init(info->Language, wxLOCALE_DONT_LOAD_DEFAULT))
            locale.AddCatalog("tamblin");
        if (!OpenDatabase())
            return 1;
        const SampleHousehold household = SeedSampleHousehold();
        PlanTheYear(household);

        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "shots", wxPoint(0, 0), wxSize(1100, 720));
        frame->CreateStatusBar();
        CPageReport* report = new CPageReport(frame, wxID_ANY);
        frame->Show();
        report->LoadSettings();
        report->RefreshPage();
        report->GetExpandChoice()->SetSelection(4);
        // The current month, whose name the caption gives.
        report->GetPeriodChoice()->SetSelection(PERIOD_MONTH);
        const char* names[] = {"report_state", "report_accounts", "report_articles"};
        for (int type = 0; type < 3; ++type) {
            guitest::Choose(report->GetTypeChoice(), type);
            Shot(out, wxString(names[type]) + "_" + language);
        }
        report->Destroy();

        CBudgetPage* budget = new CBudgetPage(frame, wxID_ANY);
        frame->Layout();
        budget->LoadSettings();
        budget->RefreshPage();
        budget->GetDataView()->ExpandChildren(CBudgetModel::ItemOf(budget->GetModel()->GetRoot()));
        Shot(out, "budget_" + language);
        CBudgetDialog* dialog = new CBudgetDialog(budget);
        // Taken from a timer, once the modal dialog has drawn itself.
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // A dialog is missing from a picture of the whole screen: take
            // its own window.
            guitest::Pump(400);
            wxExecute("sh -c 'xwd -id $(xdotool search --onlyvisible --name \"^" + dialog->GetTitle() +
                          "$\" | head -1) | /usr/bin/convert xwd:- " + out + "/budget_dialog_" + language + ".png'",
                      wxEXEC_SYNC);
            dialog->EndModal(wxID_CANCEL);
        });
        timer.StartOnce(1500);
        wxString profit = "150000.00", depense;
        dialog->Execute(FindBill(household.salary), budget->GetPeriodChoice()->GetStringSelection() + " 2026", profit, depense);
        dialog->Destroy();
        budget->Destroy();

        // The expenses of the last month as a pie.
        CPageAnalyze* analyze = new CPageAnalyze(frame, wxID_ANY);
        frame->Layout();
        analyze->LoadSettings();
        analyze->RefreshPage();
        guitest::Choose(analyze->GetTypeChoice(), 4);
        guitest::Choose(analyze->GetPeriodChoice(), 2);
        // "Продукты": the pie of its group's members, in money.
        analyze->GetBillTree()->SelectById(household.food);
        analyze->UpdatePage();
        Shot(out, "analysis_expenses_" + language);
        frame->Destroy();
        guitest::Pump(100);
        CloseDatabase();
    }
    wxEntryCleanup();
    return 0;
}
