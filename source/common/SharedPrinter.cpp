#include "common/SharedPrinter.h"

#include "common/WindowUtils.h"

#include <wx/display.h>
#include <wx/html/htmprint.h>
#include <wx/print.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

SharedPrinterSource gSource = nullptr;

} // namespace

void SetSharedPrinterSource(SharedPrinterSource source) { gSource = source; }

wxHtmlEasyPrinting* GetSharedPrinter() { return gSource ? gSource() : nullptr; }

bool ShowPrintPreview(const wxString& html, const wxString& header, const wxString& title,
                      wxWindow* over)
{
    wxHtmlEasyPrinting* printer = GetSharedPrinter();
    if (!printer)
        return false;
    auto makePrintout = [&]() {
        wxHtmlPrintout* printout = new wxHtmlPrintout(title);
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
    // and be titled with a fixed English name: it opens over the window it
    // belongs to instead, at least as large, and never smaller than a page
    // that can be read.
    wxWindow* top = over ? wxGetTopLevelParent(over) : nullptr;
    const int display = top ? wxDisplay::GetFromWindow(top) : wxNOT_FOUND;
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    wxRect place = top ? top->GetScreenRect() : screen;
    place.width = std::min(std::max(place.width, 800), screen.width);
    place.height = std::min(std::max(place.height, 600), screen.height);
    place.x = std::max(screen.x, std::min(place.x, screen.GetRight() - place.width + 1));
    place.y = std::max(screen.y, std::min(place.y, screen.GetBottom() - place.height + 1));
    wxPreviewFrame* frame = new wxPreviewFrame(preview, top, title, place.GetPosition(), place.GetSize());
    frame->Initialize();
    frame->SetSize(place);
    KeepPositionWhenShown(frame, place.GetPosition());
    frame->Show();
    return true;
}
