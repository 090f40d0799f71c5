/*
 * Lays out the tools in two passes over the same array, first the buttons and then the captions.
 * The grid has one column per tool and fills row by row, so each pass must add exactly one cell
 * per tool for a caption to land under its button.
 */
#include "journal/PageTools.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/Bitmaps.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"

std::vector<wxWindow*> AddPageTools(wxWindow* page, wxSizer* sizer, const TPageTool* tools, int count,
                                    EPageToolColumns columns, int border)
{
    wxFlexGridSizer* grid = new wxFlexGridSizer(count, 4, 4);
    // With only the rows flexible, the columns all take the width of the
    // widest.
    if (columns == PAGE_TOOLS_EVEN)
        grid->SetFlexibleDirection(wxVERTICAL);
    // Gaps add no entry, so an index here may differ from the one in tools: button, gap, button
    // gives two entries.
    std::vector<wxWindow*> buttons;
    for (int i = 0; i < count; ++i) {
        if (!tools[i].Bitmap) {
            // The spacer holds the gap's cell; without it the later buttons would slide one column
            // to the left.
            grid->Add(16, 0);
            continue;
        }
        wxBitmapButton* button = new wxBitmapButton(page, tools[i].Id, GetBitmapOrBlank(tools[i].Bitmap),
                                                    wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                                    wxDefaultValidator, "button");
        SetToolCaption(button, _(tools[i].Caption));
        button->Enable(tools[i].Available);
        grid->Add(button, 0, wxEXPAND);
        buttons.push_back(button);
    }
    for (int i = 0; i < count; ++i) {
        if (!tools[i].Bitmap)
            grid->Add(16, 0);
        else {
            wxStaticText* caption = new wxStaticText(page, wxID_ANY, _(tools[i].Caption), wxDefaultPosition,
                                                     wxDefaultSize, 0, "staticText");
            caption->Enable(tools[i].Available);
            grid->Add(caption, 0, wxALIGN_CENTER);
        }
    }
    sizer->Add(grid, 0, wxEXPAND | wxALL, border);
    return buttons;
}
