// The drop-down tree on a real drop-down under Xvfb, filled from a small
// database through the tree fill.
#include <gtest/gtest.h>

#include <wx/combo.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "support/GuiTestMain.h"
#include "journal/JournalTestDb.h"
#include "journal/TreeClick.h"
#include "dbengine/gui/TreeFill.h"
#include "journal/CComboTree.h"

namespace {

// Puts a CComboTree into a read-only wxComboCtrl on a real window and checks that the drop-down's
// text, the id the tree reports and the events sent agree. SetUp builds the frame, the drop-down
// and the tree in that order; a test then calls Fill, after which rows are found by record id.
// Choices preset through SelectById are set against those made with mouse clicks and keys, which
// send wxEVT_COMBOBOX. The handler bound in SetUp counts these events and keeps what it saw for
// the checks that follow.
class ComboTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body but still run TearDown, so no
        // test goes on to use the null window pointers.
        ASSERT_TRUE(m_db.IsOpen());
        m_frame = new wxFrame(nullptr, wxID_ANY, "combo tree", wxPoint(0, 0), wxSize(400, 500));
        m_combo = new wxComboCtrl(m_frame, m_comboId, wxEmptyString, wxPoint(10, 10),
                                  wxSize(300, -1), wxCB_READONLY);
        m_tree = new CComboTree();
        m_combo->SetPopupControl(m_tree);
        m_combo->SetPopupMaxHeight(400);
        m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
            ++m_events;
            m_eventId = event.GetId();
            m_eventObject = event.GetEventObject();
            // Read inside the handler, not afterwards, so a test can tell that the new id is
            // already in place when the owner hears of the choice.
            m_idAtEvent = m_tree->GetSelectedId();
            event.Skip();
        });
        guitest::ShowAndWait(m_frame);
    }

    void TearDown() override
    {
        // The drop-down and its tree go with the frame, so the window pointers are stale from here
        // on. m_db is a member and is destroyed only after TearDown, so it outlives the windows.
        guitest::DestroyAllTopLevels();
    }

    // The tree's row of a record, which must be there.
    wxTreeItemId Row(int id)
    {
        // EXPECT, because googletest's ASSERT macros cannot be used in a function that returns a
        // value. A missing row is reported and the invalid item is still returned to the caller.
        wxTreeItemId item = m_tree->FindItemById(id);
        EXPECT_TRUE(item.IsOk()) << "no row for " << id;
        return item;
    }

    void DoubleClickRow(int id) { DoubleClickTreeRow(m_combo, id); }

    JournalTestDb m_db;
    // Ids from NewControlId are never 0, so m_eventId, which starts at 0, can match this one only
    // after the handler has run.
    const wxWindowID m_comboId = wxWindow::NewControlId();
    wxFrame* m_frame = nullptr;
    wxComboCtrl* m_combo = nullptr;
    CComboTree* m_tree = nullptr;
    int m_events = 0;
    int m_eventId = 0;
    wxObject* m_eventObject = nullptr;
    int m_idAtEvent = 0;
};

TEST_F(ComboTreeTest, FillLeavesNothingChosenAndTheRootOpen)
{
    EXPECT_TRUE(m_tree->IsGroupsSelectable()) << "group rows allowed once created";
    EXPECT_FALSE(m_tree->SelectById(0)) << "an empty tree selects nothing";

    m_tree->Fill(0, 1, false, true);
    // Gives the second Fill a choice to clear; without it the empty text and the id 0 below would
    // hold anyway.
    EXPECT_TRUE(m_tree->SelectById(testdb::WALLET));
    m_tree->Fill(0, 1, false, true);
    EXPECT_EQ(m_combo->GetValue(), "");
    EXPECT_EQ(m_tree->GetSelectedId(), 0);
    EXPECT_EQ(m_tree->GetStringValue(), "");
    EXPECT_TRUE(m_tree->IsExpanded(m_tree->GetRootItem()));
    EXPECT_FALSE(m_tree->FindItemById(testdb::CLOSED).IsOk()) << "active records only";

    m_tree->Fill(0, 1, false, false);
    EXPECT_TRUE(m_tree->FindItemById(testdb::CLOSED).IsOk());

    // A shared bit is not enough to keep a row: FOOD's type 4 has one bit in common with 5 (4 & 5
    // = 4), yet it is left out.
    m_tree->Fill(1, 5, false, false);
    EXPECT_FALSE(m_tree->FindItemById(testdb::FOOD).IsOk()) << "type 4 lacks the credit bit";
    EXPECT_TRUE(m_tree->FindItemById(testdb::DEBTOR).IsOk());
    EXPECT_TRUE(m_tree->FindItemById(testdb::CREDITOR).IsOk());

    m_tree->Fill(7, 0, false, false);
    EXPECT_TRUE(m_tree->FindItemById(testdb::CREDITOR).IsOk()) << "an unknown kind keeps the rows";
}

TEST_F(ComboTreeTest, SelectByIdShowsTheRowAndOpensGroups)
{
    m_tree->Fill(0, 1, false, true);
    ASSERT_TRUE(m_tree->SelectById(0));
    EXPECT_EQ(m_tree->GetSelectedId(), 0);
    // Id 0 is the root's id and also what GetSelectedId gives when nothing is chosen. The text
    // tells the two apart: the root's label here, an empty string after a Fill.
    EXPECT_EQ(m_combo->GetValue(), m_tree->GetItemText(m_tree->GetRootItem()));
    EXPECT_TRUE(m_tree->IsExpanded(m_tree->GetRootItem())) << "the root stays open";

    wxTreeItemId group = Row(testdb::CASH_GROUP);
    // Shows the group closed first, so that finding it open below is the work of SelectById.
    ASSERT_FALSE(m_tree->IsExpanded(group));
    ASSERT_TRUE(m_tree->SelectById(testdb::CASH_GROUP));
    EXPECT_TRUE(m_tree->IsExpanded(group)) << "selecting a closed group opens it";
    EXPECT_EQ(m_tree->GetSelectedId(), testdb::CASH_GROUP);

    ASSERT_TRUE(m_tree->SelectById(testdb::DOLLARS));
    EXPECT_EQ(m_tree->GetSelectedId(), testdb::DOLLARS);
    EXPECT_EQ(m_combo->GetValue(), wxString::FromUTF8("Доллары"));
    EXPECT_EQ(m_events, 0) << "presetting a row sends no event";

    // The true result does not mean that a row was found: the earlier choice of DOLLARS is dropped
    // and the text emptied. A caller has to look at GetSelectedId or use FindItemById.
    EXPECT_TRUE(m_tree->SelectById(999)) << "an unknown id still answers true";
    EXPECT_EQ(m_tree->GetSelectedId(), 0);
    EXPECT_EQ(m_combo->GetValue(), "");
}

TEST_F(ComboTreeTest, PreOrderSearchAndSuccessor)
{
    m_tree->Fill(1, 0, false, false);
    // Pre-order: the root, each group (by name) with its members, then the
    // articles directly under the root (by name).
    std::vector<int> order;
    // The walk ends when GetNextTreeItem returns an invalid item. The cast relies on every row,
    // the root included, carrying a CTreeData.
    for (wxTreeItemId item = m_tree->GetRootItem(); item.IsOk(); item = m_tree->GetNextTreeItem(item))
        order.push_back(static_cast<CTreeData*>(m_tree->GetItemData(item))->Uid);
    const std::vector<int> expected = {0, testdb::INCOME_GROUP, testdb::SALARY,
                                       testdb::EXPENSE_GROUP, testdb::FOOD,
                                       testdb::DEBTOR, testdb::CREDITOR};
    EXPECT_EQ(order, expected);

    // The first of two rows with the same id is found.
    wxTreeItemId food = Row(testdb::FOOD);
    // Appended under the root after all other rows, so the copy comes later in pre-order than the
    // real FOOD row and is also the last row, which the final check needs.
    wxTreeItemId copy = m_tree->AppendItem(m_tree->GetRootItem(), "copy", 0, 0);
    m_tree->SetItemData(copy, new CTreeData(testdb::FOOD));
    EXPECT_EQ(m_tree->FindItemById(testdb::FOOD), food);
    EXPECT_FALSE(m_tree->FindItemById(12345).IsOk());
    EXPECT_FALSE(m_tree->GetNextTreeItem(copy).IsOk()) << "nothing after the last row";
}

TEST_F(ComboTreeTest, RootCannotBeCollapsed)
{
    m_tree->Fill(0, 1, false, true);
    wxTreeItemId root = m_tree->GetRootItem();
    m_tree->Collapse(root);
    EXPECT_TRUE(m_tree->IsExpanded(root));
    // Selecting the group opens it, which gives the next Collapse something to close.
    m_tree->SelectById(testdb::CASH_GROUP);
    wxTreeItemId group = Row(testdb::CASH_GROUP);
    ASSERT_TRUE(m_tree->IsExpanded(group));
    m_tree->Collapse(group);
    EXPECT_FALSE(m_tree->IsExpanded(group)) << "other groups collapse";
}

TEST_F(ComboTreeTest, DoubleClickOnAnAccountChoosesIt)
{
    m_tree->Fill(0, 1, false, true);
    m_tree->SetGroupsSelectable(false);
    DoubleClickRow(testdb::DOLLARS);
    // One event, although a double click holds two presses and a single click is already enough to
    // take an account.
    EXPECT_EQ(m_events, 1);
    EXPECT_EQ(m_eventId, m_comboId) << "the event carries the drop-down's id";
    EXPECT_EQ(m_eventObject, m_combo);
    EXPECT_EQ(m_idAtEvent, testdb::DOLLARS) << "the owner reads the id in its handler";
    EXPECT_FALSE(m_combo->IsPopupShown());
    EXPECT_EQ(m_combo->GetValue(), wxString::FromUTF8("Доллары"));
    EXPECT_EQ(m_tree->GetSelectedId(), testdb::DOLLARS);
}

TEST_F(ComboTreeTest, GroupRowsRefusedWhenSwitchedOff)
{
    m_tree->Fill(0, 1, false, true);
    m_tree->SetGroupsSelectable(false);
    // A choice other than 0 is needed here: the refused root has id 0, so without it a leftover
    // root selection would look the same as nothing chosen.
    m_tree->SelectById(testdb::WALLET);
    DoubleClickRow(0);
    EXPECT_EQ(m_events, 0) << "the root group is refused";
    EXPECT_TRUE(m_combo->IsPopupShown()) << "and the popup stays open";

    // Closing the popup now must not leave the group as the id read back:
    // the drop-down shows the account chosen before, and that is what counts.
    m_combo->Dismiss();
    guitest::Pump(200);
    EXPECT_EQ(m_combo->GetValue(), wxString::FromUTF8("Кошелёк"));
    EXPECT_EQ(m_tree->GetSelectedId(), testdb::WALLET);
}

TEST_F(ComboTreeTest, ClickWithoutChoosingIsUndoneOnClose)
{
    m_tree->Fill(0, 1, false, true);
    m_tree->SetGroupsSelectable(false);
    m_combo->Popup();
    guitest::Pump(200);
    m_tree->SelectItem(Row(testdb::DOLLARS)); // a single click: selected, not chosen
    // The tree's own selection is on DOLLARS at this point. Closing must put it back to the last
    // choice made, and after a fresh Fill there is none, hence 0.
    m_combo->Dismiss();
    guitest::Pump(200);
    EXPECT_EQ(m_combo->GetValue(), "");
    EXPECT_EQ(m_tree->GetSelectedId(), 0) << "nothing chosen, nothing read";
}

TEST_F(ComboTreeTest, GroupRowsChosenWhenAllowed)
{
    m_tree->Fill(0, 1, false, true);
    // Relies on group rows being allowed from creation, as this test does not call
    // SetGroupsSelectable.
    DoubleClickRow(testdb::CASH_GROUP);
    EXPECT_EQ(m_events, 1);
    EXPECT_EQ(m_idAtEvent, testdb::CASH_GROUP);
    EXPECT_EQ(m_tree->GetSelectedId(), testdb::CASH_GROUP);
    EXPECT_EQ(m_combo->GetValue(), wxString::FromUTF8("Наличные"));
}

TEST_F(ComboTreeTest, SingleClickTakesAnAccountAndOpensOrClosesAGroup)
{
    m_tree->Fill(0, 1, false, true);
    m_tree->SetGroupsSelectable(false);
    EXPECT_TRUE(m_tree->HasFlag(wxTR_HAS_BUTTONS)) << "groups show their expanders";
    wxTreeItemId group = Row(testdb::CASH_GROUP);
    // Starts from a closed group, so that the first click has to open it and the second to close
    // it.
    m_tree->Collapse(group);
    ClickTreeRow(m_combo, testdb::CASH_GROUP);
    EXPECT_TRUE(m_tree->IsExpanded(group));
    EXPECT_TRUE(m_combo->IsPopupShown()) << "a group is not taken";
    EXPECT_EQ(m_events, 0);
    ClickTreeRow(m_combo, testdb::CASH_GROUP);
    EXPECT_FALSE(m_tree->IsExpanded(group)) << "a second click closes it";

    ClickTreeRow(m_combo, testdb::DOLLARS);
    EXPECT_EQ(m_events, 1);
    EXPECT_EQ(m_idAtEvent, testdb::DOLLARS);
    EXPECT_FALSE(m_combo->IsPopupShown());
    EXPECT_EQ(m_combo->GetValue(), wxString::FromUTF8("Доллары"));
}

// In the open popup: arrows move, Right and Left open and close a group,
// Enter on a refused group does nothing, Escape closes keeping the earlier
// choice, and Enter takes the highlighted account.
TEST_F(ComboTreeTest, KeysMoveOpenCloseAndTake)
{
    m_tree->Fill(0, 1, false, true);
    m_tree->SetGroupsSelectable(false);
    ASSERT_TRUE(m_tree->SelectById(testdb::DOLLARS));
    wxTreeItemId group = Row(testdb::CASH_GROUP);
    // Comes after the preset, so that the group is closed when the popup opens and the Right key
    // has something to open.
    m_tree->Collapse(group);
    wxUIActionSimulator sim;
    m_combo->Popup();
    guitest::Pump(300);
    ASSERT_TRUE(m_combo->IsPopupShown());

    // Sets a known starting row. The root is open and groups are listed before the rows directly
    // under it, so one Down reaches the cash group.
    m_tree->SetFocusedItem(Row(0));
    sim.Char(WXK_DOWN);
    guitest::Pump(100);
    EXPECT_EQ(m_tree->GetFocusedItem(), group);
    sim.Char(WXK_RIGHT);
    guitest::Pump(100);
    EXPECT_TRUE(m_tree->IsExpanded(group));
    sim.Char(WXK_LEFT);
    guitest::Pump(100);
    EXPECT_FALSE(m_tree->IsExpanded(group));
    sim.Char(WXK_RETURN);
    guitest::Pump(200);
    EXPECT_TRUE(m_combo->IsPopupShown()) << "a group row is refused";
    EXPECT_EQ(m_events, 0);

    sim.Char(WXK_ESCAPE);
    guitest::Pump(300);
    EXPECT_FALSE(m_combo->IsPopupShown());
    EXPECT_EQ(m_combo->GetValue(), wxString::FromUTF8("Доллары")) << "the earlier choice stays";
    EXPECT_EQ(m_tree->GetSelectedId(), testdb::DOLLARS);

    m_combo->Popup();
    guitest::Pump(300);
    ASSERT_TRUE(m_combo->IsPopupShown());
    // The group was closed by Left in the first popup. Right opens it again and Down steps to its
    // first member, the wallet.
    m_tree->SetFocusedItem(group);
    sim.Char(WXK_RIGHT);
    guitest::Pump(100);
    sim.Char(WXK_DOWN);
    guitest::Pump(100);
    EXPECT_EQ(m_tree->GetItemText(m_tree->GetFocusedItem()), wxString::FromUTF8("Кошелёк"));
    sim.Char(WXK_RETURN);
    guitest::Pump(300);
    EXPECT_FALSE(m_combo->IsPopupShown());
    // Counted over both openings of the popup: neither the refused Enter nor the Escape added an
    // event, only this last Enter.
    EXPECT_EQ(m_events, 1);
    EXPECT_EQ(m_tree->GetSelectedId(), testdb::WALLET);
    EXPECT_EQ(m_combo->GetValue(), wxString::FromUTF8("Кошелёк"));
}

} // namespace
