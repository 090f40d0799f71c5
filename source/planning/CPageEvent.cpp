/*
 * Shows the scheduled events in a virtual list and runs the add, edit, delete and print commands
 * on them. RefreshPage copies row texts and UIDs out of the event table into the list, fits the
 * name column and writes the summary. Edit and delete find their event again from the selected
 * row's UID through FindEvent, so the list holds no pointer into the table between commands. Tool
 * buttons, menu items and keys lead to the same few methods. BuildContents has to run before
 * these, since it creates the list they work on.
 */
#include "planning/CPageEvent.h"

#include <vector>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/Options.h"
#include "common/SharedPrinter.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/PageTools.h"
#include "planning/CEventDialog.h"
#include "planning/EventRows.h"

namespace {

// These ids must stay above the event table: statics in one source file are initialised in order,
// and the table copies the values.
const wxWindowID ID_EVENT_LIST = wxNewId();
const wxWindowID ID_MENU_ADD = wxNewId();
const wxWindowID ID_MENU_EDIT = wxNewId();
const wxWindowID ID_MENU_DELETE = wxNewId();

// The list's columns and the options that keep their widths.
const int COLUMN_OPTIONS[3] = {OPT_EVENT_COLUMN_NAME, OPT_EVENT_COLUMN_VALUE, OPT_EVENT_COLUMN_DATE};

// The tool row's buttons, in their order; a null bitmap stands for the gap
// before the print button.
const TPageTool TOOL_BUTTONS[] = {
    {wxID_NEW, "tool_add", wxTRANSLATE("Добавить")},
    {wxID_EDIT, "tool_edit", wxTRANSLATE("Изменить")},
    {wxID_DELETE, "tool_delete", wxTRANSLATE("Удалить")},
    {wxID_ANY, nullptr, nullptr},
    {wxID_PRINT, "tool_print", wxTRANSLATE("Печать")},
};

} // namespace

// The list of events: a virtual list that asks for its cells, so that a
// rebuild over many events costs the rows' texts and not one insertion per
// cell.
class CEventList : public wxListCtrl
{
public:
    CEventList(wxWindow* parent, wxWindowID id)
        : wxListCtrl(parent, id, wxDefaultPosition, wxSize(300, 200),
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL, wxDefaultValidator, "ID_LISTCTRL")
    {
    }

    // Takes the rows of the event table, in its order.
    void Fill()
    {
        // Both vectors are filled together, so one index gives a row's texts and its UID.
        m_rows.clear();
        m_uids.clear();
        const int count = GetEventCount();
        m_rows.reserve(size_t(count));
        m_uids.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            const TEvent* event = GetEvent(i);
            // A skipped event leaves no empty row, which is why the item count below comes from
            // m_rows and not from count.
            if (!event)
                continue;
            m_rows.push_back(GetEventRow(*event));
            m_uids.push_back(event->UID);
        }
        // A shorter list keeps no selection beyond its end.
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        // If the new count equals the old one, the texts may still differ, hence the Refresh after
        // it.
        SetItemCount(long(m_rows.size()));
        Refresh();
    }

    // The UID of the event in a row; 0 outside the list.
    int GetUid(long row) const
    {
        // GetNextItem answers -1 when nothing is selected, and that ends here as 0.
        return row >= 0 && size_t(row) < m_uids.size() ? m_uids[size_t(row)] : 0;
    }

protected:
    wxString OnGetItemText(long item, long column) const override
    {
        // Between the clearing of m_rows in Fill and its SetItemCount the control still counts the
        // old rows. With 5 rows before and 3 now, a request for item 4 gets an empty text instead
        // of reading past the end.
        if (item < 0 || size_t(item) >= m_rows.size())
            return wxString();
        const TEventRow& row = m_rows[size_t(item)];
        switch (column) {
        case 0: return row.Name;
        case 1: return row.Sum;
        case 2: return row.Next;
        default: return wxString();
        }
    }

    // The page gives the list an image list, and the base class's version asserts for a virtual
    // list that has one. The value -1 asks for no picture.
    int OnGetItemImage(long) const override { return -1; }

private:
    std::vector<TEventRow> m_rows;
    std::vector<int> m_uids;
};

wxBEGIN_EVENT_TABLE(CPageEvent, CPage)
    EVT_BUTTON(wxID_NEW, CPageEvent::OnAdd)
    EVT_BUTTON(wxID_EDIT, CPageEvent::OnEdit)
    EVT_BUTTON(wxID_DELETE, CPageEvent::OnDelete)
    EVT_BUTTON(wxID_PRINT, CPageEvent::OnPrint)
    EVT_MENU(ID_MENU_ADD, CPageEvent::OnAdd)
    EVT_MENU(ID_MENU_EDIT, CPageEvent::OnEdit)
    EVT_MENU(ID_MENU_DELETE, CPageEvent::OnDelete)
    EVT_LIST_KEY_DOWN(ID_EVENT_LIST, CPageEvent::OnListKeyDown)
    EVT_LIST_ITEM_ACTIVATED(ID_EVENT_LIST, CPageEvent::OnItemActivated)
wxEND_EVENT_TABLE()

CPageEvent::CPageEvent(wxWindow* parent, wxWindowID id)
    : CPage(parent, id), m_list(nullptr), m_menu(nullptr)
{
    // Called from this constructor and not from the base's: while CPage is under construction a
    // virtual call would not reach this class's BuildContents. The pointers are already null by
    // then, so whatever the call sets stays set.
    BuildNowOrLater();
}

void CPageEvent::BuildContents()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    AddPageTools(this, sizer, TOOL_BUTTONS, WXSIZEOF(TOOL_BUTTONS));

    m_list = new CEventList(this, ID_EVENT_LIST);
    wxImageList* images = new wxImageList(16, 16, true);
    images->Add(GetBitmapOrBlank("item_pointer"));
    images->Add(GetBitmapOrBlank("item_check"));
    // AssignImageList hands the images over to the list, which deletes them; SetImageList would
    // leave that to the page.
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    // The column numbers are shared with OnGetItemText, COLUMN_OPTIONS and BuildPrintHtml, so a
    // change of order has to be made in all of them.
    m_list->InsertColumn(0, _("Событие"), wxLIST_FORMAT_LEFT);
    m_list->InsertColumn(1, _("Сумма"), wxLIST_FORMAT_RIGHT);
    m_list->InsertColumn(2, _("Следующее"), wxLIST_FORMAT_RIGHT);
    m_list->Bind(wxEVT_CONTEXT_MENU, &CPageEvent::OnContextMenu, this);
    sizer->Add(m_list, 1, wxEXPAND | wxTOP, 3);
    SetSizer(sizer);
    Layout();

    m_menu = new wxMenu();
    m_menu->Append(ID_MENU_ADD, _("Добавить"), _("Добавить новое событие"));
    m_menu->Append(ID_MENU_EDIT, _("Изменить"), _("Редактировать параметры события"));
    m_menu->Append(ID_MENU_DELETE, _("Удалить"), _("Удалить выбранное событие"));
}

CPageEvent::~CPageEvent()
{
    // A popup menu belongs to no window, so the page deletes it. If BuildContents has not run, the
    // pointer is null and the delete does nothing.
    delete m_menu;
}

void CPageEvent::RefreshPage()
{
    m_list->Fill();
    FitNameColumn();
    ShowSummary();
}

void CPageEvent::ShowSummary()
{
    SetStatusMessage(this, GetEventSummary(m_list->GetItemCount()));
}

bool CPageEvent::LoadSettings()
{
    // The name column's width goes through m_nameFit; the loop therefore starts at column 1. The
    // width is set before FitNameColumn, which reads it back from the list.
    m_list->SetColumnWidth(0, m_nameFit.Start(OPT_EVENT_COLUMN_NAME));
    for (int column = 1; column < 3; ++column)
        m_list->SetColumnWidth(column, COptions::GetInt(COLUMN_OPTIONS[column]));
    FitNameColumn();
    return true;
}

void CPageEvent::FitNameColumn()
{
    if (!m_nameFit.IsFitting())
        return;
    // Each name follows the row's 16-pixel picture and its gap.
    std::vector<TCellText> cells = {{_("Событие")}};
    // The header text is the first cell, so an empty list is still measured against its caption.
    // Each name adds 16 + 4 = 20 pixels, the caption none.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        cells.push_back({GetListCellText(m_list, row, 0), 16 + 4});
    int width;
    // The variable width has no value until Fit returns true, so it is read only inside the
    // condition.
    if (m_nameFit.Fit(m_list->GetColumnWidth(0), GetColumnWidthFor(m_list, cells), GetClientSize().x, &width))
        m_list->SetColumnWidth(0, width);
}

bool CPageEvent::SaveSettings()
{
    m_nameFit.Store(m_list->GetColumnWidth(0));
    for (int column = 1; column < 3; ++column)
        COptions::SetInt(COLUMN_OPTIONS[column], m_list->GetColumnWidth(column));
    return true;
}

int CPageEvent::GetSelectedUid() const
{
    return m_list->GetUid(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

bool CPageEvent::AddNew()
{
    CEventDialog* dialog = new CEventDialog(this);
    if (dialog->EditEvent(nullptr, nullptr))
        RefreshPage();
    else
        // The editor's own message made way for the page's summary.
        ShowSummary();
    // Destroy instead of delete: wxWidgets puts off the deletion of a top-level window until its
    // pending events are handled.
    dialog->Destroy();
    return true;
}

bool CPageEvent::EditSelected()
{
    // The lookup is made anew for the command; when it finds no event, no dialog opens.
    TEvent* event = FindEvent(GetSelectedUid());
    if (!event)
        return true;
    CEventDialog* dialog = new CEventDialog(this);
    if (dialog->EditEvent(event, nullptr))
        RefreshPage();
    dialog->Destroy();
    return true;
}

bool CPageEvent::DeleteSelected()
{
    TEvent* event = FindEvent(GetSelectedUid());
    if (!event)
        return true;
    const wxString question =
        wxString::Format(_("Вы действительно хотите удалить событие '%s'?"), event->NAME);
    wxMessageDialog ask(this, question, _("Удаление события"),
                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    if (ask.ShowModal() != wxID_YES)
        return true;
    // The event is not read again after this call. The list is rebuilt after a failure too, so it
    // shows the table as it then stands.
    if (!DeleteEvent(event))
        ShowMessageBox(ChangeFailureText(_("Не удалось удалить событие")), _("Удаление события"),
                       wxOK | wxICON_ERROR, this);
    RefreshPage();
    return true;
}

wxString CPageEvent::BuildPrintHtml() const
{
    std::vector<TEventRow> rows;
    // The braces fill TEventRow by position, so the columns must come in the order of its fields.
    for (int item = 0; item < m_list->GetItemCount(); ++item)
        rows.push_back({GetListCellText(m_list, item, 0), GetListCellText(m_list, item, 1),
                        GetListCellText(m_list, item, 2)});
    return BuildEventListHtml(rows);
}

void CPageEvent::OnAdd(wxCommandEvent&)
{
    AddNew();
}

void CPageEvent::OnEdit(wxCommandEvent&)
{
    EditSelected();
}

void CPageEvent::OnDelete(wxCommandEvent&)
{
    DeleteSelected();
}

void CPageEvent::OnPrint(wxCommandEvent&)
{
    ShowPrintPreview(BuildPrintHtml(), wxString(), _("Планирование"), this);
}

void CPageEvent::OnContextMenu(wxContextMenuEvent&)
{
    // Without a position the menu opens at the mouse pointer. Its commands come to this page, the
    // window that pops it up, and so reach the EVT_MENU entries.
    PopupMenu(m_menu);
}

void CPageEvent::OnListKeyDown(wxListEvent& event)
{
    // A key that runs a command goes no further: passed on, it would reach
    // the page again through the default processing and run it twice.
    switch (event.GetKeyCode()) {
    case WXK_INSERT:
        AddNew();
        return;
    case WXK_DELETE:
        DeleteSelected();
        return;
    default:
        // Skipped keys, such as the arrows, keep the list's own handling.
        event.Skip();
    }
}

void CPageEvent::OnItemActivated(wxListEvent&)
{
    EditSelected();
}

wxListCtrl* CPageEvent::GetList() const
{
    // The conversion to wxListCtrl needs the full CEventList class, which is defined only in this
    // source file. The result is null until BuildContents has run.
    return m_list;
}
