/*
 * Shows the currencies as a sorted list and lets the user add, edit, delete and print them.
 * Buttons, context menu, keys and double click all lead to the same three commands: AddCurrency,
 * EditCurrency and DeleteCurrency. Each row carries the UID of its currency as item data, which is
 * how a row is traced back to its record after sorting. After a successful change RefreshPage
 * rebuilds the whole list from the table, and add and edit then select the record again by UID.
 */
#include "accounts/CPageMoney.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "accounts/MoneyList.h"
#include "accounts/RecordForms.h"
#include "accounts/TMoneyDialog.h"
#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/Options.h"
#include "common/SharedPrinter.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/PageTools.h"

namespace {

const wxWindowID ID_MONEY_LIST = wxNewId();
const wxWindowID ID_MONEY_MENU_ADD = wxNewId();
const wxWindowID ID_MONEY_MENU_EDIT = wxNewId();
const wxWindowID ID_MONEY_MENU_DELETE = wxNewId();

// Column positions and the options of their widths.
const struct
{
    // LoadSettings and SaveSettings both walk this table, so a width is always read from and
    // written to the same option; a new stored column needs only a new entry.
    int Column;
    int Option;
} kWidths[] = {{0, OPT_MONEY_COLUMN_NAME}, {1, OPT_MONEY_COLUMN_CODE}, {2, OPT_MONEY_COLUMN_FORMAT},
               {3, OPT_MONEY_COLUMN_EXCH}};

} // namespace

// Both pointers start as null because the controls come into being in BuildContents, which need
// not have run when the members are initialised.
CPageMoney::CPageMoney(wxWindow* parent, wxWindowID id) : CPage(parent, id), m_list(nullptr), m_menu(nullptr)
{
    BuildNowOrLater();
}

void CPageMoney::BuildContents()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    const TPageTool tools[] = {{wxID_NEW, "tool_add", wxTRANSLATE("Добавить")},
                               {wxID_EDIT, "tool_edit", wxTRANSLATE("Изменить")},
                               {wxID_DELETE, "tool_delete", wxTRANSLATE("Удалить")},
                               {wxID_ANY, nullptr, nullptr},
                               {wxID_PRINT, "tool_print", wxTRANSLATE("Печать")}};
    AddPageTools(this, sizer, tools, WXSIZEOF(tools));

    m_list = new wxListCtrl(this, ID_MONEY_LIST, wxDefaultPosition, wxSize(300, 200),
                            wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "ID_LISTCTRL");
    wxImageList* images = new wxImageList(16, 16, true);
    images->Add(GetSizedBitmap("item_pointer", 16));
    images->Add(GetSizedBitmap("item_check", 16));
    // AssignImageList hands the image list to the control, which deletes it; it must not be
    // deleted here as well.
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    m_list->AppendColumn(_("Наименование"), wxLIST_FORMAT_LEFT);
    m_list->AppendColumn(_("Обозначение"), wxLIST_FORMAT_RIGHT);
    m_list->AppendColumn(_("Формат"), wxLIST_FORMAT_RIGHT);
    m_list->AppendColumn(_("Курс"), wxLIST_FORMAT_RIGHT);
    sizer->Add(m_list, 1, wxEXPAND | wxTOP, 3);
    SetSizer(sizer);
    Layout();

    // The menu is attached to no menu bar or window that would free it, so the page owns it and
    // the destructor deletes it. If the contents were never built, the pointer is null and the
    // delete does nothing.
    m_menu = new wxMenu();
    m_menu->Append(ID_MONEY_MENU_ADD, _("Добавить"), _("Добавить новую валюту"));
    m_menu->Append(ID_MONEY_MENU_EDIT, _("Изменить"), _("Редактировать параметры валюты"));
    m_menu->Append(ID_MONEY_MENU_DELETE, _("Удалить"), _("Удалить выбранную валюту"));

    Bind(wxEVT_BUTTON, &CPageMoney::OnAdd, this, wxID_NEW);
    Bind(wxEVT_BUTTON, &CPageMoney::OnEdit, this, wxID_EDIT);
    Bind(wxEVT_BUTTON, &CPageMoney::OnDelete, this, wxID_DELETE);
    Bind(wxEVT_BUTTON, &CPageMoney::OnPrint, this, wxID_PRINT);
    Bind(wxEVT_MENU, &CPageMoney::OnAdd, this, ID_MONEY_MENU_ADD);
    Bind(wxEVT_MENU, &CPageMoney::OnEdit, this, ID_MONEY_MENU_EDIT);
    Bind(wxEVT_MENU, &CPageMoney::OnDelete, this, ID_MONEY_MENU_DELETE);
    // These events are bound on the list itself, while the button and menu commands above are
    // bound on the page.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CPageMoney::OnItemActivated, this);
    m_list->Bind(wxEVT_LIST_KEY_DOWN, &CPageMoney::OnListKeyDown, this);
    m_list->Bind(wxEVT_CONTEXT_MENU, &CPageMoney::OnContextMenu, this);
}

CPageMoney::~CPageMoney()
{
    delete m_menu;
}

void CPageMoney::RefreshPage()
{
    m_list->DeleteAllItems();
    for (int i = 0, count = GetMoneyCount(); i < count; ++i) {
        const TMoney* money = GetMoney(i);
        if (!money)
            continue;
        // Records that are missing are skipped, so i can run ahead of the number of rows. The
        // returned row, not i, is therefore used for the cells.
        const long row = m_list->InsertItem(i, wxString(), -1);
        // SortItems passes this item data to the comparison function, so it has to be set before
        // the sort, and it stays with the row when the row moves.
        m_list->SetItemData(row, money->UID);
        m_list->SetItem(row, 0, money->NAME);
        m_list->SetItem(row, 1, money->CODE);
        m_list->SetItem(row, 2, money->FORMATSTR);
        m_list->SetItem(row, 3, FormatMoneyRate(money));
        // The currency with UID 0 is shown in the system's grey text colour, all others in the
        // list's normal one.
        m_list->SetItemTextColour(row, money->UID == 0 ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)
                                                       : m_list->GetForegroundColour());
    }
    // Sorting comes after the loop, since the row numbers used while filling would no longer hold
    // once rows move.
    m_list->SortItems(CompareMoneyNames, 0);
    SetStatusMessage(this, GetMoneySummary());
}

bool CPageMoney::LoadSettings()
{
    for (const auto& width : kWidths)
        m_list->SetColumnWidth(width.Column, COptions::GetInt(width.Option));
    return true;
}

bool CPageMoney::SaveSettings()
{
    for (const auto& width : kWidths)
        COptions::SetInt(width.Option, m_list->GetColumnWidth(width.Column));
    return true;
}

// Returns the UIDs in the order the rows are shown, so the printed list follows the sorted list
// and not the table.
std::vector<int> CPageMoney::GetRowUids() const
{
    std::vector<int> uids;
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        uids.push_back(int(m_list->GetItemData(row)));
    return uids;
}

void CPageMoney::SelectUid(int uid)
{
    // The cast selects the FindItem overload that searches by item data; -1 starts the search
    // before the first row.
    const long row = m_list->FindItem(-1, wxUIntPtr(uid));
    if (row == wxNOT_FOUND)
        return;
    // The second argument is the mask of states to change, so selection and focus are set together
    // and other states are kept.
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(row);
    m_list->RefreshItem(row);
}

TMoney* CPageMoney::GetSelectedMoney() const
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row == wxNOT_FOUND)
        return nullptr;
    // The record is looked up again by UID on every call, so the page keeps no record pointers
    // between commands. Null comes back when no row is selected.
    return FindMoney(int(m_list->GetItemData(row)));
}

void CPageMoney::AddCurrency()
{
    TMoney* money = nullptr;
    TMoneyDialog dialog(this);
    if (dialog.EditMoney(&money) && money) {
        // The rebuild drops the selection and the sort decides where the new row lands, so the UID
        // is the one thing that finds it again.
        const int uid = money->UID;
        RefreshPage();
        SelectUid(uid);
    } else {
        // RefreshPage sets the status text on success; without it, the summary is put back here.
        SetStatusMessage(this, GetMoneySummary());
    }
}

void CPageMoney::EditCurrency()
{
    TMoney* money = GetSelectedMoney();
    if (!money)
        return;
    TMoneyDialog dialog(this);
    if (dialog.EditMoney(&money)) {
        const int uid = money->UID;
        // A changed name can move the row, so the list is filled and sorted again before the row
        // is selected by its UID.
        RefreshPage();
        SelectUid(uid);
    } else {
        SetStatusMessage(this, GetMoneySummary());
    }
}

void CPageMoney::DeleteCurrency()
{
    TMoney* money = GetSelectedMoney();
    if (!money)
        return;
    // The refusal is checked before the question, so the user is not asked to confirm a deletion
    // that cannot happen. An empty text means there is no objection.
    const wxString refusal = GetMoneyDeleteRefusal(money);
    if (!refusal.empty()) {
        ShowMessageBox(refusal, _("Невозможно удалить..."), wxOK | wxCENTRE);
        return;
    }
    // No is the default button, so pressing Enter by accident does not delete the currency.
    wxMessageDialog ask(this, wxString::Format(_("Вы действительно хотите удалить валюту '%s'?"), money->NAME),
                        _("Удаление валюты"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    if (ask.ShowModal() != wxID_YES)
        return;
    if (!DeleteMoney(money))
        ShowMessageBox(ChangeFailureText(_("Не удалось удалить запись из файла базы данных.")), _("Удаление валюты"),
                       wxOK | wxICON_ERROR, this);
    // This runs after a failed deletion too, so the list shows what the table now holds. No row is
    // selected afterwards, and a second Delete key press does nothing until the user picks one.
    RefreshPage();
}

void CPageMoney::OnAdd(wxCommandEvent&) { AddCurrency(); }
void CPageMoney::OnEdit(wxCommandEvent&) { EditCurrency(); }
void CPageMoney::OnDelete(wxCommandEvent&) { DeleteCurrency(); }
void CPageMoney::OnItemActivated(wxListEvent&) { EditCurrency(); }

void CPageMoney::OnListKeyDown(wxListEvent& event)
{
    // A key that runs a command is used up here: passed on, the list would
    // deliver it once more and the command would run twice.
    if (event.GetKeyCode() == WXK_INSERT)
        AddCurrency();
    else if (event.GetKeyCode() == WXK_DELETE)
        DeleteCurrency();
    else
        event.Skip();
}

void CPageMoney::OnContextMenu(wxContextMenuEvent&)
{
    // The menu opens at the mouse position, and its commands act on the selected row, not on the
    // point that was clicked.
    PopupMenu(m_menu);
}

void CPageMoney::OnPrint(wxCommandEvent&)
{
    // The rows are taken from the list at the moment of printing, in their shown order.
    ShowPrintPreview(BuildMoneyListHtml(GetRowUids()), _("Печать списка валют"), _("Печать списка валют"), this);
}
