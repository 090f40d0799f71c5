/*
 * Shows the operation journal as a page: tool buttons, a filter box, and a splitter with the
 * balances on the left and the operation list on the right. The filter is kept in the list panel's
 * own fields (Date, Kind, Account, Bill, Text), and the page's controls only mirror it. A filter
 * handler writes its field and calls FillList; RefreshPage goes the other way, copying the fields
 * into the controls before it rebuilds the list. The balances follow through the list's update
 * event. LoadSettings restores the panels and the splitter but leaves the filter controls alone,
 * so they match the filter only after a RefreshPage.
 */
#include "journal/CPageJurnal.h"

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/html/htmprint.h>
#include <wx/srchctrl.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "common/Bitmaps.h"
#include "common/Options.h"
#include "common/SharedPrinter.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/CComboTree.h"
#include "journal/CPanelJurnal.h"
#include "journal/CPanelStatus.h"
#include "journal/JurnalPrint.h"
#include "journal/PageTools.h"
#include "journal/StatusRows.h"

namespace {

// These ids must stay above the event table: statics of one source file are initialised in order
// of definition, and the table copies the id values when it is initialised.
const wxWindowID ID_JURNAL_DATE = wxNewId();
const wxWindowID ID_JURNAL_PERIOD = wxNewId();
const wxWindowID ID_JURNAL_ACCOUNT = wxNewId();
const wxWindowID ID_JURNAL_BILL = wxNewId();
const wxWindowID ID_JURNAL_SEARCH = wxNewId();
const wxWindowID ID_JURNAL_TOGGLE = wxNewId();
const wxWindowID ID_JURNAL_PANEL = wxNewId();

// The splitter's normal minimum pane size.
const int kMinPane = 100;

// Labels of the period choice; the row is the filter's period kind.
const char* const kPeriods[] = {wxTRANSLATE("Всё"), wxTRANSLATE("Год"), wxTRANSLATE("Месяц"),
                              wxTRANSLATE("Неделя"), wxTRANSLATE("День")};
// Five labels make rows 0 to 4 valid; RefreshPage checks the stored kind against this count.
const int kPeriodCount = int(sizeof(kPeriods) / sizeof(kPeriods[0]));

} // namespace

wxBEGIN_EVENT_TABLE(CPageJurnal, CPage)
    EVT_BUTTON(wxID_NEW, CPageJurnal::OnAdd)
    EVT_BUTTON(wxID_EDIT, CPageJurnal::OnEdit)
    EVT_BUTTON(wxID_DELETE, CPageJurnal::OnDelete)
    EVT_BUTTON(wxID_PRINT, CPageJurnal::OnPrint)
    EVT_BUTTON(ID_JURNAL_TOGGLE, CPageJurnal::OnToggleStatus)
    EVT_TEXT(ID_JURNAL_SEARCH, CPageJurnal::OnSearchText)
    EVT_SEARCHCTRL_CANCEL_BTN(ID_JURNAL_SEARCH, CPageJurnal::OnSearchCancel)
    EVT_COMMAND(ID_JURNAL_PANEL, EVT_JURNAL_UPDATED, CPageJurnal::OnJurnalUpdated)
wxEND_EVENT_TABLE()

CPageJurnal::CPageJurnal(wxWindow* parent, wxWindowID id) : CPage(parent, id), m_statusWidth(kMinPane)
{
    // The controls are made right here and not through BuildNowOrLater, so this page is complete
    // even while a CPageBuildDeferral lives.
    m_sizer = new wxBoxSizer(wxVERTICAL);

    // Tool buttons with their captions below; every column as wide as the widest.
    const TPageTool tools[] = {{wxID_NEW, "tool_add", wxTRANSLATE("Добавить")},
                               {wxID_EDIT, "tool_edit", wxTRANSLATE("Изменить")},
                               {wxID_DELETE, "tool_delete", wxTRANSLATE("Удалить")},
                               {wxID_ANY, nullptr, nullptr},
                               {wxID_PRINT, "tool_print", wxTRANSLATE("Печать")}};
    std::vector<wxWindow*> tabOrder = AddPageTools(this, m_sizer, tools, WXSIZEOF(tools));

    // The filter box.
    wxStaticBoxSizer* filter = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString());
    // The filter controls are children of the static box, not of the page; their events still
    // reach the page's handlers because command events travel up through the parents.
    wxWindow* box = filter->GetStaticBox();
    // A four-digit year in every language (the short format of some has two).
    m_date = new wxDatePickerCtrl(box, ID_JURNAL_DATE, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    AddFilterColumn(filter, box, _("Дата"), m_date, 0);
    wxArrayString periods;
    // wxTRANSLATE only marks the labels for the catalogue; the lookup happens here, when the page
    // is made.
    for (int i = 0; i < kPeriodCount; ++i)
        periods.Add(_(kPeriods[i]));
    m_period = new wxChoice(box, ID_JURNAL_PERIOD, wxDefaultPosition, wxDefaultSize, periods);
    AddFilterColumn(filter, box, _("Период"), m_period, 0);
    m_accountCombo = MakeTreeCombo(box, ID_JURNAL_ACCOUNT, &m_accountTree);
    AddFilterColumn(filter, box, _("Счёт"), m_accountCombo, 2);
    // The "bill" members hold the article filter, as the caption below shows.
    m_billCombo = MakeTreeCombo(box, ID_JURNAL_BILL, &m_billTree);
    m_accountTree->SetMemoryName("journal-account");
    m_billTree->SetMemoryName("journal-bill");
    AddFilterColumn(filter, box, _("Статья"), m_billCombo, 2);
    m_search = new wxSearchCtrl(box, ID_JURNAL_SEARCH, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "searchCtrl");
    m_search->ShowSearchButton(true);
    m_search->ShowCancelButton(true);
    AddFilterColumn(filter, box, _("Примечания"), m_search, 1);
    m_sizer->Add(filter, 0, wxEXPAND | wxBOTTOM, 4);

    // The toggle and the splitter with the two panels.
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    m_toggle = new wxBitmapButton(this, ID_JURNAL_TOGGLE, GetBitmapOrBlank("slide_left"), wxDefaultPosition,
                                  wxDefaultSize, wxBORDER_NONE);
    SetToolCaption(m_toggle, _("Показать или скрыть остатки"));
    row->Add(m_toggle, 0, wxEXPAND);
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    m_splitter->SetMinimumPaneSize(kMinPane);
    // Both panels must be children of the splitter, which can only manage its own child windows.
    m_panelStatus = new CPanelStatus(m_splitter, wxID_ANY, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL);
    m_panelJurnal = new CPanelJurnal(m_splitter, ID_JURNAL_PANEL, wxDefaultPosition, wxSize(500, 300),
                                     wxTAB_TRAVERSAL);
    m_splitter->SplitVertically(m_panelStatus, m_panelJurnal, kMinPane);
    row->Add(m_splitter, 1, wxEXPAND);
    m_sizer->Add(row, 1, wxEXPAND);

    SetSizer(m_sizer);
    Layout();

    // Tab in reading order: the tools, the filter box (its drop-downs
    // included), then the list.
    tabOrder.insert(tabOrder.end(), {m_date, m_period, m_accountCombo, m_billCombo, m_search,
                                     m_panelJurnal->GetList()});
    SetTabOrder(this, tabOrder);

    Bind(wxEVT_DATE_CHANGED, &CPageJurnal::OnDateChanged, this, ID_JURNAL_DATE);
    Bind(wxEVT_CHOICE, &CPageJurnal::OnPeriodChoice, this, ID_JURNAL_PERIOD);
    Bind(wxEVT_COMBOBOX, &CPageJurnal::OnAccountSelected, this, ID_JURNAL_ACCOUNT);
    Bind(wxEVT_COMBOBOX, &CPageJurnal::OnBillSelected, this, ID_JURNAL_BILL);
}

// Stacks the caption over the control and adds the pair to the filter box. The proportion shares
// out the width left by the columns with 0: if 500 pixels remain, the account and article columns
// (2 each) get 200 and the search column (1) gets 100, minimum sizes permitting.
void CPageJurnal::AddFilterColumn(wxBoxSizer* box, wxWindow* parent, const wxString& caption, wxWindow* control,
                                  int proportion)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(parent, wxID_ANY, caption), 0, wxEXPAND | wxALL, 2);
    column->Add(control, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2);
    box->Add(column, proportion, wxEXPAND);
}

void CPageJurnal::RefreshPage()
{
    // Both trees are filled before the filter's ids are selected in them below.
    m_accountTree->Fill(0, GetCurrentUserId(), false, false);
    m_billTree->Fill(1, 0, false, false);

    // The picker was made without the option of an empty date, so an invalid filter date leaves it
    // showing what it had.
    if (m_panelJurnal->Date.IsValid())
        m_date->SetValue(m_panelJurnal->Date);
    // A kind outside the labels, such as -1 or 5, shows as no choice; the panel's field keeps its
    // value.
    const int kind = m_panelJurnal->Kind;
    m_period->SetSelection(kind >= 0 && kind < kPeriodCount ? kind : wxNOT_FOUND);
    m_accountTree->SelectById(m_panelJurnal->Account);
    m_billTree->SelectById(m_panelJurnal->Bill);
    m_search->ChangeValue(m_panelJurnal->Text);

    // One rebuild of the list, whose journal-changed event recomputes the
    // balances: the text event of the search box and a second computation
    // of the balances would only repeat the same work.
    m_panelJurnal->FillList();
    m_splitter->SetMinimumPaneSize(kMinPane);
}

bool CPageJurnal::LoadSettings()
{
    m_panelJurnal->LoadSettings();
    m_panelStatus->LoadSettings();
    const TStatusWidth stored = StatusWidthFromStored(COptions::GetInt(OPT_JURNAL_STATUS_WIDTH));
    // Remembered even when the balances start hidden, so that the first click on the toggle opens
    // them at the stored width.
    m_statusWidth = stored.Width;
    ShowStatusPanel(stored.Shown, stored.Width);
    if (stored.Shown) {
        // Keeps the stored width while the window takes its size at start;
        // the first refresh lets the sash move freely again.
        m_splitter->SetMinimumPaneSize(stored.Width);
        // Needed because the constructor leaves the splitter split, and ShowStatusPanel uses its
        // width only when it splits anew.
        m_splitter->SetSashPosition(stored.Width);
    }
    return true;
}

// Whether the balances are shown and how wide they are go into a single option. While they are
// shown the live sash position is passed, since m_statusWidth does not follow a drag; while hidden
// there is no sash, and m_statusWidth supplies the last width.
bool CPageJurnal::SaveSettings()
{
    m_panelJurnal->SaveSettings();
    m_panelStatus->SaveSettings();
    const bool shown = m_splitter->IsSplit();
    COptions::SetInt(OPT_JURNAL_STATUS_WIDTH,
                     StatusWidthToStore(shown, shown ? m_splitter->GetSashPosition() : 0, m_statusWidth));
    return true;
}

// The width counts only when the panel goes from hidden to shown. Unsplit hides the pane without
// destroying it, so the same panel can be put back later. The arrow is set even when the splitter
// is already in the wanted state, which LoadSettings relies on.
void CPageJurnal::ShowStatusPanel(bool show, int width)
{
    if (show) {
        if (!m_splitter->IsSplit()) {
            m_panelStatus->Show();
            m_splitter->SplitVertically(m_panelStatus, m_panelJurnal, width);
        }
    } else if (m_splitter->IsSplit()) {
        m_splitter->Unsplit(m_panelStatus);
    }
    // Shown goes with "slide_right", hidden with "slide_left", from the
    // start as after a click on the toggle.
    m_toggle->SetBitmapLabel(GetBitmapOrBlank(show ? "slide_right" : "slide_left"));
    m_toggle->Refresh();
}

// The heading takes the filter from the controls, the rows from the list's current UIDs.
wxString CPageJurnal::BuildPrintHtml() const
{
    TJurnalPrintFilter filter;
    // Day first in every language: 5 March 2024 prints as 05.03.2024.
    filter.Date = m_date->GetValue().Format("%d.%m.%Y");
    const int period = m_period->GetSelection();
    if (period != wxNOT_FOUND)
        filter.Period = m_period->GetString(period);
    filter.Account = m_accountTree->GetStringValue();
    filter.Bill = m_billTree->GetStringValue();
    return BuildJurnalHtml(filter, m_panelJurnal->GetRowUids());
}

void CPageJurnal::OnAdd(wxCommandEvent&) { m_panelJurnal->AddOperation(); }
void CPageJurnal::OnEdit(wxCommandEvent&) { m_panelJurnal->EditOperation(); }
void CPageJurnal::OnDelete(wxCommandEvent&) { m_panelJurnal->DeleteOperation(); }

void CPageJurnal::OnPrint(wxCommandEvent&)
{
    ShowPrintPreview(BuildPrintHtml(), _("Печать журнала операций"), _("Журнал операций"), this);
}

void CPageJurnal::OnToggleStatus(wxCommandEvent&)
{
    if (m_splitter->IsSplit()) {
        // Read before the split is undone: a sash dragged to 240 is then restored to 240 by the
        // next click.
        m_statusWidth = m_splitter->GetSashPosition();
        ShowStatusPanel(false, m_statusWidth);
    } else {
        ShowStatusPanel(true, m_statusWidth);
    }
}

void CPageJurnal::OnDateChanged(wxDateEvent& event)
{
    // The field is set first because FillList takes no arguments and works from the panel's
    // fields.
    m_panelJurnal->Date = event.GetDate();
    m_panelJurnal->FillList();
}

void CPageJurnal::OnPeriodChoice(wxCommandEvent&)
{
    // The row is the kind itself: the third label, the month, gives 2.
    m_panelJurnal->Kind = m_period->GetSelection();
    m_panelJurnal->FillList();
}

void CPageJurnal::OnAccountSelected(wxCommandEvent&)
{
    m_panelJurnal->Account = m_accountTree->GetSelectedId();
    m_panelJurnal->FillList();
}

void CPageJurnal::OnBillSelected(wxCommandEvent&)
{
    m_panelJurnal->Bill = m_billTree->GetSelectedId();
    m_panelJurnal->FillList();
}

// Runs on every change of the text, so the list is rebuilt with each character typed.
void CPageJurnal::OnSearchText(wxCommandEvent&)
{
    m_panelJurnal->Text = m_search->GetValue();
    m_panelJurnal->FillList();
}

void CPageJurnal::OnSearchCancel(wxCommandEvent&)
{
    // ChangeValue sends no text event, so OnSearchText does not run; the field is cleared and the
    // list rebuilt here, once.
    m_search->ChangeValue(wxString());
    m_panelJurnal->Text.clear();
    m_panelJurnal->FillList();
}

// The page's only call that recomputes the balances, so code that changes the list relies on this
// event arriving.
void CPageJurnal::OnJurnalUpdated(wxCommandEvent&) { m_panelStatus->RefreshBalances(); }
