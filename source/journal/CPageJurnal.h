// The journal page of the main window's notebook: a row of tool buttons, the
// filter box (date, period, account, article, comment text) and a splitter
// with the balance panel on the left and the operation list on the right.
// The filter values live in the operation list; the page's controls write
// into them and let the list rebuild. The page also prints the journal.
#pragma once

#include <wx/event.h>

#include "journal/CPage.h"

class wxBitmapButton;
class wxBoxSizer;
class wxChoice;
class wxComboCtrl;
class wxDateEvent;
class wxDatePickerCtrl;
class wxSearchCtrl;
class wxSplitterWindow;
class CComboTree;
class CPanelJurnal;
class CPanelStatus;

class CPageJurnal : public CPage
{
public:
    CPageJurnal(wxWindow* parent, wxWindowID id);
    CPageJurnal(const CPageJurnal&) = delete;
    CPageJurnal& operator=(const CPageJurnal&) = delete;

    // Refills the drop-down trees, puts the filter values back into the
    // controls, rebuilds the list and the balances.
    void RefreshPage() override;
    // Column widths, filter choices, the balance panel's sections, and its
    // width or hidden state (a negative stored width).
    bool LoadSettings() override;
    bool SaveSettings() override;

    // The journal as printed: the filter line and the list's rows.
    wxString BuildPrintHtml() const;

    CPanelJurnal* GetJurnalPanel() const { return m_panelJurnal; }
    CPanelStatus* GetStatusPanel() const { return m_panelStatus; }
    wxSplitterWindow* GetSplitter() const { return m_splitter; }
    wxBitmapButton* GetToggleButton() const { return m_toggle; }
    wxChoice* GetPeriodChoice() const { return m_period; }
    wxDatePickerCtrl* GetDatePicker() const { return m_date; }
    wxComboCtrl* GetAccountCombo() const { return m_accountCombo; }
    CComboTree* GetAccountTree() const { return m_accountTree; }
    wxComboCtrl* GetBillCombo() const { return m_billCombo; }
    CComboTree* GetBillTree() const { return m_billTree; }
    wxSearchCtrl* GetSearch() const { return m_search; }

private:
    // A caption over a control, as one column of the filter box.
    void AddFilterColumn(wxBoxSizer* box, wxWindow* parent, const wxString& caption, wxWindow* control,
                         int proportion);
    // Shows the balance panel at the width, or hides it.
    void ShowStatusPanel(bool show, int width);

    void OnAdd(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnToggleStatus(wxCommandEvent& event);
    void OnDateChanged(wxDateEvent& event);
    void OnPeriodChoice(wxCommandEvent& event);
    void OnAccountSelected(wxCommandEvent& event);
    void OnBillSelected(wxCommandEvent& event);
    void OnSearchText(wxCommandEvent& event);
    void OnSearchCancel(wxCommandEvent& event);
    void OnJurnalUpdated(wxCommandEvent& event);

    wxBoxSizer* m_sizer;
    wxChoice* m_period;
    wxDatePickerCtrl* m_date;
    wxSplitterWindow* m_splitter;
    wxComboCtrl* m_accountCombo;
    CComboTree* m_accountTree;
    CComboTree* m_billTree;
    wxComboCtrl* m_billCombo;
    wxSearchCtrl* m_search;
    wxBitmapButton* m_toggle;
    int m_statusWidth;   // width of the balance panel while it is hidden
    CPanelJurnal* m_panelJurnal;
    CPanelStatus* m_panelStatus;

    wxDECLARE_EVENT_TABLE();
};
