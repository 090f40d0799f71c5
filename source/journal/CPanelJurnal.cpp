#include "journal/CPanelJurnal.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "common/DialogButtons.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/COperDialog.h"

wxDEFINE_EVENT(EVT_JURNAL_UPDATED, wxCommandEvent);

namespace {

const wxWindowID ID_JURNAL_LIST = wxNewId();
const wxWindowID ID_JURNAL_MENU_ADD = wxNewId();
const wxWindowID ID_JURNAL_MENU_EDIT = wxNewId();
const wxWindowID ID_JURNAL_MENU_DELETE = wxNewId();
const wxWindowID ID_JURNAL_MENU_REPEAT = wxNewId();

// The columns: title, alignment and the option that keeps the width.
struct TJurnalColumn
{
    const char* Title;
    wxListColumnFormat Align;
    int Option;
};
const TJurnalColumn kColumns[JURNAL_COLUMN_COUNT] = {
    {wxTRANSLATE("№ п/п"), wxLIST_FORMAT_RIGHT, OPT_JURNAL_COLUMN_NUM},
    {wxTRANSLATE("Дата"), wxLIST_FORMAT_RIGHT, OPT_JURNAL_COLUMN_DATE},
    {wxTRANSLATE("Источник"), wxLIST_FORMAT_LEFT, OPT_JURNAL_COLUMN_SOURCE},
    {wxTRANSLATE("Сумма"), wxLIST_FORMAT_RIGHT, OPT_JURNAL_COLUMN_VALUE},
    {wxTRANSLATE("Назначение"), wxLIST_FORMAT_LEFT, OPT_JURNAL_COLUMN_DEST},
    {wxTRANSLATE("Примечания"), wxLIST_FORMAT_LEFT, OPT_JURNAL_COLUMN_REMARK},
};

// Today at 00:00, local time.
wxDateTime Today() { return wxDateTime::Today(); }

} // namespace

// ---- the list control ----

CJurnalListCtrl::CJurnalListCtrl(CPanelJurnal* owner, wxWindowID id)
    : wxListCtrl(owner, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator,
                 "ID_LISTCTRL"),
      m_owner(owner)
{
}

void CJurnalListCtrl::RefreshRows()
{
    // The list control has two child windows, its header on top and the
    // rows below it (without a header, the rows alone): the lowest is the
    // rows'. The whole control when it has none.
    wxWindow* rows = nullptr;
    for (wxWindow* child : GetChildren())
        if (!rows || child->GetRect().GetBottom() > rows->GetRect().GetBottom())
            rows = child;
    if (rows)
        rows->Refresh();
    else
        Refresh();
}

wxString CJurnalListCtrl::OnGetItemText(long item, long column) const
{
    const int uid = m_owner->GetRowUid(int(item));
    return GetJurnalCellText(FindOperation(uid), int(item), int(column));
}

wxListItemAttr* CJurnalListCtrl::OnGetItemAttr(long item) const { return m_owner->GetRowAttr(int(item)); }

// ---- the panel ----

wxBEGIN_EVENT_TABLE(CPanelJurnal, wxPanel)
    EVT_LIST_ITEM_ACTIVATED(ID_JURNAL_LIST, CPanelJurnal::OnItemActivated)
    EVT_CONTEXT_MENU(CPanelJurnal::OnContextMenu)
    EVT_MENU(ID_JURNAL_MENU_ADD, CPanelJurnal::OnMenuAdd)
    EVT_MENU(ID_JURNAL_MENU_EDIT, CPanelJurnal::OnMenuEdit)
    EVT_MENU(ID_JURNAL_MENU_DELETE, CPanelJurnal::OnMenuDelete)
    EVT_MENU(ID_JURNAL_MENU_REPEAT, CPanelJurnal::OnMenuRepeat)
    EVT_MENU_HIGHLIGHT_ALL(CPanelJurnal::OnMenuHighlight)
    EVT_MENU_CLOSE(CPanelJurnal::OnMenuClose)
wxEND_EVENT_TABLE()

CPanelJurnal::CPanelJurnal(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel"),
      Date(),
      Kind(PERIOD_ALL),
      Account(0),
      Bill(0),
      m_list(nullptr),
      m_menu(nullptr)
{
    m_list = new CJurnalListCtrl(this, ID_JURNAL_LIST);
    for (int i = 0; i < JURNAL_COLUMN_COUNT; ++i)
        m_list->AppendColumn(_(kColumns[i].Title), kColumns[i].Align, -1);
    // Key presses reach the list, not the panel.
    m_list->Bind(wxEVT_KEY_DOWN, &CPanelJurnal::OnListKeyDown, this);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);

    m_menu = new wxMenu();
    m_menu->Append(ID_JURNAL_MENU_ADD, _("Добавить"), _("Добавить новую оперцию"));
    m_menu->Append(ID_JURNAL_MENU_EDIT, _("Изменить"), _("Редактировать параметры операции"));
    m_menu->Append(ID_JURNAL_MENU_DELETE, _("Удалить"), _("Удалить выбранную оперцию"));
    m_menu->AppendSeparator();
    m_menu->Append(ID_JURNAL_MENU_REPEAT, _("Повторить"), _("Повторить выбранную операцию"));
}

CPanelJurnal::~CPanelJurnal() { delete m_menu; }

bool CPanelJurnal::LoadSettings()
{
    for (int i = 0; i < JURNAL_COLUMN_COUNT; ++i)
        m_list->SetColumnWidth(i, COptions::GetInt(kColumns[i].Option));
    Date = Today();
    Kind = COptions::GetInt(OPT_JURNAL_FILTER_PERIOD);
    Account = COptions::GetInt(OPT_JURNAL_FILTER_ACCOUNT);
    Bill = COptions::GetInt(OPT_JURNAL_FILTER_BILL);
    Text.clear();
    return true;
}

bool CPanelJurnal::SaveSettings()
{
    for (int i = 0; i < JURNAL_COLUMN_COUNT; ++i)
        COptions::SetInt(kColumns[i].Option, m_list->GetColumnWidth(i));
    COptions::SetInt(OPT_JURNAL_FILTER_PERIOD, Kind);
    COptions::SetInt(OPT_JURNAL_FILTER_ACCOUNT, Account);
    COptions::SetInt(OPT_JURNAL_FILTER_BILL, Bill);
    return true;
}

void CPanelJurnal::PrepareRowAttributes()
{
    const TJurnalColours colours = ReadJurnalColours();
    const wxColour shade = ShiftColour(m_list->GetBackgroundColour());
    for (int kind = 0; kind < JURNAL_COLOUR_COUNT; ++kind) {
        for (int shaded = 0; shaded < 2; ++shaded) {
            wxListItemAttr& attr = m_attr[kind][shaded];
            attr = wxListItemAttr();
            if (colours.Text[kind].IsOk())
                attr.SetTextColour(colours.Text[kind]);
            if (shaded)
                attr.SetBackgroundColour(shade);
        }
    }
}

wxListItemAttr* CPanelJurnal::GetRowAttr(int row) const
{
    const TOperation* op = FindOperation(GetRowUid(row));
    const int kind = op ? GetJurnalColourKind(op->TYPE) : JURNAL_COLOUR_EXCHANGE;
    // The second, fourth, ... row is shaded.
    return &m_attr[kind][row % 2];
}

void CPanelJurnal::FillList()
{
    PrepareRowAttributes();

    // No Freeze: nothing is drawn before the handler returns anyway, and the
    // Thaw would redraw the header and the control's frame with the rows.
    FilterJurnalRows(Date, Kind, Account, Bill, Text, m_rowUids, m_totals);
    SetStatusMessage(this, FormatJurnalStatus(m_totals));
    // A new count drops the selection; setting the same count would keep a
    // selection that now points at another operation.
    m_list->SetItemCount(0);
    m_list->SetItemCount(long(m_rowUids.size()));
    m_list->RefreshRows();
    NotifyUpdated();
}

void CPanelJurnal::NotifyUpdated()
{
    wxCommandEvent event(EVT_JURNAL_UPDATED, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

int CPanelJurnal::GetRowUid(int row) const
{
    return row >= 0 && row < int(m_rowUids.size()) ? m_rowUids[size_t(row)] : -1;
}

int CPanelJurnal::GetSelectedRow() const
{
    return int(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

bool CPanelJurnal::AddOperation()
{
    COperDialog* dialog = new COperDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const int uid = dialog->NewOperation(Date, OPER_EXPENSE, 0, 0);
    dialog->Destroy();
    FillList();
    return uid != -1;
}

bool CPanelJurnal::EditOperation()
{
    TOperation* op = FindOperation(GetRowUid(GetSelectedRow()));
    if (!op)
        return false;
    COperDialog* dialog = new COperDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const bool done = dialog->EditOperation(op);
    dialog->Destroy();
    if (done)
        FillList();
    return done;
}

bool CPanelJurnal::RepeatOperation()
{
    const TOperation* op = FindOperation(GetRowUid(GetSelectedRow()));
    if (!op)
        return false;
    COperDialog* dialog = new COperDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const bool done = dialog->RepeatOperation(op);
    dialog->Destroy();
    if (done)
        FillList();
    return done;
}

bool CPanelJurnal::DeleteOperation()
{
    TOperation* op = FindOperation(GetRowUid(GetSelectedRow()));
    if (!op)
        return false;
    if (ShowMessageBox(_("Вы действительно хотите удалить операцию"), _("Удаление операции"),
                       wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
        return false;
    const bool done = ::DeleteOperation(op);
    if (done)
        FillList();
    else
        ShowMessageBox(ChangeFailureText(_("Не удалось удалить операцию")), _("Удаление операции"),
                       wxOK | wxICON_ERROR, this);
    return done;
}

void CPanelJurnal::OnItemActivated(wxListEvent&) { EditOperation(); }

void CPanelJurnal::OnContextMenu(wxContextMenuEvent&) { PopupMenu(m_menu); }

void CPanelJurnal::OnListKeyDown(wxKeyEvent& event)
{
    // A key that ran a command is used up: passed on, the list would hand
    // it back to this handler and run the command a second time.
    if (event.GetKeyCode() == WXK_INSERT)
        AddOperation();
    else if (event.GetKeyCode() == WXK_DELETE)
        DeleteOperation();
    else
        event.Skip();
}

void CPanelJurnal::OnMenuHighlight(wxMenuEvent& event)
{
    // The main window looks help texts up in its menu bar only, and would
    // blank the status bar for the items of this popup menu: the panel shows
    // them itself, and the totals again once the menu closes.
    const wxMenuItem* item = m_menu->FindItem(event.GetMenuId());
    if (!item) {
        event.Skip();
        return;
    }
    SetStatusMessage(this, item->GetHelp());
}

void CPanelJurnal::OnMenuClose(wxMenuEvent& event)
{
    if (event.GetMenu() != m_menu) {
        event.Skip();
        return;
    }
    SetStatusMessage(this, FormatJurnalStatus(m_totals));
}

void CPanelJurnal::OnMenuAdd(wxCommandEvent&) { AddOperation(); }
void CPanelJurnal::OnMenuEdit(wxCommandEvent&) { EditOperation(); }
void CPanelJurnal::OnMenuDelete(wxCommandEvent&) { DeleteOperation(); }
void CPanelJurnal::OnMenuRepeat(wxCommandEvent&) { RepeatOperation(); }
