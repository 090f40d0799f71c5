/*
 * Lays out the report parameters beside an HTML window and turns the controls' values into a
 * report to show, print or save. The controls themselves hold the parameters: viewing, printing
 * and saving each read them through BuildCurrentReport. A change of the type first passes through
 * ShowPeriodRows, because it also decides which rows are visible. BuildContents creates the
 * controls and sizers, so it must have run before the other methods use them.
 */
#include "reports/CPageReport.h"

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/html/htmlwin.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "common/DialogButtons.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "common/SharedPrinter.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "common/SaveDialog.h"
#include "journal/PageTools.h"
#include "reports/ReportPeriod.h"
#include "reports/Reports.h"

namespace {

// Distinct ids drawn at run time let the type choice have a handler of its own while the date,
// period and expand controls share another.
const wxWindowID ID_REPORT_TYPE = wxNewId();
const wxWindowID ID_REPORT_DATE = wxNewId();
const wxWindowID ID_REPORT_PERIOD = wxNewId();
const wxWindowID ID_REPORT_EXPAND = wxNewId();

// The splitter's minimum pane size once the page has been shown.
const int kMinPane = 100;

// Rows of m_paramSizer that hold the period's label and choice.
const size_t kPeriodLabelRow = 4;
// Rows count from 0, and each label and each control takes one: type 0 and 1, date 2 and 3, period
// 4 and 5, expand 6 and 7. A row added above the period shifts both constants.
const size_t kPeriodChoiceRow = 5;

// wxTRANSLATE only marks a text for the catalogue; the lookup in the current language happens
// here, when the list is filled.
wxArrayString Translated(std::initializer_list<const char*> texts)
{
    wxArrayString result;
    for (const char* text : texts)
        result.Add(_(text));
    return result;
}

} // namespace

wxBEGIN_EVENT_TABLE(CPageReport, CPage)
    EVT_BUTTON(wxID_SAVE, CPageReport::OnSave)
    EVT_BUTTON(wxID_PRINT, CPageReport::OnPrint)
    EVT_CHOICE(ID_REPORT_TYPE, CPageReport::OnTypeChoice)
wxEND_EVENT_TABLE()

CPageReport::CPageReport(wxWindow* parent, wxWindowID id) : CPage(parent, id)
{
    // The handlers are tied to ids, not to control objects, so they can be bound before the
    // controls exist. The events are command events and climb from the control through its parents
    // to this page.
    Bind(wxEVT_DATE_CHANGED, &CPageReport::OnParameterChanged, this, ID_REPORT_DATE);
    Bind(wxEVT_CHOICE, &CPageReport::OnParameterChanged, this, ID_REPORT_PERIOD);
    Bind(wxEVT_CHOICE, &CPageReport::OnParameterChanged, this, ID_REPORT_EXPAND);
    BuildNowOrLater();
}

void CPageReport::BuildContents()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    // The tool buttons, with their captions below and as tooltips.
    const TPageTool tools[] = {{wxID_SAVE, "tool_save", wxTRANSLATE("Сохранить")},
                               {wxID_PRINT, "tool_print", wxTRANSLATE("Печать")}};
    AddPageTools(this, sizer, tools, WXSIZEOF(tools), PAGE_TOOLS_FIT);

    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    m_splitter->SetMinimumPaneSize(kMinPane);
    wxPanel* panel = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxBORDER_NONE);
    m_panelSizer = new wxBoxSizer(wxVERTICAL);
    m_paramSizer = new wxStaticBoxSizer(wxVERTICAL, panel, _("Параметры"));
    // The controls inside the frame are children of the static box, as wxStaticBoxSizer expects,
    // not of the panel around it.
    wxWindow* box = m_paramSizer->GetStaticBox();
    const int labelFlags = wxEXPAND | wxLEFT | wxRIGHT | wxTOP;
    const int controlFlags = wxEXPAND | wxALL;

    m_paramSizer->Add(new wxStaticText(box, wxID_ANY, _("Тип отчёта")), 0, labelFlags, 2);
    m_typeChoice = new wxChoice(box, ID_REPORT_TYPE, wxDefaultPosition, wxDefaultSize,
                                Translated({wxTRANSLATE("текущий"), wxTRANSLATE("по счетам"), wxTRANSLATE("по статьям")}), 0, wxDefaultValidator,
                                "choice");
    // The row's index serves as the report type, both in BuildReport and in the comparison with
    // REPORT_CURRENT_STATE, so the texts above must keep the order of the REPORT_ constants.
    m_typeChoice->SetSelection(REPORT_CURRENT_STATE);
    m_paramSizer->Add(m_typeChoice, 0, controlFlags, 2);

    m_paramSizer->Add(new wxStaticText(box, wxID_ANY, _("Дата отчёта")), 0, labelFlags, 2);
    m_datePicker = new wxDatePickerCtrl(box, ID_REPORT_DATE, wxDateTime::Today(), wxDefaultPosition,
                                        wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY, wxDefaultValidator,
                                        "datectrl");
    // The days that the table files can hold in every time zone.
    m_datePicker->SetRange(wxDateTime(2, wxDateTime::Jan, 1970), wxDateTime(18, wxDateTime::Jan, 2038));
    m_paramSizer->Add(m_datePicker, 0, controlFlags, 2);

    m_paramSizer->Add(new wxStaticText(box, wxID_ANY, _("Период отчёта")), 0, labelFlags, 2);
    m_periodChoice = new wxChoice(
        box, ID_REPORT_PERIOD, wxDefaultPosition, wxDefaultSize,
        Translated({wxTRANSLATE("всё"), wxTRANSLATE("текущий год"), wxTRANSLATE("текущий месяц"),
                    wxTRANSLATE("текущая неделя"), wxTRANSLATE("текущий день")}), 0,
        wxDefaultValidator, "choice");
    // Here too the index is the value: it reaches GetReportPeriod as the period kind, so the texts
    // must follow the PERIOD_ constants.
    m_periodChoice->SetSelection(PERIOD_MONTH);
    m_paramSizer->Add(m_periodChoice, 0, controlFlags, 2);

    m_paramSizer->Add(new wxStaticText(box, wxID_ANY, _("Раскрывать группы")), 0, labelFlags, 2);
    m_expandChoice = new wxChoice(box, ID_REPORT_EXPAND, wxDefaultPosition, wxDefaultSize,
                                  Translated({wxTRANSLATE("не раскрывать"), wxTRANSLATE("1 уровня"), wxTRANSLATE("2 уровня"),
                                             wxTRANSLATE("3 уровня"), wxTRANSLATE("все")}), 0,
                                  wxDefaultValidator, "choice");
    // The index is the expand level, except that BuildReport turns 4, the last row, into -1 for no
    // limit. With 1 chosen, group rows appear down to depth 2 and items of groups down to depth 1.
    m_expandChoice->SetSelection(0);
    m_paramSizer->Add(m_expandChoice, 0, controlFlags, 2);

    m_panelSizer->Add(m_paramSizer, 0, wxEXPAND | wxALL, 2);
    panel->SetSizer(m_panelSizer);

    m_html = new wxHtmlWindow(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxHW_SCROLLBAR_AUTO | wxBORDER_STATIC, "htmlWindow");
    // A sash position of 0 lets the splitter choose its default, the middle; LoadSettings replaces
    // it with the stored width.
    m_splitter->SplitVertically(panel, m_html, 0);
    sizer->Add(m_splitter, 1, wxEXPAND | wxTOP, 3);

    SetSizer(sizer);
    // The first type is the current state, which has no period.
    ShowPeriodRows();
    Layout();
}

// The period is passed even while its rows are hidden; BuildReport does not use it for the current
// state.
wxString CPageReport::BuildCurrentReport() const
{
    return BuildReport(m_typeChoice->GetSelection(), m_datePicker->GetValue(), m_periodChoice->GetSelection(),
                       m_expandChoice->GetSelection());
}

void CPageReport::RefreshPage()
{
    // Takes back the minimum that LoadSettings raised to the stored width; on later refreshes the
    // value is already in place.
    m_splitter->SetMinimumPaneSize(kMinPane);
    UpdatePage();
}

void CPageReport::UpdatePage()
{
    // The report is built within this call, so the message is set before the work starts and
    // replaced once the page is filled.
    SetStatusMessage(this, _("Создание отчета..."));
    m_html->SetPage(BuildCurrentReport());
    SetStatusMessage(this, _("Просмотр отчета"));
}

bool CPageReport::LoadSettings()
{
    const int width = COptions::GetInt(OPT_REPORT_PANEL_WIDTH);
    // Holds the stored width while the main window takes its size at start;
    // the first refresh lets the sash move freely again.
    m_splitter->SetMinimumPaneSize(width);
    m_splitter->SetSashPosition(width, true);
    return true;
}

bool CPageReport::SaveSettings()
{
    COptions::SetInt(OPT_REPORT_PANEL_WIDTH, m_splitter->GetSashPosition());
    return true;
}

void CPageReport::ShowPeriodRows()
{
    const bool hasPeriod = m_typeChoice->GetSelection() != REPORT_CURRENT_STATE;
    // Hiding by index keeps the controls and their values, so the chosen period is still there
    // when a turnover report is selected again.
    m_paramSizer->Show(kPeriodLabelRow, hasPeriod);
    m_paramSizer->Show(kPeriodChoiceRow, hasPeriod);
    // The outer sizer is laid out, not just the framed one, since the frame itself grows or
    // shrinks with the two rows.
    m_panelSizer->Layout();
}

void CPageReport::OnTypeChoice(wxCommandEvent&)
{
    ShowPeriodRows();
    UpdatePage();
}

void CPageReport::OnPrint(wxCommandEvent&)
{
    SetStatusMessage(this, _("Печать отчета..."));
    ShowPrintPreview(BuildCurrentReport(), _("Печать отчёта"), _("Печать отчёта"), this);
    SetStatusMessage(this, _("Просмотр отчета"));
}

void CPageReport::OnSave(wxCommandEvent&)
{
    // The suggested name is made from the title of the chosen type and the chosen date.
    const wxString path = AskSavePath(
        this, {_("Сохранение отчёта"), _("Сохранение отчёта"),
               MakeSaveFileName(GetReportTitle(m_typeChoice->GetSelection()), m_datePicker->GetValue(), "html"),
               _("Веб-страница (*.html)|*.html"), {"html"}});
    // An empty path ends the command before a report is built, leaving the status message as it
    // was.
    if (path.empty())
        return;
    if (SaveReportFile(path, BuildCurrentReport())) {
        SetStatusMessage(this, _("Отчёт успешно сохранён"));
        return;
    }
    ShowMessageBox(_("Не удалось сохранить отчёт"), _("Сохранение отчёта"), wxOK | wxICON_ERROR, this);
    SetStatusMessage(this, _("Не удалось сохранить отчёт"));
}
