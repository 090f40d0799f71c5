#include "accounts/CAccountPage.h"

#include "accounts/CAccountDialog.h"
#include "common/Options.h"

namespace {

const TTreePageIds kIds = {wxNewId(), wxNewId(), wxNewId(), wxNewId(), wxNewId(), wxNewId()};

const TTreePageTexts kTexts = {
    wxTRANSLATE("Новый счёт"),
    wxTRANSLATE("счёт"),
    wxTRANSLATE("Добавить новый счёт"),
    wxTRANSLATE("Редактировать параметры счёта"),
    wxTRANSLATE("Удалить выбранный счёт"),
    "ACCOUNT",
    wxTRANSLATE("Перетащите счет в выбранную группу"),
    wxTRANSLATE("Вы действительно хотите удалить группу '%s'?"),
    wxTRANSLATE("Вы действительно хотите удалить счёт '%s'?"),
    wxTRANSLATE("Удаление счета/группы"),
    wxTRANSLATE("Печать дерева счетов"),
};

// Options of the widths of columns 0 to 3.
const int kWidthOptions[] = {OPT_ACCOUNT_COLUMN_NAME, OPT_ACCOUNT_COLUMN_COLOR, OPT_ACCOUNT_COLUMN_MONEY,
                             OPT_ACCOUNT_COLUMN_REMAIN};

} // namespace

CAccountPage::CAccountPage(wxWindow* parent, wxWindowID id)
    : TTreePage<AccountTreeModel>(parent, id, kIds, kTexts)
{
}

bool CAccountPage::LoadSettings()
{
    ClearColumns();
    const int flags = wxDATAVIEW_COL_RESIZABLE;
    m_dataView->AppendIconTextColumn(_("Наименование"), 0, wxDATAVIEW_CELL_INERT,
                                     COptions::GetInt(OPT_ACCOUNT_COLUMN_NAME), wxALIGN_LEFT, flags);
    m_dataView->AppendBitmapColumn(_("Цвет"), 1, wxDATAVIEW_CELL_INERT, COptions::GetInt(OPT_ACCOUNT_COLUMN_COLOR),
                                   wxALIGN_CENTER, flags);
    m_dataView->AppendTextColumn(_("Валюта"), 2, wxDATAVIEW_CELL_INERT, COptions::GetInt(OPT_ACCOUNT_COLUMN_MONEY),
                                 wxALIGN_LEFT, flags);
    m_dataView->AppendTextColumn(_("Остаток"), 3, wxDATAVIEW_CELL_INERT,
                                 COptions::GetInt(OPT_ACCOUNT_COLUMN_REMAIN), wxALIGN_RIGHT, flags);
    m_dataView->AppendTextColumn(wxString(), 5, wxDATAVIEW_CELL_INERT, 0, wxALIGN_CENTER, flags);
    return true;
}

bool CAccountPage::SaveSettings()
{
    for (unsigned i = 0; i < WXSIZEOF(kWidthOptions); ++i)
        StoreColumnWidth(i, kWidthOptions[i]);
    return true;
}

bool CAccountPage::RunEditor(TAccount** record, TAccount* parent, bool group)
{
    CAccountDialog dialog(this);
    return dialog.EditAccount(record, parent, group);
}

wxString CAccountPage::DeleteRefusal(const TAccount* record) const
{
    return GetAccountDeleteRefusal(GetAccountUsage(record));
}

bool CAccountPage::DeleteRecord(TAccount* record) { return DeleteAccount(record); }
bool CAccountPage::UpdateRecord(TAccount* record) { return UpdateAccount(record); }
wxString CAccountPage::Summary() const { return GetAccountSummary(); }
wxString CAccountPage::PrintHtml(const AccountTreeNode* root) const { return BuildAccountTreeHtml(root); }
