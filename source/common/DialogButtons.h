// The OK and Cancel buttons of the program's dialogs and message boxes.
//
// The toolkit shows its own stock text on a button with a standard id
// whenever the label given equals its own translation of that id's label
// (on GTK a Latin "OK" and "Отменить" in Russian): every OK and Cancel of
// the program is made or relabelled here, so that it shows the program's
// own texts, "ОК" and "Отмена" and their translations.
#pragma once

#include <wx/defs.h>
#include <wx/string.h>

class wxButton;
class wxDialog;
class wxStdDialogButtonSizer;
class wxWindow;

// The program's text for a standard button: "ОК" for wxID_OK, "Отмена" for
// wxID_CANCEL, translated; empty for any other id.
wxString GetButtonText(wxWindowID id);

// A button with the standard id (wxID_OK or wxID_CANCEL) that shows the
// program's text for it.
wxButton* CreateDialogButton(wxWindow* parent, wxWindowID id, const wxString& name = "button");

// The OK and Cancel row at the foot of a dialog, its buttons made with
// CreateDialogButton; OK is the default button, so that Enter confirms, and
// Escape presses Cancel. The buttons are handed out when asked for.
wxStdDialogButtonSizer* CreateOkCancelButtons(wxDialog* dialog, wxButton** ok = nullptr,
                                              wxButton** cancel = nullptr);

// Gives every OK and Cancel button among the window's descendants (those the
// toolkit makes, as in its choice dialogs) the program's texts.
void UseProgramButtonTexts(wxWindow* window);

// As wxMessageBox: a message box with the buttons of `style`, returning
// wxOK, wxCANCEL, wxYES or wxNO; its OK and Cancel show the program's texts.
int ShowMessageBox(const wxString& message, const wxString& caption, long style = wxOK | wxCENTRE,
                   wxWindow* parent = nullptr);
