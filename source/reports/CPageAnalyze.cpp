/*
 * Lets the user choose what to analyse in a side panel and draws the result in a chart next to it.
 * UpdatePage reads the controls afresh and passes their values to BuildAnalysis, so the controls
 * themselves hold the parameters and no second copy has to be kept in step. A change of type or
 * period first adjusts the dependent controls by the rules of AnalyzeForm and then updates the
 * chart. BuildContents creates the controls, so it must have run before settings are loaded or the
 * pickers filled. Printing and saving use the chart as it was last built.
 */
#include "reports/CPageAnalyze.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

#include "common/Options.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/CComboTree.h"
#include "common/SaveDialog.h"
#include "journal/PageTools.h"
#include "library/chart/CChart.h"
#include "reports/AnalyzeForm.h"
#include "reports/analyze.h"

namespace {

// These ids must stay above the event table: both are set up during static initialisation, in the
// order of their definition, and the table copies the id values.
const wxWindowID ID_ANALYZE_TYPE = wxNewId();
const wxWindowID ID_ANALYZE_DATE = wxNewId();
const wxWindowID ID_ANALYZE_PERIOD = wxNewId();
const wxWindowID ID_ANALYZE_INTERVAL = wxNewId();
const wxWindowID ID_ANALYZE_DEBTS = wxNewId();
const wxWindowID ID_ANALYZE_PROFIT = wxNewId();
const wxWindowID ID_ANALYZE_PERCENT = wxNewId();
const wxWindowID ID_ANALYZE_AVERAGE = wxNewId();
const wxWindowID ID_ANALYZE_TREND = wxNewId();
const wxWindowID ID_ANALYZE_ACCOUNT = wxNewId();
const wxWindowID ID_ANALYZE_BILL = wxNewId();

// The smallest width of either pane of the splitter.
const int kMinPane = 100;

// Item indexes of the "Параметры" box that are shown and hidden.
const size_t kIntervalLabelItem = 6;
// The indexes count the items in the order BuildContents adds them, from 0: type label and choice
// are 0 and 1, date 2 and 3, period 4 and 5, interval 6 and 7, the caption of the pickers 8, then
// the account and article pickers.
const size_t kIntervalItem = 7;
const size_t kAccountItem = 9;
const size_t kBillItem = 10;

wxArrayString Translated(const wxArrayString& rows)
{
    wxArrayString out;
    for (const wxString& row : rows)
        out.Add(wxGetTranslation(row));
    return out;
}

} // namespace

wxBEGIN_EVENT_TABLE(CPageAnalyze, CPage)
    EVT_BUTTON(wxID_SAVE, CPageAnalyze::OnSave)
    EVT_BUTTON(wxID_PRINT, CPageAnalyze::OnPrint)
    EVT_CHOICE(ID_ANALYZE_TYPE, CPageAnalyze::OnTypeChanged)
    EVT_CHOICE(ID_ANALYZE_PERIOD, CPageAnalyze::OnPeriodChanged)
wxEND_EVENT_TABLE()

CPageAnalyze::CPageAnalyze(wxWindow* parent, wxWindowID id) : CPage(parent, id)
{
    // Bound on the page by id, which works before the controls exist because command events rise
    // from a control to its parents. Type and period are absent here: they have handlers of their
    // own in the event table, since they also change other controls.
    Bind(wxEVT_DATE_CHANGED, &CPageAnalyze::OnParameterChanged, this, ID_ANALYZE_DATE);
    Bind(wxEVT_CHOICE, &CPageAnalyze::OnParameterChanged, this, ID_ANALYZE_INTERVAL);
    for (wxWindowID check : {ID_ANALYZE_DEBTS, ID_ANALYZE_PROFIT, ID_ANALYZE_PERCENT, ID_ANALYZE_AVERAGE,
                             ID_ANALYZE_TREND})
        Bind(wxEVT_CHECKBOX, &CPageAnalyze::OnParameterChanged, this, check);
    Bind(wxEVT_COMBOBOX, &CPageAnalyze::OnParameterChanged, this, ID_ANALYZE_ACCOUNT);
    Bind(wxEVT_COMBOBOX, &CPageAnalyze::OnParameterChanged, this, ID_ANALYZE_BILL);
    BuildNowOrLater();
}

void CPageAnalyze::BuildContents()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // Save and print with their captions below; the caption is also the
    // button's tool tip.
    const TPageTool tools[] = {{wxID_SAVE, "tool_save", wxTRANSLATE("Сохранить")},
                               {wxID_PRINT, "tool_print", wxTRANSLATE("Печать")}};
    AddPageTools(this, sizer, tools, WXSIZEOF(tools), PAGE_TOOLS_FIT);

    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    m_splitter->SetMinimumPaneSize(kMinPane);
    sizer->Add(m_splitter, 1, wxEXPAND | wxTOP, 3);

    m_chart = new CChart(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_STATIC);
    m_chart->SetTitleFont(wxFont(16, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));

    // Both the panel and the chart are children of the splitter, as SplitVertically requires of
    // its panes.
    wxPanel* panel = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    m_panelSizer = new wxBoxSizer(wxVERTICAL);

    m_paramSizer = new wxStaticBoxSizer(wxVERTICAL, panel, _("Параметры"));
    wxWindow* box = m_paramSizer->GetStaticBox();
    // Each call of addLabel or addControl appends exactly one sizer item. Adding, removing or
    // moving a call therefore shifts the item indexes defined at the top, and OnTypeChanged would
    // hide the wrong control.
    auto addLabel = [&](const wxString& text) {
        m_paramSizer->Add(new wxStaticText(box, wxID_ANY, text), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);
    };
    auto addControl = [&](wxWindow* control) { m_paramSizer->Add(control, 0, wxEXPAND | wxALL, 2); };

    addLabel(_("Тип анализа"));
    m_typeChoice = new wxChoice(box, ID_ANALYZE_TYPE, wxDefaultPosition, wxDefaultSize,
                                Translated(GetAnalysisTypeRows()));
    addControl(m_typeChoice);
    addLabel(_("Дата анализа"));
    m_datePicker = new wxDatePickerCtrl(box, ID_ANALYZE_DATE, wxDateTime::Today(), wxDefaultPosition,
                                        wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    // The journal holds dates from 1970 to January 2038 only (see the
    // operation editor); later or earlier days have nothing to analyse.
    m_datePicker->SetRange(wxDateTime(2, wxDateTime::Jan, 1970), wxDateTime(18, wxDateTime::Jan, 2038));
    addControl(m_datePicker);
    addLabel(_("Период анализа"));
    m_periodChoice = new wxChoice(box, ID_ANALYZE_PERIOD, wxDefaultPosition, wxDefaultSize,
                                  Translated(GetAnalysisPeriodRows()));
    addControl(m_periodChoice);
    addLabel(_("Интервал"));
    // Filled for the same period that is selected further down. SetSelection sends no event, so
    // OnPeriodChanged does not run to fill it.
    m_intervalChoice = new wxChoice(box, ID_ANALYZE_INTERVAL, wxDefaultPosition, wxDefaultSize,
                                    Translated(GetIntervalRows(ANALYSIS_PERIOD_LAST_YEAR)));
    addControl(m_intervalChoice);
    addLabel(_("Анализировать"));
    m_accountCombo = MakeTreeCombo(box, ID_ANALYZE_ACCOUNT, &m_accountTree);
    addControl(m_accountCombo);
    m_billCombo = MakeTreeCombo(box, ID_ANALYZE_BILL, &m_billTree);
    addControl(m_billCombo);
    m_billCombo->Hide();
    m_panelSizer->Add(m_paramSizer, 0, wxEXPAND | wxALL, 2);

    wxStaticBoxSizer* extra = new wxStaticBoxSizer(wxVERTICAL, panel, _("Дополнительно"));
    wxWindow* extraBox = extra->GetStaticBox();
    auto addCheck = [&](wxWindowID checkId, const wxString& text) {
        wxCheckBox* check = new wxCheckBox(extraBox, checkId, text);
        extra->Add(check, 0, wxEXPAND | wxALL, 2);
        return check;
    };
    m_averageCheck = addCheck(ID_ANALYZE_AVERAGE, _("Показать среднее"));
    m_trendCheck = addCheck(ID_ANALYZE_TREND, _("Показать тенденцию"));
    m_debtsCheck = addCheck(ID_ANALYZE_DEBTS, _("Учитывать долги"));
    m_profitCheck = addCheck(ID_ANALYZE_PROFIT, _("Выделять прибыль"));
    m_percentCheck = addCheck(ID_ANALYZE_PERCENT, _("Показывать в процентах"));
    m_panelSizer->Add(extra, 0, wxEXPAND | wxALL, 2);
    panel->SetSizer(m_panelSizer);

    // The panel is the left pane, so the sash position equals the panel's width, which is what the
    // settings store.
    m_splitter->SplitVertically(panel, m_chart);

    // Needs both trees, and gives them their first selection: the root.
    FillPickers();
    m_typeChoice->SetSelection(ANALYSIS_BALANCES);
    m_periodChoice->SetSelection(ANALYSIS_PERIOD_LAST_YEAR);
    m_intervalChoice->SetSelection(0);
    // Together with the hidden article picker this is the state GetAnalyzeControls gives for
    // balances. It is set by hand because selecting the type in code does not call OnTypeChanged;
    // a different starting type would need different lines here.
    m_debtsCheck->Disable();
    m_profitCheck->Disable();
    m_percentCheck->Disable();

    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
}

void CPageAnalyze::FillPickers()
{
    // Refilled on every refresh, so that a record deleted elsewhere is never
    // offered; the choice stays while its record exists, else it falls back
    // to the root: all accounts, all articles.
    const int account = m_accountTree->GetSelectedId();
    const int bill = m_billTree->GetSelectedId();
    // The selected ids have to be read before this point, while the old items are still there.
    m_accountTree->Fill(0, GetCurrentUserId(), false, false);
    m_billTree->Fill(1, 0, false, false);
    // The root is chosen in two cases: the id is no longer in the tree, or it is there but cannot
    // be selected.
    if (!m_accountTree->FindItemById(account).IsOk() || !m_accountTree->SelectById(account))
        m_accountTree->SelectById(0);
    if (!m_billTree->FindItemById(bill).IsOk() || !m_billTree->SelectById(bill))
        m_billTree->SelectById(0);
}

void CPageAnalyze::RefreshPage()
{
    // Lowers the minimum that LoadSettings raised to the saved width; otherwise the user could not
    // drag the panel narrower than that.
    m_splitter->SetMinimumPaneSize(kMinPane);
    FillPickers();
    UpdatePage();
}

void CPageAnalyze::UpdatePage()
{
    // Does nothing until the controls exist. The trees need no test of their own, because
    // BuildContents creates them before the check boxes tested here.
    if (!m_chart || !m_typeChoice || !m_datePicker || !m_periodChoice || !m_intervalChoice || !m_debtsCheck ||
        !m_profitCheck || !m_percentCheck || !m_averageCheck || !m_trendCheck)
        return;
    SetStatusMessage(this, _("Анализ..."));
    const int type = m_typeChoice->GetSelection();
    // Balances are taken by account and the other types by article, matching the picker that
    // OnTypeChanged shows. The hidden picker keeps its choice but is not read.
    const int item = type != ANALYSIS_BALANCES ? m_billTree->GetSelectedId() : m_accountTree->GetSelectedId();
    TAnalyzeChecks checks;
    checks.Debts = m_debtsCheck->GetValue();
    checks.Profit = m_profitCheck->GetValue();
    checks.Percent = m_percentCheck->GetValue();
    checks.Average = m_averageCheck->GetValue();
    checks.Trend = m_trendCheck->GetValue();
    const int period = m_periodChoice->GetSelection();
    // An interval choice without a selection returns -1, which max turns into the first row.
    // Example: period row 2 with interval row 1 gives code 3, daily. For the pies the interval is
    // hidden but its code is still passed.
    BuildAnalysis(m_chart, type, m_datePicker->GetValue(), period,
                  GetIntervalCode(period, std::max(0, m_intervalChoice->GetSelection())),
                  GetAnalysisFlags(checks), item);
    m_chart->Redraw();
    SetStatusMessage(this, wxString());
}

bool CPageAnalyze::LoadSettings()
{
    const int width = COptions::GetInt(OPT_ANALYSE_PANEL_WIDTH);
    // The saved width also becomes the minimum pane size, so the panel cannot come out narrower
    // than it; RefreshPage later restores the smaller limit.
    m_splitter->SetMinimumPaneSize(width);
    m_splitter->SetSashPosition(width, true);
    // Applies the new sash position to both panes at once instead of leaving it to idle time.
    m_splitter->UpdateSize();
    return true;
}

bool CPageAnalyze::SaveSettings()
{
    COptions::SetInt(OPT_ANALYSE_PANEL_WIDTH, m_splitter->GetSashPosition());
    return true;
}

void CPageAnalyze::OnTypeChanged(wxCommandEvent&)
{
    const TAnalyzeControls controls = GetAnalyzeControls(m_typeChoice->GetSelection());
    // Hidden items stay in the sizer, so the indexes remain valid however often the type changes.
    m_paramSizer->Show(kIntervalLabelItem, controls.Interval);
    m_paramSizer->Show(kIntervalItem, controls.Interval);
    m_paramSizer->Show(kAccountItem, controls.AccountPick);
    m_paramSizer->Show(kBillItem, controls.BillPick);
    // Disabling a box does not clear its tick, so the tick is back in use when a type enables the
    // box again.
    m_averageCheck->Enable(controls.Average);
    m_trendCheck->Enable(controls.Trend);
    m_debtsCheck->Enable(controls.Debts);
    m_profitCheck->Enable(controls.Profit);
    m_percentCheck->Enable(controls.Percent);
    // Showing or hiding sizer items does not move the others. The layout starts at the outer sizer
    // so that the lower group of check boxes moves too.
    m_panelSizer->Layout();
    for (wxCheckBox* check : {m_averageCheck, m_trendCheck, m_debtsCheck, m_profitCheck, m_percentCheck})
        check->Refresh(true);
    UpdatePage();
}

void CPageAnalyze::OnPeriodChanged(wxCommandEvent&)
{
    // The former interval row is not carried over, since the same row means another length under
    // another period: row 0 is yearly for the first period but monthly for the second.
    m_intervalChoice->Set(Translated(GetIntervalRows(m_periodChoice->GetSelection())));
    // Set leaves the choice without a selection, and selecting in code sends no event, so the
    // update is called directly afterwards.
    m_intervalChoice->SetSelection(0);
    UpdatePage();
}

void CPageAnalyze::OnPrint(wxCommandEvent&)
{
    SetStatusMessage(this, _("Печать анализа"));
    // Prints the chart as it stands, without building the analysis again.
    m_chart->Print();
    SetStatusMessage(this, wxString());
}

// The list of extensions keeps the order of the dialog's filters: png, jpg, bmp. A new picture
// format has to be added to both at the same position.
void CPageAnalyze::OnSave(wxCommandEvent&)
{
    // The chart's title names what is analysed on its first line. The
    // picture's kind follows the extension: a name without one takes that of
    // the kind chosen in the dialog.
    const wxString path = AskSavePath(
        this, {_("Сохранение анализа"), GetProgramTitle(),
               MakeSaveFileName(m_chart->GetTitle().BeforeFirst('\n'), m_datePicker->GetValue(), "png"),
               _("Рисунок PNG (*.png)|*.png|Рисунок JPEG (*.jpg)|*.jpg|Рисунок BMP (*.bmp)|*.bmp"),
               {"png", "jpg", "bmp"}});
    // Without a path nothing is written, and the message of an earlier save is removed so that it
    // is not taken for the result of this one.
    if (path.empty()) {
        SetStatusMessage(this, wxString());
        return;
    }
    if (m_chart->SaveImage(path))
        SetStatusMessage(this, _("Анализ сохранён"));
    else
        SetStatusMessage(this, _("Не удалось сохранить") + path);
}
