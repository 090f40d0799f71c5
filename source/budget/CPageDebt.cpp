/*
 * Shows the clients with their debts beside the operations of the selected client, and lets the
 * user add, edit, delete and print. RefreshPage collects the clients into m_rows and
 * FillOperations collects one client's operations into m_operRows; the two virtual lists hold no
 * data and read these vectors through callbacks. A selected row is therefore just an index, turned
 * into a uid by looking it up in the vector. Vector and row count have to change together, and
 * commands that changed an operation end in RefreshPage, which restores the client selection by
 * uid.
 */
#include "budget/CPageDebt.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "budget/DebtPrint.h"
#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/MoneyText.h"
#include "common/Options.h"
#include "common/SharedPrinter.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/COperDialog.h"
#include "journal/JurnalRows.h"
#include "journal/PageTools.h"

namespace {

// These ids are taken at run time and must stay above the event table: objects in one source file
// are initialised from top to bottom, and the table copies their values.
const wxWindowID ID_DEBT_CLIENTS = wxNewId();
const wxWindowID ID_DEBT_OPERATIONS = wxNewId();
const wxWindowID ID_CREDIT_GIVE = wxNewId();
const wxWindowID ID_CREDIT_RETURN = wxNewId();
const wxWindowID ID_CREDIT_GET = wxNewId();
const wxWindowID ID_CREDIT_REPAY = wxNewId();
const wxWindowID ID_DEBT_EDIT = wxNewId();
const wxWindowID ID_DEBT_DELETE = wxNewId();

// The splitter's minimum pane size after a refresh.
const int kMinPane = 100;

// A column: title, alignment and the option that keeps its width.
struct TDebtColumn
{
    const char* Title;
    wxListColumnFormat Align;
    int Option;
};
// The order is the column numbering that ClientText switches on, so a column moved here must be
// moved there too.
const TDebtColumn kClientColumns[] = {
    {wxTRANSLATE("Клиент"), wxLIST_FORMAT_LEFT, OPT_DEBT_COLUMN_CLIENT},
    {wxTRANSLATE("Нам должны"), wxLIST_FORMAT_RIGHT, OPT_DEBT_COLUMN_DEBET},
    {wxTRANSLATE("Мы должны"), wxLIST_FORMAT_RIGHT, OPT_DEBT_COLUMN_CREDIT},
};
// The position in this table is the column number handed to GetDebtOperationCell, so the order has
// to agree with that function.
const TDebtColumn kOperationColumns[DEBT_COLUMN_COUNT] = {
    {wxTRANSLATE("№ п/п"), wxLIST_FORMAT_RIGHT, OPT_DEBT_COLUMN_NUM},
    {wxTRANSLATE("Дата"), wxLIST_FORMAT_RIGHT, OPT_DEBT_COLUMN_DATE},
    {wxTRANSLATE("Операция"), wxLIST_FORMAT_LEFT, OPT_DEBT_COLUMN_OPER},
    {wxTRANSLATE("Сумма"), wxLIST_FORMAT_RIGHT, OPT_DEBT_COLUMN_VALUE},
    {wxTRANSLATE("Примечания"), wxLIST_FORMAT_LEFT, OPT_DEBT_COLUMN_REMARK},
};

// wxTRANSLATE only marks a title for the catalogue; the lookup happens here, in the language set
// when the page is built.
void AddColumns(wxListCtrl* list, const TDebtColumn* columns, int count)
{
    for (int i = 0; i < count; ++i)
        list->AppendColumn(_(columns[i].Title), columns[i].Align, COptions::GetInt(columns[i].Option));
}

// The four credit kinds, in the order of the popup.
wxMenu* MakeAddMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_CREDIT_GIVE, _("Выдача кредита"), _("Добавить новую операцию"));
    menu->Append(ID_CREDIT_RETURN, _("Возврат кредита"), _("Добавить новую операцию"));
    menu->AppendSeparator();
    menu->Append(ID_CREDIT_GET, _("Получение кредита"), _("Добавить новую операцию"));
    menu->Append(ID_CREDIT_REPAY, _("Погашение кредита"), _("Добавить новую операцию"));
    return menu;
}

// An id outside the four menu entries, such as the tool button's wxID_NEW, counts as the plain
// button, and GetDebtAddCall picks the operation from the page's state.
TDebtAddCommand AddCommandOf(int id)
{
    if (id == ID_CREDIT_GIVE)
        return DEBT_ADD_GIVE;
    if (id == ID_CREDIT_RETURN)
        return DEBT_ADD_RETURN;
    if (id == ID_CREDIT_GET)
        return DEBT_ADD_GET;
    if (id == ID_CREDIT_REPAY)
        return DEBT_ADD_REPAY;
    return DEBT_ADD_BUTTON;
}

// Gives -1 when nothing is selected; the uid lookups turn that into 0.
int SelectedRow(const wxListCtrl* list)
{
    return int(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// Sets the number of rows; a new count drops the selection, and the same
// count set again would keep a selection that now points at another row.
void SetRowCount(wxListCtrl* list, size_t count)
{
    list->SetItemCount(0);
    list->SetItemCount(long(count));
    list->Refresh();
}

} // namespace

// With wxLC_VIRTUAL the control stores a row count only and asks for texts and attributes as it
// draws. wxLC_SINGLE_SEL is what lets SelectedRow stop at the first selected row.
CDebtListCtrl::CDebtListCtrl(wxWindow* parent, wxWindowID id, TextSource text, AttrSource attr)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL,
                 wxDefaultValidator, "listCtrl"),
      m_text(std::move(text)), m_attr(std::move(attr))
{
}

wxString CDebtListCtrl::OnGetItemText(long row, long column) const { return m_text(row, column); }

// The list does not take ownership of the attribute, so the callback must return a pointer that
// outlives the call; the page returns elements of its own arrays.
wxListItemAttr* CDebtListCtrl::OnGetItemAttr(long row) const { return m_attr(row); }

wxBEGIN_EVENT_TABLE(CPageDebt, CPage)
    EVT_LIST_ITEM_SELECTED(ID_DEBT_CLIENTS, CPageDebt::OnClientSelected)
    EVT_LIST_ITEM_ACTIVATED(ID_DEBT_OPERATIONS, CPageDebt::OnItemActivated)
    EVT_LIST_KEY_DOWN(ID_DEBT_OPERATIONS, CPageDebt::OnListKeyDown)
    EVT_BUTTON(wxID_NEW, CPageDebt::OnAdd)
    EVT_BUTTON(wxID_EDIT, CPageDebt::OnEdit)
    EVT_BUTTON(wxID_DELETE, CPageDebt::OnDelete)
    EVT_BUTTON(wxID_PRINT, CPageDebt::OnPrint)
    EVT_MENU(ID_CREDIT_GIVE, CPageDebt::OnAdd)
    EVT_MENU(ID_CREDIT_RETURN, CPageDebt::OnAdd)
    EVT_MENU(ID_CREDIT_GET, CPageDebt::OnAdd)
    EVT_MENU(ID_CREDIT_REPAY, CPageDebt::OnAdd)
    EVT_MENU(ID_DEBT_EDIT, CPageDebt::OnEdit)
    EVT_MENU(ID_DEBT_DELETE, CPageDebt::OnDelete)
wxEND_EVENT_TABLE()

CPageDebt::CPageDebt(wxWindow* parent, wxWindowID id)
    : CPage(parent, id), m_clients(nullptr), m_operations(nullptr), m_splitter(nullptr), m_operMenu(nullptr),
      m_addMenu(nullptr), m_refreshing(false)
{
    BuildNowOrLater();
}

void CPageDebt::BuildContents()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const TPageTool tools[] = {{wxID_NEW, "tool_add", wxTRANSLATE("Добавить")},
                               {wxID_EDIT, "tool_edit", wxTRANSLATE("Изменить")},
                               {wxID_DELETE, "tool_delete", wxTRANSLATE("Удалить")},
                               {wxID_ANY, nullptr, nullptr},
                               {wxID_PRINT, "tool_print", wxTRANSLATE("Печать")}};
    AddPageTools(this, sizer, tools, WXSIZEOF(tools), PAGE_TOOLS_FIT);

    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    m_splitter->SetMinimumPaneSize(kMinPane);
    // The rows live in the page's vectors; the lists only show them, so that
    // a refresh of a long journal costs no more than its computation.
    m_clients = new CDebtListCtrl(
        m_splitter, ID_DEBT_CLIENTS, [this](long row, long column) { return ClientText(row, column); },
        [this](long row) { return const_cast<wxListItemAttr*>(GetClientAttr(int(row))); });
    // The callbacks capture the page, whose vectors and attributes they read. The const_cast only
    // meets the toolkit's non-const signature; the attributes are changed in PrepareAttributes
    // alone.
    m_operations = new CDebtListCtrl(
        m_splitter, ID_DEBT_OPERATIONS, [this](long row, long column) { return OperationText(row, column); },
        [this](long row) { return const_cast<wxListItemAttr*>(GetOperationAttr(int(row))); });
    AddColumns(m_clients, kClientColumns, 3);
    AddColumns(m_operations, kOperationColumns, DEBT_COLUMN_COUNT);
    m_splitter->SplitVertically(m_clients, m_operations, COptions::GetInt(OPT_DEBT_PANEL_WIDTH));
    sizer->Add(m_splitter, 1, wxEXPAND | wxALL, 3);
    SetSizer(sizer);
    Layout();

    // A menu that is another menu's submenu cannot pop up on its own, so
    // the clients list and the "Добавить" entry get a copy each.
    m_addMenu = MakeAddMenu();
    m_operMenu = new wxMenu;
    m_operMenu->AppendSubMenu(MakeAddMenu(), _("Добавить"));
    m_operMenu->Append(ID_DEBT_EDIT, _("Изменить"), _("Изменить параметры операции"));
    m_operMenu->Append(ID_DEBT_DELETE, _("Удалить"), _("Удалить выбранную оперцию"));

    // The event comes from the list's inner window, so each list gets a
    // handler of its own rather than one that looks at the event's object.
    m_clients->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { PopupMenu(m_addMenu); });
    m_operations->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { PopupMenu(m_operMenu); });
}

CPageDebt::~CPageDebt()
{
    // These menus are only popped up and never attached to a menu bar, so no window deletes them.
    // Deleting m_operMenu also deletes the submenu copy inside it. Both pointers start as null, so
    // a page whose contents were never built can be destroyed as well.
    delete m_operMenu;
    delete m_addMenu;
}

int CPageDebt::GetClientUid(int row) const
{
    // Both -1 for no selection and a row past the end give 0, which the page treats as no client.
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].Uid : 0;
}

int CPageDebt::GetOperationUid(int row) const
{
    return row >= 0 && size_t(row) < m_operRows.size() ? m_operRows[size_t(row)].Uid : 0;
}

int CPageDebt::GetSelectedClient() const { return GetClientUid(SelectedRow(m_clients)); }

int CPageDebt::GetSelectedOperation() const { return GetOperationUid(SelectedRow(m_operations)); }

const wxListItemAttr* CPageDebt::GetClientAttr(int row) const
{
    // The first, third, ... rows are shaded; the operations list shades the
    // other rows, so that the two lists side by side do not run together.
    return &m_clientAttr[row % 2 == 0 ? 1 : 0];
}

const wxListItemAttr* CPageDebt::GetOperationAttr(int row) const
{
    // A row outside the vector is coloured as an expense. The first index is the kind and the
    // second the shade, so an income in row 1 uses m_operAttr[1][1].
    const bool profit = row >= 0 && size_t(row) < m_operRows.size() && m_operRows[size_t(row)].Profit;
    return &m_operAttr[profit ? 1 : 0][row % 2 == 1 ? 1 : 0];
}

wxString CPageDebt::ClientText(long row, long column) const
{
    // RefreshPage replaces m_rows before it resets the list's row count, so until then the list
    // may count more rows than the vector holds.
    if (row < 0 || size_t(row) >= m_rows.size())
        return wxString();
    const TDebtClient& client = m_rows[size_t(row)];
    switch (column) {
    case 0: return client.Name;
    case 1: return FormatMoney(client.Debet, wxString());
    case 2: return FormatMoney(client.Credit, wxString());
    default: return wxString();
    }
}

wxString CPageDebt::OperationText(long row, long column) const
{
    if (row < 0 || size_t(row) >= m_operRows.size() || column < 0 || column >= DEBT_COLUMN_COUNT)
        return wxString();
    return GetDebtOperationCell(m_operRows[size_t(row)], int(row), int(column));
}

// Fills both attribute arrays, where index 1 of the shade means the shifted background. It needs
// the lists to exist, because the shade is derived from their own background colours.
void CPageDebt::PrepareAttributes()
{
    const TJurnalColours colours = ReadJurnalColours();
    for (int shaded = 0; shaded < 2; ++shaded) {
        m_clientAttr[shaded] = wxListItemAttr();
        if (shaded)
            m_clientAttr[shaded].SetBackgroundColour(ShiftColour(m_clients->GetBackgroundColour()));
        for (int profit = 0; profit < 2; ++profit) {
            wxListItemAttr& attr = m_operAttr[profit][shaded];
            // Starts from an empty attribute, so a text colour that is no longer set does not
            // linger from the previous call; without a valid colour the list's default applies.
            attr = wxListItemAttr();
            const wxColour& text = colours.Text[profit ? JURNAL_COLOUR_PROFIT : JURNAL_COLOUR_DEPENSE];
            if (text.IsOk())
                attr.SetTextColour(text);
            if (shaded)
                attr.SetBackgroundColour(ShiftColour(m_operations->GetBackgroundColour()));
        }
    }
}

void CPageDebt::RefreshPage()
{
    // Must be read before m_rows is replaced: the selection is a row index, and against the new
    // rows it could name another client.
    const int remembered = GetSelectedClient();
    const TDebtClients clients = CollectDebtClients();
    m_rows = clients.Rows;
    PrepareAttributes();

    // Selecting a row from code raises the same event as a click. The flag makes OnClientSelected
    // ignore it, so the operations are collected once, below, and not twice.
    m_refreshing = true;
    m_clients->Freeze();
    SetRowCount(m_clients, m_rows.size());
    int reselect = -1;
    // The client is searched for by uid because its row may have moved or disappeared; reselect
    // stays -1 when it is gone.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Uid == remembered)
            reselect = int(i);
    if (reselect >= 0)
        m_clients->SetItemState(reselect, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_clients->Thaw();
    m_refreshing = false;

    // FillOperations returns early without a client and leaves the old rows standing, so the case
    // of no selection has to empty the vector and the list here.
    if (reselect >= 0) {
        FillOperations();
    } else {
        m_operRows.clear();
        SetRowCount(m_operations, 0);
    }
    // Lifts the larger minimum that LoadSettings set to hold the sash in place.
    m_splitter->SetMinimumPaneSize(kMinPane);
    SetStatusMessage(this, FormatDebtStatus(clients));
}

// Loads the operations of the client selected in the list, so the selection has to be in place
// before the call.
void CPageDebt::FillOperations()
{
    // The journal's colours may have changed since the last refresh.
    PrepareAttributes();
    const int client = GetSelectedClient();
    if (client == 0)
        return;
    m_operRows = CollectDebtOperations(client);
    // The count goes to 0 and back up; frozen, the list does not show the empty state in between.
    // The operation selection is dropped on the way, so Edit and Delete do nothing until a row is
    // picked again.
    m_operations->Freeze();
    SetRowCount(m_operations, m_operRows.size());
    m_operations->Thaw();
}

// Prints the whole client list when no client is selected, otherwise that client's card with its
// operations.
wxString CPageDebt::BuildPrintHtml() const
{
    const int client = GetSelectedClient();
    if (client == 0)
        return BuildDebtListHtml(m_rows);

    // The uid was taken from m_rows a moment ago, so the loop finds its row; the card is a copy
    // and does not depend on m_rows afterwards.
    TDebtClient card;
    for (const TDebtClient& row : m_rows)
        if (row.Uid == client)
            card = row;
    // The operations as the list shows them.
    return BuildDebtCardHtml(card, m_operRows);
}

// Applies the stored widths to columns that BuildContents has already made. The column tables name
// the option for each width here and in SaveSettings, so a width returns to the option it came
// from.
bool CPageDebt::LoadSettings()
{
    for (int i = 0; i < 3; ++i)
        m_clients->SetColumnWidth(i, COptions::GetInt(kClientColumns[i].Option));
    for (int i = 0; i < DEBT_COLUMN_COUNT; ++i)
        m_operations->SetColumnWidth(i, COptions::GetInt(kOperationColumns[i].Option));
    const int width = COptions::GetInt(OPT_DEBT_PANEL_WIDTH);
    // Holds the stored width while the window takes its size at start; the
    // first refresh lets the sash move freely again.
    m_splitter->SetMinimumPaneSize(width);
    // The second argument redraws the panes at once.
    m_splitter->SetSashPosition(width, true);
    return true;
}

// Reads the widths from the live controls, so it has to run while the lists and the splitter still
// exist.
bool CPageDebt::SaveSettings()
{
    for (int i = 0; i < 3; ++i)
        COptions::SetInt(kClientColumns[i].Option, m_clients->GetColumnWidth(i));
    for (int i = 0; i < DEBT_COLUMN_COUNT; ++i)
        COptions::SetInt(kOperationColumns[i].Option, m_operations->GetColumnWidth(i));
    COptions::SetInt(OPT_DEBT_PANEL_WIDTH, m_splitter->GetSashPosition());
    return true;
}

void CPageDebt::OnClientSelected(wxListEvent&)
{
    // Only a selection made outside RefreshPage loads operations here.
    if (!m_refreshing)
        FillOperations();
}

void CPageDebt::OnItemActivated(wxListEvent& event)
{
    // The event object merely satisfies the handler's signature; OnEdit does not look at it.
    wxCommandEvent edit(wxEVT_BUTTON, wxID_EDIT);
    OnEdit(edit);
    event.Skip(false);
}

void CPageDebt::OnListKeyDown(wxListEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE) {
        wxCommandEvent remove(wxEVT_BUTTON, wxID_DELETE);
        OnDelete(remove);
    }
    // The key is passed on in every case, Delete included, so the list keeps its own handling such
    // as moving the selection with the arrows.
    event.Skip();
}

void CPageDebt::OnAdd(wxCommandEvent& event)
{
    // The decision is made outside the page from three facts: the command, whether there are any
    // clients, and the selected uid, 0 for none. The answer says whether to open the dialog and
    // with which type, source and destination.
    const TDebtAddCall call =
        GetDebtAddCall(AddCommandOf(event.GetId()), m_clients->GetItemCount() > 0, GetSelectedClient());
    if (!call.Open)
        return;
    auto* dialog = new COperDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const int uid = dialog->NewOperation(wxDateTime::Today(), call.Type, call.Source, call.Dest);
    dialog->Destroy();
    // A result of -1 means there is nothing new to show, so the lists and the operation selection
    // stay as they are.
    if (uid != -1)
        RefreshPage();
}

void CPageDebt::OnEdit(wxCommandEvent&)
{
    // The rows are only for display, so the operation itself is looked up by uid for each command;
    // when none is found, the command ends without a message.
    TOperation* op = FindOperation(GetSelectedOperation());
    if (!op)
        return;
    auto* dialog = new COperDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const bool done = dialog->EditOperation(op);
    dialog->Destroy();
    if (done)
        RefreshPage();
}

void CPageDebt::OnDelete(wxCommandEvent&)
{
    TOperation* op = FindOperation(GetSelectedOperation());
    if (!op)
        return;
    // No is the default button, so pressing Enter does not delete, and an answer other than Yes
    // leaves the operation alone.
    if (ShowMessageBox(_("Вы действительно хотите удалить операцию"), _("Удаление операции"),
                       wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
        return;
    if (!DeleteOperation(op)) {
        // The operation is still in the file; the lists are rebuilt all the
        // same, so that they show what is stored.
        ShowMessageBox(ChangeFailureText(_("Не удалось удалить операцию")), _("Удаление операции"),
                       wxOK | wxICON_ERROR, this);
    }
    RefreshPage();
}

void CPageDebt::OnPrint(wxCommandEvent&)
{
    // The HTML is built from the rows already in memory, so the preview matches the lists on
    // screen without another pass over the journal.
    ShowPrintPreview(BuildPrintHtml(), wxString(), DebtPrinterName(), this);
}
