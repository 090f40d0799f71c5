// Where a file the user saves goes (a page's report or picture, a
// calculation, a backup): asked for the same way by every save command.
#pragma once

#include <vector>

#include <wx/string.h>

class wxWindow;

// What a save command offers in its file dialog.
struct TSaveRequest
{
    wxString Title;                   // the dialog's title, in the status bar while it is open
    wxString QuestionTitle;           // the title of the question before a file is replaced
    wxString Name;                    // the file name proposed
    wxString Wildcard;                // the kinds of file offered, in the file dialog's form
    std::vector<wxString> Extensions; // the extension of each kind (one at least), for a name typed without one
};

// Asks where the file goes. The dialog opens centred, in the folder
// the user last saved into, with the name proposed; the folder chosen is
// remembered from then on. A name without an extension gets the one of the
// kind chosen in the dialog (of the first kind when the dialog tells none),
// and replacing an existing file is asked first. Gives the path, or an empty
// string when the user cancelled or kept the existing file.
wxString AskSavePath(wxWindow* parent, const TSaveRequest& save);
