// The drop-down tree of accounts or articles: the popup of a read-only
// wxComboCtrl wherever an account or an article is picked.
//
// The owner constructs the tree, hands it to its drop-down with
// wxComboCtrl::SetPopupControl (which creates the window), fills it with
// Fill, and learns of a choice through a wxEVT_COMBOBOX command event that
// carries the drop-down's id; it then reads the chosen record's id with
// GetSelectedId.
//
// In the open popup the arrow keys move the highlight, Right and Left open
// and close groups, Enter or a double click takes the highlighted row, a
// single click takes an account or article and opens or closes a group, and
// Escape closes the popup alone. Closing without a choice keeps the row
// chosen before. Group rows are refused where the owner switched them off.
#pragma once

#include <wx/combo.h>
#include <wx/treectrl.h>

class CComboTree : public wxTreeCtrl, public wxComboPopup
{
public:
    CComboTree();
    CComboTree(const CComboTree&) = delete;
    CComboTree& operator=(const CComboTree&) = delete;

    // wxComboPopup
    void Init() override;
    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override;
    void SetStringValue(const wxString& value) override;
    wxString GetStringValue() const override;
    void OnDismiss() override;

    // Rebuilds the tree: kind 0 the accounts, kind 1 the articles whose type
    // holds every bit of filter (0 lists all). Afterwards nothing is selected
    // or chosen, the drop-down is empty and the root is expanded; the row
    // last chosen in a tree of this name and kind, when the tree has one and
    // the row is still there, shows with every group above it (and itself,
    // a group) expanded, so that the next choice is near the last one.
    void Fill(int kind, int filter, bool groupsOnly, bool activeOnly);

    // Names the tree for the run of the program: the rows the user chooses
    // in it are remembered under the name and the record kind (the root,
    // which is always shown, excepted), and a later Fill of a tree of the
    // same name shows the last of them. An empty name (the default)
    // remembers nothing.
    void SetMemoryName(const wxString& name) { m_memoryName = name; }

    // The record id of the selected row; 0 when no row is selected.
    int GetSelectedId() const;

    // Selects the row with that id and shows it in the drop-down; an id that
    // is not in the tree leaves nothing selected and the drop-down empty.
    // False only when the tree has no rows.
    bool SelectById(int id);

    // The first row, in pre-order from the root, that stands for the id.
    wxTreeItemId FindItemById(int id) const;

    // The pre-order successor of a row; invalid after the last one.
    wxTreeItemId GetNextTreeItem(const wxTreeItemId& item) const;

    // Whether a group row (the root included) can be chosen. True once the
    // tree is created; the owner may switch it off.
    void SetGroupsSelectable(bool selectable) { m_groupsSelectable = selectable; }
    bool IsGroupsSelectable() const { return m_groupsSelectable; }

private:
    bool IsGroupRow(const wxTreeItemId& item) const;
    int GetItemUid(const wxTreeItemId& item) const;

    // Makes the row the chosen one, tells the owner and closes the popup.
    void Choose(const wxTreeItemId& item);

    void OnMouseMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnItemCollapsing(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);

    // Expands every group above the row, and the row itself when it is a
    // group, and scrolls it into view.
    void RevealItem(const wxTreeItemId& item);

    bool m_groupsSelectable;  // a group row can be chosen
    wxTreeItemId m_chosen;    // the row last chosen; shown by the drop-down
    wxString m_memoryName;    // under which the user's choices are remembered
    int m_kind;               // record kind of the last Fill; -1 before it

    wxDECLARE_EVENT_TABLE();
};

// The most height of the popup of an editor's drop-down tree (the operation
// editor's and the event editor's sides): a quarter of the screen's, so that
// a household's tree shows many rows at once.
int GetEditorTreePopupHeight();

// A read-only drop-down (window name "COMBOCTRL", popup at most 150 pixels
// high) with a new tree as its popup, stored in *tree; the tree's window is
// created at once. Group rows stay selectable, so a whole group, and the
// root that stands for every record, can be chosen. The pages' filters and
// pickers make theirs here.
wxComboCtrl* MakeTreeCombo(wxWindow* parent, wxWindowID id, CComboTree** tree);
