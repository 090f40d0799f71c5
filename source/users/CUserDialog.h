// The user editor: name, role, password (typed twice) and picture of one
// family member, new or existing. The family page opens it through one of
// its two entry points and destroys it afterwards.
#pragma once

#include <wx/dialog.h>

class wxBitmapButton;
class wxButton;
class wxChoice;
class wxTextCtrl;
class CPasswordField;
struct TUser;

// Rows of the role choice.
enum
{
    USER_ROW_HEAD = 0,    // "Глава семьи", ROLE 2
    USER_ROW_MEMBER = 1   // "Член семьи", ROLE 1
};

class CUserDialog : public wxDialog
{
public:
    // Only the parent is used; the dialog is centred on it.
    CUserDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // A new user; the new UID, or 0 when cancelled, refused (the table is
    // full, or the logged-on user is no head of the family) or not stored
    // (the user is told).
    int NewUser();
    // Edits the user; true when the changes were stored. A failed store is
    // told and leaves the record as it was.
    bool EditUser(TUser* user);

    wxBitmapButton* GetAvatarButton() const { return m_avatar; }
    wxTextCtrl* GetNameField() const { return m_name; }
    wxChoice* GetRoleChoice() const { return m_role; }
    CPasswordField* GetPasswordField() const { return m_password; }
    CPasswordField* GetConfirmField() const { return m_confirm; }

private:
    // Adds the user as the form holds it, in one step.
    bool CreateUser();
    // Copies the form into m_user and stores it.
    bool SaveUser();
    // Copies the form into the record.
    void FillUser(TUser& user) const;
    int ChosenRole() const;

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnAvatar(wxCommandEvent& event);

    wxBitmapButton* m_avatar;     // its picture is what is stored
    wxTextCtrl* m_name;
    wxChoice* m_role;
    CPasswordField* m_password;
    CPasswordField* m_confirm;    // the password typed a second time
    wxButton* m_ok;
    wxButton* m_cancel;
    bool m_edit;                  // an existing user is edited
    TUser* m_user;                // the edited or new record; the table owns it

    wxDECLARE_EVENT_TABLE();
};
