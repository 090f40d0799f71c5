/*
 * Adapts the generic tree page to accounts: it supplies the identifiers, texts and columns, and
 * forwards editing, deleting, updating, the summary and printing to account functions.
 * LoadSettings builds the columns and then sizes them, while SaveSettings stores the widths again.
 * The name and currency columns have their own fit objects; the colour and balance columns go
 * through the shared heading fits.
 */
#include "accounts/CAccountPage.h"

#include "accounts/CAccountDialog.h"
#include "common/Options.h"

namespace {

const TTreePageIds kIds = {wxNewId(), wxNewId(), wxNewId(), wxNewId(), wxNewId(), wxNewId()};

// The texts are only marked for translation here, since these constants are initialised before the
// program can choose a language.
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

} // namespace

CAccountPage::CAccountPage(wxWindow* parent, wxWindowID id)
    : TTreePage<AccountTreeModel>(parent, id, kIds, kTexts)
{
}

bool CAccountPage::LoadSettings()
{
    // Old columns go first, so that calling this again does not add a second set.
    ClearColumns();
    AppendTreeColumn(new CTreeIconTextRenderer(), _("Наименование"), 0, m_nameFit.Start(OPT_ACCOUNT_COLUMN_NAME),
                     wxALIGN_LEFT);
    AppendTreeColumn(new CTreeBitmapRenderer(), _("Цвет"), 1, FitToHeading(1, OPT_ACCOUNT_COLUMN_COLOR),
                     wxALIGN_CENTER);
    AppendTreeColumn(new CTreeTextRenderer(), _("Валюта"), 2, m_moneyFit.Start(OPT_ACCOUNT_COLUMN_MONEY),
                     wxALIGN_LEFT);
    AppendTreeColumn(new CTreeTextRenderer(), _("Остаток"), 3, FitToHeading(3, OPT_ACCOUNT_COLUMN_REMAIN),
                     wxALIGN_RIGHT);
    // This is model column 5 although it stands fifth in the view, at position 4: view positions
    // and model columns part here.
    m_dataView->AppendTextColumn(wxString(), 5, wxDATAVIEW_CELL_INERT, 0, wxALIGN_CENTER,
                                 wxDATAVIEW_COL_RESIZABLE);
    FitColumns();
    return true;
}

void CAccountPage::FitColumns()
{
    TTreePage::FitColumns();
    // The currency column is left alone once its fit is no longer active. The count check matters
    // because view position 2 exists only from three columns on.
    if (!m_moneyFit.IsFitting() || m_dataView->GetColumnCount() < 3)
        return;
    // Every currency, not only those in use: a few names, and the next
    // account may take any of them ("Российский рубль" and the like are
    // wider than a fixed default in every language).
    std::vector<TCellText> cells;
    for (int i = 0; i < GetMoneyCount(); ++i)
        if (const TMoney* money = GetMoney(i))
            cells.push_back({money->NAME});
    FitColumn(2, m_moneyFit, cells);
}

bool CAccountPage::SaveSettings()
{
    // Name and currency widths are saved through the same fit objects that LoadSettings started,
    // so both functions must name the same columns.
    StoreColumnWidth(0, m_nameFit);
    StoreColumnWidth(2, m_moneyFit);
    StoreHeadingFits();
    return true;
}

bool CAccountPage::RunEditor(TAccount** record, TAccount* parent, bool group)
{
    // The dialog lives only for this call; the result reaches the tree page through *record and
    // the return value.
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
