/*
 * Adapts the generic tree page to articles, giving it the article texts, columns and record
 * functions. LoadSettings rebuilds the columns and fits them; SaveSettings stores the name width
 * and the heading-fitted widths, but not those of the flag columns. Editing runs in a CBillDialog,
 * and deletion goes through a function that also covers the budget.
 */
#include "accounts/CBillPage.h"

#include <algorithm>

#include "accounts/CBillDialog.h"
#include "common/Options.h"

namespace {

const TTreePageIds kIds = {wxNewId(), wxNewId(), wxNewId(), wxNewId(), wxNewId(), wxNewId()};

// Kept untranslated and only marked, because the constants are set up before a language can be
// chosen.
const TTreePageTexts kTexts = {
    wxTRANSLATE("Новая статья"),
    wxTRANSLATE("статью"),
    wxTRANSLATE("Добавить новую статью"),
    wxTRANSLATE("Редактировать параметры статьи"),
    wxTRANSLATE("Удалить выбранную статью"),
    "BILL",
    wxTRANSLATE("Перетащите статью в выбранную группу"),
    wxTRANSLATE("Вы действительно хотите удалить группу '%s'?"),
    wxTRANSLATE("Вы действительно хотите удалить статью '%s'?"),
    wxTRANSLATE("Удаление статьи/группы"),
    wxTRANSLATE("Печать дерева статей"),
};

// The flag columns are narrow pictures: this wide, not stored.
constexpr int FLAG_COLUMN_WIDTH = 40;

} // namespace

CBillPage::CBillPage(wxWindow* parent, wxWindowID id) : TTreePage<BillTreeModel>(parent, id, kIds, kTexts) {}

bool CBillPage::LoadSettings()
{
    // Clearing first makes a repeated call replace the columns instead of doubling them.
    ClearColumns();
    AppendTreeColumn(new CTreeIconTextRenderer(), _("Наименование"), 0, m_nameFit.Start(OPT_BILL_COLUMN_NAME),
                     wxALIGN_LEFT);
    AppendTreeColumn(new CTreeBitmapRenderer(), _("Цвет"), 1, FitToHeading(1, OPT_BILL_COLUMN_COLOR),
                     wxALIGN_CENTER);
    // Never narrower than the heading either, in any language.
    const char* flagTitles[] = {wxTRANSLATE("Кр"), wxTRANSLATE("Пр"), wxTRANSLATE("Рс")};
    // Flags 0, 1 and 2 show model columns 2, 3 and 4, so the order of the titles must follow the
    // model. A heading 55 pixels wide gives a column of 55, one of 25 gives 40.
    for (unsigned i = 0; i < 3; ++i)
        AppendTreeColumn(new CTreeBitmapRenderer(), _(flagTitles[i]), 2 + i,
                         std::max(FLAG_COLUMN_WIDTH, GetColumnHeadingWidth(m_dataView, _(flagTitles[i]))),
                         wxALIGN_CENTER);
    AppendTreeColumn(new CTreeTextRenderer(), _("Мы должны"), 5, FitToHeading(5, OPT_BILL_COLUMN_CREDIT),
                     wxALIGN_RIGHT);
    AppendTreeColumn(new CTreeTextRenderer(), _("Нам должны"), 6, FitToHeading(6, OPT_BILL_COLUMN_DEBET),
                     wxALIGN_RIGHT);
    m_dataView->AppendTextColumn(wxString(), 7, wxDATAVIEW_CELL_INERT, 0, wxALIGN_CENTER,
                                 wxDATAVIEW_COL_RESIZABLE);
    // Fitting comes last, when all columns it may measure are in the view.
    FitColumns();
    return true;
}

bool CBillPage::SaveSettings()
{
    StoreColumnWidth(0, m_nameFit);
    StoreHeadingFits();
    return true;
}

bool CBillPage::RunEditor(TBill** record, TBill* parent, bool group)
{
    // The dialog is destroyed on return; whatever it added or changed is handed on through
    // *record.
    CBillDialog dialog(this);
    return dialog.EditBill(record, parent, group);
}

wxString CBillPage::DeleteRefusal(const TBill* record) const
{
    // The usage is worked out anew on each call, so the answer follows the current records.
    return GetBillDeleteRefusal(GetBillUsage(record));
}

bool CBillPage::DeleteRecord(TBill* record) { return DeleteBillWithBudget(record); }

bool CBillPage::UpdateRecord(TBill* record) { return UpdateBill(record); }
wxString CBillPage::Summary() const { return GetBillSummary(); }
wxString CBillPage::PrintHtml(const BillTreeNode* root) const { return BuildBillTreeHtml(root); }
