/*
 * Cleans each stored value on its own, then positions the window by its outer rectangle, frame
 * included.
 */
#include "app/WindowPlacement.h"

#include "common/WindowUtils.h"

#include <algorithm>

wxRect PlaceMainWindow(const wxRect& stored, const wxSize& frame, const wxSize& primary,
                       const std::vector<wxRect>& workAreas)
{
    int left = stored.x;
    if (left < 0 || left > primary.GetWidth())
        left = 0;
    int top = stored.y;
    if (top < 0 || top > primary.GetHeight())
        top = 0;
    const int width = stored.width < 1 ? -1 : stored.width;
    const int height = stored.height < 1 ? -1 : stored.height;

    // An automatic -1 counts as 0 here: with a frame of 30 the outer extent is 30, not 29.
    const wxSize outer(std::max(width, 0) + frame.x, std::max(height, 0) + frame.y);
    const wxPoint seen = BringOntoWorkArea(wxRect(wxPoint(left, top), outer), workAreas);
    // The size returned is still the inside's, with -1 passed through.
    return wxRect(seen.x, seen.y, width, height);
}
