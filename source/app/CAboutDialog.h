// The About box: the program's logo, title and version on white.
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>

class CAboutDialog : public wxDialog
{
public:
    CAboutDialog(wxWindow* parent, wxWindowID id);
};

// Splits a title at its last blank: `first` is everything before it (empty
// when there is no blank), `last` everything after it (the whole title when
// there is no blank).
void SplitTitle(const wxString& title, wxString& first, wxString& last);

// The version line of the About box: "версия <version> для <system>", in the
// current language.
wxString GetVersionLine();

// The program's logo, 127 x 140 pixels, built into the program.
wxBitmap GetProgramLogo();
// The logo made small for the main window's icon.
wxBitmap GetProgramIcon();
