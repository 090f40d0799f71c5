/*
 * Turns bill records into tree cells: name with icon, colour swatch, three flag pictures, then two
 * amounts. GetValue picks the kind of cell by column, so its ranges must stay in step with
 * GetColumnType and the column numbers in the two helpers.
 */
#include "datamodels/BillTreeModel.h"

#include "common/MoneyText.h"

const char* GetBillFlagName(const TBill* bill, unsigned int column)
{
    if (bill->UID <= 0)
        return nullptr;
    // TYPE is a bit mask, so one bill can show several flags: with BILL_CREDIT and BILL_INCOME
    // both set, column 2 gets the blue check and column 3 the green.
    switch (column) {
    case 2: return (bill->TYPE & BILL_CREDIT) ? "check_blue" : nullptr;
    case 3: return (bill->TYPE & BILL_INCOME) ? "check_green" : nullptr;
    case 4: return (bill->TYPE & BILL_EXPENSE) ? "check_red" : nullptr;
    default: return nullptr;
    }
}

wxString GetBillDebtText(const TBill* bill, unsigned int column)
{
    if (bill->UID <= 0 || !(bill->TYPE & BILL_CREDIT))
        return wxString();
    if (column == 5)
        return FormatMoney(bill->CREDIT, wxString());
    if (column == 6)
        return FormatMoney(bill->DEBET, wxString());
    return wxString();
}

wxString BillTreeModel::GetColumnType(unsigned int column) const
{
    if (column == 0)
        return "wxDataViewIconText";
    if (column >= 1 && column <= 4)
        return "wxBitmap";
    return "string";
}

void BillTreeModel::GetValue(wxVariant& variant, const wxDataViewItem& item, unsigned int column) const
{
    wxCHECK_RET(item.IsOk(), "item.IsOk()");
    const Node* node = NodeOf(item);
    if (column == 0) {
        variant = NameValue(node);
    } else if (column == 1) {
        variant = SwatchValue(node);
    } else if (column <= 4) {
        // One bundle per picture, as for the icons and swatches: rows that
        // show the same flag hand the control the same picture.
        static const wxBitmapBundle none;
        const char* flag = GetBillFlagName(node->m_record, column);
        // Without a flag the variant still gets a bundle, an empty one.
        variant << (flag ? GetTreeIcon(flag) : none);
    } else {
        variant = GetBillDebtText(node->m_record, column);
    }
}
