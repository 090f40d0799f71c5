#include "library/chart/CChartBar.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/pen.h>

#include <algorithm>
#include <vector>

#include "library/chart/ChartDraw.h"
#include "library/chart/ChartMath.h"
#include "library/chart/ChartPictures.h"

namespace {

// The bars of one look in one drawing. All bars of a drawing share their
// width, so the look's strip is scaled once to that width and the plot's
// height, and each bar copies its part of that column: the same pixels as
// scaling the strip for every bar, at a fraction of the cost. Bars of two
// pixels or less are plain rectangles in the look's stock colour, filled into
// the drawing's pixel layer in drawing order, since a chart of thousands of
// buckets would spend its time in thousands of separate fills.
class TBarLayer
{
public:
    TBarLayer(TBarLook look, int width, int height, TPixelLayer* narrow) : m_width(width), m_narrow(narrow)
    {
        switch (look) {
        case BAR_GREEN:
            m_colour = *wxGREEN;
            break;
        case BAR_BLUE:
            m_colour = *wxBLUE;
            break;
        case BAR_ORANGE:
            m_colour = *wxRED;
            break;
        }
        if (width > 2 && height > 0) {
            m_column = wxBitmap(GetBarStrip(look).Scale(width, height, wxIMAGE_QUALITY_NORMAL));
            m_source.SelectObject(m_column);
        }
    }
    ~TBarLayer()
    {
        if (m_column.IsOk())
            m_source.SelectObject(wxNullBitmap);
    }

    // A bar whose height is below one pixel is not drawn.
    void Add(wxDC& dc, int x, int y, int height)
    {
        if (height < 1)
            return;
        if (m_column.IsOk())
            dc.Blit(x, y, m_width, std::min(height, m_column.GetHeight()), &m_source, 0, 0);
        else
            m_narrow->FillRect(x, y, m_width, height, m_colour);
    }

private:
    int m_width;
    wxColour m_colour;
    wxBitmap m_column;
    wxMemoryDC m_source;
    TPixelLayer* m_narrow;
};

struct TSeriesStats
{
    double sum = 0, largest = 0, smallest = 0;
    void Add(double value, bool first)
    {
        sum += value;
        if (first || value > largest)
            largest = value;
        if (first || value < smallest)
            smallest = value;
    }
    double Average(int n) const { return GetTrimmedAverage(sum, largest, smallest, n); }
};

void DrawAverage(wxDC& dc, int left, int right, int y, const wxColour& colour)
{
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_DOT));
    dc.DrawLine(left, y, right, y);
}

void DrawTrend(wxDC& dc, std::vector<wxPoint>& points, const wxColour& colour)
{
    // The curve follows the bar ends in pixels. An undefined fit (more
    // buckets than pixels make the system singular) draws nothing.
    if (!FitTrend(static_cast<int>(points.size()), points.data()))
        return;
    // With more buckets than pixels several points share one x; the curve
    // through the first of each is the same curve to the pixel, and the
    // device strokes a third of the segments.
    std::vector<wxPoint> curve;
    curve.reserve(points.size());
    for (const wxPoint& p : points)
        if (curve.empty() || p.x != curve.back().x)
            curve.push_back(p);
    if (curve.back() != points.back())
        curve.back() = points.back();
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.DrawSpline(static_cast<int>(curve.size()), curve.data());
}

} // namespace

bool CChartBar::Draw(wxDC& dc, wxPoint& topLeft, wxPoint& bottomRight, CChartItemArray* items, int kind,
                     bool showAverage, bool showTrend)
{
    const int left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    if (left >= right || top >= bottom || !items || items->IsEmpty())
        return false;
    const int width = right - left, height = bottom - top;
    const int n = static_cast<int>(items->GetCount());

    // Too small a span to draw: tested on the values before the margin.
    const TChartRange raw = GetItemsRange(*items, kind);
    if ((kind == 0 && !(raw.hi - raw.lo >= 0.01)) || !(raw.hi + raw.lo >= 0.01))
        return true;
    const TChartRange range = GetChartRange(*items, kind);
    const double s = GetChartScale(range, kind, height);
    if (!(s > 0))
        return true;

    dc.SetClippingRegion(left, top, width, height);
    const int zero = top + TruncPixel(range.hi * s);
    const double slot = static_cast<double>(width - 8) / n;
    int gap = std::max(1, static_cast<int>(slot * 0.1));
    int barWidth = static_cast<int>(slot) - gap;
    if (barWidth <= 0) {
        barWidth = 1;
        gap = 0;
    }

    TPixelLayer narrow(left, top, barWidth > 2 ? 0 : width, height);
    TBarLayer green(BAR_GREEN, barWidth, height, &narrow), blue(BAR_BLUE, barWidth, height, &narrow),
        orange(BAR_ORANGE, barWidth, height, &narrow);
    std::vector<wxPoint> first(n), second(n), difference(n);
    TSeriesStats stats1, stats2, statsD;
    for (int i = 0; i < n; ++i) {
        const CChartItem& item = items->Item(i);
        const int xs = static_cast<int>(i * slot) + left + gap / 2 + 4;
        const int xc = xs + barWidth / 2;
        first[i].x = second[i].x = difference[i].x = xc;

        if (kind == 0) {
            const int g = TruncPixel((item.Value1 - range.lo) * s);
            first[i].y = bottom - g;
            green.Add(dc, xs, bottom - g, g - 1);
        } else {
            const int g = TruncPixel(item.Value1 * s);
            first[i].y = zero - g;
            green.Add(dc, xs, zero - g, g - 1);
            const int g2 = TruncPixel(item.Value2 * s - 1.0);
            second[i].y = zero + 1 + g2;
            blue.Add(dc, xs, zero + 1, g2);
            if (kind == 2) {
                const int p = TruncPixel((item.Value1 - item.Value2) * s - 1.0);
                if (p > 0) {
                    difference[i].y = zero - p - 1;
                    orange.Add(dc, xs, zero - p - 1, p);
                } else {
                    difference[i].y = zero + 1 - p;
                    orange.Add(dc, xs, zero + 1, -p);
                }
            }
        }
        stats1.Add(item.Value1, i == 0);
        stats2.Add(item.Value2, i == 0);
        statsD.Add(item.Value1 - item.Value2, i == 0);
    }

    narrow.Draw(dc);

    const wxColour olive(79, 79, 47); // "dark olive green"
    if (showAverage && n >= 4) {
        if (kind == 0) {
            DrawAverage(dc, left, right, bottom - TruncPixel((stats1.Average(n) - range.lo) * s), olive);
        } else {
            DrawAverage(dc, left, right, zero - TruncPixel(stats1.Average(n) * s), olive);
            DrawAverage(dc, left, right, zero + TruncPixel(stats2.Average(n) * s), *wxBLUE);
            if (kind == 2)
                DrawAverage(dc, left, right, zero - TruncPixel(statsD.Average(n) * s), *wxRED);
        }
    }
    if (showTrend && n >= 4) {
        DrawTrend(dc, first, olive);
        if (kind != 0)
            DrawTrend(dc, second, *wxBLUE);
        if (kind == 2)
            DrawTrend(dc, difference, *wxRED);
    }
    dc.DestroyClippingRegion();
    return true;
}
