// The program's shared HTML printer, reached from the pages.
//
// The application object owns the printer and makes it on first use; the
// pages' libraries cannot see the application object, so it registers a
// function here that hands the printer out.
#pragma once

class wxHtmlEasyPrinting;

using SharedPrinterSource = wxHtmlEasyPrinting* (*)();

// Registers the function that gives the shared printer (null to forget it).
void SetSharedPrinterSource(SharedPrinterSource source);

// The shared printer; null while no function is registered.
wxHtmlEasyPrinting* GetSharedPrinter();

class wxString;
class wxWindow;

// Opens the print preview of an HTML page: titled in the interface language,
// over the top-level window of `over` and at least as large as it (within
// the screen), with the shared printer's paper and margins and the header
// on every page. Printing from the preview uses the same settings. False
// when there is no shared printer or no preview could be made.
bool ShowPrintPreview(const wxString& html, const wxString& header, const wxString& title,
                      wxWindow* over);
