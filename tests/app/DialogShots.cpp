// Development tool, not a test: opens the main window over the sample
// household, then every dialog and every print preview of the program one by
// one, and saves a picture of the screen with each, for looking at sizes,
// buttons and printouts by eye in each language (best under a window
// manager: start openbox on the display first).
//
//   DISPLAY=:N build/tests/bin/dialog_shots OUTDIR [ru_RU|de_DE|fr_FR|en_GB|es_ES]
#include <wx/app.h>
#include <wx/html/htmprint.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/html/helpctrl.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/print.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <type_traits>

#include "accounts/CAccountDialog.h"
#include "accounts/CBillDialog.h"
#include "accounts/NewRecord.h"
#include "accounts/TMoneyDialog.h"
#include "app/appFrame.h"
#include "app/CAboutDialog.h"
#include "app/LanguageChooser.h"
#include "app/UpdateDialog.h"
#include "budget/CBudgetDialog.h"
#include "calculators/CCreditCalc.h"
#include "calculators/CDepositCalc.h"
#include "common/DialogButtons.h"
#include "common/MD5.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "common/SharedPrinter.h"
#include "common/TempDir.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/COperDialog.h"
#include "journal/RecordEditors.h"
#include "planning/CDoEventDialog.h"
#include "planning/CEventDialog.h"
#include "reports/CPageReport.h"
#include "support/GuiTestMain.h"
#include "support/SampleHousehold.h"
#include "support/XWindow.h"
#include "users/CAvatarDialog.h"
#include "users/CDialogLogon.h"
#include "users/CSettingsDialog.h"
#include "users/CUserDialog.h"

namespace {

class ShotApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

wxString gOut;
wxString gLanguage;
wxString gOnly; // only the pictures whose names hold this text; all when empty

bool Wanted(const wxString& name) { return gOnly.empty() || name.Contains(gOnly); }

wxString U(const char* text) { return wxString::FromUTF8(text); }

// A picture of the window with its frame, or of the whole screen for none.
// A window is taken by itself: a dialog of its own visual shows black in a
// picture of the whole screen.
void Shot(wxWindow* window, const wxString& name)
{
    guitest::Pump(500);
    const wxString file = gOut + "/" + name + "-" + gLanguage + ".png";
    wxString source = "-root";
    if (window) {
        window = wxGetTopLevelParent(window);
        source = wxString::Format("-frame -id %lu", guitest::XWindowOf(window));
        const wxRect rect = window->GetScreenRect();
        std::printf("%s: %dx%d at %d,%d\n", static_cast<const char*>(name.utf8_str()), rect.width, rect.height, rect.x,
                    rect.y);
        std::fflush(stdout);
    }
    wxExecute("sh -c 'xwd " + source + " | /usr/bin/convert xwd:- " + file + "'", wxEXEC_SYNC);
}

// The user types the text over a field's text and leaves the field (a count
// field takes its number when it loses the focus).
void TypeOver(wxWindow* field, const char* text)
{
    if (auto* spin = wxDynamicCast(field, wxSpinCtrl)) {
        guitest::TypeCount(spin, text);
    } else {
        field->SetFocus();
        if (auto* entry = wxDynamicCast(field, wxTextCtrl))
            entry->SelectAll();
        guitest::Pump(30);
        wxUIActionSimulator().Text(text);
    }
    wxUIActionSimulator().Char(WXK_TAB);
    guitest::Pump(200);
}

// A picture of the open drop-down list of a choice: a popup window of the
// toolkit's own, which a picture of the whole screen shows black.
void ShotPopup(const wxString& name)
{
    struct GList
    {
        void* data;
        GList* next;
        GList* prev;
    };
    using ListFn = GList* (*)();
    using FreeFn = void (*)(GList*);
    using IntFn = int (*)(void*);
    static auto list = reinterpret_cast<ListFn>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    static auto freeList = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "g_list_free"));
    static auto windowType = reinterpret_cast<IntFn>(dlsym(RTLD_DEFAULT, "gtk_window_get_window_type"));
    static auto visible = reinterpret_cast<IntFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
    if (!list || !freeList || !windowType || !visible)
        return;
    const int kPopup = 1; // GTK_WINDOW_POPUP
    GList* windows = list();
    unsigned long id = 0;
    for (GList* item = windows; item && !id; item = item->next)
        if (windowType(item->data) == kPopup && visible(item->data))
            id = guitest::XWindowOfWidget(item->data);
    freeList(windows);
    if (id)
        wxExecute(wxString::Format("sh -c 'xwd -id %lu | /usr/bin/convert xwd:- %s/%s-%s.png'", id, gOut, name,
                                   gLanguage),
                  wxEXEC_SYNC);
}

// The modal dialog open now, or null.
wxDialog* OpenModal()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = wxDynamicCast(window, wxDialog))
            if (dialog->IsModal() && dialog->IsShown())
                return dialog;
    return nullptr;
}

// Runs `open` (which shows a dialog modally) and, once the dialog is up,
// `look` on it (which takes its pictures), then cancels the dialog.
void WhileModal(const wxString& name, const std::function<void()>& open, const std::function<void(wxDialog*)>& look)
{
    if (!Wanted(name))
        return;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dialog = OpenModal();
        if (!dialog) {
            timer.StartOnce(200);
            return;
        }
        look(dialog);
        dialog->EndModal(wxID_CANCEL);
    });
    timer.StartOnce(1000);
    open();
}

void ShotModal(const wxString& name, const std::function<void()>& open)
{
    WhileModal(name, open, [&](wxDialog* dialog) { Shot(dialog, name); });
}

// The print preview open now, or null.
wxPreviewFrame* OpenPreview()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = wxDynamicCast(window, wxPreviewFrame))
            if (frame->IsShown())
                return frame;
    return nullptr;
}

// Presses the print button of the window, takes the preview's picture, and
// one at 100 per cent (the printed page as it is), then closes it.
void ShotPreview(wxWindow* owner, const wxString& name)
{
    wxCommandEvent press(wxEVT_BUTTON, wxID_PRINT);
    press.SetEventObject(owner);
    owner->GetEventHandler()->ProcessEvent(press);
    guitest::Pump(800);
    wxPreviewFrame* frame = OpenPreview();
    if (!frame) {
        std::printf("%s: no preview\n", static_cast<const char*>(name.utf8_str()));
        return;
    }
    Shot(frame, "preview-" + name);
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = wxDynamicCast(child, wxPreviewControlBar))
            bar->GetPrintPreview()->SetZoom(100);
    Shot(frame, "preview100-" + name);
    frame->Close(true);
    guitest::Pump(300);
}

void Run(const SampleHousehold& sample, TEvent* event)
{
    auto* frame = new appFrame(nullptr, wxID_ANY);
    frame->SetSize(40, 30, 1100, 800);
    frame->Show();
    guitest::Pump(1000);
    Shot(frame, "main");
    CPage* jurnal = frame->GetPage(PAGE_JURNAL);
    CPage* debts = frame->GetPage(PAGE_DEBT);

    ShotModal("account", [&] {
        auto* dialog = new CAccountDialog(jurnal, wxID_ANY, wxDefaultPosition, wxDefaultSize);
        TAccount* record = nullptr;
        dialog->EditAccount(&record, nullptr, false);
        dialog->Destroy();
    });
    ShotModal("article", [&] {
        auto* dialog = new CBillDialog(jurnal, wxID_ANY, wxDefaultPosition, wxDefaultSize);
        TBill* record = nullptr;
        dialog->EditBill(&record, nullptr, false);
        dialog->Destroy();
    });
    ShotModal("currency", [&] {
        auto* dialog = new TMoneyDialog(jurnal, wxID_ANY, wxDefaultPosition, wxDefaultSize);
        TMoney* record = GetMoney(1);
        dialog->EditMoney(&record);
        dialog->Destroy();
    });
    ShotModal("budget", [&] {
        auto* dialog = new CBudgetDialog(jurnal);
        wxString profit = "150000.00", depense;
        dialog->Execute(FindBill(sample.salary), U("Январь 2026"), profit, depense);
        dialog->Destroy();
    });
    ShotModal("operation-journal", [&] {
        auto* dialog = new COperDialog(jurnal, wxID_ANY, wxDefaultPosition, wxDefaultSize);
        dialog->NewOperation(wxDateTime::Today(), OPER_EXPENSE, sample.cash, sample.food);
        dialog->Destroy();
    });
    ShotModal("operation-debts", [&] {
        auto* dialog = new COperDialog(debts, wxID_ANY, wxDefaultPosition, wxDefaultSize);
        dialog->EditOperation(sample.credit);
        dialog->Destroy();
    });
    WhileModal(
        "event",
        [&] {
            auto* dialog = new CEventDialog(frame);
            dialog->EditEvent(event, nullptr);
            dialog->Destroy();
        },
        [&](wxDialog* dialog) {
            auto* notebook = wxDynamicCast(dialog->FindWindow("notebook"), wxNotebook);
            const char* pages[] = {"event", "event-schedule", "event-condition"};
            for (size_t page = 0; page < 3 && notebook; ++page) {
                notebook->SetSelection(page);
                Shot(dialog, pages[page]);
            }
            if (!notebook)
                return;
            // The source's drop-down tree open (a window of its own).
            notebook->SetSelection(0);
            if (auto* source = wxDynamicCast(dialog->FindWindow("source"), wxComboCtrl)) {
                source->Popup();
                if (source->GetPopupWindow())
                    Shot(source->GetPopupWindow(), "event-tree");
                source->Dismiss();
            }
            // The words beside the counts, as the user types them.
            notebook->SetSelection(1);
            guitest::Choose(wxDynamicCast(dialog->FindWindow("choice"), wxChoice), 1);
            for (const char* count : {"1", "2", "5", "21"}) {
                TypeOver(dialog->FindWindow("every"), count);
                Shot(dialog, wxString("event-every-") + count);
            }
            notebook->SetSelection(2);
            guitest::Click(dialog->FindWindow("count"));
            for (const char* count : {"1", "3", "12"}) {
                TypeOver(dialog->FindWindow("countfield"), count);
                Shot(dialog, wxString("event-count-") + count);
            }
        });
    WhileModal(
        "due-event",
        [&] {
            CDoEventDialog dialog(frame, wxID_ANY);
            dialog.Execute(event);
        },
        [&](wxDialog* dialog) {
            Shot(dialog, "due-event");
            // Postponed by a count the user types: the unit rows follow it,
            // shown open for each count (a picture of the screen).
            guitest::Click(dialog->FindWindow("postpone"));
            auto* unit = wxDynamicCast(dialog->FindWindow("unit"), wxChoice);
            guitest::Choose(unit, 2);
            for (const char* count : {"1", "2", "5", "21"}) {
                TypeOver(dialog->FindWindow("count"), count);
                Shot(dialog, wxString("due-event-") + count);
                guitest::Click(unit);
                guitest::Pump(300);
                ShotPopup(wxString("due-event-rows-") + count);
                wxUIActionSimulator().Char(WXK_ESCAPE);
                guitest::Pump(200);
            }
        });
    WhileModal(
        "settings",
        [&] {
            CSettingsDialog dialog(frame);
            dialog.Execute();
        },
        [&](wxDialog* dialog) {
            auto* book = wxDynamicCast(dialog->FindWindow(wxID_ANY), wxBookCtrlBase);
            for (wxWindow* child : dialog->GetChildren())
                if (auto* found = wxDynamicCast(child, wxBookCtrlBase))
                    book = found;
            const char* pages[] = {"settings-user", "settings-journal", "settings-language"};
            for (size_t page = 0; page < 3 && book; ++page) {
                book->SetSelection(page);
                Shot(dialog, pages[page]);
            }
        });
    ShotModal("avatar", [&] {
        auto* dialog = new CAvatarDialog(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize);
        dialog->Execute();
        dialog->Destroy();
    });
    ShotModal("user", [&] {
        auto* dialog = new CUserDialog(frame);
        dialog->EditUser(GetUser(0));
        dialog->Destroy();
    });
    ShotModal("about", [&] {
        CAboutDialog dialog(frame, wxID_ANY);
        dialog.ShowModal();
    });
    ShotModal("update", [&] {
        TUpdateDialog dialog(frame, wxID_ANY);
        dialog.ShowModal();
    });
    // The calculators with a sum and a rate typed in, over terms whose
    // month takes each form of the heading.
    auto calculator = [&](auto* kind, const wxString& name, const char* term) {
        using Calc = std::remove_pointer_t<decltype(kind)>;
        WhileModal(
            name,
            [&] {
                Calc dialog(frame, wxID_ANY);
                dialog.ShowModal();
            },
            [&](wxDialog* dialog) {
                auto* calc = static_cast<Calc*>(dialog);
                TypeOver(calc->GetSumField(), "100000");
                TypeOver(calc->GetRateField(), "12");
                TypeOver(calc->GetTermField(), term);
                Shot(dialog, name);
                ShotPreview(dialog, name);
            });
    };
    for (const char* term : {"1", "2", "5"}) {
        calculator(static_cast<CCreditCalc*>(nullptr), wxString("credit-") + term, term);
        calculator(static_cast<CDepositCalc*>(nullptr), wxString("deposit-") + term, term);
    }
    // The toolkit's message box is no window of the program's own: the
    // picture is of the whole screen, and Escape closes it.
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxExecute("sh -c 'xwd -id $(xdotool search --onlyvisible --name \"" + U("^Сохранение результатов$") +
                      "\" | head -1) | /usr/bin/convert xwd:- " + gOut + "/message-" + gLanguage + ".png'",
                  wxEXEC_SYNC);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    if (Wanted("message")) {
        escape.StartOnce(1500);
        ShowMessageBox(U("Не удалось сохранить результаты"), U("Сохранение результатов"), wxOK | wxCANCEL | wxICON_ERROR,
                       frame);
    }

    // The log-on dialog asks only for a user with a password.
    TUser* user = GetUser(0);
    user->PASSWD = GetMD5Hex("secret");
    UpdateUser(user);
    ShotModal("logon", [&] {
        CDialogLogon dialog(nullptr);
        dialog.Execute();
    });

    auto* notebook = frame->GetNotebook();
    // Every page with its column headings at their default widths.
    const struct
    {
        PageIndex page;
        const char* name;
    } pages[] = {{PAGE_JURNAL, "page-journal"}, {PAGE_ACCOUNT, "page-accounts"}, {PAGE_BILL, "page-articles"},
                 {PAGE_MONEY, "page-currencies"}, {PAGE_DEBT, "page-debts"}, {PAGE_ANALYZE, "page-analysis"},
                 {PAGE_EVENT, "page-planning"}, {PAGE_BUDGET, "page-budget"}};
    for (const auto& page : pages) {
        if (!Wanted(page.name))
            continue;
        notebook->SetSelection(notebook->FindPage(frame->GetPage(page.page)));
        guitest::Pump(300);
        Shot(frame, page.name);
    }
    if (Wanted("help")) {
        ShowHelpBook(frame);
        guitest::Pump(800);
        if (wxFrame* help = GetHelpController()->GetFrame()) {
            Shot(help, "help");
            help->Close();
        }
    }
    const struct
    {
        PageIndex page;
        const char* name;
    } previews[] = {{PAGE_JURNAL, "journal"}, {PAGE_ACCOUNT, "accounts"}, {PAGE_BILL, "articles"},
                    {PAGE_MONEY, "currencies"}, {PAGE_DEBT, "debts"}, {PAGE_REPORT, "report"},
                    {PAGE_EVENT, "planning"}};
    for (const auto& preview : previews) {
        if (!Wanted(wxString("preview-") + preview.name) && !Wanted(wxString("page-") + preview.name))
            continue;
        CPage* page = frame->GetPage(preview.page);
        notebook->SetSelection(notebook->FindPage(page));
        guitest::Pump(300);
        // The page with its summary in the status bar.
        if (preview.page == PAGE_ACCOUNT || preview.page == PAGE_BILL)
            Shot(frame, wxString("page-") + preview.name);
        if (preview.page == PAGE_REPORT) {
            auto* report = static_cast<CPageReport*>(page);
            guitest::Choose(report->GetTypeChoice(), 1);
            guitest::Choose(report->GetExpandChoice(), 4);
            Shot(frame, "page-report");
        }
        ShotPreview(page, preview.name);
    }

    WhileModal(
        "language",
        [&] {
            CLanguageChooser chooser;
            chooser.ShowModal();
        },
        [&](wxDialog* dialog) { Shot(dialog, "language"); });

    frame->Destroy();
    guitest::Pump(300);
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(ShotApp);

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_shots OUTDIR [language [only]]\n");
        return 2;
    }
    gOut = argv[1];
    gLanguage = argc > 2 ? argv[2] : "ru_RU";
    gOnly = argc > 3 ? argv[3] : "";
    // Reported, not shown: a modal assertion box would stop the pictures.
    wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg) {
        std::fprintf(stderr, "assertion %s:%d %s %s\n", static_cast<const char*>(file.utf8_str()), line,
                     static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(msg.utf8_str()));
    });
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    wxInitAllImageHandlers();
    wxLog::SetActiveTarget(new wxLogStderr);
    const wxString built = BuiltProgramDir();
    {
        TempProgramDir dir;
        CopyBuiltBitmaps(built);
        wxFileName::Mkdir(wxFileName(GetHelpFile()).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxCopyFile(built + "/resources/help/help.zip", GetHelpFile());
        // As the program sets its language: the toolkit's own catalogue too.
        wxLocale locale;
        wxLocale::AddCatalogLookupPathPrefix(built + "/resources/locale");
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(gLanguage);
        if (info && locale.Init(info->Language))
            locale.AddCatalog("tamblin");
        wxHtmlEasyPrinting printer("Printing", nullptr);
        static wxHtmlEasyPrinting* shared = &printer;
        SetSharedPrinterSource([]() { return shared; });
        SetNewRecordEditor(&AddRecordInPlace);
        if (!OpenDatabase())
            return 1;
        COptions::Create();
        const SampleHousehold sample = SeedSampleHousehold();
        Run(sample, PlanSampleRent(sample));
        COptions::Destroy();
        CloseDatabase();
        SetSharedPrinterSource(nullptr);
    }
    wxEntryCleanup();
    return 0;
}
