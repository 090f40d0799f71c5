#include "app/WindowPlacement.h"

namespace {

// The size that counts when testing whether a window is visible: an
// automatic size is unknown yet and counts as one pixel.
wxRect VisibleProbe(int left, int top, int width, int height)
{
    return wxRect(left, top, width > 0 ? width : 1, height > 0 ? height : 1);
}

bool OnSomeDisplay(const wxRect& window, const std::vector<wxRect>& displays)
{
    for (const wxRect& display : displays)
        if (display.Intersects(window))
            return true;
    return false;
}

} // namespace

wxRect PlaceMainWindow(const wxRect& stored, const wxSize& primary,
                       const std::vector<wxRect>& displays)
{
    int left = stored.x;
    if (left < 0 || left > primary.GetWidth())
        left = 0;
    int top = stored.y;
    if (top < 0 || top > primary.GetHeight())
        top = 0;
    int width = stored.width < 1 ? -1 : stored.width;
    int height = stored.height < 1 ? -1 : stored.height;

    if (!displays.empty() && !OnSomeDisplay(VisibleProbe(left, top, width, height), displays)) {
        // Move as little as possible: the left edge, else the top edge, else both.
        const wxPoint tries[] = {wxPoint(0, top), wxPoint(left, 0), wxPoint(0, 0)};
        for (const wxPoint& corner : tries) {
            if (OnSomeDisplay(VisibleProbe(corner.x, corner.y, width, height), displays) ||
                corner == wxPoint(0, 0)) {
                left = corner.x;
                top = corner.y;
                break;
            }
        }
    }
    return wxRect(left, top, width, height);
}
