// The debts page: the clients (articles that owe the household or are owed
// by it) on the left, the credit operations of the chosen client on the
// right; credit operations are added, edited and deleted through the
// operation editor, and the list or a client's card is printed.
#pragma once

#include <functional>
#include <vector>

#include <wx/listctrl.h>

#include "budget/DebtList.h"
#include "journal/CPage.h"

class wxMenu;
class wxSplitterWindow;

// A list that asks its page for its rows' texts and looks, so that a refresh
// only sets the number of rows.
class CDebtListCtrl : public wxListCtrl
{
public:
    using TextSource = std::function<wxString(long row, long column)>;
    using AttrSource = std::function<wxListItemAttr*(long row)>;

    CDebtListCtrl(wxWindow* parent, wxWindowID id, TextSource text, AttrSource attr);

    wxString OnGetItemText(long row, long column) const override;
    wxListItemAttr* OnGetItemAttr(long row) const override;

private:
    TextSource m_text;
    AttrSource m_attr;
};

class CPageDebt : public CPage
{
public:
    CPageDebt(wxWindow* parent, wxWindowID id);
    ~CPageDebt() override;

    // Recomputes the debts, rebuilds both lists (keeping the chosen client
    // while it still has a debt) and writes the summary to the status bar.
    void RefreshPage() override;
    // Column widths and the width of the clients pane.
    bool LoadSettings() override;
    bool SaveSettings() override;

    // The printout as the print button makes it: the list without a chosen
    // client, that client's card with one.
    wxString BuildPrintHtml() const;

    wxListCtrl* GetClientsList() const { return m_clients; }
    wxListCtrl* GetOperationsList() const { return m_operations; }
    wxSplitterWindow* GetSplitter() const { return m_splitter; }
    // The UID of the chosen client, 0 when none is chosen.
    int GetSelectedClient() const;
    // The article UID of a clients row and the operation UID of an
    // operations row; 0 outside the list.
    int GetClientUid(int row) const;
    int GetOperationUid(int row) const;
    // The look of a row: text colour and shading.
    const wxListItemAttr* GetClientAttr(int row) const;
    const wxListItemAttr* GetOperationAttr(int row) const;

protected:
    void BuildContents() override;

private:
    // Shows the operations of the chosen client; nothing without one.
    void FillOperations();
    // The rows' looks from the lists' background and the journal's colours.
    void PrepareAttributes();
    int GetSelectedOperation() const;
    wxString ClientText(long row, long column) const;
    wxString OperationText(long row, long column) const;

    void OnClientSelected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnListKeyDown(wxListEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);

    CDebtListCtrl* m_clients;        // one row per entry of m_rows
    CDebtListCtrl* m_operations;     // one row per entry of m_operRows
    wxSplitterWindow* m_splitter;
    wxMenu* m_operMenu;              // popup of the operations list
    wxMenu* m_addMenu;               // popup of the clients list: the four credit kinds
    std::vector<TDebtClient> m_rows; // the clients as the last refresh listed them
    std::vector<TDebtOperation> m_operRows;  // the chosen client's operations as listed
    wxListItemAttr m_clientAttr[2];          // [shaded]
    wxListItemAttr m_operAttr[2][2];         // [profit][shaded]
    bool m_refreshing;               // the refresh selects a row itself

    wxDECLARE_EVENT_TABLE();
};
