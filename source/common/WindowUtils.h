// Small services shared by the windows: the status-bar message, row shading,
// bitmap tinting, list cell text, the help controller, and the program's
// title, version and platform name.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

class wxHtmlHelpController;
class wxListCtrl;
class wxWindow;

// Shows the text in field 0 of the status bar of the outermost window above
// `window` (the main window, also for a dialog opened from it); nothing when
// that window is not a frame or has no status bar. An empty text clears it.
void SetStatusMessage(wxWindow* window, const wxString& text);

// The colour of every other list row: each channel moved 8 steps toward the
// middle (c - 8 from 128 up, c + 8 below), fully opaque.
wxColour ShiftColour(const wxColour& colour);

// Colours a grey image in place: each pixel's red byte g becomes
// (g * (1 - k / 255) + k) per channel k of the colour, so black turns into
// the colour and white stays white. Alpha is left alone.
void TintImage(wxImage& image, const wxColour& colour);
// A tinted copy of the bitmap; the bitmap given is not changed.
wxBitmap GetTintedBitmap(const wxBitmap& bitmap, const wxColour& colour);

// The text of a list control's cell; empty when there is no such cell.
wxString GetListCellText(wxListCtrl* list, int row, int column);

// The program's one help controller, made on first use.
wxHtmlHelpController* GetHelpController();
// Shows the help book at its start page. The book is read on the first call
// only, not at start: reading it asks the system's file-type database, which
// costs a start tens of milliseconds. A missing book leaves the help window
// without one.
void ShowHelpBook();
// Deletes the help controller (at the end of the program).
void DestroyHelpController();

// The program's title in the current interface language.
wxString GetProgramTitle();
// The version text, "3.1.6".
wxString GetVersion();
// The build number, compared with the update server's newest build.
int GetBuildNumber();
// The name of the platform the program runs on: "Linux", "Windows", ...
wxString GetOSName();
