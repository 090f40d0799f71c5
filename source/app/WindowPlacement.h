// Where the main window opens, from the position and size it stored.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

// The rectangle the main window takes from the stored left and top (of its
// frame), width and height (of its inside; -1 means "automatic"), on the
// displays whose work areas are given (the primary display's first; its
// whole size is `primary`), for a frame that adds `frame` to the inside (the
// title bar and borders, the menu and status bars: as far as they are known
// before the window is shown).
//
// A coordinate that is negative or beyond the primary display's width or
// height falls back to 0; the stored size is kept. A window that does not
// then lie wholly on the work areas (a position stored on a larger screen,
// or one that no longer exists) is brought onto the work area of the
// display it overlaps most, moved just enough, and to that area's left or
// top edge where it is wider or taller than the area (BringOntoWorkArea). A
// width or height below 1 other than -1 cannot come from a window and is
// taken as automatic; an automatic size counts as the frame alone.
wxRect PlaceMainWindow(const wxRect& stored, const wxSize& frame, const wxSize& primary,
                       const std::vector<wxRect>& workAreas);
