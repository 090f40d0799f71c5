// Development tool, not a test: draws the report, budget and analysis pages
// over a small sample database with accounts in three currencies and saves
// pictures of them, for looking at them by eye in each language.
//
//   xvfb-run -a build/tests/bin/page_shots OUTDIR [ru_RU|de_DE|fr_FR|en_GB|es_ES]
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/dir.h>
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
#include "common/Paths.h"
#include "datamodels/budget/CBudgetModel.h"
#include "common/TempDir.h"
#include "support/GuiTestMain.h"
#include "dbengine/Database.h"
#include "dbengine/gui/RecordColour.h"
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

wxString U(const char* text) { return wxString::FromUTF8(text); }

int Account(const char* name, int group, int money, int64_t credit, bool isGroup = false)
{
    TAccount a;
    a.NAME = U(name);
    a.GROUP = group;
    a.MONEY = money;
    a.CREDIT = credit;
    a.ENABLE = true;
    return AddAccount(isGroup, a)->UID;
}

int Bill(const char* name, int group, int type, bool isGroup = false, const wxColour& colour = *wxLIGHT_GREY)
{
    TBill b;
    b.COLOR = FromColour(colour);
    b.NAME = U(name);
    b.GROUP = group;
    b.TYPE = type;
    b.ENABLE = true;
    return AddBill(isGroup, b)->UID;
}

void Oper(int type, const wxDateTime& date, int source, int dest, int64_t src, int64_t dst)
{
    TOperation op;
    op.TYPE = type;
    op.DATE = date;
    op.SOURCE = source;
    op.DEST = dest;
    op.SRCSUM = src;
    op.DSTSUM = dst;
    AddOperation(op);
}

void Seed()
{
    TMoney usd;
    usd.NAME = "USD";
    usd.CODE = "USD";
    usd.EXCHA = 90;
    usd.EXCHB = 1;
    usd.FORMATSTR = "$#.##";
    const int dollar = AddMoney(usd)->UID;
    TMoney eur;
    eur.NAME = "EUR";
    eur.CODE = "EUR";
    eur.EXCHA = 95.5;
    eur.EXCHB = 1;
    eur.FORMATSTR = U("€#.##");
    const int euro = AddMoney(eur)->UID;
    const int cards = Account("Карты", 0, 0, 0, true);
    const int cash = Account("Наличные", 0, 0, 1500000);
    const int visa = Account("Виза", cards, 0, 2000000);
    const int usdCard = Account("Долларовая", cards, dollar, 50000);
    const int euroCard = Account("Евро", cards, euro, 100000);
    const int home = Bill("Дом", 0, 0, true);
    const int food = Bill("Продукты", home, BILL_EXPENSE, false, wxColour(220, 90, 60));
    const int rent = Bill("Квартплата", home, BILL_EXPENSE, false, wxColour(70, 120, 210));
    const int salary = Bill("Зарплата", 0, BILL_INCOME);
    const int bonus = Bill("Премия <b>&", 0, BILL_INCOME);
    const int anna = Bill("Анна", 0, BILL_CREDIT | BILL_INCOME | BILL_EXPENSE);
    const wxDateTime today = wxDateTime::Today();
    const int year = today.GetYear();
    for (int m = 0; m <= today.GetMonth(); ++m) {
        const wxDateTime day(5, wxDateTime::Month(m), year);
        Oper(OPER_INCOME, day, salary, visa, 12000000, 12000000);
        Oper(OPER_EXPENSE, day + wxDateSpan::Days(2), visa, rent, 850000, 850000);
        Oper(OPER_EXPENSE, day + wxDateSpan::Days(3), cash, food, 2350000 + m * 10000, 2350000 + m * 10000);
        Oper(OPER_TRANSFER, day + wxDateSpan::Days(4), visa, cash, 3000000, 3000000);
    }
    // The article side in roubles, the account side in the account's currency:
    // $300.00 at 90 are 27,000.00; 20.00 EUR of food at 95.5 are 1,910.00.
    Oper(OPER_INCOME, wxDateTime(1, today.GetMonth(), year), bonus, usdCard, 2700000, 30000);
    Oper(OPER_EXPENSE, wxDateTime(2, today.GetMonth(), year), euroCard, food, 2000, 191000);
    Oper(OPER_CREDIT_GIVE, wxDateTime(2, today.GetMonth(), year), cash, anna, 500000, 500000);
    for (int article : {food, rent, salary}) {
        TBudget line = GetBudget(year, article);
        for (int m = 0; m < 12; ++m) {
            line.Depense[m] = article == food ? 2000000 : article == rent ? 850000 : 0;
            line.Profit[m] = article == salary ? 15000000 : 0;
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
        wxFileName::Mkdir(GetBitmapDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxArrayString bitmaps;
        wxDir::GetAllFiles(built + "/resources/bitmaps", &bitmaps, "*.png", wxDIR_FILES);
        for (const wxString& file : bitmaps)
            wxCopyFile(file, GetBitmapDir() + wxFileName(file).GetFullName());
        wxLocale locale;
        wxLocale::AddCatalogLookupPathPrefix(built + "/resources/locale");
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(language);
        if (info && locale.Init(info->Language, wxLOCALE_DONT_LOAD_DEFAULT))
            locale.AddCatalog("tamblin");
        if (!OpenDatabase())
            return 1;
        Seed();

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
            report->GetTypeChoice()->SetSelection(type);
            wxCommandEvent event(wxEVT_CHOICE, report->GetTypeChoice()->GetId());
            report->GetTypeChoice()->GetEventHandler()->ProcessEvent(event);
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
        TBill* salary = nullptr;
        for (int i = 0; i < GetBillCount(); ++i)
            if (GetBill(i)->TYPE == BILL_INCOME)
                salary = GetBill(i);
        dialog->Execute(salary, budget->GetPeriodChoice()->GetStringSelection() + " 2026", profit, depense);
        dialog->Destroy();
        budget->Destroy();

        // The expenses of the last month as a pie.
        CPageAnalyze* analyze = new CPageAnalyze(frame, wxID_ANY);
        frame->Layout();
        analyze->LoadSettings();
        analyze->RefreshPage();
        for (wxChoice* choice : {analyze->GetTypeChoice(), analyze->GetPeriodChoice()}) {
            choice->SetSelection(choice == analyze->GetTypeChoice() ? 4 : 2);
            wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
            event.SetEventObject(choice);
            choice->GetEventHandler()->ProcessEvent(event);
        }
        // "Продукты": the pie of its group's members, in money.
        for (int i = 0; i < GetBillCount(); ++i)
            if (GetBill(i)->NAME == U("Продукты"))
                analyze->GetBillTree()->SelectById(GetBill(i)->UID);
        analyze->UpdatePage();
        Shot(out, "analysis_expenses_" + language);
        frame->Destroy();
        guitest::Pump(100);
        CloseDatabase();
    }
    wxEntryCleanup();
    return 0;
}
