// Choosing in a drop-down tree as the user does: open the popup and click
// or double-click the row of a record with the mouse, or walk to a row with
// the keys.
#pragma once

class wxComboCtrl;
class wxString;
class CComboTree;

// Opens the drop-down's popup (when closed) and double-clicks the row with
// the id; records a test failure when the popup or the row is missing.
void DoubleClickTreeRow(wxComboCtrl* combo, int id);
// The same with a single click.
void ClickTreeRow(wxComboCtrl* combo, int id);
// In the open popup, moves down with the arrow keys and opens each closed
// group on the way with Right, until the row of that text is reached;
// records a test failure when it is not.
void WalkTreeTo(CComboTree* tree, const wxString& text);
