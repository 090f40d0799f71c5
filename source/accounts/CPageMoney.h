// The currencies page of the main window: every currency with its code,
// output pattern and exchange numbers, where the user adds, edits, deletes
// and prints them.
#pragma once

#include <vector>

#include "journal/CPage.h"

class wxListCtrl;
class wxListEvent;
class wxMenu;
struct TMoney;

class CPageMoney : public CPage
{
public:
    CPageMoney(wxWindow* parent, wxWindowID id);
    CPageMoney(const CPageMoney&) = delete;
    CPageMoney& operator=(const CPageMoney&) = delete;
    ~CPageMoney() override;

    // Refills the list from the currency table, sorted by name, and shows
    // the summary.
    void RefreshPage() override;
    bool LoadSettings() override;
    bool SaveSettings() override;

    void AddCurrency();
    void EditCurrency();
    void DeleteCurrency();

    // The currency UIDs of the rows, in the list's order.
    std::vector<int> GetRowUids() const;
    wxListCtrl* GetList() const { return m_list; }
    wxMenu* GetMenu() const { return m_menu; }

protected:
    void BuildContents() override;

private:
    // Selects (and shows) the row of the currency.
    void SelectUid(int uid);
    // The currency of the first selected row; null when none is selected.
    TMoney* GetSelectedMoney() const;

    void OnAdd(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnListKeyDown(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    wxListCtrl* m_list;
    wxMenu* m_menu;
};
