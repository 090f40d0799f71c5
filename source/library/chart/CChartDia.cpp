/*
 * Turns the items into a shaded pie. Draw sorts them and sets their keys first, then has PaintPie
 * recolour a scaled grey ball pixel by pixel, and copies the result centred into the area.
 * PaintPie relies on those keys and on the sorted order.
 */
#include "library/chart/CChartDia.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

#include "library/chart/ChartDraw.h"
#include "library/chart/ChartMath.h"
#include "library/chart/ChartPictures.h"

wxImage PaintPie(const CChartItemArray& items, int slices, int side)
{
    wxImage picture = GetPieBall().Scale(side, side, wxIMAGE_QUALITY_NORMAL);
    std::vector<double> keys(slices);
    std::vector<wxColour> colours(slices);
    for (int i = 0; i < slices; ++i) {
        keys[i] = items.Item(i).Value3;
        colours[i] = GetSliceColour(items.Item(i));
    }
    unsigned char* data = picture.GetData();
    const int half = side / 2;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c, data += 3) {
            // Rows count downwards, so the row is flipped: with side 100, row 0 and column 50 give
            // (0, 50), straight up.
            const double key = GetPixelKey(c - half, half - r);
            // The centre (no angle) and the sliver past the last slice's end
            // take the stock green.
            wxColour colour = *wxGREEN;
            // The first key not above the pixel's wins, so keys must fall from slice to slice:
            // with keys 5 and 2, a pixel key of 3 takes the second.
            for (int i = 0; i < slices; ++i) {
                if (keys[i] <= key) {
                    colour = colours[i];
                    break;
                }
            }
            // Screen blend of the slice colour with the ball's grey: white
            // stays white, the dark body shows the pure colour.
            const double g = data[0];
            // The grey is already held in g, because the first pass below overwrites data[0].
            // Channel 51 on grey 100 gives 51 + 100 * 0.8 = 131.
            const unsigned char channels[3] = {colour.Red(), colour.Green(), colour.Blue()};
            for (int k = 0; k < 3; ++k) {
                const double factor = static_cast<float>(1.0 - channels[k] / 255.0);
                data[k] = static_cast<unsigned char>(channels[k] + g * factor);
            }
        }
    }
    return picture;
}

bool CChartDia::Draw(wxDC& dc, wxPoint& topLeft, wxPoint& bottomRight, CChartItemArray* items)
{
    const int left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    if (left >= right || top >= bottom || !items || items->IsEmpty())
        return false;
    const int x0 = left + 8, y0 = top + 8, w = right - left - 16, h = bottom - top - 16;
    const int slices = SetPieKeys(*items);
    const int side = std::min(w, h);
    // An area 16 pixels wide or high has nothing left after the inset.
    if (slices == 0 || side <= 0)
        return false;
    dc.SetClippingRegion(x0, y0, w, h);
    const wxImage picture = PaintPie(*items, slices, side);
    dc.DrawBitmap(wxBitmap(picture), x0 + (w - side) / 2, y0 + (h - side) / 2, false);
    dc.DestroyClippingRegion();
    return false;
}
