#include "journal/CComboTree.h"

#include <map>
#include <utility>

#include <wx/imaglist.h>

#include "common/Bitmaps.h"
#include "dbengine/gui/TreeFill.h"

namespace {

// One id for every drop-down tree, drawn when the program starts; the tree's
// event table reacts to it.
const wxWindowID ID_COMBO_TREE = wxNewId();

constexpr int IMAGE_SIZE = 16;

// The row the user last chose in each named tree, by the tree's name and
// record kind, for the run of the program.
std::map<std::pair<wxString, int>, int>& LastChoices()
{
    static std::map<std::pair<wxString, int>, int> choices;
    return choices;
}

} // namespace

wxBEGIN_EVENT_TABLE(CComboTree, wxTreeCtrl)
    EVT_MOTION(CComboTree::OnMouseMotion)
    EVT_LEFT_DOWN(CComboTree::OnLeftDown)
    EVT_CHAR_HOOK(CComboTree::OnCharHook)
    EVT_TREE_ITEM_COLLAPSING(ID_COMBO_TREE, CComboTree::OnItemCollapsing)
    EVT_TREE_ITEM_ACTIVATED(ID_COMBO_TREE, CComboTree::OnItemActivated)
wxEND_EVENT_TABLE()

CComboTree::CComboTree()
    : m_groupsSelectable(false), m_kind(-1)
{
}

void CComboTree::Init()
{
}

bool CComboTree::Create(wxWindow* parent)
{
    // Groups show their expanders, so that a user sees which rows open.
    wxTreeCtrl::Create(parent, ID_COMBO_TREE, wxPoint(0, 0), wxSize(100, 1000),
                       wxTR_NO_LINES | wxTR_HAS_BUTTONS | wxTR_FULL_ROW_HIGHLIGHT | wxBORDER_SIMPLE,
                       wxDefaultValidator, wxEmptyString);
    // Image 0 an item, 1 a closed group, 2 an open group: the tree fill gives
    // its rows these indexes.
    wxImageList* images = new wxImageList(IMAGE_SIZE, IMAGE_SIZE, true, 1);
    images->Add(GetSizedBitmap("list_item", IMAGE_SIZE));
    images->Add(GetSizedBitmap("list_close", IMAGE_SIZE));
    images->Add(GetSizedBitmap("list_open", IMAGE_SIZE));
    AssignImageList(images);
    m_groupsSelectable = true;
    return true;
}

wxWindow* CComboTree::GetControl()
{
    return this;
}

void CComboTree::SetStringValue(const wxString&)
{
    // The drop-down's text never selects a row: rows are chosen by id.
}

wxString CComboTree::GetStringValue() const
{
    return m_chosen.IsOk() ? GetItemText(m_chosen) : wxString();
}

void CComboTree::OnDismiss()
{
    // A click selects a row without choosing it, and a group row refused by
    // activation stays selected. When the popup closes, the selection goes
    // back to the chosen row, so that the id the owner reads is always the
    // row the drop-down shows.
    if (m_chosen.IsOk())
    {
        if (GetSelection() != m_chosen)
            SelectItem(m_chosen);
    }
    else if (GetSelection().IsOk())
        Unselect();
}

void CComboTree::Fill(int kind, int filter, bool groupsOnly, bool activeOnly)
{
    Freeze();
    if (kind == 0)
        FillAccountTree(this, filter, groupsOnly, activeOnly);
    else if (kind == 1)
        FillBillTree(this, filter, groupsOnly, activeOnly);
    if (kind == 0 || kind == 1)
        m_kind = kind;
    Unselect();
    m_chosen = wxTreeItemId();
    if (wxComboCtrl* combo = GetComboCtrl())
        combo->SetText(wxString());
    wxTreeItemId root = GetRootItem();
    if (root.IsOk())
        Expand(root);
    // The last choice of this tree shows with its groups open: a user who
    // books one entry after another mostly picks from the same group.
    if (!m_memoryName.empty())
    {
        const auto last = LastChoices().find({m_memoryName, m_kind});
        if (last != LastChoices().end())
        {
            const wxTreeItemId item = FindItemById(last->second);
            if (item.IsOk())
                RevealItem(item);
        }
    }
    Thaw();
}

void CComboTree::RevealItem(const wxTreeItemId& item)
{
    if (ItemHasChildren(item))
        Expand(item);
    // Opens every group above the row, then scrolls to it.
    EnsureVisible(item);
}

int CComboTree::GetSelectedId() const
{
    // The generic tree keeps its current row after the selection is cleared:
    // only a row that is really selected counts.
    wxTreeItemId item = GetSelection();
    return item.IsOk() && IsSelected(item) ? GetItemUid(item) : 0;
}

bool CComboTree::SelectById(int id)
{
    if (GetCount() == 0)
        return false;
    wxComboCtrl* combo = GetComboCtrl();
    wxTreeItemId item = FindItemById(id);
    if (item.IsOk())
    {
        m_chosen = item;
        SelectItem(item);
        RevealItem(item);
        if (combo)
            combo->SetText(GetItemText(item));
    }
    else
    {
        // Nothing chosen either: an empty drop-down stands for no choice.
        m_chosen = wxTreeItemId();
        Unselect();
        if (combo)
            combo->SetText(wxString());
    }
    return true;
}

wxTreeItemId CComboTree::FindItemById(int id) const
{
    for (wxTreeItemId item = GetRootItem(); item.IsOk(); item = GetNextTreeItem(item))
        if (GetItemUid(item) == id && GetItemData(item))
            return item;
    return wxTreeItemId();
}

wxTreeItemId CComboTree::GetNextTreeItem(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    wxTreeItemId next = GetFirstChild(item, cookie);
    if (next.IsOk())
        return next;
    for (wxTreeItemId at = item; at.IsOk(); at = GetItemParent(at))
    {
        next = GetNextSibling(at);
        if (next.IsOk())
            return next;
    }
    return wxTreeItemId();
}

int CComboTree::GetItemUid(const wxTreeItemId& item) const
{
    const CTreeData* data = dynamic_cast<const CTreeData*>(GetItemData(item));
    return data ? data->Uid : 0;
}

bool CComboTree::IsGroupRow(const wxTreeItemId& item) const
{
    // Groups carry negative ids and the root 0; the fill gives exactly these
    // rows a group picture.
    return GetItemImage(item, wxTreeItemIcon_Normal) != TREE_IMAGE_ITEM;
}

void CComboTree::OnMouseMotion(wxMouseEvent&)
{
    // Consumed: mouse movement over the popup does nothing.
}

void CComboTree::OnLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    // The expander and the space beside the rows keep the tree's own handling.
    if (!item.IsOk() || (flags & wxTREE_HITTEST_ONITEMBUTTON) ||
        !(flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMRIGHT |
                   wxTREE_HITTEST_ONITEMINDENT)))
    {
        event.Skip();
        return;
    }
    SetFocus();
    SelectItem(item);
    if (!IsGroupRow(item))
    {
        // One click takes an account or an article.
        Choose(item);
        return;
    }
    // A click on a group opens or closes it; a double click (the tree's
    // activation) takes it where groups can be chosen. The root stays open.
    if (IsExpanded(item))
        Collapse(item);
    else
        Expand(item);
}

void CComboTree::OnCharHook(wxKeyEvent& event)
{
    // Escape closes the drop-down only: passed on, it would reach the
    // dialog around the drop-down and cancel it with all that was typed.
    if (event.GetKeyCode() == WXK_ESCAPE && GetComboCtrl() && GetComboCtrl()->IsPopupShown())
    {
        Dismiss();
        return;
    }
    event.Skip();
}

void CComboTree::OnItemCollapsing(wxTreeEvent& event)
{
    if (event.GetItem() == GetRootItem())
        event.Veto();
}

void CComboTree::OnItemActivated(wxTreeEvent& event)
{
    wxTreeItemId item = GetSelection();
    if (!item.IsOk())
        item = event.GetItem();
    if (!item.IsOk())
        return;
    // A refused group row is not chosen: the drop-down keeps showing the row
    // chosen before, and closing the popup selects that row again.
    if (!m_groupsSelectable && IsGroupRow(item))
        return;
    Choose(item);
}

void CComboTree::Choose(const wxTreeItemId& item)
{
    m_chosen = item;
    if (!m_memoryName.empty() && m_kind >= 0 && item != GetRootItem())
        LastChoices()[{m_memoryName, m_kind}] = GetItemUid(item);
    wxComboCtrl* combo = GetComboCtrl();
    if (!combo)
        return;
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(chosen);
    Dismiss();
}

int GetEditorTreePopupHeight()
{
    return wxGetDisplaySize().y / 4;
}

wxComboCtrl* MakeTreeCombo(wxWindow* parent, wxWindowID id, CComboTree** tree)
{
    wxComboCtrl* combo = new wxComboCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxCB_READONLY,
                                         wxDefaultValidator, "COMBOCTRL");
    combo->SetPopupMaxHeight(150);
    // The look the theme gives it, set once: a window without a font and
    // colours of its own asks the theme for them at every paint, and the
    // page draws these drop-downs again whenever the window is laid out.
    combo->SetOwnFont(combo->GetFont());
    combo->SetOwnForegroundColour(combo->GetForegroundColour());
    combo->SetOwnBackgroundColour(combo->GetBackgroundColour());
    *tree = new CComboTree();
    combo->SetPopupControl(*tree);
    return combo;
}
