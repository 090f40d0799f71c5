// What the accounts and articles pages decide without a window: where a new
// record goes, which drops are allowed, why a record may not be deleted, the
// summary line and the printed tree.
#pragma once

#include <wx/string.h>

#include "datamodels/AccountTreeModel.h"
#include "datamodels/BillTreeModel.h"

// The group a new record goes into: with nothing selected the root, with an
// item selected the item's group, with a group (or the root) selected that
// group.
template <class Node> Node* GetAddParent(Node* selected, Node* root)
{
    if (!selected)
        return root;
    if (!selected->m_container && selected->m_parent)
        return selected->m_parent;
    return selected;
}

// Whether the dragged node may be dropped onto the target: only during a
// drag of the page's own, only onto a group or the root, never onto the
// dragged node or anything inside it. The root itself can never be moved.
template <class Node> bool CanDropOn(const Node* dragged, const Node* target)
{
    if (!dragged || !target || !dragged->m_parent)
        return false;
    if (!target->m_container)
        return false;
    return !target->HasOnPath(dragged->m_record);
}

// The refusal of a delete for a usage code of GetAccountUsage or
// GetBillUsage, translated; empty when the record may be deleted.
wxString GetAccountDeleteRefusal(int usage);
wxString GetBillDeleteRefusal(int usage);

// Counts the records of a table: items (UID above 0) and groups (below 0);
// the root counts in neither.
void CountAccounts(int* items, int* groups);
void CountBills(int* items, int* groups);

// The pages' summaries of the tables, "Всего 5 счетов в 2 группах",
// "Всего 1 статья в 1 группе": the counts of items and groups in the current
// language, each noun in the form that its count asks for.
wxString GetAccountSummary();
wxString GetBillSummary();
// The same lines for given counts.
wxString FormatAccountSummary(int accounts, int groups);
wxString FormatBillSummary(int articles, int groups);

// The printed trees: every node below the root, members of collapsed groups
// too, indented by two non-breaking spaces per level; names are escaped.
// The accounts show the currency and the opening balance, the articles the
// name alone.
wxString BuildAccountTreeHtml(const AccountTreeNode* root);
wxString BuildBillTreeHtml(const BillTreeNode* root);
