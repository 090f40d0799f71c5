// The personal page of the settings dialog: the current user's picture,
// name, and password protection with the password typed twice.
#pragma once

#include "users/CPrefsPage.h"
#include "users/PasswordRules.h"

class wxBitmapButton;
class wxCheckBox;
class wxTextCtrl;
class CPasswordField;

// The longest name the user table stores.
constexpr int USER_NAME_MAX = 48;

class CUserSettings : public CPrefsPage
{
public:
    CUserSettings(wxWindow* parent, wxWindowID id);

    bool LoadSettings() override;
    // An empty name or another user's name: focus on the name, no message.
    // Two different passwords: a message, focus on the password.
    bool ValidateSettings() override;
    // Stores picture, name and password into the current user's record. A
    // failed store is told, the record keeps its old values, and the result
    // is false.
    bool SaveSettings() override;

    // The fields' state as the password rules see it.
    TPasswordInput GetPasswordInput() const;

    wxBitmapButton* GetAvatarButton() const { return m_avatar; }
    wxTextCtrl* GetNameField() const { return m_name; }
    wxCheckBox* GetProtectBox() const { return m_protect; }
    CPasswordField* GetPasswordField() const { return m_password; }
    CPasswordField* GetConfirmField() const { return m_confirm; }

private:
    void OnAvatar(wxCommandEvent& event);
    void OnProtect(wxCommandEvent& event);

    wxBitmapButton* m_avatar;
    wxTextCtrl* m_name;
    wxCheckBox* m_protect;        // "Защитить программу паролем"
    CPasswordField* m_password;
    CPasswordField* m_confirm;

    wxDECLARE_EVENT_TABLE();
};
