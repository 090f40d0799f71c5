// The account table as a data-view tree for the accounts page: root, groups
// and accounts with their icon, colour, currency and opening balance.
#pragma once

#include "datamodels/GroupTreeModel.h"
#include "dbengine/Database.h"

using AccountTreeNode = TGroupTreeNode<TAccount>;
using AccountTreeNodePtrArray = AccountTreeNode::NodeArray;

// The account table as the tree model reaches it.
struct TAccountTreeTable
{
    static TAccount* Find(int uid) { return FindAccount(uid); }
    static void Select(int groupUid) { SelectAccountGroup(groupUid); }
    static int Count() { return GetAccountGroupCount(); }
    static TAccount* Item(int index) { return GetAccountGroupItem(index); }
};

// Texts of an account row. The currency's name, empty when the currency
// record is missing (a damaged or restored database).
wxString GetAccountCurrencyText(const TAccount* account);
// The opening balance (CREDIT, not the running balance) in the pattern of
// the account's currency, or of the base currency when that record is
// missing; empty for a group or the root.
wxString GetBalanceText(const TAccount* account);

class AccountTreeModel : public TGroupTreeModel<TAccount, TAccountTreeTable>
{
public:
    // Columns: 0 name and icon, 1 colour swatch, 2 currency name, 3 opening
    // balance; any other column (the page binds 5) is empty text.
    static constexpr unsigned int kColumns = 4;
    unsigned int GetColumnCount() const override { return kColumns; }
    wxString GetColumnType(unsigned int column) const override;
    void GetValue(wxVariant& variant, const wxDataViewItem& item, unsigned int column) const override;
    // The page's filler column past the model's own has no value: the
    // control neither asks for such a cell nor draws it. A column has a
    // value in every row or in none: GTK lays out anew, at every row it
    // draws, the cells of a column that has a value in some rows only (the
    // currency and balance of a group or the root are empty texts).
    bool HasValue(const wxDataViewItem& item, unsigned int column) const override;
};
