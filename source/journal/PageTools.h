// The row of bitmap buttons with a caption under each, at the top of the
// main window's pages. Made in this one place so that every button gets its
// caption as tool tip (and as its accessible name).
#pragma once

#include <vector>

class wxSizer;
class wxWindow;

// One column of the row; a null bitmap makes a 16-pixel gap.
struct TPageTool
{
    int Id;              // the command the button sends
    const char* Bitmap;  // picture of the bitmaps folder
    const char* Caption; // untranslated caption
    bool Available = true; // false: a command the page does not have, shown greyed with its caption
};

// How wide the columns of a row are.
enum EPageToolColumns
{
    PAGE_TOOLS_EVEN, // every column as wide as the widest, a gap too
    PAGE_TOOLS_FIT,  // each column as wide as its button or caption
};

// Adds the buttons and their captions to the sizer as a grid of two rows,
// with `border` pixels on every side of it. Gives the buttons in their order
// (for a page that sets its tab order).
std::vector<wxWindow*> AddPageTools(wxWindow* page, wxSizer* sizer, const TPageTool* tools, int count,
                                    EPageToolColumns columns = PAGE_TOOLS_EVEN, int border = 4);
