#include "app/CAboutDialog.h"

#include "app/res/about_logo.xpm.h"
#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/Version.h"
#include "common/WindowUtils.h"

#include <wx/button.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

const wxColour kTitleColour(9, 84, 153);
const wxColour kVersionColour(144, 144, 155);
// Side margin of the text lines.
const int kTextMargin = 16;
// Size of the window icon made from the logo.
const int kIconSize = 32;
// What a window manager's title bar holds beside the title: the window's
// icon and its buttons (openbox draws an icon and three buttons of about 20
// pixels, with gaps and margins).
const int kTitleBarRoom = 110;

wxStaticText* AddLine(wxWindow* parent, wxSizer* sizer, const wxString& text,
                      const wxColour& colour, int enlarge, bool bold)
{
    auto* line = new wxStaticText(parent, wxID_ANY, text);
    wxFont font = line->GetFont();
    font.SetPointSize(font.GetPointSize() + enlarge);
    if (bold)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    line->SetFont(font);
    line->SetForegroundColour(colour);
    // Measured in its own font: the toolkit applies a font set before the
    // window is shown only when it shows it, and would size the line for
    // the font it had, so that the box grew once on the screen and stood
    // off its centre.
    line->SetMinSize(line->GetTextExtent(text));
    sizer->Add(line, 0, wxALIGN_LEFT | wxLEFT | wxRIGHT, kTextMargin);
    return line;
}

} // namespace

void SplitTitle(const wxString& title, wxString& first, wxString& last)
{
    int blank = title.Find(' ', true);
    if (blank == wxNOT_FOUND) {
        first.clear();
        last = title;
        return;
    }
    first = title.Left(blank);
    last = title.Mid(blank + 1);
}

wxString GetVersionLine()
{
    return wxString::Format(_("версия %s для %s"), GetVersion(), GetOSName());
}

wxBitmap GetProgramLogo()
{
    return wxBitmap(about_logo_xpm);
}

wxBitmap GetProgramIcon()
{
    wxImage image = GetProgramLogo().ConvertToImage();
    return wxBitmap(image.Scale(kIconSize, kIconSize * image.GetHeight() / image.GetWidth(),
                                wxIMAGE_QUALITY_HIGH)
                        .Size(wxSize(kIconSize, kIconSize), wxPoint(0, 0), 255, 255, 255));
}

CAboutDialog::CAboutDialog(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, _("О программе"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog")
{
    SetBackgroundColour(*wxWHITE);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticBitmap(this, wxID_ANY, GetProgramLogo()), 0, wxALIGN_RIGHT | wxALL, 4);

    wxString first, last;
    SplitTitle(GetProgramTitle(), first, last);
    if (!first.empty())
        AddLine(this, sizer, first, kTitleColour, 5, false);
    AddLine(this, sizer, last, kTitleColour, 10, false);
    sizer->AddSpacer(8);
    AddLine(this, sizer, GetVersionLine(), kVersionColour, 0, true);
    sizer->AddSpacer(36);

    auto* buttons = new wxStdDialogButtonSizer;
    wxButton* ok = CreateDialogButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 6);

    // Wide enough for its title in the title bar, which a window manager
    // writes in a bold font about the size of the window's own: a narrow box
    // would show "Über d…amm".
    wxFont titleFont = GetFont();
    titleFont.SetWeight(wxFONTWEIGHT_BOLD);
    int titleWidth = 0;
    GetTextExtent(GetTitle(), &titleWidth, nullptr, nullptr, nullptr, &titleFont);
    sizer->SetMinSize(wxSize(titleWidth + kTitleBarRoom, -1));

    SetSizer(sizer);
    FitToContent(this);
    PlaceDialog(this, wxDefaultPosition);
}
