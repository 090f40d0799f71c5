/*
 * Drives a drop-down tree with simulated mouse and key input, so the control gets the same events
 * as from a user. Both click functions go through ClickRow, which opens the popup, scrolls the row
 * into view and clicks its middle. WalkTreeTo needs the popup open and focused, and waits for each
 * key to take effect before sending the next.
 */
#include "journal/TreeClick.h"

#include <gtest/gtest.h>

#include <wx/combo.h>
#include <wx/uiaction.h>

#include "journal/CComboTree.h"
#include "support/GuiTestMain.h"

namespace {

void ClickRow(wxComboCtrl* combo, int id, bool twice)
{
    if (!combo->IsPopupShown())
        combo->Popup();
    guitest::Pump(200);
    ASSERT_TRUE(combo->IsPopupShown());
    CComboTree* tree = dynamic_cast<CComboTree*>(combo->GetPopupControl());
    ASSERT_TRUE(tree);
    wxTreeItemId item = tree->FindItemById(id);
    ASSERT_TRUE(item.IsOk()) << "no row for " << id;
    tree->EnsureVisible(item);
    guitest::Pump(100);
    wxRect rect;
    // The rectangle covers the label alone, so the click misses the expander.
    ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
    wxUIActionSimulator sim;
    sim.MouseMove(tree->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2));
    guitest::Pump(50);
    if (twice)
        sim.MouseDblClick();
    else
        sim.MouseClick();
    guitest::Pump(300);
}

} // namespace

void DoubleClickTreeRow(wxComboCtrl* combo, int id) { ClickRow(combo, id, true); }

void ClickTreeRow(wxComboCtrl* combo, int id) { ClickRow(combo, id, false); }

void WalkTreeTo(CComboTree* tree, const wxString& text)
{
    wxUIActionSimulator sim;
    // Thirty keys at most, so a missing text ends in a failed check and not an endless loop.
    for (int i = 0; i < 30 && tree->GetItemText(tree->GetFocusedItem()) != text; ++i) {
        const wxTreeItemId at = tree->GetFocusedItem();
        const bool closedGroup = at.IsOk() && tree->ItemHasChildren(at) && !tree->IsExpanded(at);
        sim.Char(closedGroup ? WXK_RIGHT : WXK_DOWN);
        // The key goes through the display server: the tree has it once
        // the group opened or the focus moved.
        guitest::PumpUntil([&] { return closedGroup ? tree->IsExpanded(at) : tree->GetFocusedItem() != at; });
    }
    EXPECT_EQ(tree->GetItemText(tree->GetFocusedItem()), text);
}
