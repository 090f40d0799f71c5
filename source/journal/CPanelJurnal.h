// The operation list of the journal page: the operations that pass the
// journal filter, one row per operation in date order, with the totals in
// the main window's status bar, and the commands that add, edit, repeat and
// delete operations through the operation editor.
//
// The list is virtual: it holds only the ids of the shown operations and
// asks for the text and colours of the rows it draws, so a rebuild costs
// the same on a journal of a hundred or a hundred thousand operations.
#pragma once

#include <vector>

#include <wx/datetime.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

#include "journal/JurnalRows.h"

class wxMenu;

// Sent by the operation list after every rebuild, with the list panel's id
// and the panel as the event object; the journal page recomputes the
// balances on it.
wxDECLARE_EVENT(EVT_JURNAL_UPDATED, wxCommandEvent);

class CPanelJurnal;

// The list control of the panel: rows and colours on demand.
class CJurnalListCtrl : public wxListCtrl
{
public:
    CJurnalListCtrl(CPanelJurnal* owner, wxWindowID id);

    wxString OnGetItemText(long item, long column) const override;
    wxListItemAttr* OnGetItemAttr(long item) const override;

    // Redraws the rows, not the column header above them: the header's
    // buttons cost the toolkit as much as a tenth of a rebuild of the list.
    void RefreshRows();

private:
    CPanelJurnal* m_owner;
};

class CPanelJurnal : public wxPanel
{
public:
    CPanelJurnal(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CPanelJurnal() override;
    CPanelJurnal(const CPanelJurnal&) = delete;
    CPanelJurnal& operator=(const CPanelJurnal&) = delete;

    // Column widths and the stored filter choices from the options; the
    // date becomes today and the text empty (neither is stored).
    virtual bool LoadSettings();
    // Column widths and the filter's period, account and article into the
    // options (the file is written later by the main window).
    virtual bool SaveSettings();

    // Applies the filter, counts the totals, sorts by date and shows the
    // rows; writes the totals into the status bar and sends
    // EVT_JURNAL_UPDATED. Every earlier selection is gone afterwards.
    void FillList();
    // Sends EVT_JURNAL_UPDATED and returns once it has been handled.
    void NotifyUpdated();

    // The commands on the journal; all but the first act on the selected
    // row and do nothing (false) without one. Each refills the list after a
    // change; adding refills it also when the editor is cancelled.
    bool AddOperation();
    bool EditOperation();
    bool RepeatOperation();
    bool DeleteOperation();

    wxListCtrl* GetList() const { return m_list; }
    wxMenu* GetPopupMenu() const { return m_menu; }
    // Rows shown, and the operation id of each, in list order.
    int GetRowCount() const { return int(m_rowUids.size()); }
    int GetRowUid(int row) const;
    const std::vector<int>& GetRowUids() const { return m_rowUids; }
    // The totals of the last rebuild.
    const TJurnalTotals& GetTotals() const { return m_totals; }

    // The filter values; the journal page's controls write into them.
    wxDateTime Date;   // around which the period is built
    int Kind;          // period kind, PERIOD_ALL .. PERIOD_DAY
    int Account;       // 0 every account, > 0 one account, < 0 a group
    int Bill;          // the same for articles
    wxString Text;     // text to find in the comments; empty = any

private:
    friend class CJurnalListCtrl;

    // The selected row; -1 for none.
    int GetSelectedRow() const;
    // The text colours and the shade, set at every rebuild.
    void PrepareRowAttributes();
    wxListItemAttr* GetRowAttr(int row) const;

    void OnItemActivated(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnListKeyDown(wxKeyEvent& event);
    void OnMenuHighlight(wxMenuEvent& event);
    void OnMenuClose(wxMenuEvent& event);
    void OnMenuAdd(wxCommandEvent& event);
    void OnMenuEdit(wxCommandEvent& event);
    void OnMenuDelete(wxCommandEvent& event);
    void OnMenuRepeat(wxCommandEvent& event);

    CJurnalListCtrl* m_list;
    wxMenu* m_menu;
    std::vector<int> m_rowUids;            // shown operations, in list order
    TJurnalTotals m_totals;
    // Row looks: [colour kind][0 plain, 1 shaded].
    mutable wxListItemAttr m_attr[JURNAL_COLOUR_COUNT][2];

    wxDECLARE_EVENT_TABLE();
};
