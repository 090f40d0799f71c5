/*
 * Shows the users as a list with pictures and runs the add, edit and delete commands on it. The
 * tool buttons, the popup menu and a double click or Enter on a row lead to the same three
 * handlers. Each list item carries its user's UID, which is how a handler gets from the selected
 * row to the user. After a change RefreshPage rebuilds the rows and pictures together, so row
 * numbers and image indexes from before it no longer hold; FindRow looks a user up again by UID.
 */
#include "users/CPageFamily.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/PageTools.h"
#include "users/CAvatarDialog.h"
#include "users/CUserDialog.h"
#include "users/FamilyRules.h"

namespace {

// The tool buttons use the stock ids; the menu entries have ids of their own and are bound to the
// handlers in the constructor.
const wxWindowID ID_FAMILY_LIST = wxNewId();
const wxWindowID ID_FAMILY_ADD = wxNewId();
const wxWindowID ID_FAMILY_EDIT = wxNewId();
const wxWindowID ID_FAMILY_DELETE = wxNewId();

void ShowRefusal(const wxString& text)
{
    ShowMessageBox(text, _("Невозможно удалить..."), wxOK | wxCENTRE, nullptr);
}

} // namespace

wxBEGIN_EVENT_TABLE(CPageFamily, CPage)
    EVT_BUTTON(wxID_NEW, CPageFamily::OnAdd)
    EVT_BUTTON(wxID_EDIT, CPageFamily::OnEdit)
    EVT_BUTTON(wxID_DELETE, CPageFamily::OnDelete)
    EVT_LIST_ITEM_ACTIVATED(ID_FAMILY_LIST, CPageFamily::OnActivated)
wxEND_EVENT_TABLE()

CPageFamily::CPageFamily(wxWindow* parent, wxWindowID id)
    : CPage(parent, id), m_list(nullptr), m_menu(nullptr), m_images(nullptr)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const TPageTool tools[] = {{wxID_NEW, "tool_add", wxTRANSLATE("Добавить")},
                               {wxID_EDIT, "tool_edit", wxTRANSLATE("Изменить")},
                               {wxID_DELETE, "tool_delete", wxTRANSLATE("Удалить")}};
    AddPageTools(this, sizer, tools, WXSIZEOF(tools));
    m_list = new wxListCtrl(this, ID_FAMILY_LIST, wxDefaultPosition, wxDefaultSize, wxLC_LIST | wxLC_SINGLE_SEL,
                            wxDefaultValidator, "listCtrl");
    wxFont font = m_list->GetFont();
    font.SetPointSize(font.GetPointSize() + 3);
    m_list->SetFont(font);
    m_images = new wxImageList(AVATAR_SIZE, AVATAR_SIZE, true, 1);
    // SetImageList, unlike AssignImageList, leaves the ownership with the page, which empties and
    // refills the pictures in RefreshPage and deletes them in the destructor.
    m_list->SetImageList(m_images, wxIMAGE_LIST_SMALL);
    sizer->Add(m_list, 1, wxEXPAND | wxTOP, 3);
    SetSizer(sizer);
    Layout();

    m_menu = new wxMenu;
    m_menu->Append(ID_FAMILY_ADD, _("Добавить"));
    m_menu->Append(ID_FAMILY_EDIT, _("Изменить"));
    m_menu->Append(ID_FAMILY_DELETE, _("Удалить"));
    Bind(wxEVT_MENU, &CPageFamily::OnAdd, this, ID_FAMILY_ADD);
    Bind(wxEVT_MENU, &CPageFamily::OnEdit, this, ID_FAMILY_EDIT);
    Bind(wxEVT_MENU, &CPageFamily::OnDelete, this, ID_FAMILY_DELETE);
    m_list->Bind(wxEVT_CONTEXT_MENU, &CPageFamily::OnContextMenu, this);
}

CPageFamily::~CPageFamily()
{
    // The list does not own the picture list.
    m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    // The list is a child window and is destroyed only after this body, so it had to let go of the
    // pictures first.
    delete m_images;
    // A popup menu belongs to no menu bar, so nothing else deletes it.
    delete m_menu;
}

void CPageFamily::RefreshPage()
{
    m_list->DeleteAllItems();
    m_images->RemoveAll();
    long row = 0;
    for (int uid : GetUserIdsByName()) {
        const TUser* user = FindUser(uid);
        const int image = m_images->Add(GetAvatarBitmap(user));
        // InsertItem returns the row the item got, and row moves one past it. The first user goes
        // in at 0, row becomes 1, and the UID is then set on row - 1, which is 0.
        row = m_list->InsertItem(row, user->NAME, image) + 1;
        m_list->SetItemData(row - 1, uid);
    }
}

int CPageFamily::GetSelectedUser() const
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // 0 stands for no selection; OnEdit and OnDelete pass it to FindUser and leave when no user
    // comes back.
    return row < 0 ? 0 : int(m_list->GetItemData(row));
}

long CPageFamily::FindRow(int uid) const
{
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        if (int(m_list->GetItemData(row)) == uid)
            return row;
    return -1;
}

void CPageFamily::OnAdd(wxCommandEvent&)
{
    auto* editor = new CUserDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const int uid = editor->NewUser();
    editor->Destroy();
    // A UID of 0 means that no user was added, so the list stays as it is.
    if (uid == 0)
        return;
    RefreshPage();
    const long row = FindRow(uid);
    if (row >= 0) {
        m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        m_list->EnsureVisible(row);
    }
}

void CPageFamily::OnEdit(wxCommandEvent&)
{
    TUser* user = FindUser(GetSelectedUser());
    if (!user)
        return;
    // Kept before the editor runs, so that the row can be found again without the pointer.
    const int uid = user->UID;
    auto* editor = new CUserDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const bool done = editor->EditUser(user);
    editor->Destroy();
    if (!done)
        return;
    RefreshPage();
    const long row = FindRow(uid);
    if (row >= 0)
        m_list->EnsureVisible(row);
}

void CPageFamily::OnDelete(wxCommandEvent&)
{
    // Asked before the selection is looked at, so with a single user the refusal appears even when
    // no row is selected.
    if (GetUserCount() == 1) {
        ShowRefusal(FamilyCheckText(FAMILY_ONLY_USER));
        return;
    }
    TUser* user = FindUser(GetSelectedUser());
    if (!user)
        return;
    // The refusals come before the question, so the user is asked to confirm only a deletion that
    // has passed every check. Operations of the user are looked at first, then the family rules,
    // which also depend on who is logged on.
    if (!CanDeleteUser(user)) {
        ShowRefusal(_("Невозможно удалить пользователя.\nСуществуют операции, принадлежащие выбранному пользователю."));
        return;
    }
    const TFamilyCheck check = CheckDeleteUser(GetCurrentUser(), user);
    if (check != FAMILY_ALLOWED) {
        ShowRefusal(FamilyCheckText(check));
        return;
    }
    // wxNO_DEFAULT makes No the default button, so a hasty Enter deletes nobody.
    wxMessageDialog question(this, wxString::Format(_("Вы действительно хотите удалить пользователя '%s'?"), user->NAME),
                             _("Удаление пользователя"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    if (question.ShowModal() != wxID_YES)
        return;
    if (!DeleteUser(user))
        ShowMessageBox(ChangeFailureText(_("Не удалось удалить пользователя.")), _("Удаление пользователя"),
                       wxOK | wxICON_ERROR, this);
    // Runs after a failed deletion too, so the list shows what the table holds now.
    RefreshPage();
}

void CPageFamily::OnActivated(wxListEvent&)
{
    // OnEdit ignores its event; this one only satisfies the signature.
    wxCommandEvent edit(wxEVT_BUTTON, wxID_EDIT);
    OnEdit(edit);
}

void CPageFamily::OnContextMenu(wxContextMenuEvent&) { PopupMenu(m_menu); }
