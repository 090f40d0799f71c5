#include "budget/CBudgetPage.h"

#include <algorithm>
#include <functional>

#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include "budget/BudgetForm.h"
#include "budget/CBudgetDialog.h"
#include "budget/CBudgetProgressRender.h"
#include "common/DialogButtons.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "datamodels/budget/BudgetPeriods.h"
#include "datamodels/budget/CBudgetModel.h"
#include "dbengine/Database.h"
#include "journal/PageTools.h"

namespace {

const wxWindowID ID_BUDGET_VIEW = wxNewId();
const wxWindowID ID_BUDGET_YEAR = wxNewId();
const wxWindowID ID_BUDGET_PERIOD = wxNewId();

// "Приход: План" and the like: each word translated on its own.
wxString ColumnTitle(const char* side, const char* what)
{
    return _(side) + ": " + _(what);
}

} // namespace

wxBEGIN_EVENT_TABLE(CBudgetPage, CPage)
    EVT_BUTTON(wxID_EDIT, CBudgetPage::OnEditButton)
    EVT_DATAVIEW_ITEM_ACTIVATED(ID_BUDGET_VIEW, CBudgetPage::OnItemActivated)
    EVT_SPINCTRL(ID_BUDGET_YEAR, CBudgetPage::OnYearSpin)
    EVT_CHOICE(ID_BUDGET_PERIOD, CBudgetPage::OnPeriodChoice)
wxEND_EVENT_TABLE()

CBudgetPage::CBudgetPage(wxWindow* parent, wxWindowID id)
    : CPage(parent, id), m_model(nullptr), m_dataView(nullptr), m_periodChoice(nullptr), m_yearSpin(nullptr)
{
    BuildNowOrLater();
}

void CBudgetPage::BuildContents()
{
    // Filled by the first RefreshPage, which follows whenever the page is
    // shown: filled here as well, the first show would walk the journal twice.
    m_model = new CBudgetModel(false);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);

    // Tool buttons with their captions below and as tooltips. Save and print
    // have no action on this page (what they would save or print is not
    // defined): they are shown greyed, so that a click is not met with
    // silence.
    const TPageTool tools[] = {{wxID_EDIT, "tool_edit", wxTRANSLATE("Изменить")},
                               {wxID_ANY, nullptr, nullptr},
                               {wxID_SAVE, "tool_save", wxTRANSLATE("Сохранить"), false},
                               {wxID_PRINT, "tool_print", wxTRANSLATE("Печать"), false}};
    AddPageTools(this, top, tools, WXSIZEOF(tools), PAGE_TOOLS_FIT, 0);
    top->AddStretchSpacer(1);

    m_yearSpin = new wxSpinCtrl(this, ID_BUDGET_YEAR, wxString(), wxDefaultPosition, wxSize(100, -1),
                                wxSP_ARROW_KEYS | wxALIGN_RIGHT, 2000, 3000, CBudgetModel::GetYear());
    // Where the toolkit draws both arrow buttons beside the text (GTK), 100
    // pixels would cut them off: room for a year and the buttons.
    m_yearSpin->SetMinSize(m_yearSpin->GetSizeFromTextSize(GetTextExtent("00000").x));
    top->Add(m_yearSpin, 0, wxALL, 4);
    m_periodChoice = new wxChoice(this, ID_BUDGET_PERIOD);
    for (unsigned row = 0; row < kBudgetPeriodCount; ++row)
        m_periodChoice->Append(_(GetPeriodName(row)));
    m_periodChoice->SetSelection(CBudgetModel::GetPeriod());
    top->Add(m_periodChoice, 0, wxALL, 4);
    sizer->Add(top, 0, wxEXPAND | wxALL, 4);

    m_dataView = new wxDataViewCtrl(this, ID_BUDGET_VIEW, wxDefaultPosition, wxDefaultSize,
                                    wxDV_HORIZ_RULES | wxDV_VERT_RULES);
    m_dataView->AssociateModel(m_model);
    m_model->DecRef();
    m_dataView->Expand(CBudgetModel::ItemOf(m_model->GetRoot()));
    sizer->Add(m_dataView, 1, wxEXPAND | wxTOP, 4);

    SetSizer(sizer);
    Layout();
}

bool CBudgetPage::LoadSettings()
{
    m_dataView->ClearColumns();
    const int name = m_nameFit.Start(OPT_BUDGET_COLUMN_NAME);
    // A side's column is at least as wide as the longer of its two titles,
    // so that no heading is cut at the first start; both sides stay equal.
    auto atLeastTitles = [this](int width, const char* what) {
        for (const char* side : {wxTRANSLATE("Приход"), wxTRANSLATE("Расход")})
            width = std::max(width, GetColumnHeadingWidth(this, ColumnTitle(side, what)));
        return width;
    };
    const int plan = atLeastTitles(COptions::GetInt(OPT_BUDGET_COLUMN_PLAN), wxTRANSLATE("План"));
    const int fact = atLeastTitles(COptions::GetInt(OPT_BUDGET_COLUMN_FACT), wxTRANSLATE("Факт"));
    const int exec = atLeastTitles(COptions::GetInt(OPT_BUDGET_COLUMN_EXEC), wxTRANSLATE("Выполнение"));
    m_dataView->AppendIconTextColumn(_("Статьи"), BUDGET_COLUMN_NAME, wxDATAVIEW_CELL_INERT, name,
                                     wxALIGN_NOT, wxDATAVIEW_COL_RESIZABLE);
    // The expense columns take the widths of the income columns.
    const struct
    {
        const char* Side;
        unsigned First;  // model column of the side's plan; fact and execution follow
    } sides[] = {{wxTRANSLATE("Приход"), BUDGET_COLUMN_PLAN_PROFIT}, {wxTRANSLATE("Расход"), BUDGET_COLUMN_PLAN_DEPENSE}};
    for (const auto& entry : sides) {
        const char* side = entry.Side;
        const unsigned first = entry.First;
        m_dataView->AppendTextColumn(ColumnTitle(side, wxTRANSLATE("План")), first, wxDATAVIEW_CELL_INERT, plan,
                                     wxALIGN_RIGHT, wxDATAVIEW_COL_RESIZABLE);
        m_dataView->AppendTextColumn(ColumnTitle(side, wxTRANSLATE("Факт")), first + 1, wxDATAVIEW_CELL_INERT,
                                     fact, wxALIGN_RIGHT, wxDATAVIEW_COL_RESIZABLE);
        m_dataView->AppendColumn(new wxDataViewColumn(ColumnTitle(side, wxTRANSLATE("Выполнение")),
                                                      new CBudgetProgressRender(), first + 2, exec, wxALIGN_CENTER,
                                                      wxDATAVIEW_COL_RESIZABLE));
    }
    // An empty filler, so that the last real column keeps its width.
    m_dataView->AppendTextColumn(wxString(), BUDGET_COLUMN_COUNT, wxDATAVIEW_CELL_INERT, 0, wxALIGN_CENTER, 0);
    FitNameColumn();
    return true;
}

void CBudgetPage::FitNameColumn()
{
    // Before the first fill the tree holds the root alone: the names are
    // measured once they are there.
    if (!m_nameFit.IsFitting() || m_dataView->GetColumnCount() == 0 || !m_model->IsFilled())
        return;
    // The icon and its gap follow the row's indentation.
    const int icon = 16 + 4;
    std::vector<TCellText> cells = {{_("Статьи")}};
    std::function<void(const CBudgetNode*, int)> add = [&](const CBudgetNode* node, int depth) {
        cells.push_back({node->GetName(), GetTreeCellIndent(m_dataView, depth) + icon});
        for (size_t i = 0; i < node->GetChildCount(); ++i)
            add(node->GetChild(i), depth + 1);
    };
    add(m_model->GetRoot(), 0);
    wxDataViewColumn* column = m_dataView->GetColumn(0);
    int width;
    if (m_nameFit.Fit(column->GetWidth(), GetColumnWidthFor(m_dataView, cells), GetClientSize().x, &width))
        column->SetWidth(width);
}

bool CBudgetPage::SaveSettings()
{
    const int options[] = {OPT_BUDGET_COLUMN_NAME, OPT_BUDGET_COLUMN_PLAN, OPT_BUDGET_COLUMN_FACT,
                           OPT_BUDGET_COLUMN_EXEC};
    if (m_dataView->GetColumnCount() > 0)
        m_nameFit.Store(m_dataView->GetColumn(0)->GetWidth());
    // A column never laid out (the page not visited in this run) reads as
    // 0 wide: its option keeps the width it was made with.
    for (unsigned i = 1; i < 4 && i < m_dataView->GetColumnCount(); ++i)
        if (const int width = m_dataView->GetColumn(i)->GetWidth(); width > 0)
            COptions::SetInt(options[i], width);
    return true;
}

void CBudgetPage::RefreshPage()
{
    m_model->Rebuild();
    const wxDataViewItem root = CBudgetModel::ItemOf(m_model->GetRoot());
    m_dataView->Collapse(root);
    m_dataView->Expand(root);
    FitNameColumn();
    ShowSummary();
}

wxString CBudgetPage::GetCaption() const
{
    return wxString::Format("%s %i", m_periodChoice->GetStringSelection(), m_yearSpin->GetValue());
}

void CBudgetPage::UpdatePage()
{
    m_model->Recalc();
    ShowSummary();
}

void CBudgetPage::ShowSummary()
{
    const CBudgetNode* root = m_model->GetRoot();
    SetStatusMessage(this, GetBudgetStatusText(GetCaption(), root->GetExecProfitText(), root->GetExecDepenseText()));
}

void CBudgetPage::OnEdit()
{
    const wxDataViewItem item = m_dataView->GetSelection();
    CBudgetNode* node = CBudgetModel::NodeOf(item);
    if (!node || !node->GetBill() || node->GetBill()->UID <= 0)
        return;
    TBill* bill = node->GetBill();
    const int64_t planProfit = node->GetPlanProfit();
    const int64_t planDepense = node->GetPlanDepense();
    // Plain amounts: a text the user leaves as it is reads back unchanged.
    TBudgetForm form = MakeBudgetForm(*bill, planProfit, planDepense);
    CBudgetDialog* dialog = new CBudgetDialog(this);
    if (dialog->Execute(bill, GetCaption(), form.Profit, form.Depense)) {
        bool stored = true;
        if (IsProfitChanged(form, planProfit))
            stored = m_model->SetValue(wxVariant(form.Profit), item, BUDGET_COLUMN_PLAN_PROFIT) && stored;
        if (IsDepenseChanged(form, planDepense))
            stored = m_model->SetValue(wxVariant(form.Depense), item, BUDGET_COLUMN_PLAN_DEPENSE) && stored;
        m_model->ItemChanged(item);
        if (!stored)
            ShowMessageBox(ChangeFailureText(_("Не удалось сохранить бюджет")), _("Бюджет"), wxOK | wxICON_ERROR,
                           this);
    }
    dialog->Destroy();
    UpdatePage();
}

void CBudgetPage::OnEditButton(wxCommandEvent&)
{
    OnEdit();
}

void CBudgetPage::OnItemActivated(wxDataViewEvent&)
{
    OnEdit();
}

void CBudgetPage::OnYearSpin(wxSpinEvent&)
{
    // The model has just recalculated: one pass over the journal is enough.
    m_model->SetYear(m_yearSpin->GetValue());
    ShowSummary();
}

void CBudgetPage::OnPeriodChoice(wxCommandEvent&)
{
    m_model->SetPeriod(m_periodChoice->GetSelection());
    ShowSummary();
}
