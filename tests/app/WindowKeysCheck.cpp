// Development check, not a CTest test: every window the program opens, opened
// with real keys and pointer clicks (xdotool) under a window manager, as a
// user opens it, becomes the active window, so that Escape reaches it and
// closes it; and a maximised main window comes back maximised, and back to
// its normal place when restored. Needs a window manager on the display
// (scripts/check-window-keys.sh starts openbox on a virtual display and runs
// this in every language); without one the focus follows the pointer and
// nothing here can fail.
//
//   VARNICOTT_LANGUAGE=de_DE DISPLAY=:N build/tests/bin/check_window_keys
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combo.h>
#include <wx/dataview.h>
#include <wx/evtloop.h>
#include <wx/html/htmprint.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "accounts/NewRecord.h"
#include "app/appFrame.h"
#include "app/LanguageChooser.h"
#include "app/UpdateDialog.h"
#include "budget/CBudgetPage.h"
#include "budget/CPageDebt.h"
#include "common/MD5.h"
#include "common/Options.h"
#include "common/SharedPrinter.h"
#include "common/TempDir.h"
#include "datamodels/budget/CBudgetModel.h"
#include "dbengine/Database.h"
#include "dbengine/gui/TreeFill.h"
#include "journal/CComboTree.h"
#include "journal/CPageJurnal.h"
#include "journal/CPanelJurnal.h"
#include "journal/RecordEditors.h"
#include "planning/CDoEventDialog.h"
#include "support/GuiTestMain.h"
#include "support/SampleHousehold.h"
#include "support/TestPrinter.h"
#include "support/XWindow.h"
#include "users/CDialogLogon.h"

namespace {

// Handles the program's events for about the given time. Unlike the window
// tests' pump this also works inside a handler that runs in a pump (the
// toolkit's yield is not re-entered): a window opened from a window that
// the check holds open is checked from inside that check.
void Pump(int milliseconds)
{
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    do {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop && loop->IsYielding()) {
            loop->DispatchTimeout(10);
            wxTheApp->ProcessPendingEvents();
        } else {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
    } while (wxGetLocalTimeMillis() < end);
}

// What xdotool answers to the arguments (its first line), the program's
// events left waiting.
wxString XdoAsk(const wxString& arguments)
{
    wxArrayString output, errors;
    wxExecute("xdotool " + arguments, output, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    return output.empty() ? wxString() : output[0];
}

// Runs xdotool with the arguments and waits for it; the program then
// handles what it sent.
wxString Xdo(const wxString& arguments)
{
    const wxString answer = XdoAsk(arguments);
    Pump(150);
    return answer;
}

// A click of the left button on the point of the screen, as a user's.
void ClickAt(const wxPoint& at)
{
    Xdo(wxString::Format("mousemove %d %d sleep 0.2 click 1", at.x, at.y));
}

// A click on the middle of the window.
void ClickOn(wxWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    ClickAt(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
}

// Keys pressed one after the other, with a user's pause between them (a
// menu opens in between).
void Keys(const wxString& keys)
{
    wxString arguments;
    for (const wxString& key : wxSplit(keys, ' '))
        arguments += "key " + key + " sleep 0.3 ";
    Xdo(arguments);
}

// What became of a window opened by the user.
struct TOpened
{
    bool Came = false;            // a new window of the program came up
    bool Active = false;          // it was the active window (it had the keyboard)
    bool ClosedByEscape = false;  // a press of Escape closed it
    wxString Title;
    wxRect Place;                 // where it was, frame included
    wxRect Frame;                 // its frame as the display shows it
};

// Whether the window is still there and shown: a modal dialog that ended is
// hidden until its opener destroys it, and a closed frame waits for the
// next idle time to be destroyed.
bool IsOpen(wxWindow* window)
{
    for (wxWindow* top : wxTopLevelWindows)
        if (top == window)
            return window->IsShown() && !window->IsBeingDeleted() && !wxPendingDelete.Member(window);
    return false;
}

// A window of the program on screen that was not there before.
wxTopLevelWindow* NewWindow(const std::set<wxWindow*>& before)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (!before.count(window) && window->IsShownOnScreen() && IsOpen(window))
            return wxDynamicCast(window, wxTopLevelWindow);
    return nullptr;
}

// Runs `open`, which opens a window (by real input, or as the program does
// at start), and once the window is on screen notes whether it is the
// active window, runs `inside` on it, presses Escape (unless `inside` closed
// it) and notes whether that closed it. A window left open is closed, so
// that the check goes on.
TOpened OpenAndEscape(const std::function<void()>& open,
                      const std::function<void(wxTopLevelWindow*)>& inside = nullptr)
{
    const std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    auto result = std::make_shared<TOpened>();
    auto done = std::make_shared<bool>(false);
    auto waited = std::make_shared<int>(0);
    auto watcher = std::make_shared<wxTimer>();
    watcher->Bind(wxEVT_TIMER, [=](wxTimerEvent&) {
        wxTopLevelWindow* window = NewWindow(before);
        if (!window) {
            if ((*waited += 100) < 6000)
                watcher->StartOnce(100);
            else
                *done = true;
            return;
        }
        result->Came = true;
        result->Title = window->GetTitle();
        // The window manager's moment of placing and focusing it.
        Pump(800);
        result->Active = window->IsActive();
        result->Place = window->GetScreenRect();
        result->Frame = guitest::FrameOnScreen(window);
        if (inside && IsOpen(window))
            inside(window);
        // A script that closed the window itself (with its OK) leaves no
        // Escape to press: it would reach the window still ending.
        if (IsOpen(window))
            Keys("Escape");
        for (int i = 0; i < 100 && IsOpen(window); ++i)
            Pump(20);
        result->ClosedByEscape = !IsOpen(window);
        if (IsOpen(window)) {
            auto* dialog = wxDynamicCast(window, wxDialog);
            if (dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
            else
                window->Close(true);
        }
        *done = true;
    });
    watcher->StartOnce(100);
    open();
    for (int i = 0; i < 400 && !*done; ++i)
        Pump(20);
    watcher->Stop();
    Pump(300);
    return *result;
}

// The same for a dialog of the toolkit's own (a message box, a file or print
// dialog) that `open` runs modally: it is no window of the program's list,
// and is found as the new active window; Escape closed it when `open`
// returns without a second try.
TOpened OpenNativeAndEscape(const std::function<void()>& open, unsigned long behind)
{
    auto result = std::make_shared<TOpened>();
    auto returned = std::make_shared<bool>(false);
    auto tries = std::make_shared<int>(0);
    auto waited = std::make_shared<int>(0);
    auto watcher = std::make_shared<wxTimer>();
    auto again = std::make_shared<wxTimer>();
    const wxString before = XdoAsk("getactivewindow");
    watcher->Bind(wxEVT_TIMER, [=](wxTimerEvent&) {
        // Asked without handling events: the click that opens the dialog
        // must not be handled (and its modal loop run) inside this handler.
        const wxString active = XdoAsk("getactivewindow");
        if (active.empty() || active == before || active == wxString::Format("%lu", behind)) {
            if ((*waited += 100) < 8000)
                watcher->StartOnce(100);
            else
                again->StartOnce(100);  // a dialog that never became active
            return;
        }
        result->Came = result->Active = true;
        result->Title = XdoAsk("getwindowname " + active);
        Pump(500);
        Keys("Escape");
        again->StartOnce(3000);
    });
    // Escape did not end the dialog: it is brought to the front and closed,
    // so that the check goes on.
    again->Bind(wxEVT_TIMER, [=](wxTimerEvent&) {
        if (*returned || ++*tries > 5)
            return;
        const wxString search = result->Came
                                    ? wxString::Format("search --onlyvisible --name \"^%s$\"", result->Title)
                                    : wxString::Format("search --onlyvisible --pid %lu", wxGetProcessId());
        wxArrayString windows, errors;
        wxExecute("xdotool " + search, windows, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS);
        for (const wxString& left : windows)
            if (left != wxString::Format("%lu", behind))
                XdoAsk("windowactivate --sync " + left + " key Escape");
        again->StartOnce(1000);
    });
    watcher->StartOnce(100);
    open();
    *returned = true;
    watcher->Stop();
    again->Stop();
    result->ClosedByEscape = result->Came && *tries == 0;
    Pump(300);
    return *result;
}

void ExpectTakesTheKeyboard(const TOpened& opened, const std::string& what)
{
    EXPECT_TRUE(opened.Came) << what << ": no window came up";
    if (!opened.Came)
        return;
    EXPECT_TRUE(opened.Active) << what << " (\"" << opened.Title.utf8_string() << "\") did not become active";
    EXPECT_TRUE(opened.ClosedByEscape) << what << " (\"" << opened.Title.utf8_string()
                                       << "\") was not closed by Escape";
}

// The interface language of the check: VARNICOTT_LANGUAGE, Russian by
// default; with the toolkit's own catalogue, as the program sets it.
class Language
{
public:
    Language()
    {
        wxString name;
        if (!wxGetEnv("VARNICOTT_LANGUAGE", &name))
            name = "ru_RU";
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name);
        wxLogNull quiet;
        wxLocale::AddCatalogLookupPathPrefix(BuiltProgramDir() + "/resources/locale");
        m_ok = info && m_locale.Init(info->Language) && m_locale.AddCatalog("tamblin");
    }
    bool IsOk() const { return m_ok; }

private:
    wxLocale m_locale;
    bool m_ok = false;
};

std::string Text(const wxRect& rect)
{
    return wxString::Format("%d,%d %dx%d", rect.x, rect.y, rect.width, rect.height).ToStdString();
}

// A dialog's frame centred over the main window's, as the display shows
// both (a pixel's leeway for an odd difference of widths).
void ExpectCentredOver(const TOpened& opened, const wxRect& main, const std::string& what)
{
    if (!opened.Came)
        return;
    const wxPoint centre(opened.Frame.x + opened.Frame.width / 2, opened.Frame.y + opened.Frame.height / 2);
    const wxPoint mainCentre(main.x + main.width / 2, main.y + main.height / 2);
    EXPECT_LE(std::abs(centre.x - mainCentre.x), 1)
        << what << " at " << Text(opened.Frame) << " is centred across the main window at " << Text(main);
    EXPECT_LE(std::abs(centre.y - mainCentre.y), 1)
        << what << " at " << Text(opened.Frame) << " is centred down the main window at " << Text(main);
}

// A window (a print preview, the help) that lies exactly on a main window
// large enough for it, as the display shows both.
void ExpectLiesOn(const TOpened& opened, const wxRect& main, const std::string& what)
{
    if (opened.Came) {
        EXPECT_EQ(Text(opened.Frame), Text(main)) << what << " lies on the main window";
    }
}

class WindowKeysCheck : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_language.IsOk()) << "the language's catalogue or system locale is missing";
        const wxString support = Xdo("getdisplaygeometry");
        ASSERT_FALSE(support.empty()) << "xdotool does not run";
        CopyBuiltBitmaps(BuiltProgramDir());
        SetSharedPrinterSource(&guitest::TestPrinter);
        SetNewRecordEditor(&AddRecordInPlace);
        ASSERT_TRUE(OpenDatabase());
        COptions::ResetForTesting();
        m_sample = SeedSampleHousehold();
        m_rent = PlanSampleRent(m_sample);
    }

    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        CloseDatabase();
        SetSharedPrinterSource(nullptr);
        COptions::ResetForTesting();
    }

    // The main window, as the program opens it, in its stored place.
    appFrame* OpenMainWindow()
    {
        auto* frame = new appFrame(nullptr, wxID_ANY);
        frame->Show();
        // As the start does once the due events are offered.
        frame->GetPage(PAGE_JURNAL)->RefreshPage();
        Pump(1500);
        return frame;
    }

    // The user brings the main window to the front, as a click on it does.
    void Activate(appFrame* frame)
    {
        Xdo(wxString::Format("windowactivate --sync %lu", guitest::XWindowOf(frame)));
        Pump(200);
    }

    // The page, shown as a click on its tab shows it.
    static CPage* ShowPage(appFrame* frame, PageIndex index)
    {
        CPage* page = frame->GetPage(index);
        frame->GetNotebook()->SetSelection(frame->GetNotebook()->FindPage(page));
        Pump(400);
        return page;
    }

    TempProgramDir m_dir;
    Language m_language;
    SampleHousehold m_sample;
    TEvent* m_rent = nullptr;
};

} // namespace

// The windows that open before the main window: the language chooser of a
// first start and the log-on dialog, with no window of the program behind
// them and no key pressed before.
TEST_F(WindowKeysCheck, WindowsOfTheStartTakeTheKeyboard)
{
    ExpectTakesTheKeyboard(OpenAndEscape([] {
                               CLanguageChooser chooser;
                               chooser.ShowModal();
                           }),
                           "language chooser");
    TUser* user = GetUser(0);
    user->PASSWD = GetMD5Hex("secret");
    ASSERT_TRUE(UpdateUser(user));
    ExpectTakesTheKeyboard(OpenAndEscape([] {
                               CDialogLogon dialog(nullptr);
                               dialog.Execute();
                           }),
                           "log-on dialog");
}

// Every window opened from the main window: the dialogs that the program
// opens by itself at start, then every editor, dialog, print preview and the
// help as a user opens them, with a click on a button or from the menus by
// the keyboard.
TEST_F(WindowKeysCheck, EveryWindowTakesTheKeyboardAndEscapeClosesIt)
{
    COptions::SetInt(OPT_LEFT, 40);
    COptions::SetInt(OPT_TOP, 30);
    COptions::SetInt(OPT_WIDTH, 1000);
    COptions::SetInt(OPT_HEIGHT, 680);
    appFrame* frame = OpenMainWindow();
    // Larger than a preview's least size: the previews and the help take
    // its place.
    const wxRect mainFrame = guitest::FrameOnScreen(frame);

    // At start, with no key pressed in the program yet.
    TOpened opened = OpenAndEscape([frame] {
        TUpdateDialog dialog(frame, wxID_ANY);
        dialog.ShowModal();
    });
    ExpectTakesTheKeyboard(opened, "update dialog at start");
    ExpectCentredOver(opened, mainFrame, "update dialog at start");
    gUpdateDialogPosition = wxDefaultPosition;
    opened = OpenAndEscape([frame, this] {
        CDoEventDialog dialog(frame, wxID_ANY);
        dialog.Execute(m_rent);
    });
    ExpectTakesTheKeyboard(opened, "due-event dialog");
    ExpectCentredOver(opened, mainFrame, "due-event dialog");

    // A click on a button of a page: its print preview or its editor.
    const struct
    {
        PageIndex Page;
        wxWindowID Button;
        const char* What;
    } buttons[] = {
        {PAGE_JURNAL, wxID_PRINT, "journal preview"},     {PAGE_JURNAL, wxID_NEW, "operation editor"},
        {PAGE_ACCOUNT, wxID_PRINT, "accounts preview"},   {PAGE_ACCOUNT, wxID_NEW, "account editor"},
        {PAGE_BILL, wxID_PRINT, "articles preview"},      {PAGE_BILL, wxID_NEW, "article editor"},
        {PAGE_MONEY, wxID_PRINT, "currencies preview"},   {PAGE_MONEY, wxID_NEW, "currency editor"},
        {PAGE_DEBT, wxID_PRINT, "debts preview"},         {PAGE_DEBT, wxID_NEW, "operation editor of the debts"},
        {PAGE_REPORT, wxID_PRINT, "report preview"},      {PAGE_EVENT, wxID_PRINT, "planning preview"},
        {PAGE_EVENT, wxID_NEW, "event editor"},
    };
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.What);
        CPage* page = ShowPage(frame, button.Page);
        wxWindow* tool = page->FindWindow(button.Button);
        ASSERT_TRUE(tool) << button.What;
        Activate(frame);
        // The debts page adds an operation of the client chosen in its list.
        if (button.Page == PAGE_DEBT && button.Button == wxID_NEW) {
            wxListCtrl* clients = static_cast<CPageDebt*>(page)->GetClientsList();
            wxRect row;
            ASSERT_TRUE(clients->GetItemRect(0, row));
            const wxPoint at = clients->ClientToScreen(row.GetPosition() + wxPoint(20, row.height / 2));
            ClickAt(at);
        }
        const TOpened opened = OpenAndEscape([tool] { ClickOn(tool); });
        ExpectTakesTheKeyboard(opened, button.What);
        if (button.Button == wxID_PRINT)
            ExpectLiesOn(opened, mainFrame, button.What);
    }

    // The budget cell editor: a click on an article's row, then on the
    // edit button.
    {
        auto* budget = static_cast<CBudgetPage*>(ShowPage(frame, PAGE_BUDGET));
        std::function<CBudgetNode*(CBudgetNode*)> article = [&](CBudgetNode* node) -> CBudgetNode* {
            if (node->GetBill() && node->GetBill()->UID > 0)
                return node;
            for (size_t i = 0; i < node->GetChildCount(); ++i)
                if (CBudgetNode* found = article(node->GetChild(i)))
                    return found;
            return nullptr;
        };
        CBudgetNode* row = article(budget->GetModel()->GetRoot());
        ASSERT_TRUE(row);
        wxDataViewCtrl* view = budget->GetDataView();
        for (CBudgetNode* group = row->GetParent(); group; group = group->GetParent())
            view->Expand(CBudgetModel::ItemOf(group));
        Pump(300);
        const wxRect cell = view->GetItemRect(CBudgetModel::ItemOf(row), view->GetColumn(0));
        const wxPoint at = view->GetMainWindow()->ClientToScreen(cell.GetPosition() + wxPoint(40, cell.height / 2));
        Activate(frame);
        ClickAt(at);
        ExpectTakesTheKeyboard(OpenAndEscape([budget] { ClickOn(budget->FindWindow(wxID_EDIT)); }),
                               "budget cell editor");
    }

    // Dialogs of the toolkit's own: a question, a file dialog, the print
    // dialog of a chart.
    {
        auto* journal = static_cast<CPageJurnal*>(ShowPage(frame, PAGE_JURNAL));
        wxListCtrl* list = journal->GetJurnalPanel()->GetList();
        wxRect row;
        ASSERT_TRUE(list->GetItemRect(0, row));
        const wxPoint at = list->ClientToScreen(row.GetPosition() + wxPoint(30, row.height / 2));
        Activate(frame);
        ClickAt(at);
        const unsigned long main = guitest::XWindowOf(frame);
        ExpectTakesTheKeyboard(OpenNativeAndEscape([journal] { ClickOn(journal->FindWindow(wxID_DELETE)); }, main),
                               "question before deleting an operation");
        CPage* report = ShowPage(frame, PAGE_REPORT);
        Activate(frame);
        ExpectTakesTheKeyboard(OpenNativeAndEscape([report] { ClickOn(report->FindWindow(wxID_SAVE)); }, main),
                               "file dialog of the report");
        CPage* analysis = ShowPage(frame, PAGE_ANALYZE);
        Activate(frame);
        ExpectTakesTheKeyboard(OpenNativeAndEscape([analysis] { ClickOn(analysis->FindWindow(wxID_PRINT)); }, main),
                               "print dialog of the chart");
    }

    // The menus, by the keyboard: F10 opens the first menu, the arrows move
    // to an item (separators are passed over), Enter chooses it.
    ShowPage(frame, PAGE_JURNAL);
    const struct
    {
        const char* Keys;
        const char* What;
    } menus[] = {
        {"F10 Right Down Down Down Return", "settings"},
        {"F10 Right Down Right Down Return", "credit calculator"},
        {"F10 Right Right Down Return", "help"},
        {"F10 Right Right Down Down Return", "update dialog"},
        {"F10 Right Right Up Return", "About box"},
    };
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.What);
        Activate(frame);
        const TOpened opened = OpenAndEscape([&] { Keys(menu.Keys); });
        ExpectTakesTheKeyboard(opened, menu.What);
        const std::string what = menu.What;
        if (what == "help")
            ExpectLiesOn(opened, mainFrame, what);
        else if (what != "credit calculator")
            ExpectCentredOver(opened, mainFrame, what);
    }

    // The deposit calculator and, over it, its print preview: Escape closes
    // the preview alone, then the calculator.
    Activate(frame);
    TOpened preview;
    ExpectTakesTheKeyboard(OpenAndEscape([] { Keys("F10 Right Down Right Return"); },
                                         [&preview](wxTopLevelWindow* calc) {
                                             preview = OpenAndEscape([calc] { ClickOn(calc->FindWindow(wxID_PRINT)); });
                                             EXPECT_TRUE(calc->IsShown()) << "the calculator stays open";
                                         }),
                           "deposit calculator");
    ExpectTakesTheKeyboard(preview, "deposit calculator's preview");
    ExpectLiesOn(preview, mainFrame, "deposit calculator's preview");

    // Closed where it stood, after all of these (a message box of GTK's own
    // among them), it stores that place, not one a title bar lower.
    frame->Destroy();
    Pump(300);
    EXPECT_EQ(wxPoint(COptions::GetInt(OPT_LEFT), COptions::GetInt(OPT_TOP)), mainFrame.GetPosition())
        << "the main window's stored place";
}

// The event editor filled with the keyboard alone, as a user without a
// mouse fills it: the name typed, Tab to the kind and its arrow keys, Tab to
// each drop-down tree, opened by Alt+Down or F4, walked with the arrow keys
// and taken with Enter, Tab to the sum, Enter. Escape in an open tree
// closes it alone.
TEST_F(WindowKeysCheck, TheEventEditorIsFilledByKeysAlone)
{
    appFrame* frame = OpenMainWindow();
    CPage* page = ShowPage(frame, PAGE_EVENT);
    wxWindow* add = page->FindWindow(wxID_NEW);
    ASSERT_TRUE(add);
    Activate(frame);
    const int events = GetEventCount();
    // Down and Right through the open tree up to its first account or
    // article (a row without a group's picture), opening groups on the way.
    const auto walkToLeaf = [](wxWindow* combo) {
        auto* tree = dynamic_cast<CComboTree*>(static_cast<wxComboCtrl*>(combo)->GetPopupControl());
        for (int i = 0; tree && i < 40; ++i) {
            const wxTreeItemId at = tree->GetFocusedItem();
            if (at.IsOk() && tree->GetItemImage(at) == TREE_IMAGE_ITEM)
                return tree->GetItemText(at);
            Keys(at.IsOk() && tree->ItemHasChildren(at) && !tree->IsExpanded(at) ? "Right" : "Down");
        }
        return wxString();
    };
    wxString source, dest, focusFirst, afterEscape;
    bool escapeKeptEditor = false;
    const TOpened opened = OpenAndEscape([add] { ClickOn(add); }, [&](wxTopLevelWindow* editor) {
        const auto named = [editor](const char* name) { return wxWindow::FindWindowByName(name, editor); };
        wxWindow* focus = wxWindow::FindFocus();
        focusFirst = focus ? focus->GetName() : "nothing";
        Xdo("type --delay 60 Keys");
        Keys("Tab Down Down Tab alt+Down");
        EXPECT_TRUE(static_cast<wxComboCtrl*>(named("source"))->IsPopupShown()) << "Alt+Down opens the source";
        source = walkToLeaf(named("source"));
        Keys("Return Tab F4");
        EXPECT_TRUE(static_cast<wxComboCtrl*>(named("dest"))->IsPopupShown()) << "F4 opens the destination";
        Keys("Escape");
        escapeKeptEditor = IsOpen(editor) && !static_cast<wxComboCtrl*>(named("dest"))->IsPopupShown();
        Keys("F4");
        dest = walkToLeaf(named("dest"));
        Keys("Return Tab");
        Xdo("type --delay 60 12.50");
        Keys("Return");
        // GTK shows the default button pressed for a moment before it acts.
        for (int i = 0; i < 100 && IsOpen(editor); ++i)
            Pump(20);
    });
    EXPECT_TRUE(opened.Came);
    EXPECT_TRUE(opened.Active) << "the editor takes the keyboard";
    EXPECT_EQ(focusFirst, "name") << "the editor opens with the focus on the name";
    EXPECT_TRUE(escapeKeptEditor) << "Escape closes an open tree alone";
    EXPECT_FALSE(source.empty());
    EXPECT_FALSE(dest.empty());
    ASSERT_EQ(GetEventCount(), events + 1) << "Enter stores the event";
    const TEvent* event = GetEvent(GetEventCount() - 1);
    EXPECT_EQ(event->NAME, "Keys");
    EXPECT_EQ(event->TYPE, -1);
    EXPECT_EQ(FindAccount(event->SOURCE) ? FindAccount(event->SOURCE)->NAME : wxString(), source);
    EXPECT_EQ(FindBill(event->DEST) ? FindBill(event->DEST)->NAME : wxString(), dest);
    EXPECT_EQ(event->SUMM, 1250);
}

// File > Print has no command: it is shown greyed, and choosing it with the
// keyboard opens nothing.
TEST_F(WindowKeysCheck, FilePrintIsNotAvailable)
{
    appFrame* frame = OpenMainWindow();
    Activate(frame);
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(appid::Print));
    const TOpened opened = OpenAndEscape([] { Keys("F10 Return"); });
    EXPECT_FALSE(opened.Came) << "\"" << opened.Title.utf8_string() << "\" came up";
}

// A main window closed maximised opens maximised at the next start, and
// restored it takes the place and size it had before it was maximised;
// closed restored, it opens as a normal window. Maximised and restored with
// a double click on the title bar, as a user does.
TEST_F(WindowKeysCheck, AMaximisedWindowComesBackMaximised)
{
    const wxRect normal(60, 50, 900, 600);
    COptions::SetInt(OPT_LEFT, normal.x);
    COptions::SetInt(OPT_TOP, normal.y);
    COptions::SetInt(OPT_WIDTH, normal.width);
    COptions::SetInt(OPT_HEIGHT, normal.height);
    auto doubleClickTitle = [](appFrame* frame) {
        // The window's position is that of its frame, the title bar on top.
        const wxRect outer = frame->GetScreenRect();
        Xdo(wxString::Format("mousemove %d %d sleep 0.2 click --repeat 2 --delay 80 1", outer.x + outer.width / 2,
                             outer.y + 8));
        Pump(800);
    };

    appFrame* frame = OpenMainWindow();
    ASSERT_EQ(frame->GetClientSize(), normal.GetSize());
    doubleClickTitle(frame);
    ASSERT_TRUE(frame->IsMaximized()) << "a double click on the title maximises the window";
    frame->Destroy();
    Pump(300);
    EXPECT_EQ(COptions::GetInt(OPT_MAXIMIZED), 1);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        COptions::LoadInterface();
        frame = OpenMainWindow();
        EXPECT_TRUE(frame->IsMaximized()) << "opens maximised";
        if (start == 2) {
            frame->Destroy();
            Pump(300);
            continue;
        }
        doubleClickTitle(frame);
        EXPECT_FALSE(frame->IsMaximized());
        EXPECT_EQ(frame->GetClientSize(), normal.GetSize()) << "restored to its normal size";
        EXPECT_EQ(frame->GetPosition(), normal.GetPosition()) << "and its normal place";
        doubleClickTitle(frame);
        ASSERT_TRUE(frame->IsMaximized());
        frame->Destroy();
        Pump(300);
        EXPECT_EQ(COptions::GetInt(OPT_WIDTH), normal.width) << "the normal size is kept";
    }

    // Restored and closed: a normal window at the next start.
    COptions::LoadInterface();
    frame = OpenMainWindow();
    doubleClickTitle(frame);
    ASSERT_FALSE(frame->IsMaximized());
    frame->Destroy();
    Pump(300);
    COptions::LoadInterface();
    frame = OpenMainWindow();
    EXPECT_FALSE(frame->IsMaximized());
    EXPECT_EQ(frame->GetClientSize(), normal.GetSize());
}
