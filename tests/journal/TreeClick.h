// Choosing in a drop-down tree as the user does: open the popup and click
// or double-click the row of a record with the mouse.
#pragma once

class wxComboCtrl;

// Opens the drop-down's popup (when closed) and double-clicks the row with
// the id; records a test failure when the popup or the row is missing.
void DoubleClickTreeRow(wxComboCtrl* combo, int id);
// The same with a single click.
void ClickTreeRow(wxComboCtrl* combo, int id);
