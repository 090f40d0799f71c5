// The debts page: the clients (articles that owe the household or are owed
// by it) on the left, the credit operations of the chosen client on the
// right; credit operations are added, edited and deleted through the
// operation editor, and the list or a client's card is printed.
#pragma once

#include <vector>

#include <wx/listctrl.h>

#include "budget/DebtList.h"
#include "journal/CPage.h"

class wxMenu;
class wxSplitterWindow;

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

private:
    void CreateToolRow(wxSizer* sizer);
    // Shows the operations of the chosen client; nothing without one.
    void FillOperations();
    void ApplyClientShading();
    int GetSelectedOperation() const;

    void OnClientSelected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnListKeyDown(wxListEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    wxListCtrl* m_clients;           // clients; item data = article UID
    wxListCtrl* m_operations;        // the chosen client's operations; item data = operation UID
    wxSplitterWindow* m_splitter;
    wxMenu* m_operMenu;              // popup of the operations list
    wxMenu* m_addMenu;               // popup of the clients list: the four credit kinds
    std::vector<TDebtClient> m_rows; // the clients as the last refresh listed them
    bool m_refreshing;               // the refresh selects a row itself

    wxDECLARE_EVENT_TABLE();
};
