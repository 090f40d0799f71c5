/*
 * Lays out a row of tool buttons with their captions underneath, in one grid that is filled in two
 * passes over the same array: first the buttons, then the captions.
 */
#include "accounts/PageTools.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/Bitmaps.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"

void AddPageTools(wxWindow* page, wxSizer* sizer, const TPageTool* tools, int count)
{
    // The grid knows just its column count, so items wrap by number: with 5 tools, items 0-4 are
    // buttons and 5-9 captions. Both passes must add exactly one item per tool, spacers included,
    // or captions slip under the wrong button.
    wxFlexGridSizer* grid = new wxFlexGridSizer(count, 4, 4);
    grid->SetFlexibleDirection(wxVERTICAL);
    for (int i = 0; i < count; ++i) {
        if (!tools[i].Bitmap) {
            grid->Add(16, 0);
            continue;
        }
        wxBitmapButton* button = new wxBitmapButton(page, tools[i].Id, GetBitmapOrBlank(tools[i].Bitmap),
                                                    wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                                    wxDefaultValidator, "button");
        SetToolCaption(button, _(tools[i].Caption));
        grid->Add(button, 0, wxEXPAND);
    }
    for (int i = 0; i < count; ++i) {
        if (!tools[i].Bitmap)
            grid->Add(16, 0);
        else
            grid->Add(new wxStaticText(page, wxID_ANY, _(tools[i].Caption), wxDefaultPosition, wxDefaultSize, 0,
                                       "staticText"),
                      0, wxALIGN_CENTER);
    }
    sizer->Add(grid, 0, wxEXPAND | wxALL, 4);
}
