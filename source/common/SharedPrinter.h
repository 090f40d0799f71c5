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

#include <wx/html/htmprint.h>

class wxString;
class wxWindow;

// A printed HTML page that fits the page's width: a document wider than the
// page at the usual size of printed text (a table of long names and large
// amounts) is printed with smaller text, as small as it needs down to a
// least size, rather than cut at the right.
class CFittedPrintout : public wxHtmlPrintout
{
public:
    explicit CFittedPrintout(const wxString& title);

    void OnPreparePrinting() override;

    // The size of the normal text, in points, that the last preparation
    // chose.
    int GetFontSize() const { return m_fontSize; }
    // Whether the document fitted the page's width at that size.
    bool Fits() const { return m_fits; }

    // The usual size of printed text, and the least one.
    static constexpr int kFontSize = 12;
    static constexpr int kLeastFontSize = 5;

private:
    // Called by the toolkit's preparation with the page's and the document's
    // width: only notes whether it fits, where the toolkit would warn.
    bool CheckFit(const wxSize& pageArea, const wxSize& docArea) const override;

    int m_fontSize = kFontSize;
    mutable bool m_fits = true;
};

// Opens the print preview of an HTML page, the one way the program's
// previews open: titled `title` (in the interface language), a window of the
// main window (the outermost window above `over`, also from a dialog) that
// lies over it and is at least as large as it and at least 800 x 600 (within
// the screen), with the shared printer's paper and margins and the header on
// every page; Escape closes it. Printing from the preview uses the same
// settings. False when there is no shared printer or no preview could be
// made.
bool ShowPrintPreview(const wxString& html, const wxString& header, const wxString& title,
                      wxWindow* over);
