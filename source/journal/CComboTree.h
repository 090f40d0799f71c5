// The drop-down tree of accounts or articles: the popup of a read-only
// wxComboCtrl wherever an account or an article is picked.
//
// The owner constructs the tree, hands it to its drop-down with
// wxComboCtrl::SetPopupControl (which creates the window), fills it with
// Fill, and learns of a choice through a wxEVT_COMBOBOX command event that
// carries the drop-down's id; it then reads the chosen record's id with
// GetSelectedId.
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
    // or chosen, the drop-down is empty and the root is expanded.
    void Fill(int kind, int filter, bool groupsOnly, bool activeOnly);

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

    void OnMouseMotion(wxMouseEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnItemCollapsing(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);

    bool m_groupsSelectable;  // a group row can be chosen
    wxTreeItemId m_chosen;    // the row last chosen; shown by the drop-down

    wxDECLARE_EVENT_TABLE();
};

// A read-only drop-down (window name "COMBOCTRL", popup at most 150 pixels
// high) with a new tree as its popup, stored in *tree; the tree's window is
// created at once. Group rows stay selectable, so a whole group, and the
// root that stands for every record, can be chosen. The pages' filters and
// pickers make theirs here.
wxComboCtrl* MakeTreeCombo(wxWindow* parent, wxWindowID id, CComboTree** tree);
