// Base of the pages of the settings dialog.
//
// A page loads its settings at the end of its own constructor; the dialog
// asks it to validate when the user leaves it or presses OK on it, and to
// save when the dialog is accepted.
#pragma once

#include <wx/panel.h>

class CPrefsPage : public wxPanel
{
public:
    CPrefsPage(wxWindow* parent, wxWindowID id);

    // Fills the controls from the stored settings. The base returns true.
    virtual bool LoadSettings();
    // Checks the input; on a problem tells the user, puts the focus on the
    // faulty control and returns false. The base returns true.
    virtual bool ValidateSettings();
    // Stores the input where LoadSettings took it from. False when it could
    // not be stored (the page has told the user). The base returns true.
    virtual bool SaveSettings();
};
