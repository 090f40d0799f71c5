// The planning page: every scheduled event with its sum and next date; new,
// edit, delete and print. Row texts and the print come from EventRows.h.
#pragma once

#include "common/WindowUtils.h"
#include "journal/CPage.h"

class wxListCtrl;
class CEventList;
class wxListEvent;
class wxMenu;

class CPageEvent : public CPage
{
public:
    CPageEvent(wxWindow* parent, wxWindowID id);
    ~CPageEvent() override;

    // Rebuilds the list from the event table and writes the summary.
    void RefreshPage() override;
    // Column widths from and into the options.
    bool LoadSettings() override;
    bool SaveSettings() override;

    // A new event in the event editor.
    bool AddNew();
    // The selected event in the event editor; nothing without a selection.
    bool EditSelected();
    // Deletes the selected event after a Yes/No question (No the default).
    bool DeleteSelected();

    // The HTML that the print shows, from the rows as the list shows them.
    wxString BuildPrintHtml() const;

    wxListCtrl* GetList() const;

protected:
    void BuildContents() override;

private:
    void OnAdd(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnListKeyDown(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);

    // The UID of the first selected row's event; 0 without a selection.
    int GetSelectedUid() const;
    void ShowSummary();
    // Widens the name column to the names the list shows (a postponed
    // copy's carries its mark) while no width of its own is stored.
    void FitNameColumn();

    CEventList* m_list;
    wxMenu* m_menu;
    CColumnFit m_nameFit;

    wxDECLARE_EVENT_TABLE();
};
