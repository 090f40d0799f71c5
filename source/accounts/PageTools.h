// The row of bitmap buttons with a caption under each, at the top of the
// accounts, articles and currencies pages. Made in this one place so that
// every button gets its caption as tool tip (and as its accessible name).
#pragma once

#include <wx/string.h>

class wxSizer;
class wxWindow;

// One column of the row; a null bitmap makes a 16-pixel spacer column.
struct TPageTool
{
    int Id;              // the command the button sends
    const char* Bitmap;  // picture of the bitmaps folder
    const char* Caption; // untranslated caption
};

// Adds the buttons and their captions to the sizer as a grid of two rows,
// every column as wide as the widest.
void AddPageTools(wxWindow* page, wxSizer* sizer, const TPageTool* tools, int count);
