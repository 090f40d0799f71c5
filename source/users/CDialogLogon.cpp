/*
 * Logs on one of the stored users, by password where one is set. Execute first tries
 * LogOnWithoutAsking and runs the dialog only if that lets nobody in. The scroll bar's thumb
 * position is the shared state: ShowUser and OnOK both use it as the index of the user, so the
 * password is checked against the user on screen. A match in OnOK sets the current user and
 * m_loggedOn, and Execute wants both that flag and wxID_OK. The attempt count is set in the
 * constructor and belongs to the dialog, so scrolling to another user does not renew it.
 */
#include "users/CDialogLogon.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/DialogButtons.h"
#include "common/MD5.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "users/CAvatarDialog.h"

namespace {

const wxWindowID ID_LOGON_PASSWORD = wxNewId();
const wxWindowID ID_LOGON_SCROLL = wxNewId();

// Password attempts of one log-on.
const int kAttempts = 3;

// The font comes in by value, so a control changes only when the result goes back through SetFont.
// The enlargement is in points: a 9-point font with 3 becomes 12.
wxFont Bold(wxFont font, int enlarge = 0)
{
    font.MakeBold();
    if (enlarge)
        font.SetPointSize(font.GetPointSize() + enlarge);
    return font;
}

} // namespace

wxBEGIN_EVENT_TABLE(CDialogLogon, wxDialog)
    EVT_TEXT_ENTER(ID_LOGON_PASSWORD, CDialogLogon::OnOK)
    EVT_BUTTON(wxID_CANCEL, CDialogLogon::OnCancel)
    EVT_BUTTON(wxID_OK, CDialogLogon::OnOK)
    EVT_COMMAND_SCROLL(ID_LOGON_SCROLL, CDialogLogon::OnScroll)
wxEND_EVENT_TABLE()

CDialogLogon::CDialogLogon(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize&)
    : m_attempts(kAttempts), m_contentSizer(nullptr), m_passwordSizer(nullptr), m_avatar(nullptr),
      m_name(nullptr), m_password(nullptr), m_cancel(nullptr), m_ok(nullptr), m_scrollBar(nullptr),
      m_loggedOn(false)
{
    // The base was built with its default constructor, so the window exists only from here on; the
    // controls below need it as their parent.
    wxDialog::Create(parent, id, GetProgramTitle(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                     "dialog");

    auto* outer = new wxBoxSizer(wxVERTICAL);
    m_contentSizer = new wxBoxSizer(wxVERTICAL);

    auto* userBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString());
    // Controls inside the frame have the static box as parent, not the dialog.
    wxWindow* box = userBox->GetStaticBox();
    m_avatar = new wxStaticBitmap(box, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(48, 48), 0,
                                  "staticBitmap");
    userBox->Add(m_avatar, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);

    auto* column = new wxBoxSizer(wxVERTICAL);
    m_name = new wxStaticText(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE | wxST_ELLIPSIZE_END, "staticText");
    m_name->SetFont(Bold(m_name->GetFont(), 3));
    column->Add(m_name, 0, wxEXPAND | wxALL, 4);

    m_passwordSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(box, wxID_ANY, _("Пароль") + ":");
    label->SetFont(Bold(label->GetFont()));
    m_passwordSizer->Add(label, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    // Without wxTE_PROCESS_ENTER the field would send no EVT_TEXT_ENTER, and Enter would not reach
    // OnOK by that way.
    m_password = new wxTextCtrl(box, ID_LOGON_PASSWORD, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_PASSWORD | wxTE_PROCESS_ENTER, wxDefaultValidator, "text");
    m_password->SetFont(Bold(m_password->GetFont()));
    m_passwordSizer->Add(m_password, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    column->Add(m_passwordSizer, 0, wxEXPAND);
    userBox->Add(column, 1, wxEXPAND | wxALL, 4);
    m_contentSizer->Add(userBox, 0, wxEXPAND);

    m_scrollBar = new wxScrollBar(this, ID_LOGON_SCROLL, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL,
                                  wxDefaultValidator, "scrollBar");
    m_contentSizer->Add(m_scrollBar, 0, wxEXPAND);
    outer->Add(m_contentSizer, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 6);

    outer->Add(CreateOkCancelButtons(this, &m_ok, &m_cancel), 0, wxEXPAND | wxALL, 4);
    SetSizer(outer);
}

bool CDialogLogon::LogOnWithoutAsking()
{
    // A user without a password stores the digest of the empty text, so that digest is what marks
    // one.
    const TUser* only = GetUserCount() == 1 ? GetUser(0) : nullptr;
    if (!only || only->PASSWD != GetMD5Hex(wxString()))
        return false;
    SetCurrentUserId(only->UID);
    return true;
}

bool CDialogLogon::Execute()
{
    const int count = GetUserCount();
    // The table always holds a user once loaded; without one nobody can be
    // let in.
    if (count < 1)
        return false;
    if (LogOnWithoutAsking())
        return true;

    // A thumb of 1 in a range of count gives the positions 0 to count - 1: three users give 0, 1
    // and 2, the indexes GetUser takes.
    m_scrollBar->SetScrollbar(0, 1, count, 1);
    m_scrollBar->Show(count > 1);
    // The name and picture must be in place before the dialog is fitted, and its size settled
    // before it is placed.
    ShowUser();
    FitToContent(this);
    PlaceDialog(this, wxDefaultPosition);
    m_loggedOn = false;
    // Only OnOK lets a user in: a modal run ended with OK by anything else
    // logs nobody on.
    return ShowModal() == wxID_OK && m_loggedOn;
}

void CDialogLogon::ShowUser()
{
    const TUser* user = GetUser(m_scrollBar->GetThumbPosition());
    if (!user)
        return;
    m_avatar->SetBitmap(GetAvatarBitmap(user));
    m_name->SetLabel(user->NAME);
    m_password->Clear();
    // Without a password the field is disabled and left empty; OnOK then hashes the empty text,
    // which matches, so pressing OK is enough.
    const bool hasPassword = user->PASSWD != GetMD5Hex(wxString());
    m_password->Enable(hasPassword);
    if (hasPassword)
        m_password->SetFocus();
    else
        m_ok->SetFocus();
}

void CDialogLogon::OnScroll(wxScrollEvent&)
{
    ShowUser();
}

void CDialogLogon::OnOK(wxCommandEvent&)
{
    const TUser* user = GetUser(m_scrollBar->GetThumbPosition());
    if (!user) {
        EndModal(wxID_ABORT);
        return;
    }
    // The stored digest is upper-case hex; anything else never matches.
    if (GetMD5Hex(m_password->GetValue()) == user->PASSWD) {
        SetCurrentUserId(user->UID);
        m_loggedOn = true;
        EndModal(wxID_OK);
        return;
    }
    // Counts 3, 2, 1, 0: the first two wrong passwords bring the message and another try, the
    // third ends the dialog without one.
    if (--m_attempts <= 0) {
        EndModal(wxID_ABORT);
        return;
    }
    ShowMessageBox(_("Вы ввели неправильный пароль.\nПопробуйте еще раз."), _("Неверный пароль"), wxOK | wxCENTRE,
                   nullptr);
    m_password->Clear();
    m_password->SetFocus();
}

void CDialogLogon::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_ABORT);
}
