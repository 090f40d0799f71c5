// Runs the program's real start-up and shut-down in this process, answering
// its modal dialogs instead of a user, and reports what it saw on stdout as
// "key=value" lines for the start-up tests.
//
//   startup_harness --root DIR [--choose ROW] [--archive FILE] [--yes] [--password TEXT]
//                   [--about] [--hold MS] [-- program arguments]
//
// --root    the folder that stands for the program's folder
// --choose  the row the user picks in the language chooser
// --archive the archive the user picks for a restore (else it is cancelled)
// --yes     questions (Yes/No boxes) are answered Yes (else No)
// --password the password typed into the log-on dialog and confirmed (else
//           the dialog is closed)
// --about   also opens the About box and reports its texts
// --hold    keeps the windows on screen this long before closing (screenshots)
// --throw   std|other: the archive dialog of a restore throws an exception
// --command clear|restore: once the main window shows, clears the database
//           or restores it from the first archive of the restore menu
//           (answering as --yes says); the restart that follows starts this
//           harness again on the same folder, its report in ROOT/restarted.out
// --linger  after the windows have closed, waits this long before the
//           application object ends (as the day's archive would keep it)
// --cancel-wait: cancels the wait for a copy that is closing (else it waits)
// --fail    CALL PART: calls of CALL whose path holds PART fail, as the rules
//           of support/FileFaults.h make them (for "memfd", the name of a
//           copy in memory)
#include "app/appFrame.h"
#include "app/appMain.h"
#include "app/CAboutDialog.h"
#include "app/ClosingCopyDialog.h"
#include "app/DatabaseCommands.h"
#include "app/ToolkitAnimations.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "support/FileFaults.h"
#include "support/GuiTestMain.h"
#include "users/CDialogLogon.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/html/helpctrl.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <string>
#include <unistd.h>
#include <vector>

// The program's application object, except that the archive of a restore
// comes from the harness's command line: the toolkit's file dialog cannot be
// answered with a file without a user. The dialog itself is still shown (and
// cancelled by the answerer below), so its texts are reported.
class HarnessApp : public appMain
{
public:
    wxString archive;
    wxString throwWhat;  // "std" or "other": the archive dialog throws that

protected:
    wxString AskArchivePath() override
    {
        appMain::AskArchivePath();
        if (throwWhat == "std")
            throw std::runtime_error("out of test memory");
        if (throwWhat == "other")
            throw 42;
        return archive;
    }
};

// What wxIMPLEMENT_APP_NO_MAIN does, with the harness's class made in place
// of the program's.
static wxAppConsole* CreateHarnessApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "startup harness");
    return new HarnessApp;
}
static wxAppInitializer gHarnessAppInitializer(CreateHarnessApp);
appMain& wxGetApp()
{
    return *static_cast<appMain*>(wxApp::GetInstance());
}

namespace {

void Report(const char* key, const wxString& value)
{
    wxString line = value;
    line.Replace("\n", "\\n");
    std::printf("%s=%s\n", key, line.utf8_str().data());
    std::fflush(stdout);
}

// Answers the program's modal dialogs as a user would.
class Answerer : public wxModalDialogHook
{
public:
    int chooseRow = -1;
    bool yes = false;
    wxString password;
    bool typePassword = false;
    bool cancelWait = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* wait = dynamic_cast<CClosingCopyDialog*>(dialog)) {
            Report("wait", wait->GetMessage());
            return cancelWait ? wxID_CANCEL : wxID_NONE;
        }
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog)) {
            Report("chooser.title", choice->GetTitle());
            Report("chooser.selection", wxString::Format("%d", choice->GetSelection()));
            Report("chooser.cancel", choice->FindWindow(wxID_CANCEL) ? "yes" : "no");
            if (chooseRow >= 0)
                choice->SetSelection(chooseRow);
            return wxID_OK;
        }
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
            Report("message", message->GetMessage());
            Report("message.title", message->GetTitle());
            if (message->GetMessageDialogStyle() & wxYES_NO) {
                Report("message.default",
                       (message->GetMessageDialogStyle() & wxNO_DEFAULT) ? "no" : "yes");
                return yes ? wxID_YES : wxID_NO;
            }
            return wxID_OK;
        }
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
            Report("filedialog.title", files->GetMessage());
            Report("filedialog.wildcard", files->GetWildcard());
            Report("filedialog.dir", files->GetDirectory());
            return wxID_CANCEL;
        }
        Report("dialog", dialog->GetTitle());
        if (typePassword && dynamic_cast<CDialogLogon*>(dialog)) {
            // Typed and confirmed once the dialog runs, as a user would.
            const wxString typed = password;
            wxTheApp->CallAfter([dialog, typed] {
                if (auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow("text")))
                    field->SetValue(typed);
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dialog);
                dialog->GetEventHandler()->ProcessEvent(ok);
            });
            return wxID_NONE;
        }
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

void ReportMenu(const wxString& prefix, wxMenu* menu)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) {
            Report("menu", prefix + "---");
            continue;
        }
        wxString line = prefix + item->GetItemLabel() + "|" + item->GetHelp();
        if (item->GetAccel()) {
            line += "|accel";
            delete item->GetAccel();
        }
        Report("menu", line);
        if (item->GetSubMenu())
            ReportMenu(prefix + item->GetItemLabelText() + " > ", item->GetSubMenu());
    }
}

// The restart's new copy: this harness again, on the same folder, its report
// in a file of its own. `command` is the program's own restart command.
wxString gRoot;
bool RelaunchHarness(const std::vector<wxString>& command)
{
    Report("restart", command.size() == 1 ? "alone" : "with arguments");
    return LaunchDetached({"/bin/sh", "-c", "exec \"$0\" --root \"$1\" >\"$1/restarted.out\" 2>&1",
                           command.at(0), gRoot});
}

// Runs a command of the Database menu on the main window.
void RunDatabaseCommand(wxFrame* frame, const wxString& command)
{
    int id = wxID_NONE;
    if (command == "clear") {
        id = appid::ClearDatabase;
    } else if (command == "restore") {
        wxMenuItem* restore = frame->GetMenuBar()->FindItem(appid::RestoreMenu);
        wxMenuItem* first = restore && restore->GetSubMenu()->GetMenuItemCount() > 2
                                ? restore->GetSubMenu()->FindItemByPosition(2)
                                : nullptr;
        if (first)
            id = first->GetId();
    }
    Report("command", id == wxID_NONE ? "missing" : command);
    if (id == wxID_NONE)
        return;
    SetProcessLauncherForTesting(RelaunchHarness);
    wxCommandEvent event(wxEVT_MENU, id);
    frame->GetEventHandler()->ProcessEvent(event);
}

wxString HelpBookCount()
{
    return wxString::Format("%zu", GetHelpController()->GetHelpData()->GetBookRecArray().size());
}

void ReportStaticTexts(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            Report("about.line", text->GetLabel());
}

} // namespace

int main(int argc, char** argv)
{
    wxString root;
    wxString archive;
    wxString throwWhat;
    int chooseRow = -1;
    bool about = false;
    bool yes = false;
    wxString password;
    bool typePassword = false;
    int hold = 0;
    int linger = 0;
    bool cancelWait = false;
    wxString command;
    std::vector<char*> programArgs = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            for (++i; i < argc; ++i)
                programArgs.push_back(argv[i]);
            break;
        }
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc)
            root = wxString::FromUTF8(argv[++i]);
        else if (std::strcmp(argv[i], "--choose") == 0 && i + 1 < argc)
            chooseRow = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--hold") == 0 && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--archive") == 0 && i + 1 < argc)
            archive = wxString::FromUTF8(argv[++i]);
        else if (std::strcmp(argv[i], "--throw") == 0 && i + 1 < argc)
            throwWhat = wxString::FromUTF8(argv[++i]);
        else if (std::strcmp(argv[i], "--linger") == 0 && i + 1 < argc)
            linger = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--command") == 0 && i + 1 < argc)
            command = wxString::FromUTF8(argv[++i]);
        else if (std::strcmp(argv[i], "--cancel-wait") == 0)
            cancelWait = true;
        else if (std::strcmp(argv[i], "--fail") == 0 && i + 2 < argc) {
            filefaults::FailWherePathHolds(argv[i + 1], argv[i + 2]);
            i += 2;
        }
        else if (std::strcmp(argv[i], "--about") == 0)
            about = true;
        else if (std::strcmp(argv[i], "--yes") == 0)
            yes = true;
        else if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc) {
            password = wxString::FromUTF8(argv[++i]);
            typePassword = true;
        }
    }
    programArgs.push_back(nullptr);
    SetProgramDirForTesting(root);
    gRoot = root;

    int programArgc = static_cast<int>(programArgs.size()) - 1;
    if (!wxEntryStart(programArgc, programArgs.data())) {
        std::fprintf(stderr, "cannot start the toolkit\n");
        return 2;
    }
    Answerer answerer;
    answerer.chooseRow = chooseRow;
    answerer.yes = yes;
    answerer.password = password;
    answerer.typePassword = typePassword;
    answerer.cancelWait = cancelWait;
    static_cast<HarnessApp*>(wxTheApp)->archive = archive;
    static_cast<HarnessApp*>(wxTheApp)->throwWhat = throwWhat;
    answerer.Register();

    // A run that no test waits for (the copy a restart starts) is waited
    // for by its process id: its database lock goes only with the process.
    Report("pid", wxString::Format("%ld", static_cast<long>(getpid())));
    Report("locale.before", wxGetApp().GetLocaleName());
    bool started = wxTheApp->CallOnInit();
    Report("started", started ? "yes" : "no");
    if (started) {
        auto* frame = dynamic_cast<appFrame*>(wxTheApp->GetTopWindow());
        Report("frame", frame ? "yes" : "no");
        if (frame && !command.empty()) {
            guitest::Pump(200);
            RunDatabaseCommand(frame, command);
        } else if (frame) {
            guitest::Pump(200);
            Report("frame.title", frame->GetTitle());
            Report("frame.shown", frame->IsShown() ? "yes" : "no");
            Report("frame.statusfields",
                   wxString::Format("%d", frame->GetStatusBar()->GetFieldsCount()));
            Report("locale", wxGetApp().GetLocaleName());
            Report("user", wxString::Format("%d", GetCurrentUserId()));
            Report("animations", ToolkitAnimationsEnabled() ? "on" : "off");
            wxMenuBar* bar = frame->GetMenuBar();
            for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
                Report("menubar", bar->GetMenuLabel(i));
                ReportMenu(bar->GetMenuLabelText(i) + " > ", bar->GetMenu(i));
            }
            Report("printer.shared", wxGetApp().GetPrinter() == wxGetApp().GetPrinter() &&
                                             wxGetApp().GetPrinter() != nullptr
                                         ? "yes"
                                         : "no");
            // A language without a catalogue of the program is refused and
            // changes nothing.
            Report("japanese", wxGetApp().SetLanguage(wxLANGUAGE_JAPANESE) ? "taken" : "refused");
            Report("locale.after", wxGetApp().GetLocaleName());
            Report("translated", _("Справка"));
            // The help book is read when Help is opened, not at start.
            Report("help.books.start", HelpBookCount());
            wxCommandEvent help(wxEVT_MENU, wxID_HELP);
            frame->GetEventHandler()->ProcessEvent(help);
            guitest::Pump(200);
            Report("help.books.opened", HelpBookCount());
            wxFrame* helpFrame = GetHelpController()->GetFrame();
            Report("help.shown", helpFrame && helpFrame->IsShown() ? "yes" : "no");
            // With the book's start page shown, whose own title is Russian.
            Report("help.title", helpFrame ? helpFrame->GetTitle() : wxString());
            if (helpFrame)
                helpFrame->Close();
            guitest::Pump(50);
            if (about) {
                answerer.Unregister();
                // Shown without a modal loop, so that it can be looked at.
                auto* box = new CAboutDialog(frame, wxID_ANY);
                box->Show();
                guitest::Pump(300);
                Report("about.title", box->GetTitle());
                ReportStaticTexts(box);
                Report("about.size",
                       wxString::Format("%dx%d", box->GetSize().x, box->GetSize().y));
                if (hold > 0)
                    guitest::Pump(hold);
                box->Destroy();
                guitest::Pump(50);
            } else if (hold > 0) {
                guitest::Pump(hold);
            }
            frame->Close();
        }
        guitest::PumpUntil([] { return wxTopLevelWindows.empty(); });
        Report("closed", wxTopLevelWindows.empty() ? "yes" : "no");
        wxTheApp->OnExit();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(linger));
    wxEntryCleanup();
    Report("ended", "yes");
    return 0;
}
