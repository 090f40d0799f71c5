#include "common/SharedPrinter.h"

#include "common/WindowUtils.h"

#include <wx/html/htmprint.h>
#include <wx/print.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

SharedPrinterSource gSource = nullptr;

// The least size of a preview, where the screen has room for it.
const wxSize kLeastSize(800, 600);

} // namespace

CFittedPrintout::CFittedPrintout(const wxString& title) : wxHtmlPrintout(title) {}

void CFittedPrintout::OnPreparePrinting()
{
    for (m_fontSize = kFontSize;; --m_fontSize) {
        SetStandardFonts(m_fontSize);
        m_fits = true;
        wxHtmlPrintout::OnPreparePrinting();
        if (m_fits || m_fontSize <= kLeastFontSize)
            break;
    }
}

bool CFittedPrintout::CheckFit(const wxSize& pageArea, const wxSize& docArea) const
{
    m_fits = docArea.x <= pageArea.x;
    return true;
}

void SetSharedPrinterSource(SharedPrinterSource source) { gSource = source; }

wxHtmlEasyPrinting* GetSharedPrinter() { return gSource ? gSource() : nullptr; }

bool ShowPrintPreview(const wxString& html, const wxString& header, const wxString& title,
                      wxWindow* over)
{
    wxHtmlEasyPrinting* printer = GetSharedPrinter();
    if (!printer)
        return false;
    auto makePrintout = [&]() {
        wxHtmlPrintout* printout = new CFittedPrintout(title);
        printout->SetHtmlText(html);
        printout->SetHeader(header, wxPAGE_ALL);
        printout->SetMargins(*printer->GetPageSetupData());
        return printout;
    };
    wxPrintPreview* preview = new wxPrintPreview(makePrintout(), makePrintout(), printer->GetPrintData());
    if (!preview->IsOk()) {
        delete preview;
        return false;
    }
    // The toolkit's preview would open at its tiny default size in a corner
    // and be titled with a fixed English name: it opens over the main window
    // instead, at least as large, and never smaller than a page that can be
    // read.
    wxWindow* top = over;
    while (top && top->GetParent())
        top = top->GetParent();
    const wxRect place = PlaceOverMainWindow(top, kLeastSize);
    const wxSize least(std::min(kLeastSize.x, place.width), std::min(kLeastSize.y, place.height));
    // No minimise box: a modal window out of sight would leave the program
    // waiting behind it.
    wxPreviewFrame* frame = new wxPreviewFrame(preview, top, title, place.GetPosition(), place.GetSize(),
                                               (wxDEFAULT_FRAME_STYLE & ~wxMINIMIZE_BOX) | wxFRAME_FLOAT_ON_PARENT);
    // Modal in the toolkit's own way where it has one. The toolkit's preview
    // would disable every other window while it is open instead, which
    // hides it from the taskbar, so that a window manager that gives the
    // focus only to windows a user can reach from there (openbox) leaves it
    // inactive behind the keyboard; and the windows it enables again at its
    // close take no key until they are clicked: Escape in a calculator, the
    // menus by F10.
    if (MakeModalOver(frame, over))
        frame->InitializeWithModality(wxPreviewFrame_NonModal);
    else
        frame->Initialize();
    // The toolkit fits the frame to its controls again once it is on screen,
    // and the controls alone are a strip of buttons: the least size holds
    // then, and the whole place is given again.
    frame->SetMinSize(least);
    frame->SetSize(place);
    KeepPlaceWhenShown(frame, place);
    frame->Show();
    return true;
}
