// Filling a tree control with the account or article tree. The engine's
// one window call, kept apart from it: only the windows link this.
#pragma once

#include <wx/treectrl.h>

struct TAccount;
struct TBill;

// Item data of the tree fill: the UID of the account or article the item
// stands for (0 for the root item). The tree control owns it.
class CTreeData : public wxTreeItemData
{
public:
    explicit CTreeData(int uid = 0) : Uid(uid) {}

    int Uid; // UID of the record of the item
};

// Image indexes of the tree items (the image list is the caller's).
enum {
    TREE_IMAGE_ITEM = 0,      // an account or article
    TREE_IMAGE_GROUP = 1,     // a group or the root, collapsed
    TREE_IMAGE_GROUP_OPEN = 2 // a group or the root, expanded
};

// Replaces the tree's content with the article tree under its root item.
// An article is shown only when its TYPE holds every bit of typeMask (0
// shows all); groupsOnly shows the groups alone; enabledOnly leaves out
// disabled records with everything below them. Groups left without an item
// are dropped, except with groupsOnly.
void FillBillTree(wxTreeCtrl* tree, int typeMask, bool groupsOnly, bool enabledOnly);
// Fills one group's subtree under parent (a step of FillBillTree).
void FillBillTreeBranch(wxTreeCtrl* tree, const wxTreeItemId& parent, int groupUid, int typeMask,
                        bool groupsOnly, bool enabledOnly);

// The same for the account tree; mask selects nothing, and groups stay even
// when they hold no account.
void FillAccountTree(wxTreeCtrl* tree, int mask, bool groupsOnly, bool enabledOnly);
void FillAccountTreeBranch(wxTreeCtrl* tree, const wxTreeItemId& parent, int groupUid, int mask,
                           bool groupsOnly, bool enabledOnly);
