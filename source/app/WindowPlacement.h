// Where the main window opens, from the position and size it stored.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

// The rectangle the main window takes from the stored left and top (of its
// frame), width and height (of its inside; -1 means "automatic").
//
// A coordinate that is negative or beyond the primary display's width or
// height falls back to 0; the stored size is kept. A window that would then
// still lie wholly outside every display (for instance a left equal to the
// primary display's width with no display to its right) is brought back to
// the primary display's left edge, else to its top edge, else to its
// corner. A width or height below 1 other than -1 cannot come from a window
// and is taken as automatic.
wxRect PlaceMainWindow(const wxRect& stored, const wxSize& primary,
                       const std::vector<wxRect>& displays);
