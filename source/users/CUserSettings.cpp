/*
 * Shows the logged-on user's picture, name and password protection on a settings page and writes
 * them back to the user table. LoadSettings fills the controls, ValidateSettings checks them
 * without changing the record, and SaveSettings copies them into the record and stores it. Saving
 * repeats none of the checks, so validation must have passed first. Both read the password fields
 * through GetPasswordInput and so judge the same state. With no user logged on, both succeed
 * without doing anything.
 */
#include "users/CUserSettings.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "users/AvatarImage.h"
#include "users/CAvatarDialog.h"
#include "users/CPasswordField.h"

namespace {

// These must stay above the event table: both ids are made at run time, in order of definition,
// and the table copies their values when it is built.
const wxWindowID ID_USER_AVATAR = wxNewId();
const wxWindowID ID_USER_PROTECT = wxNewId();

} // namespace

wxBEGIN_EVENT_TABLE(CUserSettings, CPrefsPage)
    EVT_BUTTON(ID_USER_AVATAR, CUserSettings::OnAvatar)
    EVT_CHECKBOX(ID_USER_PROTECT, CUserSettings::OnProtect)
wxEND_EVENT_TABLE()

CUserSettings::CUserSettings(wxWindow* parent, wxWindowID id) : CPrefsPage(parent, id)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_avatar = new wxBitmapButton(this, ID_USER_AVATAR, GetBitmapOrBlank("user_u"), wxDefaultPosition, wxDefaultSize,
                                  wxBU_AUTODRAW, wxDefaultValidator, "button");
    SetToolCaption(m_avatar, _("Выберите аватар"));
    top->Add(m_avatar, 0, wxALL, 2);
    m_name = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "text");
    m_name->SetFont(wxFont(16, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // What is typed is what is stored and compared with the other names.
    m_name->SetMaxLength(USER_NAME_MAX);
    top->Add(m_name, 1, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    sizer->Add(top, 0, wxEXPAND | wxALL, 4);

    m_protect = new wxCheckBox(this, ID_USER_PROTECT, _("Защитить программу паролем"), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "check");
    sizer->Add(m_protect, 0, wxEXPAND | wxALL, 4);

    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    // Only the field column takes up extra width; the captions keep their size.
    grid->AddGrowableCol(1);
    auto addRow = [this, grid](const wxString& caption, CPasswordField* field) {
        grid->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 2);
        grid->Add(field, 1, wxALL | wxEXPAND, 2);
    };
    m_password = new CPasswordField(this);
    m_confirm = new CPasswordField(this);
    addRow(_("Введите пароль"), m_password);
    addRow(_("Подтвердите пароль"), m_confirm);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 4);

    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    // Comes last because it touches the controls created above. Called from a constructor, it
    // resolves to this class's version even if a derived class overrides it.
    LoadSettings();
}

bool CUserSettings::LoadSettings()
{
    const TUser* user = GetCurrentUser();
    // Without a logged-on user there is nothing to edit.
    Enable(user != nullptr);
    if (!user)
        return true;
    m_avatar->SetBitmapLabel(GetAvatarBitmap(user));
    m_name->ChangeValue(user->NAME);
    // The box has no stored flag of its own: it is ticked when the digest differs from that of the
    // empty text.
    const bool protect = HasPassword(user->PASSWD);
    m_protect->SetValue(protect);
    // SetValue sends no checkbox event, so OnProtect does not run and the fields are enabled or
    // disabled here.
    m_password->Enable(protect);
    m_confirm->Enable(protect);
    if (protect) {
        m_password->ShowPlaceholder();
        m_confirm->ShowPlaceholder();
    } else {
        m_password->Reset();
        m_confirm->Reset();
    }
    return true;
}

TPasswordInput CUserSettings::GetPasswordInput() const
{
    TPasswordInput input;
    input.Protect = m_protect->GetValue();
    input.Typed = m_password->IsTyped();
    input.Password = m_password->GetValue();
    input.ConfirmTyped = m_confirm->IsTyped();
    input.Confirm = m_confirm->GetValue();
    return input;
}

bool CUserSettings::ValidateSettings()
{
    TUser* user = GetCurrentUser();
    if (!user)
        return true;
    const wxString name = m_name->GetValue();
    // The user's own record is passed along, so an unchanged name is accepted.
    if (name.empty() || !IsUserNameUnique(user, name)) {
        m_name->SetFocus();
        return false;
    }
    if (PasswordsMatch(GetPasswordInput()))
        return true;
    ShowMessageBox(_("Введенные пароли не совпадают.\nПожалуйста, будьте внимательнее..."), _("Пароли не совпадают"),
                   wxOK | wxICON_EXCLAMATION, nullptr);
    m_password->SetFocus();
    return false;
}

bool CUserSettings::SaveSettings()
{
    TUser* user = GetCurrentUser();
    if (!user)
        return true;
    // A full copy, because the record is changed in place before the write is known to succeed.
    const TUser before = *user;
    SetUserAvatarBitmap(user, m_avatar->GetBitmapLabel());
    user->NAME = m_name->GetValue();
    // An unticked box replaces any earlier password with the no-password digest. With the box
    // ticked and nothing typed, the present digest is passed in and comes back unchanged.
    user->PASSWD = PasswordDigestToStore(GetPasswordInput(), user->PASSWD);
    if (UpdateUser(user))
        return true;
    // The file keeps the old values; so does the record, so that neither
    // this run nor the next log-on believes in a password that is not stored.
    *user = before;
    ShowMessageBox(ChangeFailureText(_("Не удалось сохранить данные пользователя.")), _("Настройка программы"),
                   wxOK | wxICON_ERROR, nullptr);
    return false;
}

void CUserSettings::OnAvatar(wxCommandEvent&)
{
    auto* picker = new CAvatarDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const wxBitmap bitmap = picker->Execute();
    // Dialogs are released with Destroy rather than delete, so that pending events can still be
    // handled. The picked picture stays in the button until SaveSettings stores it.
    picker->Destroy();
    if (bitmap.IsOk())
        m_avatar->SetBitmapLabel(bitmap);
}

void CUserSettings::OnProtect(wxCommandEvent&)
{
    const bool protect = m_protect->GetValue();
    m_password->Enable(protect);
    m_confirm->Enable(protect);
    // Unticking drops what was typed, so ticking the box again starts from empty fields rather
    // than the placeholder. The record itself changes only on saving.
    if (!protect) {
        m_password->Reset();
        m_confirm->Reset();
    }
}
