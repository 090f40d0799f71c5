#include "budget/CPageDebt.h"

#include <wx/bmpbuttn.h>
#include <wx/html/htmprint.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

#include "budget/DebtPrint.h"
#include "common/MoneyText.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/COperDialog.h"
#include "journal/JournalBitmaps.h"
#include "journal/JurnalRows.h"

namespace {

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
const TDebtColumn kClientColumns[] = {
    {wxTRANSLATE("Клиент"), wxLIST_FORMAT_LEFT, OPT_DEBT_COLUMN_CLIENT},
    {wxTRANSLATE("Нам должны"), wxLIST_FORMAT_RIGHT, OPT_DEBT_COLUMN_DEBET},
    {wxTRANSLATE("Мы должны"), wxLIST_FORMAT_RIGHT, OPT_DEBT_COLUMN_CREDIT},
};
const TDebtColumn kOperationColumns[DEBT_COLUMN_COUNT] = {
    {wxTRANSLATE("№ п/п"), wxLIST_FORMAT_RIGHT, OPT_DEBT_COLUMN_NUM},
    {wxTRANSLATE("Дата"), wxLIST_FORMAT_RIGHT, OPT_DEBT_COLUMN_DATE},
    {wxTRANSLATE("Операция"), wxLIST_FORMAT_LEFT, OPT_DEBT_COLUMN_OPER},
    {wxTRANSLATE("Сумма"), wxLIST_FORMAT_RIGHT, OPT_DEBT_COLUMN_VALUE},
    {wxTRANSLATE("Примечания"), wxLIST_FORMAT_LEFT, OPT_DEBT_COLUMN_REMARK},
};

wxListCtrl* MakeList(wxWindow* parent, wxWindowID id, const TDebtColumn* columns, int count)
{
    auto* list = new wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                                wxDefaultValidator, "listCtrl");
    for (int i = 0; i < count; ++i)
        list->AppendColumn(_(columns[i].Title), columns[i].Align, COptions::GetInt(columns[i].Option));
    return list;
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

int SelectedRow(const wxListCtrl* list)
{
    return int(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

} // namespace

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
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    CreateToolRow(sizer);

    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    m_splitter->SetMinimumPaneSize(kMinPane);
    m_clients = MakeList(m_splitter, ID_DEBT_CLIENTS, kClientColumns, 3);
    m_operations = MakeList(m_splitter, ID_DEBT_OPERATIONS, kOperationColumns, DEBT_COLUMN_COUNT);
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

    m_clients->Bind(wxEVT_CONTEXT_MENU, &CPageDebt::OnContextMenu, this);
    m_operations->Bind(wxEVT_CONTEXT_MENU, &CPageDebt::OnContextMenu, this);
}

CPageDebt::~CPageDebt()
{
    delete m_operMenu;
    delete m_addMenu;
}

void CPageDebt::CreateToolRow(wxSizer* sizer)
{
    // The page's tool buttons with their captions (also their tooltips) below.
    const struct
    {
        wxWindowID Id;
        const char* Bitmap;
        const char* Caption;
    } buttons[] = {{wxID_NEW, "tool_add", wxTRANSLATE("Добавить")},
                   {wxID_EDIT, "tool_edit", wxTRANSLATE("Изменить")},
                   {wxID_DELETE, "tool_delete", wxTRANSLATE("Удалить")},
                   {wxID_ANY, nullptr, nullptr},
                   {wxID_PRINT, "tool_print", wxTRANSLATE("Печать")}};
    auto* tools = new wxFlexGridSizer(5, 4, 4);
    for (const auto& button : buttons) {
        if (!button.Bitmap) {
            tools->Add(16, 0);
            continue;
        }
        auto* control = new wxBitmapButton(this, button.Id, GetBitmapOrBlank(button.Bitmap), wxDefaultPosition,
                                           wxDefaultSize, wxBU_AUTODRAW);
        control->SetToolTip(_(button.Caption));
        tools->Add(control, 0, wxEXPAND);
    }
    for (const auto& button : buttons) {
        if (button.Caption)
            tools->Add(new wxStaticText(this, wxID_ANY, _(button.Caption)), 0, wxALIGN_CENTRE);
        else
            tools->Add(16, 0);
    }
    sizer->Add(tools, 0, wxEXPAND | wxALL, 4);
}

int CPageDebt::GetSelectedClient() const
{
    const int row = SelectedRow(m_clients);
    return row < 0 ? 0 : int(m_clients->GetItemData(row));
}

int CPageDebt::GetSelectedOperation() const
{
    const int row = SelectedRow(m_operations);
    return row < 0 ? 0 : int(m_operations->GetItemData(row));
}

void CPageDebt::RefreshPage()
{
    const int remembered = GetSelectedClient();
    const TDebtClients clients = CollectDebtClients();
    m_rows = clients.Rows;

    m_refreshing = true;
    m_clients->Freeze();
    m_clients->DeleteAllItems();
    int reselect = -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TDebtClient& client = m_rows[i];
        const long row = m_clients->InsertItem(long(i), client.Name);
        m_clients->SetItem(row, 1, FormatMoney(client.Debet, wxString()));
        m_clients->SetItem(row, 2, FormatMoney(client.Credit, wxString()));
        m_clients->SetItemData(row, client.Uid);
        if (client.Uid == remembered)
            reselect = int(row);
    }
    ApplyClientShading();
    if (reselect >= 0)
        m_clients->SetItemState(reselect, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_clients->Thaw();
    m_refreshing = false;

    if (reselect >= 0)
        FillOperations();
    else
        m_operations->DeleteAllItems();
    m_splitter->SetMinimumPaneSize(kMinPane);
    SetStatusMessage(this, FormatDebtStatus(clients));
}

void CPageDebt::ApplyClientShading()
{
    // The first, third, ... rows are shaded; the operations list shades the
    // other rows, so that the two lists side by side do not run together.
    const wxColour shade = ShiftColour(m_clients->GetBackgroundColour());
    for (int row = 0; row < m_clients->GetItemCount(); row += 2)
        m_clients->SetItemBackgroundColour(row, shade);
}

void CPageDebt::FillOperations()
{
    const TJurnalColours colours = ReadJurnalColours();
    const int client = GetSelectedClient();
    if (client == 0)
        return;
    const std::vector<TDebtOperation> rows = CollectDebtOperations(client);
    const wxColour shade = ShiftColour(m_operations->GetBackgroundColour());

    m_operations->Freeze();
    m_operations->DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        const TDebtOperation& op = rows[i];
        const long row = m_operations->InsertItem(long(i), op.Cells[0]);
        for (int column = 1; column < DEBT_COLUMN_COUNT; ++column)
            m_operations->SetItem(row, column, op.Cells[column]);
        m_operations->SetItemData(row, op.Uid);
        const wxColour& text = colours.Text[op.Profit ? JURNAL_COLOUR_PROFIT : JURNAL_COLOUR_DEPENSE];
        if (text.IsOk())
            m_operations->SetItemTextColour(row, text);
        if (i % 2 == 1)
            m_operations->SetItemBackgroundColour(row, shade);
    }
    m_operations->Thaw();
}

wxString CPageDebt::BuildPrintHtml() const
{
    const int client = GetSelectedClient();
    if (client == 0)
        return BuildDebtListHtml(m_rows);

    TDebtClient card;
    for (const TDebtClient& row : m_rows)
        if (row.Uid == client)
            card = row;
    std::vector<TDebtOperation> operations(size_t(m_operations->GetItemCount()));
    for (size_t i = 0; i < operations.size(); ++i)
        for (int column = 0; column < DEBT_COLUMN_COUNT; ++column)
            operations[i].Cells[column] = GetListCellText(m_operations, int(i), column);
    return BuildDebtCardHtml(card, operations);
}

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
    m_splitter->SetSashPosition(width, true);
    return true;
}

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
    if (!m_refreshing)
        FillOperations();
}

void CPageDebt::OnItemActivated(wxListEvent& event)
{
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
    event.Skip();
}

void CPageDebt::OnAdd(wxCommandEvent& event)
{
    const TDebtAddCall call =
        GetDebtAddCall(AddCommandOf(event.GetId()), m_clients->GetItemCount() > 0, GetSelectedClient());
    if (!call.Open)
        return;
    auto* dialog = new COperDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const int uid = dialog->NewOperation(wxDateTime::Today(), call.Type, call.Source, call.Dest);
    dialog->Destroy();
    if (uid != -1)
        RefreshPage();
}

void CPageDebt::OnEdit(wxCommandEvent&)
{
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
    if (wxMessageBox(_("Вы действительно хотите удалить операцию"), _("Удаление операции"),
                     wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
        return;
    if (!DeleteOperation(op)) {
        // The operation is still in the file; the lists are rebuilt all the
        // same, so that they show what is stored.
        wxMessageBox(_("Не удалось удалить операцию"), _("Удаление операции"), wxOK | wxICON_ERROR, this);
    }
    RefreshPage();
}

void CPageDebt::OnPrint(wxCommandEvent&)
{
    // A printer of the page's own for this one print; the preview window
    // it opens keeps what it needs and stays open after it is gone.
    wxHtmlEasyPrinting printer(DebtPrinterName(), this);
    printer.PreviewText(BuildPrintHtml(), wxString());
}

void CPageDebt::OnContextMenu(wxContextMenuEvent& event)
{
    if (event.GetEventObject() == m_clients)
        PopupMenu(m_addMenu);
    else if (event.GetEventObject() == m_operations)
        PopupMenu(m_operMenu);
}
