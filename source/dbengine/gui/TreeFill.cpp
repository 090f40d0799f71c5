#include "dbengine/gui/TreeFill.h"

#include <set>

#include "dbengine/Database.h"

namespace {

// The table functions that the fill needs, so that one algorithm serves
// accounts and articles.
template <class R> struct TreeTable;

template <> struct TreeTable<TBill>
{
    static TBill* Root() { return GetRootBill(); }
    static TBill* Find(int uid) { return FindBill(uid); }
    static void Select(int group) { SelectBillGroup(group); }
    static int GroupCount() { return GetBillGroupCount(); }
    static TBill* GroupItem(int i) { return GetBillGroupItem(i); }
    // An article item is shown only with every bit of the mask.
    static bool PassesMask(const TBill* bill, int mask) { return (bill->TYPE & mask) == mask; }
    // Groups without an article are dropped from the article tree.
    static const bool kDropEmptyGroups = true;
};

template <> struct TreeTable<TAccount>
{
    static TAccount* Root() { return GetRootAccount(); }
    static TAccount* Find(int uid) { return FindAccount(uid); }
    static void Select(int group) { SelectAccountGroup(group); }
    static int GroupCount() { return GetAccountGroupCount(); }
    static TAccount* GroupItem(int i) { return GetAccountGroupItem(i); }
    static bool PassesMask(const TAccount*, int) { return true; }
    static const bool kDropEmptyGroups = false;
};

// The normal and selected pictures of an item or group, given as it is
// added: each SetItemImage of the toolkit's tree measures the item's text
// again, which for a tree of some hundred articles is most of a fill.
int ClosedImage(bool group)
{
    return group ? TREE_IMAGE_GROUP : TREE_IMAGE_ITEM;
}

// The pictures of an open group, which only SetItemImage can give.
void SetOpenImages(wxTreeCtrl* tree, const wxTreeItemId& item, bool group)
{
    if (!group)
        return;
    tree->SetItemImage(item, TREE_IMAGE_GROUP_OPEN, wxTreeItemIcon_Expanded);
    tree->SetItemImage(item, TREE_IMAGE_GROUP_OPEN, wxTreeItemIcon_SelectedExpanded);
}

// Fills group groupUid under parent. filled holds the groups already filled
// in this fill: a group whose GROUP links run in a circle (a damaged file)
// is filled once, so the fill ends.
template <class R>
void FillBranch(wxTreeCtrl* tree, const wxTreeItemId& parent, int groupUid, int mask, bool groupsOnly,
                bool enabledOnly, std::set<int>& filled)
{
    using Table = TreeTable<R>;
    if (!filled.insert(groupUid).second)
        return;
    // Add every shown member first: each deeper fill replaces the table's
    // one group selection.
    Table::Select(groupUid);
    const int count = Table::GroupCount();
    for (int i = 0; i < count; ++i) {
        const R* member = Table::GroupItem(i);
        const bool item = member->UID > 0;
        if (item && !Table::PassesMask(member, mask))
            continue;
        if (enabledOnly && !member->ENABLE)
            continue;
        if (groupsOnly && item)
            continue;
        const wxTreeItemId child = tree->AppendItem(parent, member->NAME, ClosedImage(!item), ClosedImage(!item),
                                                    new CTreeData(member->UID));
        SetOpenImages(tree, child, !item);
    }
    // Then fill the groups among the children; a group that ends up empty
    // goes, from the bottom up, when the table drops empty groups.
    wxTreeItemIdValue cookie;
    wxTreeItemId child = tree->GetFirstChild(parent, cookie);
    while (child.IsOk()) {
        const wxTreeItemId next = tree->GetNextSibling(child);
        const auto* data = static_cast<const CTreeData*>(tree->GetItemData(child));
        const R* record = data ? Table::Find(data->Uid) : nullptr;
        if (record && record->UID < 0) {
            FillBranch<R>(tree, child, record->UID, mask, groupsOnly, enabledOnly, filled);
            if (Table::kDropEmptyGroups && !groupsOnly && !tree->ItemHasChildren(child))
                tree->Delete(child);
        }
        child = next;
    }
}

template <class R> void FillTree(wxTreeCtrl* tree, int mask, bool groupsOnly, bool enabledOnly)
{
    tree->Freeze();
    tree->DeleteAllItems();
    if (const R* root = TreeTable<R>::Root()) {
        const wxTreeItemId item = tree->AddRoot(root->NAME, ClosedImage(true), ClosedImage(true), new CTreeData(0));
        SetOpenImages(tree, item, true);
        std::set<int> filled;
        FillBranch<R>(tree, item, 0, mask, groupsOnly, enabledOnly, filled);
    }
    tree->Thaw();
}

} // namespace

void FillBillTree(wxTreeCtrl* tree, int typeMask, bool groupsOnly, bool enabledOnly)
{
    FillTree<TBill>(tree, typeMask, groupsOnly, enabledOnly);
}

void FillBillTreeBranch(wxTreeCtrl* tree, const wxTreeItemId& parent, int groupUid, int typeMask,
                        bool groupsOnly, bool enabledOnly)
{
    std::set<int> filled;
    FillBranch<TBill>(tree, parent, groupUid, typeMask, groupsOnly, enabledOnly, filled);
}

void FillAccountTree(wxTreeCtrl* tree, int mask, bool groupsOnly, bool enabledOnly)
{
    FillTree<TAccount>(tree, mask, groupsOnly, enabledOnly);
}

void FillAccountTreeBranch(wxTreeCtrl* tree, const wxTreeItemId& parent, int groupUid, int mask,
                           bool groupsOnly, bool enabledOnly)
{
    std::set<int> filled;
    FillBranch<TAccount>(tree, parent, groupUid, mask, groupsOnly, enabledOnly, filled);
}
