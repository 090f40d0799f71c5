// The log-on dialog: the start-up runs it once, before the main window, to
// let a user of the user table in. It shows one user at a time (picture,
// name, password field), steps through several users with a scroll bar, and
// gives three attempts at the password.
#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxScrollBar;
class wxScrollEvent;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

class CDialogLogon : public wxDialog
{
public:
    // The position and size are not used: the dialog is centred and takes
    // the size of its contents in Execute.
    CDialogLogon(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    // True when a user has logged on; that user is then the current user.
    // The one user of a table who has no password is logged on without the
    // dialog being shown. False after Cancel, Esc, the close box or the
    // third wrong password, and when the table has no user at all.
    bool Execute();

    // Logs the one user of a table who has no password on, as Execute does,
    // without a dialog; true when that user is now the current user. The
    // start-up asks this first, so that a household without a password does
    // not pay for building a dialog that is never shown.
    static bool LogOnWithoutAsking();

    // Password attempts left.
    int GetAttemptsLeft() const { return m_attempts; }

private:
    // Shows the user at the scroll bar's position.
    void ShowUser();

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnScroll(wxScrollEvent& event);

    int m_attempts;                 // password attempts left, 3 at first
    wxBoxSizer* m_contentSizer;     // the user box and the scroll bar
    wxBoxSizer* m_passwordSizer;    // the password label and field
    wxStaticBitmap* m_avatar;       // the shown user's picture, 48 x 48
    wxStaticText* m_name;           // the shown user's name
    wxTextCtrl* m_password;
    wxButton* m_cancel;
    wxButton* m_ok;
    wxScrollBar* m_scrollBar;       // the position is the index of the shown user
    bool m_loggedOn;                // a user was let in by OnOK

    wxDECLARE_EVENT_TABLE();
};
