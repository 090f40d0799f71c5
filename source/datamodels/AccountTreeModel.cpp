/*
 * Supplies the cells of the account tree from the account records. GetColumnType and GetValue must
 * agree on what each column holds, since the control draws a cell by its declared type. The two
 * text functions look the currency up anew at each call.
 */
#include "datamodels/AccountTreeModel.h"

#include "common/MoneyText.h"

wxString GetAccountCurrencyText(const TAccount* account)
{
    if (account->UID <= 0)
        return wxString();
    const TMoney* money = FindMoney(account->MONEY);
    return money ? money->NAME : wxString();
}

wxString GetBalanceText(const TAccount* account)
{
    if (account->UID <= 0)
        return wxString();
    const TMoney* money = FindMoney(account->MONEY);
    return FormatMoney(account->CREDIT, money ? money->FORMATSTR : wxString());
}

wxString AccountTreeModel::GetColumnType(unsigned int column) const
{
    if (column == 0)
        return "wxDataViewIconText";
    if (column == 1)
        return "wxBitmap";
    // Columns 2 and 3 are text, and so is any column past the model's own, which GetValue answers
    // with an empty string.
    return "string";
}

void AccountTreeModel::GetValue(wxVariant& variant, const wxDataViewItem& item, unsigned int column) const
{
    wxCHECK_RET(item.IsOk(), "item.IsOk()");
    const Node* node = NodeOf(item);
    switch (column) {
    case 0: variant = NameValue(node); break;
    case 1: variant = SwatchValue(node); break;
    case 2: variant = GetAccountCurrencyText(node->m_record); break;
    case 3: variant = GetBalanceText(node->m_record); break;
    default: variant = wxString(); break;
    }
}

bool AccountTreeModel::HasValue(const wxDataViewItem&, unsigned int column) const
{
    return column < kColumns;
}
