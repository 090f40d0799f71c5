// The drop-down trees where a user books one entry after another: the
// operation editor, the event editor and the journal filter. Each opens with
// the row last chosen in that tree shown, its groups open, also when the
// window is new or the tree was filled again.
#include <gtest/gtest.h>

#include <functional>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "common/Options.h"
#include "dbengine/Database.h"
#include "journal/CComboTree.h"
#include "journal/COperDialog.h"
#include "journal/CPageJurnal.h"
#include "journal/JournalTestDb.h"
#include "journal/OperKind.h"
#include "journal/TreeClick.h"
#include "planning/CEventDialog.h"
#include "support/GuiTestMain.h"

namespace {

// What a check does with a window's two trees of an expense: the
// drop-downs of the accounts and of the articles.
using TTreeScript = std::function<void(wxComboCtrl* accounts, wxComboCtrl* articles)>;

CComboTree* TreeOf(wxComboCtrl* combo) { return dynamic_cast<CComboTree*>(combo->GetPopupControl()); }

template <class T> T* Named(wxWindow* parent, const char* name)
{
    T* window = dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
    EXPECT_TRUE(window) << name;
    return window;
}

class DropDownTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.IsOpen());
        COptions::ResetForTesting();
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(900, 600));
        m_frame->CreateStatusBar();
        m_panel = new wxPanel(m_frame);
        guitest::ShowAndWait(m_frame);
    }
    void TearDown() override { guitest::DestroyAllTopLevels(); }

    JournalTestDb m_db;
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
};

TEST_F(DropDownTreeTest, NewWindowShowsTheLastChoiceWithItsGroupsOpen)
{
    CPageJurnal* journal = nullptr;
    const struct
    {
        const char* Name;
        // Opens the window (a new one each time) and runs the script on it.
        std::function<void(const TTreeScript&)> Open;
        // Whether the window keeps its choice as the current one (a
        // filter); the dialogs start a new entry without one.
        bool KeepsChoice;
    } windows[] = {
        {"operation editor",
         [this](const TTreeScript& script) {
             COperDialog* dialog = new COperDialog(m_panel);
             guitest::WhileModal(dialog, [&] { script(Named<wxComboCtrl>(dialog, "source"), Named<wxComboCtrl>(dialog, "dest")); });
             dialog->NewOperation(wxDateTime::Today(), OPER_EXPENSE, 0, 0);
             dialog->Destroy();
         },
         false},
        {"event editor",
         [this](const TTreeScript& script) {
             CEventDialog* dialog = new CEventDialog(m_panel);
             guitest::WhileModal(dialog, [&] {
                 // A new event has no kind yet: the user picks the expense.
                 wxChoice* kind = Named<wxChoice>(dialog, "kind");
                 kind->SetSelection(OperTypeToRow(OPER_EXPENSE));
                 wxCommandEvent chosen(wxEVT_CHOICE, kind->GetId());
                 chosen.SetEventObject(kind);
                 chosen.SetInt(kind->GetSelection());
                 kind->ProcessWindowEvent(chosen);
                 script(Named<wxComboCtrl>(dialog, "source"), Named<wxComboCtrl>(dialog, "dest"));
             });
             dialog->EditEvent(nullptr, nullptr);
             dialog->Destroy();
         },
         false},
        {"journal filter",
         [this, &journal](const TTreeScript& script) {
             // The page is made once; showing it again fills its trees anew.
             if (!journal) {
                 journal = new CPageJurnal(m_panel, wxID_ANY);
                 journal->SetSize(m_panel->GetClientSize());
                 journal->LoadSettings();
             }
             journal->RefreshPage();
             guitest::Pump(100);
             script(journal->GetAccountCombo(), journal->GetBillCombo());
         },
         true},
    };

    for (const auto& window : windows) {
        SCOPED_TRACE(window.Name);
        window.Open([&](wxComboCtrl* accounts, wxComboCtrl* articles) {
            ASSERT_TRUE(accounts && articles);
            EXPECT_FALSE(TreeOf(accounts)->IsExpanded(TreeOf(accounts)->FindItemById(testdb::CASH_GROUP)));
            ClickTreeRow(accounts, testdb::WALLET);
            ClickTreeRow(articles, testdb::FOOD);
            EXPECT_EQ(TreeOf(accounts)->GetSelectedId(), testdb::WALLET);
            EXPECT_EQ(TreeOf(articles)->GetSelectedId(), testdb::FOOD);
            if (window.KeepsChoice) {
                // Back to everything: the filter's choice is then the root,
                // which shows nothing of the groups.
                DoubleClickTreeRow(accounts, 0);
                DoubleClickTreeRow(articles, 0);
                EXPECT_EQ(TreeOf(accounts)->GetSelectedId(), 0);
            }
        });
        window.Open([&](wxComboCtrl* accounts, wxComboCtrl* articles) {
            ASSERT_TRUE(accounts && articles);
            CComboTree* accountTree = TreeOf(accounts);
            CComboTree* articleTree = TreeOf(articles);
            EXPECT_TRUE(accountTree->IsExpanded(accountTree->FindItemById(testdb::CASH_GROUP)));
            EXPECT_TRUE(articleTree->IsExpanded(articleTree->FindItemById(testdb::EXPENSE_GROUP)));
            // Shown, not chosen: a new entry still starts without a side, and
            // the filter still shows everything.
            EXPECT_EQ(accountTree->GetSelectedId(), 0);
            EXPECT_EQ(articleTree->GetSelectedId(), 0);
            if (!window.KeepsChoice) {
                EXPECT_EQ(accounts->GetValue(), wxString());
            }
        });
    }
}

// The event editor's drop-downs show as many rows of a long tree as the
// operation editor's: a quarter of the screen's height, not five rows.
TEST_F(DropDownTreeTest, TheEventEditorsTreesAreAsTallAsTheOperationEditors)
{
    for (int i = 0; i < 40; ++i) {
        TAccount* account = AddAccount(false);
        ASSERT_TRUE(account);
        account->NAME = wxString::Format("Account %d", i);
        account->ENABLE = true;
        ASSERT_TRUE(UpdateAccount(account));
    }
    // The height of the open drop-down of the accounts.
    auto popupHeight = [](wxComboCtrl* accounts) {
        accounts->Popup();
        guitest::Pump(200);
        const int height = accounts->GetPopupControl()->GetControl()->GetSize().y;
        accounts->Dismiss();
        guitest::Pump(100);
        return height;
    };
    int operation = 0, event = 0;
    COperDialog* oper = new COperDialog(m_panel);
    guitest::WhileModal(oper, [&] { operation = popupHeight(Named<wxComboCtrl>(oper, "source")); });
    oper->NewOperation(wxDateTime::Today(), OPER_EXPENSE, 0, 0);
    oper->Destroy();
    CEventDialog* dialog = new CEventDialog(m_panel);
    guitest::WhileModal(dialog, [&] {
        wxChoice* kind = Named<wxChoice>(dialog, "kind");
        guitest::Choose(kind, OperTypeToRow(OPER_EXPENSE));
        event = popupHeight(Named<wxComboCtrl>(dialog, "source"));
    });
    dialog->EditEvent(nullptr, nullptr);
    dialog->Destroy();
    EXPECT_GE(operation, wxGetDisplaySize().y / 4 - 10);
    EXPECT_EQ(event, operation);
}

} // namespace
