// Every dialog of the program under Xvfb, in tables of the faults they
// shared: a first size that cut its content (in some language), OK and
// Cancel with the toolkit's stock texts, OK that Enter did not reach, and a
// kept position that the dialog did not ask for again once shown.
#include "accounts/CAccountDialog.h"
#include "accounts/CBillDialog.h"
#include "accounts/TMoneyDialog.h"
#include "app/CAboutDialog.h"
#include "app/ClosingCopyDialog.h"
#include "app/LanguageChooser.h"
#include "app/UpdateDialog.h"
#include "budget/CBudgetDialog.h"
#include "calculators/CCreditCalc.h"
#include "calculators/CDepositCalc.h"
#include "common/DialogButtons.h"
#include "common/MD5.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/COperDialog.h"
#include "journal/JournalTestDb.h"
#include "planning/CDoEventDialog.h"
#include "planning/CEventDialog.h"
#include "support/GuiTestMain.h"
#include "support/TestLanguage.h"
#include "users/CAvatarDialog.h"
#include "users/CDialogLogon.h"
#include "users/CSettingsDialog.h"
#include "users/CUserDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

// The modal dialog on screen now, or null.
wxDialog* OpenModal()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = wxDynamicCast(window, wxDialog))
            if (dialog->IsModal() && dialog->IsShownOnScreen())
                return dialog;
    return nullptr;
}

// Runs `open`, which shows a dialog modally, and `script` on the dialog once
// it is on screen; a dialog the script leaves open is cancelled. False when
// no dialog came up.
bool WhileModal(const std::function<void()>& open, const std::function<void(wxDialog*)>& script)
{
    bool came = false;
    wxTheApp->CallAfter([&] {
        wxDialog* dialog = nullptr;
        guitest::PumpUntil([&dialog] { return (dialog = OpenModal()) != nullptr; });
        if (!dialog)
            return;
        came = true;
        guitest::Pump(100);
        script(dialog);
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
    open();
    return came;
}

// Whether the window only holds others (its own margins may lie under a
// frame that its parent draws, as a book's page does).
bool IsContainer(wxWindow* window)
{
    return wxDynamicCast(window, wxPanel) || wxDynamicCast(window, wxBookCtrlBase);
}

// The visible windows below `window` that do not fit: a control outside the
// part of the screen its parents show (`shown`), or any window smaller than
// it needs. Texts that shorten themselves with an ellipsis may be narrower.
void CollectMisfits(wxWindow* window, const wxRect& shown, std::vector<std::string>& misfits)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        // Placed by its parent: a static box reports another screen place
        // of its own.
        const wxRect rect(window->ClientToScreen(child->GetPosition()), child->GetSize());
        const wxSize need = child->GetEffectiveMinSize();
        const bool ellipsized = wxDynamicCast(child, wxStaticText) && child->HasFlag(wxST_ELLIPSIZE_END);
        const wxString what = child->GetClassInfo()->GetClassName() + wxString(" '") + child->GetLabel() + "' " +
                              child->GetName();
        if (!IsContainer(child) && !shown.Contains(rect))
            misfits.push_back((what + wxString::Format(" at %d,%d %dx%d lies outside the shown %d,%d %dx%d", rect.x,
                                                       rect.y, rect.width, rect.height, shown.x, shown.y,
                                                       shown.width, shown.height))
                                  .utf8_string());
        else if ((rect.width < need.x && !ellipsized) || rect.height < need.y)
            misfits.push_back(
                (what + wxString::Format(" is %dx%d, needs %dx%d", rect.width, rect.height, need.x, need.y))
                    .utf8_string());
        const wxRect inside(rect.GetPosition() + child->GetClientAreaOrigin(), child->GetClientSize());
        CollectMisfits(child, shown.Intersect(inside), misfits);
    }
}

// Checks that the dialog shows the whole of its content, every page of a
// book included.
void ExpectHoldsContent(wxDialog* dialog, const std::string& where)
{
    std::vector<wxBookCtrlBase*> books;
    std::function<void(wxWindow*)> findBooks = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            if (auto* book = wxDynamicCast(child, wxBookCtrlBase))
                books.push_back(book);
            if (!child->IsTopLevel())
                findBooks(child);
        }
    };
    findBooks(dialog);
    const size_t pages = books.empty() ? 1 : books.front()->GetPageCount();
    for (size_t page = 0; page < pages; ++page) {
        if (!books.empty()) {
            books.front()->SetSelection(page);
            guitest::Pump(100);
        }
        std::vector<std::string> misfits;
        CollectMisfits(dialog, wxRect(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize()), misfits);
        for (const std::string& misfit : misfits)
            ADD_FAILURE() << where << ", page " << page << ": " << misfit;
    }
}

// A dialog of the program, opened through its entry point.
struct DialogCase
{
    const char* name;
    std::function<void(wxWindow* parent)> open;
    bool hasOk;      // an OK button, which is then the default one
    bool hasCancel;  // a Cancel button
};

// Checks that the dialog's OK and Cancel show the program's texts on
// screen, OK being the default button.
void ExpectProgramButtons(wxDialog* dialog, const DialogCase& c, const std::string& where)
{
    auto* ok = wxDynamicCast(dialog->FindWindow(wxID_OK), wxButton);
    auto* cancel = wxDynamicCast(dialog->FindWindow(wxID_CANCEL), wxButton);
    ASSERT_EQ(ok != nullptr, c.hasOk) << where;
    ASSERT_EQ(cancel != nullptr, c.hasCancel) << where;
    if (ok) {
        EXPECT_EQ(GetAccessibleName(ok), GetButtonText(wxID_OK)) << where;
        EXPECT_EQ(dialog->GetDefaultItem(), ok) << where;
    }
    if (cancel) {
        EXPECT_EQ(GetAccessibleName(cancel), GetButtonText(wxID_CANCEL)) << where;
    }
}

class DialogWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.IsOpen());
        COptions::ResetForTesting();
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(800, 600));
        m_frame->CreateStatusBar();
        guitest::ShowAndWait(m_frame);

        TOperation credit;
        credit.TYPE = OPER_CREDIT_GIVE;
        credit.DATE = wxDateTime::Today();
        credit.SOURCE = testdb::WALLET;
        credit.DEST = testdb::DEBTOR;
        credit.SRCSUM = credit.DSTSUM = 50000;
        credit.COMMENTS = S("до лета");
        m_credit = AddOperation(credit)->UID;

        TEvent event;
        event.NAME = S("Квартплата за квартиру на улице Ленина");
        event.TYPE = OPER_EXPENSE;
        event.SOURCE = testdb::WALLET;
        event.DEST = testdb::FOOD;
        event.SUMM = 850000;
        event.PERIOD = 'M';
        event.MASK[0] = 1 << 9;
        event.CONDITION = 'D';
        event.COND1 = wxDateTime::Today();
        event.COND2 = wxDateTime::Today() + wxDateSpan::Years(1);
        event.LAST = event.NEXT = wxDateTime::Today();
        m_event = AddEvent(event)->UID;
    }

    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        COptions::ResetForTesting();
        CCreditCalc::ForgetKeptValues();
        CDepositCalc::ForgetKeptValues();
    }

    // Every dialog with its entry point, as the program opens it.
    std::vector<DialogCase> Dialogs()
    {
        const int credit = m_credit, event = m_event;
        return {
            {"account editor",
             [](wxWindow* parent) {
                 auto* dialog = new CAccountDialog(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize);
                 TAccount* record = nullptr;
                 dialog->EditAccount(&record, nullptr, false);
                 dialog->Destroy();
             },
             true, true},
            {"article editor",
             [](wxWindow* parent) {
                 auto* dialog = new CBillDialog(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize);
                 TBill* record = nullptr;
                 dialog->EditBill(&record, nullptr, false);
                 dialog->Destroy();
             },
             true, true},
            {"currency editor",
             [](wxWindow* parent) {
                 auto* dialog = new TMoneyDialog(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize);
                 TMoney* record = FindMoney(testdb::USD);
                 dialog->EditMoney(&record);
                 dialog->Destroy();
             },
             true, true},
            {"budget editor",
             [](wxWindow* parent) {
                 auto* dialog = new CBudgetDialog(parent);
                 wxString profit = "1500.00", depense;
                 dialog->Execute(FindBill(testdb::SALARY), S("Январь 2026"), profit, depense);
                 dialog->Destroy();
             },
             true, true},
            {"operation editor, new",
             [](wxWindow* parent) {
                 auto* dialog = new COperDialog(parent);
                 dialog->NewOperation(wxDateTime::Today(), OPER_EXPENSE, testdb::WALLET, testdb::FOOD);
                 dialog->Destroy();
             },
             true, true},
            {"operation editor, a credit",
             [credit](wxWindow* parent) {
                 auto* dialog = new COperDialog(parent);
                 dialog->EditOperation(FindOperation(credit));
                 dialog->Destroy();
             },
             true, true},
            {"event editor",
             [event](wxWindow* parent) {
                 auto* dialog = new CEventDialog(parent);
                 dialog->EditEvent(FindEvent(event), nullptr);
                 dialog->Destroy();
             },
             true, true},
            {"due-event dialog",
             [event](wxWindow* parent) {
                 CDoEventDialog dialog(parent, wxID_ANY);
                 dialog.Execute(FindEvent(event));
             },
             true, true},
            {"settings",
             [](wxWindow* parent) {
                 CSettingsDialog dialog(parent);
                 dialog.Execute();
             },
             true, true},
            {"user editor",
             [](wxWindow* parent) {
                 auto* dialog = new CUserDialog(parent);
                 dialog->EditUser(GetUser(0));
                 dialog->Destroy();
             },
             true, true},
            {"log-on",
             [](wxWindow*) {
                 TUser* user = GetUser(0);
                 user->PASSWD = GetMD5Hex("secret");
                 UpdateUser(user);
                 CDialogLogon dialog(nullptr);
                 dialog.Execute();
                 user->PASSWD = GetMD5Hex(wxString());
                 UpdateUser(user);
             },
             true, true},
            {"avatar picker",
             [](wxWindow* parent) {
                 auto* dialog = new CAvatarDialog(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize);
                 dialog->Execute();
                 dialog->Destroy();
             },
             false, false},
            {"about box",
             [](wxWindow* parent) {
                 CAboutDialog dialog(parent, wxID_ANY);
                 dialog.ShowModal();
             },
             true, false},
            {"update dialog",
             [](wxWindow* parent) {
                 TUpdateDialog dialog(parent, wxID_ANY);
                 dialog.ShowModal();
             },
             false, true},
            {"credit calculator",
             [](wxWindow* parent) {
                 CCreditCalc dialog(parent, wxID_ANY);
                 dialog.ShowModal();
             },
             false, false},
            {"deposit calculator",
             [](wxWindow* parent) {
                 CDepositCalc dialog(parent, wxID_ANY);
                 dialog.ShowModal();
             },
             false, false},
            {"language chooser",
             [](wxWindow*) {
                 CLanguageChooser chooser;
                 chooser.ShowModal();
             },
             true, false},
            {"wait for a closing copy",
             [](wxWindow*) {
                 CClosingCopyDialog wait(nullptr, [] { return DatabaseLockState::Closing; });
                 wait.ShowModal();
             },
             false, true},
        };
    }

    JournalTestDb m_db;
    wxFrame* m_frame = nullptr;
    int m_credit = 0;
    int m_event = 0;
};

} // namespace

// In every language the first size of every dialog shows the whole of its
// content (in its widest language too), and its OK and Cancel show the
// program's own texts, OK being the default button.
TEST_F(DialogWindowsTest, EveryDialogHoldsItsContentAndShowsTheProgramsButtons)
{
    const int languages[] = {wxLANGUAGE_RUSSIAN, wxLANGUAGE_GERMAN, wxLANGUAGE_FRENCH, wxLANGUAGE_ENGLISH_UK,
                             wxLANGUAGE_SPANISH};
    for (int language : languages) {
        TestLanguage interface(language);
        ASSERT_TRUE(interface.IsOk()) << wxLocale::GetLanguageCanonicalName(language);
        // Each language's first opening.
        CCreditCalc::ForgetKeptValues();
        CDepositCalc::ForgetKeptValues();
        for (const DialogCase& c : Dialogs()) {
            const std::string where =
                std::string(c.name) + " in " + wxLocale::GetLanguageCanonicalName(language).utf8_string();
            const bool came = WhileModal([&] { c.open(m_frame); },
                                         [&](wxDialog* dialog) {
                                             ExpectHoldsContent(dialog, where);
                                             ExpectProgramButtons(dialog, c, where);
                                         });
            EXPECT_TRUE(came) << where;
        }
    }
}

// Enter in a field of an editor confirms it as OK does (the editor stores
// what was typed), and Escape cancels it (nothing is stored).
TEST_F(DialogWindowsTest, EnterConfirmsAnEditorAndEscapeCancelsIt)
{
    struct EditorCase
    {
        const char* name;
        const char* field;                          // the field typed into, by its window name
        std::function<void(wxDialog*)> fill;        // the rest of a valid input
        std::function<bool(wxWindow* parent)> run;  // the entry point's result
    };
    const EditorCase cases[] = {
        {"account editor", "name", nullptr,
         [](wxWindow* parent) {
             auto* dialog = new CAccountDialog(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize);
             TAccount* record = nullptr;
             const bool stored = dialog->EditAccount(&record, FindAccount(0), false);
             dialog->Destroy();
             return stored;
         }},
        {"article editor", "name", nullptr,
         [](wxWindow* parent) {
             auto* dialog = new CBillDialog(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize);
             TBill* record = nullptr;
             const bool stored = dialog->EditBill(&record, FindBill(0), false);
             dialog->Destroy();
             return stored;
         }},
        {"currency editor", "name",
         [](wxDialog* dialog) {
             wxDynamicCast(dialog->FindWindow("code"), wxTextCtrl)->ChangeValue("EUR");
         },
         [](wxWindow* parent) {
             auto* dialog = new TMoneyDialog(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize);
             TMoney* record = nullptr;
             const bool stored = dialog->EditMoney(&record);
             dialog->Destroy();
             return stored;
         }},
        {"budget editor", "text", nullptr,
         [](wxWindow* parent) {
             auto* dialog = new CBudgetDialog(parent);
             wxString profit, depense;
             const bool stored = dialog->Execute(FindBill(testdb::SALARY), S("Январь"), profit, depense);
             dialog->Destroy();
             return stored;
         }},
    };
    for (const EditorCase& c : cases) {
        for (int key : {WXK_RETURN, WXK_ESCAPE}) {
            SCOPED_TRACE(std::string(c.name) + (key == WXK_RETURN ? ", Enter" : ", Escape"));
            bool stored = false;
            bool closed = false;
            const bool came = WhileModal([&] { stored = c.run(m_frame); },
                                         [&](wxDialog* dialog) {
                                             auto* field = wxDynamicCast(dialog->FindWindow(c.field), wxTextCtrl);
                                             ASSERT_NE(field, nullptr);
                                             field->ChangeValue("125");
                                             if (c.fill)
                                                 c.fill(dialog);
                                             wxUIActionSimulator sim;
                                             sim.MouseMove(field->GetScreenRect().GetPosition() + wxPoint(5, 5));
                                             field->SetFocus();
                                             guitest::Pump(100);
                                             sim.Char(key);
                                             guitest::PumpUntil([dialog] { return !dialog->IsModal(); });
                                             closed = !dialog->IsModal();
                                         });
            ASSERT_TRUE(came);
            EXPECT_TRUE(closed);
            EXPECT_EQ(stored, key == WXK_RETURN);
        }
    }
}

// A dialog that remembers where it was closed asks for that place at its
// next opening, also when a window manager first puts it elsewhere.
TEST_F(DialogWindowsTest, RememberingDialogsOpenWhereTheirKindWasClosed)
{
    const char* const remembering[] = {"account editor",  "article editor",    "currency editor",
                                       "budget editor",   "operation editor, new", "due-event dialog",
                                       "avatar picker",   "update dialog",     "credit calculator",
                                       "deposit calculator"};
    int shift = 0;
    for (const DialogCase& c : Dialogs()) {
        if (std::find_if(std::begin(remembering), std::end(remembering),
                         [&](const char* name) { return std::string(name) == c.name; }) == std::end(remembering))
            continue;
        SCOPED_TRACE(c.name);
        // The user moves the dialog (after a window manager's moment of
        // placing it) and closes it.
        const wxPoint left(130 + shift, 90 + shift);
        shift += 7;
        ASSERT_TRUE(WhileModal([&] { c.open(m_frame); },
                               [&](wxDialog* dialog) {
                                   guitest::Pump(1600);
                                   dialog->Move(left);
                                   guitest::Pump(100);
                                   ASSERT_EQ(dialog->GetPosition(), left);
                               }));
        // Destroyed when the program is next idle.
        guitest::Pump(100);
        // The next one opens there; a window manager's placement on its
        // showing is undone.
        ASSERT_TRUE(WhileModal([&] { c.open(m_frame); },
                               [&](wxDialog* dialog) {
                                   EXPECT_EQ(dialog->GetPosition(), left);
                                   dialog->Move(wxPoint(3, 3));
                                   guitest::Pump(200);
                                   EXPECT_EQ(dialog->GetPosition(), left);
                               }));
    }
}

// A dialog that was closed with most of it off the screen (a screen made
// smaller since, or a slip of the mouse) opens again whole on it, moved
// just enough: a dialog of a kept size (a calculator) as well.
TEST_F(DialogWindowsTest, RememberedPlaceOffTheScreenComesBackWhole)
{
    const wxRect screen = GetWorkAreas().front();
    for (const DialogCase& c : Dialogs()) {
        const std::string name = c.name;
        if (name != "update dialog" && name != "due-event dialog" && name != "credit calculator")
            continue;
        SCOPED_TRACE(name);
        // Only a corner left on the screen, after a window manager's moment
        // of placing the dialog.
        const wxPoint corner(screen.GetRight() - 10, screen.GetBottom() - 8);
        ASSERT_TRUE(WhileModal([&] { c.open(m_frame); },
                               [&](wxDialog* dialog) {
                                   guitest::Pump(1600);
                                   dialog->Move(corner);
                                   guitest::Pump(100);
                               }));
        guitest::Pump(100);
        ASSERT_TRUE(WhileModal([&] { c.open(m_frame); },
                               [&](wxDialog* dialog) {
                                   guitest::Pump(200);
                                   const wxRect frame = GetFrameOnScreen(dialog);
                                   EXPECT_TRUE(screen.Contains(frame)) << frame.x << "," << frame.y << " "
                                                                       << frame.width << "x" << frame.height;
                                   EXPECT_EQ(frame.GetRight(), screen.GetRight()) << "moved just enough";
                                   EXPECT_EQ(frame.GetBottom(), screen.GetBottom()) << "moved just enough";
                               }));
    }
}

// A dialog without a kept place stands centred over the window it is opened
// from with the size it is shown with (the update dialog is widened for its
// longest text, the About box takes the size of its fonts), and those of the
// start that have no window under them centred on the screen; in the
// languages of its narrowest and its widest texts.
TEST_F(DialogWindowsTest, DialogsStandCentredAsTheyAreShown)
{
    const wxRect screen = GetWorkAreas().front();
    const char* const overMain[] = {"about box", "update dialog", "settings", "event editor"};
    // (The language chooser takes the toolkit's top window for its parent
    // when there is one; at start there is none.)
    const char* const onScreen[] = {"log-on", "wait for a closing copy"};
    for (int language : {wxLANGUAGE_RUSSIAN, wxLANGUAGE_GERMAN}) {
        TestLanguage interface(language);
        ASSERT_TRUE(interface.IsOk());
        for (const DialogCase& c : Dialogs()) {
            const std::string name = c.name;
            const bool main = std::find(std::begin(overMain), std::end(overMain), name) != std::end(overMain);
            if (!main && std::find(std::begin(onScreen), std::end(onScreen), name) == std::end(onScreen))
                continue;
            SCOPED_TRACE(name + " in " + wxLocale::GetLanguageCanonicalName(language).utf8_string());
            gUpdateDialogPosition = wxDefaultPosition;
            const wxRect over = main ? GetFrameOnScreen(m_frame) : screen;
            ASSERT_TRUE(WhileModal([&] { c.open(m_frame); },
                                   [&](wxDialog* dialog) {
                                       guitest::Pump(300);
                                       const wxRect frame = GetFrameOnScreen(dialog);
                                       EXPECT_NEAR(frame.x + frame.width / 2, over.x + over.width / 2, 1);
                                       EXPECT_NEAR(frame.y + frame.height / 2, over.y + over.height / 2, 1);
                                   }));
        }
    }
}
