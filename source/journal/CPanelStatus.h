// The balance panel at the left of the journal page: account balances by
// group with the grand total in the base currency, the debtors and the
// creditors. Each section is a header button carrying its total over a
// two-column list; the button hides and shows the list. The headers are
// drawn by the program (CHeaderButton), so that a new total after an edit
// does not lay the main window out again.
#pragma once

#include <vector>

#include <wx/datetime.h>
#include <wx/panel.h>

#include "journal/StatusRows.h"

class wxBoxSizer;
class wxListCtrl;
class CHeaderButton;

class CPanelStatus : public wxPanel
{
public:
    CPanelStatus(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    CPanelStatus(const CPanelStatus&) = delete;
    CPanelStatus& operator=(const CPanelStatus&) = delete;

    // Computes the balances as of the end of today and refills the three
    // lists and header texts; nothing when no record has changed since the
    // last refresh of the same day (the list's rebuilds after a filter
    // change do not move a balance).
    void RefreshBalances();

    // Shows or hides each list by its option.
    virtual bool LoadSettings();
    // Stores whether each list is shown.
    virtual bool SaveSettings();

    CHeaderButton* GetAccountButton() const { return m_accountButton; }
    CHeaderButton* GetDebetorButton() const { return m_debetorButton; }
    CHeaderButton* GetCreditorButton() const { return m_creditorButton; }
    wxListCtrl* GetAccountList() const { return m_accountList; }
    wxListCtrl* GetDebetorList() const { return m_debetorList; }
    wxListCtrl* GetCreditorList() const { return m_creditorList; }

private:
    // A header button and its list, appended to the main sizer.
    void AddSection(CHeaderButton** button, wxListCtrl** list, const wxString& title, wxWindowID buttonId);
    // Replaces the list's rows; the amount column is made wide enough for
    // every amount (only ever wider when `grow` is set). `widths` keeps the
    // measured width of each row's amount between refreshes.
    void ShowRows(wxListCtrl* list, const std::vector<TStatusRow>& rows, bool grow, std::vector<int>& widths);
    // Fits the name columns to the lists' widths.
    void FitNameColumns();

    void OnHeaderButton(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    CHeaderButton* m_accountButton;
    wxListCtrl* m_accountList;
    CHeaderButton* m_debetorButton;
    wxListCtrl* m_debetorList;
    CHeaderButton* m_creditorButton;
    wxListCtrl* m_creditorList;
    wxBoxSizer* m_sizer;
    // The width of each shown amount, row by row, of the three lists.
    std::vector<int> m_accountWidths;
    std::vector<int> m_debetorWidths;
    std::vector<int> m_creditorWidths;
    // What the lists show: the balances' generation and the day they are of
    // (0 and no day before the first refresh).
    unsigned long m_generation = 0;
    wxDateTime m_day;

    wxDECLARE_EVENT_TABLE();
};
