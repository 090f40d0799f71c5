// The tree of a grouped table (accounts or articles) as a data-view model.
//
// Every record of the table below the root record becomes one node: the root
// record is the single top-level row, groups (UID below 0) are containers and
// items (UID above 0) are leaves. A data-view item carries the address of its
// node; the invalid item stands for the control's invisible top, whose only
// child is the root's node. The model keeps no record data: names, colours
// and amounts are read from the records at every request. It never writes a
// record; whoever deletes a record removes its node with Delete at once.
//
// A level lists the members of a group in the order of the table's group
// selection (groups before items, each kind by name, case-sensitive by code
// units). Nodes appended or moved later stand at the end of their group until
// Rebuild restores that order.
#pragma once

#include <vector>

#include <wx/dataview.h>
#include <wx/log.h>

#include "dbengine/gui/RecordColour.h"

// The icon of a tree row, first rule that matches: "disable" for an inactive
// record (groups and the root too), "list_item" for an item, "list_close_full"
// for a group with members, "list_close" for an empty one.
const char* GetTreeIconName(bool enabled, bool container, bool hasChildren);
// The named bitmap (read once per run) as the bundle the data-view control
// draws, made once per name, so that a cell's value is a reference, not a
// new bundle at every repaint, and rows with the same picture share it;
// empty when the file is missing.
const wxBitmapBundle& GetTreeIcon(const char* name);
// The bitmap "item_color" tinted with the colour: white stays white, black
// takes the colour. Made once per colour; empty when the file is missing.
const wxBitmapBundle& GetColorSwatch(const wxColour& colour);

template <class Record> class TGroupTreeNode
{
public:
    using NodeArray = std::vector<TGroupTreeNode*>;

    // Does not insert itself: whoever creates a node appends it to the
    // parent's m_children.
    TGroupTreeNode(TGroupTreeNode* parent, Record* record)
        : m_container(record->UID <= 0), m_parent(parent), m_record(record)
    {
    }
    // Frees the whole subtree, never a record.
    virtual ~TGroupTreeNode()
    {
        for (TGroupTreeNode* child : m_children)
            delete child;
    }
    TGroupTreeNode(const TGroupTreeNode&) = delete;
    TGroupTreeNode& operator=(const TGroupTreeNode&) = delete;

    // Whether a record with the UID of this one stands on the chain from
    // this node up to the root. By UID, not by address: a damaged file may
    // hold two records with one UID.
    bool HasOnPath(const Record* record) const
    {
        for (const TGroupTreeNode* node = this; node; node = node->m_parent)
            if (node->m_record->UID == record->UID)
                return true;
        return false;
    }

    bool m_container;        // the root or a group; fixed, so an empty group stays one
    TGroupTreeNode* m_parent; // null for the root
    NodeArray m_children;     // owned, in the order the control gets them
    Record* m_record;         // owned by the table
};

// How a model reaches its table: Table::Find(uid), Table::Select(groupUid),
// Table::Count() and Table::Item(index) over the table's group selection.
template <class Record, class Table> class TGroupTreeModel : public wxDataViewModel
{
public:
    using Node = TGroupTreeNode<Record>;

    TGroupTreeModel() : m_root(nullptr)
    {
        if (Record* root = Table::Find(0)) {
            m_root = new Node(nullptr, root);
            BuildChildren(m_root);
        }
    }
    ~TGroupTreeModel() override { delete m_root; }

    static wxDataViewItem ItemOf(const Node* node) { return wxDataViewItem(const_cast<Node*>(node)); }
    static Node* NodeOf(const wxDataViewItem& item) { return static_cast<Node*>(item.GetID()); }

    // The root record's node; null only when the table has no root record
    // (the database is closed).
    Node* GetRoot() const { return m_root; }

    // Adds the node's subtree from the table, one item-added notification per
    // new node. A whole level is added before recursing, because each level
    // refills the table's one shared group selection. A record already on
    // the path to the root (a damaged file whose groups form a circle) is
    // left out (a damaged file with two records of one UID, the second a
    // member of the first), so that no group is placed inside itself and
    // the build ends.
    bool BuildChildren(Node* node)
    {
        Table::Select(node->m_record->UID);
        std::vector<Record*> level;
        for (int i = 0, count = Table::Count(); i < count; ++i)
            if (Record* record = Table::Item(i))
                if (!node->HasOnPath(record))
                    level.push_back(record);
        for (Record* record : level) {
            Node* child = new Node(node, record);
            node->m_children.push_back(child);
            ItemAdded(ItemOf(node), ItemOf(child));
        }
        // A copy: a recursive call never changes this level, but the array is
        // read while children build theirs.
        const std::vector<Node*> children = node->m_children;
        for (Node* child : children)
            if (child->m_container)
                BuildChildren(child);
        return true;
    }

    // Removes the item's node with its subtree (one item-deleted
    // notification); the root is never removed.
    void Delete(const wxDataViewItem& item)
    {
        Node* node = NodeOf(item);
        if (!node)
            return;
        Node* parent = node->m_parent;
        if (!parent) {
            wxLogError("Cannot remove the root item!");
            return;
        }
        auto& siblings = parent->m_children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (*it == node) {
                siblings.erase(it);
                break;
            }
        delete node;
        ItemDeleted(ItemOf(parent), item);
    }

    // Re-creates the item's node as the last child of the target group and
    // builds its subtree again; the caller has stored the record's new
    // GROUP. Null, with nothing changed, for the invalid item, a target that
    // is not a group, or a target inside the moved subtree.
    Node* Move(const wxDataViewItem& item, const wxDataViewItem& target)
    {
        Node* node = NodeOf(item);
        Node* targetNode = NodeOf(target);
        if (!node || !targetNode || !targetNode->m_container || !node->m_parent)
            return nullptr;
        if (targetNode->HasOnPath(node->m_record))
            return nullptr;
        Record* record = node->m_record;
        Delete(item);
        Node* moved = new Node(targetNode, record);
        targetNode->m_children.push_back(moved);
        ItemAdded(target, ItemOf(moved));
        if (moved->m_container)
            BuildChildren(moved);
        return moved;
    }

    // Discards every node below the root and builds them again in sorted
    // order; the root node and its item survive. The root node takes the
    // table's root record anew: after the database was closed and opened
    // again (a restore, a clear) the old record is gone. Without a root
    // record (a database that failed to open) the tree is left empty.
    bool Rebuild()
    {
        if (m_root)
            while (!m_root->m_children.empty())
                Delete(ItemOf(m_root->m_children.front()));
        Record* rootRecord = Table::Find(0);
        if (!rootRecord) {
            if (m_root) {
                Node* root = m_root;
                m_root = nullptr;
                ItemDeleted(wxDataViewItem(), ItemOf(root));
                delete root;
            }
            return true;
        }
        if (!m_root) {
            m_root = new Node(nullptr, rootRecord);
            ItemAdded(wxDataViewItem(), ItemOf(m_root));
        }
        m_root->m_record = rootRecord;
        BuildChildren(m_root);
        return true;
    }

    // wxDataViewModel
    bool SetValue(const wxVariant&, const wxDataViewItem&, unsigned int) override { return true; }
    wxDataViewItem GetParent(const wxDataViewItem& item) const override
    {
        const Node* node = NodeOf(item);
        if (!node || !node->m_parent)
            return wxDataViewItem();
        return ItemOf(node->m_parent);
    }
    bool IsContainer(const wxDataViewItem& item) const override
    {
        const Node* node = NodeOf(item);
        return !node || node->m_container;
    }
    bool HasContainerColumns(const wxDataViewItem&) const override { return true; }
    unsigned int GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const override
    {
        const Node* node = NodeOf(item);
        if (!node) {
            if (!m_root)
                return 0;
            children.Add(ItemOf(m_root));
            return 1;
        }
        for (const Node* child : node->m_children)
            children.Add(ItemOf(child));
        return node->m_children.size();
    }
    int Compare(const wxDataViewItem& item1, const wxDataViewItem& item2, unsigned int column,
                bool ascending) const override
    {
        wxCHECK_MSG(item1.IsOk() && item2.IsOk(), 0, "item1.IsOk() && item2.IsOk()");
        return wxDataViewModel::Compare(item1, item2, column, ascending);
    }

protected:
    // The name and icon of column 0.
    static wxVariant NameValue(const Node* node)
    {
        wxDataViewIconText value(node->m_record->NAME, GetTreeIcon(GetTreeIconName(
                                     node->m_record->ENABLE, node->m_container, !node->m_children.empty())));
        wxVariant variant;
        variant << value;
        return variant;
    }
    // The colour swatch of column 1.
    static wxVariant SwatchValue(const Node* node)
    {
        wxVariant variant;
        variant << GetColorSwatch(ToColour(node->m_record->COLOR));
        return variant;
    }

private:
    Node* m_root;
};
