#include "common/WindowUtils.h"

#include "common/Paths.h"
#include "common/Translate.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/statusbr.h>

namespace {

wxHtmlHelpController* gHelpController = nullptr;
bool gHelpBookAdded = false;  // whether the help book went to the controller

const int kVersionMajor = 3;
const int kVersionMinor = 1;
const int kVersionRelease = 6;
const int kBuildNumber = 220;

} // namespace

void SetStatusMessage(wxWindow* window, const wxString& text)
{
    if (!window)
        return;
    while (window->GetParent())
        window = window->GetParent();
    wxFrame* frame = wxDynamicCast(window, wxFrame);
    if (!frame)
        return;
    wxStatusBar* bar = frame->GetStatusBar();
    if (bar)
        bar->SetStatusText(text, 0);
}

wxColour ShiftColour(const wxColour& colour)
{
    auto shift = [](unsigned char c) {
        return static_cast<unsigned char>(c >= 128 ? c - 8 : c + 8);
    };
    return wxColour(shift(colour.Red()), shift(colour.Green()), shift(colour.Blue()), 255);
}

void TintImage(wxImage& image, const wxColour& colour)
{
    if (!image.IsOk())
        return;
    const int kR = colour.Red(), kG = colour.Green(), kB = colour.Blue();
    // The factors are kept in single precision, the products in double.
    const double fR = static_cast<float>(1.0 - kR / 255.0);
    const double fG = static_cast<float>(1.0 - kG / 255.0);
    const double fB = static_cast<float>(1.0 - kB / 255.0);
    unsigned char* data = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; ++i, data += 3) {
        // The red byte serves as the grey level.
        const double g = data[0];
        data[0] = static_cast<unsigned char>(g * fR + kR);
        data[1] = static_cast<unsigned char>(g * fG + kG);
        data[2] = static_cast<unsigned char>(g * fB + kB);
    }
}

wxBitmap GetTintedBitmap(const wxBitmap& bitmap, const wxColour& colour)
{
    if (!bitmap.IsOk())
        return wxBitmap();
    wxImage image = bitmap.ConvertToImage();
    TintImage(image, colour);
    return wxBitmap(image, -1);
}

wxString GetListCellText(wxListCtrl* list, int row, int column)
{
    wxListItem item;
    item.SetId(row);
    item.SetColumn(column);
    item.SetMask(wxLIST_MASK_TEXT);
    if (!list || row < 0 || row >= list->GetItemCount() || column < 0 ||
        column >= list->GetColumnCount() || !list->GetItem(item))
        return wxString();
    return item.GetText();
}

wxHtmlHelpController* GetHelpController()
{
    if (!gHelpController)
        gHelpController = new wxHtmlHelpController(wxHF_DEFAULT_STYLE, nullptr);
    return gHelpController;
}

void ShowHelpBook()
{
    wxHtmlHelpController* help = GetHelpController();
    if (!gHelpBookAdded) {
        static bool handlerAdded = false;
        if (!handlerAdded)
            wxFileSystem::AddHandler(new wxArchiveFSHandler);  // the book is a zip file
        handlerAdded = true;
        wxLogNull noLog;
        help->AddBook(wxFileName(GetHelpFile()), false);
        gHelpBookAdded = true;  // a missing book is not looked for again
    }
    help->Display("index.html");
}

void DestroyHelpController()
{
    delete gHelpController;
    gHelpController = nullptr;
    gHelpBookAdded = false;
}

wxString GetProgramTitle()
{
    return _("Вердимора");
}

wxString GetVersion()
{
    return wxString::Format("%i.%i.%i", kVersionMajor, kVersionMinor, kVersionRelease);
}

int GetBuildNumber()
{
    return kBuildNumber;
}

wxString GetOSName()
{
#if defined(__WINDOWS__)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(__LINUX__)
    return "Linux";
#else
    return "Unix";
#endif
}
