/*
 * Edits one user record through a modal form that serves both new and existing users, with m_edit
 * telling them apart. An entry point fills the controls and runs the dialog; OnOK ends it only
 * when its checks pass, and only then are the controls copied into a record and stored. The
 * table's record therefore stays unchanged while the form is open, and the storing code relies on
 * OnOK having run. Passwords are kept as digests, and the old digest survives unless something was
 * typed.
 */
#include "users/CUserDialog.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "users/AvatarImage.h"
#include "users/CAvatarDialog.h"
#include "users/CPasswordField.h"
#include "users/CUserSettings.h"
#include "users/FamilyRules.h"
#include "users/PasswordRules.h"

namespace {

const wxWindowID ID_USER_DIALOG_AVATAR = wxNewId();

void ShowRefusal(const wxString& text, const wxString& title)
{
    ShowMessageBox(text, title, wxOK | wxCENTRE, nullptr);
}

} // namespace

// Neither handler calls Skip, so wxDialog's own handling of these buttons does not run and OnOK
// can keep the dialog open.
wxBEGIN_EVENT_TABLE(CUserDialog, wxDialog)
    EVT_BUTTON(wxID_OK, CUserDialog::OnOK)
    EVT_BUTTON(wxID_CANCEL, CUserDialog::OnCancel)
wxEND_EVENT_TABLE()

CUserDialog::CUserDialog(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : m_edit(false), m_user(nullptr)
{
    // The base was default-constructed, so the window is created here, before any child that needs
    // it as parent. The title is left empty for the entry points to set.
    wxDialog::Create(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                     wxString());

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_avatar = new wxBitmapButton(this, ID_USER_DIALOG_AVATAR, GetBitmapOrBlank("user_u"), wxDefaultPosition,
                                  wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "button");
    SetToolCaption(m_avatar, _("Выберите аватар"));
    top->Add(m_avatar, 0, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 5);

    auto* grid = new wxFlexGridSizer(4, 2, 0, 0);
    auto addRow = [this, grid](const wxString& caption, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT,
                                   "staticText"),
                  0, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 2);
        grid->Add(control, 1, wxALL | wxEXPAND, 2);
    };
    m_name = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "text");
    // What is typed is what the table stores and compares.
    m_name->SetMaxLength(USER_NAME_MAX);
    wxArrayString roles;
    roles.Add(_("Глава семьи"));
    roles.Add(_("Член семьи"));
    m_role = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, roles, 0, wxDefaultValidator, "choice");
    // Created after the name and role, because the Tab key follows creation order.
    m_password = new CPasswordField(this);
    m_confirm = new CPasswordField(this);
    addRow(_("Имя"), m_name);
    addRow(_("Доступ"), m_role);
    addRow(_("Пароль"), m_password);
    addRow(_("Подтверждение"), m_confirm);
    top->Add(grid, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(top, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL), 0,
               wxEXPAND | wxALL, 1);
    sizer->Add(CreateOkCancelButtons(this, &m_ok, &m_cancel), 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);
    FitToContent(this);
    PlaceDialog(this, wxDefaultPosition);

    Bind(wxEVT_BUTTON, &CUserDialog::OnAvatar, this, ID_USER_DIALOG_AVATAR);
}

// The rights and the room in the table are checked before the form appears, so nobody fills in a
// form that is bound to be refused.
int CUserDialog::NewUser()
{
    m_edit = false;
    SetTitle(_("Новый пользователь"));
    const TFamilyCheck check = CheckAddUser(GetCurrentUser());
    if (check != FAMILY_ALLOWED) {
        ShowRefusal(FamilyCheckText(check), _("Новый пользователь"));
        return 0;
    }
    m_role->SetSelection(USER_ROW_MEMBER);
    m_password->Reset();
    m_confirm->Reset();
    // CreateUser runs only after OK, and m_user is set whenever it returns true.
    if (ShowModal() != wxID_OK || !CreateUser())
        return 0;
    return m_user->UID;
}

// Unlike adding, editing is not checked up front: whether it is allowed depends on the role and
// password entered, so OnOK asks. m_edit and m_user must be set before ShowModal because OnOK
// reads them.
bool CUserDialog::EditUser(TUser* user)
{
    if (!user)
        return false;
    SetTitle(_("Параметры пользователя"));
    m_edit = true;
    m_user = user;
    m_name->ChangeValue(user->NAME);
    m_role->SetSelection(user->ROLE == USER_ROLE_HEAD ? USER_ROW_HEAD : USER_ROW_MEMBER);
    if (HasPassword(user->PASSWD)) {
        m_password->ShowPlaceholder();
        m_confirm->ShowPlaceholder();
    } else {
        m_password->Reset();
        m_confirm->Reset();
    }
    m_avatar->SetBitmapLabel(GetAvatarBitmap(user));
    return ShowModal() == wxID_OK && SaveUser();
}

// With no row selected the choice returns -1, which yields the lesser role.
int CUserDialog::ChosenRole() const
{
    return m_role->GetSelection() == USER_ROW_HEAD ? USER_ROLE_HEAD : USER_ROLE_MEMBER;
}

void CUserDialog::FillUser(TUser& user) const
{
    user.NAME = m_name->GetValue();
    user.ROLE = ChosenRole();
    TPasswordInput input;
    input.Typed = m_password->IsTyped();
    input.Password = m_password->GetValue();
    // Protect keeps its default of true, as this form has no protection box. Untouched fields give
    // back the digest already in the record; a field typed into but empty gives the digest of the
    // empty text, which means no password.
    user.PASSWD = PasswordDigestToStore(input, user.PASSWD);
    SetUserAvatarBitmap(&user, m_avatar->GetBitmapLabel());
}

bool CUserDialog::CreateUser()
{
    TUser filled;
    // FillUser keeps this digest when nothing is typed. Left as an empty string, it would count as
    // a password in HasPassword.
    filled.PASSWD = NoPasswordDigest();
    FillUser(filled);
    m_user = AddUser(filled);
    if (m_user)
        return true;
    ShowRefusal(ChangeFailureText(_("Не удалось сохранить данные пользователя.")), _("Новый пользователь"));
    return false;
}

bool CUserDialog::SaveUser()
{
    // Taken before FillUser overwrites the live record, so a failed write can be undone in full.
    const TUser before = *m_user;
    FillUser(*m_user);
    if (UpdateUser(m_user))
        return true;
    // The file keeps the old values; so does the record.
    *m_user = before;
    ShowRefusal(ChangeFailureText(_("Не удалось сохранить данные пользователя.")), _("Параметры пользователя"));
    return false;
}

void CUserDialog::OnOK(wxCommandEvent&)
{
    const wxString name = m_name->GetValue();
    if (name.empty()) {
        SetStatusMessage(this, _("Введите имя пользователя"));
        m_name->SetFocus();
        return;
    }
    // An existing user may keep their own name, so that check is given the record; a new user has
    // no record yet.
    if (m_edit ? !IsUserNameUnique(m_user, name) : !IsUserNameFree(name)) {
        SetStatusMessage(this, _("Выберите другое имя для пользователя"));
        ShowRefusal(_("Пользователь с таким именем уже существует.\nПожалуйста, введите другое имя."),
                    _("Пользователь существует..."));
        m_name->SetFocus();
        return;
    }
    const int role = ChosenRole();
    if (m_edit && !CanSetUserRole(m_user, role)) {
        SetStatusMessage(this, _("Это единственный глава семьи"));
        ShowRefusal(_("Это единственный пользователь\nс правами главы семьи."), _("Глава семьи..."));
        m_role->SetFocus();
        // The refused choice is put back, so the form again shows a role that can be stored.
        m_role->SetSelection(USER_ROW_HEAD);
        return;
    }
    TPasswordInput input;
    input.Typed = m_password->IsTyped();
    input.Password = m_password->GetValue();
    input.ConfirmTyped = m_confirm->IsTyped();
    input.Confirm = m_confirm->GetValue();
    if (!PasswordsMatch(input)) {
        ShowRefusal(_("Введенные пароли не совпадают.\nПожалуйста, будьте внимательнее..."), _("Пароли не совпадают"));
        m_password->SetFocus();
        return;
    }
    // Adding was already checked in NewUser. For an edit, a member may store their own new
    // password, but not a changed role or another user's password.
    if (m_edit) {
        const TFamilyCheck check = CheckEditUser(GetCurrentUser(), m_user, role, input.Typed);
        if (check != FAMILY_ALLOWED) {
            ShowRefusal(FamilyCheckText(check), _("Параметры пользователя"));
            return;
        }
    }
    EndModal(wxID_OK);
}

void CUserDialog::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }

void CUserDialog::OnAvatar(wxCommandEvent&)
{
    auto* picker = new CAvatarDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const wxBitmap bitmap = picker->Execute();
    // The bitmap is reference-counted, so it outlives the picker. An invalid one leaves the
    // current picture in place.
    picker->Destroy();
    if (bitmap.IsOk())
        m_avatar->SetBitmapLabel(bitmap);
}
