// The article table as a data-view tree for the articles page: root, groups
// and articles with their icon, colour, the three use flags and, for credit
// articles, the two opening debts.
#pragma once

#include "datamodels/GroupTreeModel.h"
#include "dbengine/Database.h"

using BillTreeNode = TGroupTreeNode<TBill>;
using BillTreeNodePtrArray = BillTreeNode::NodeArray;

// The article table as the tree model reaches it.
struct TBillTreeTable
{
    static TBill* Find(int uid) { return FindBill(uid); }
    static void Select(int groupUid) { SelectBillGroup(groupUid); }
    static int Count() { return GetBillGroupCount(); }
    static TBill* Item(int index) { return GetBillGroupItem(index); }
};

// The name of the flag picture of a column (2 credit, 3 income, 4 expense)
// for the article, or null when none is shown: groups and the root show
// none whatever their TYPE holds.
const char* GetBillFlagName(const TBill* bill, unsigned int column);
// The opening debt of a credit article in the base currency's pattern:
// column 5 what the household owes (CREDIT), 6 what it is owed (DEBET);
// empty for other articles, groups and the root.
wxString GetBillDebtText(const TBill* bill, unsigned int column);

class BillTreeModel : public TGroupTreeModel<TBill, TBillTreeTable>
{
public:
    // Columns: 0 name and icon, 1 colour swatch, 2-4 the flags "check_blue"
    // (credit), "check_green" (income), "check_red" (expense), 5 and 6 the
    // debts; any other column (the page binds 7) is empty text.
    static constexpr unsigned int kColumns = 7;
    unsigned int GetColumnCount() const override { return kColumns; }
    wxString GetColumnType(unsigned int column) const override;
    void GetValue(wxVariant& variant, const wxDataViewItem& item, unsigned int column) const override;
    // The page's filler column past the model's own has no value: the
    // control neither asks for such a cell nor draws it (and, as on the
    // accounts page, a column has a value in every row or in none).
    bool HasValue(const wxDataViewItem&, unsigned int column) const override { return column < kColumns; }
};
