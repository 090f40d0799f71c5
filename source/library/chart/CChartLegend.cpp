/*
 * Draws the pie's legend as a framed column at the right edge and moves the right bound so that
 * the pie drawn next stays clear of it. One pass measures the rows, a second draws them; both must
 * skip the same items, or the column would not fit its rows.
 */
#include "library/chart/CChartLegend.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/settings.h>

#include <algorithm>

#include "common/WindowUtils.h"
#include "library/chart/ChartDraw.h"
#include "library/chart/ChartMath.h"
#include "library/chart/ChartPictures.h"

CChartLegend::CChartLegend() : m_font(*wxNORMAL_FONT) {}

bool CChartLegend::Draw(wxDC& dc, wxPoint& topLeft, wxPoint& bottomRight, CChartItemArray* items,
                        bool percent)
{
    const int left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    if (left >= right || top >= bottom || !items)
        return false;
    SelectChartFont(dc, m_font);

    // Measuring pass: the column's width comes from the amount texts, also
    // in percent mode.
    const double total = GetPieTotal(*items);
    int rowHeight = 16, rowWidth = 0, rows = 0;
    for (size_t i = 0; i < items->GetCount(); ++i) {
        const CChartItem& item = items->Item(i);
        if (!(item.Value1 > 0))
            continue;
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(GetLegendAmountText(item), &tw, &th);
        rowHeight = std::max<int>(rowHeight, th);
        // The 46 covers the 22 pixels by which the text is shifted right and 24 after it, 16 of
        // them inside the frame.
        rowWidth = std::max<int>(rowWidth, tw + 46);
        ++rows;
    }
    // Without rows the bounds stay unchanged, leaving the full width.
    if (rows == 0)
        return false;

    const int pitch = rowHeight + 2;
    const int columnLeft = right - rowWidth - 24;
    dc.SetClippingRegion(columnLeft, top + 8, rowWidth + 16, bottom - top - 16);
    const wxBitmap swatch(GetLegendSwatch());
    int y = top + 16;
    for (size_t i = 0; i < items->GetCount(); ++i) {
        const CChartItem& item = items->Item(i);
        if (!(item.Value1 > 0))
            continue;
        dc.DrawBitmap(GetTintedBitmap(swatch, GetSliceColour(item)), right - rowWidth - 16,
                      y + (rowHeight - 15) / 2, false);
        const wxString text = percent ? GetLegendPercentText(item, total) : GetLegendAmountText(item);
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(text, &tw, &th);
        dc.DrawText(text, right - rowWidth + 22, y + (pitch - th) / 2);
        y += pitch;
    }
    // The frame comes last, when y tells its height; a filled brush would paint over the rows.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(ChartDefaultPen());
    dc.DrawRoundedRectangle(columnLeft, top + 8, rowWidth + 16, y - (top + 8) + 8, 4);
    dc.DestroyClippingRegion();
    // Ends 8 pixels left of the frame: with right 399 and rowWidth 100 the frame starts at 275 and
    // the new bound is 267.
    bottomRight.x = right - rowWidth - 32;
    return true;
}
