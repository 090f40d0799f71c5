#include "library/chart/CChartAxis.h"

#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "library/chart/ChartDraw.h"
#include "library/chart/ChartMath.h"

namespace {

// Widths of bucket labels. The labels of a chart share one pattern of
// digits ("%d %m %Y", "%b %Y"), and a chart of days has thousands of them;
// when every digit of the font is equally wide, a label is as wide as its
// pattern with each digit written as 0, so each pattern is measured once.
class TLabelWidths
{
public:
    explicit TLabelWidths(wxDC& dc) : m_dc(dc)
    {
        const int zero = Measure("0");
        m_tabular = true;
        for (char digit = '1'; digit <= '9' && m_tabular; ++digit)
            m_tabular = Measure(wxString(digit)) == zero;
    }

    int Get(const wxString& label)
    {
        if (!m_tabular)
            return Measure(label);
        wxString pattern = label;
        for (auto it = pattern.begin(); it != pattern.end(); ++it)
            if (*it >= '1' && *it <= '9')
                *it = '0';
        auto found = m_widths.find(pattern);
        if (found != m_widths.end())
            return found->second;
        return m_widths[pattern] = Measure(pattern);
    }

private:
    int Measure(const wxString& text)
    {
        wxCoord width = 0, height = 0;
        m_dc.GetTextExtent(text, &width, &height);
        return width;
    }

    wxDC& m_dc;
    bool m_tabular = false;
    std::unordered_map<wxString, int> m_widths; // by pattern
};

} // namespace

CChartAxis::CChartAxis() : m_font(*wxNORMAL_FONT) {}

bool CChartAxis::Draw(wxDC& dc, wxPoint& topLeft, wxPoint& bottomRight, CChartItemArray* items, int kind)
{
    const int left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    if (left >= right || top >= bottom || !items || items->IsEmpty())
        return false;
    const int x0 = left + 8, y0 = top + 8, height = bottom - top - 16;
    dc.SetClippingRegion(x0, y0, right - left - 16, height);
    SelectChartFont(dc, m_font);

    const TChartRange range = GetChartRange(*items, kind);
    wxCoord w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    dc.GetTextExtent(GetAxisLabel(range.hi), &w1, &h1);
    dc.GetTextExtent(GetAxisLabel(range.lo), &w2, &h2);
    const int plotLeft = x0 + std::max(w1, w2) + 8;
    const int plot = height - std::max(h1, h2) - 8;
    const int plotBottom = y0 + plot;
    dc.SetPen(ChartDefaultPen());
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRoundedRectangle(plotLeft, y0, right - 8 - plotLeft, plot, 4);

    const double s = GetChartScale(range, kind, plot);
    if (s > 0) {
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent("123", &tw, &th);
        // Grid lines at least 1.6 text heights apart.
        const double step = GetGridStep(1.6 * th / s);
        const int zero = y0 + TruncPixel(range.hi * s);
        auto lineY = [&](double value) {
            return kind == 0 ? y0 + plot - TruncPixel((value - range.lo) * s)
                             : zero - TruncPixel(value * s);
        };
        double v = GetFirstGridValue(range, kind, step);
        int y = lineY(v);
        const int quarter = TruncPixel(step * s * 0.25);
        // Each line lies higher than the one before; a step that no longer
        // moves the line (a value beyond a double's precision) ends the grid.
        while (true) {
            dc.SetPen(*wxLIGHT_GREY_PEN);
            dc.DrawLine(plotLeft + 1, y, right - 9, y);
            dc.SetPen(ChartDefaultPen());
            dc.DrawLine(plotLeft - 4, y, plotLeft, y);
            const wxString label = GetAxisLabel(v);
            dc.GetTextExtent(label, &tw, &th);
            dc.DrawText(label, plotLeft - 8 - tw, y - th / 2);
            dc.SetPen(*wxLIGHT_GREY_PEN);
            dc.DrawLine(plotLeft - 2, y - quarter, plotLeft, y - quarter);
            dc.DrawLine(plotLeft - 2, y - 3 * quarter, plotLeft, y - 3 * quarter);
            dc.SetPen(ChartDefaultPen());
            dc.DrawLine(plotLeft - 2, y - 2 * quarter, plotLeft, y - 2 * quarter);
            v += step;
            const int next = lineY(v);
            if (!(next > top + 16) || next >= y)
                break;
            y = next;
        }
    }

    // Bucket labels: each bucket keeps its light tick; a label that would
    // come within 4 pixels of the one before is left out with its dark tick.
    // The light ticks go into one layer (a chart of days has thousands),
    // drawn before the dark ones that cover some of them.
    struct TLabel { int item, x, left; };
    const int n = static_cast<int>(items->GetCount());
    const double slot = static_cast<double>(right - plotLeft - 16) / n;
    TPixelLayer ticks(plotLeft, plotBottom - 1, right - plotLeft, 4);
    const wxColour tickColour = wxLIGHT_GREY_PEN->GetColour();
    std::vector<TLabel> labels;
    TLabelWidths widths(dc);
    int last = -1000;
    for (int i = 0; i < n; ++i) {
        const int x = static_cast<int>((i + 0.5) * slot + 4) + plotLeft;
        ticks.FillRect(x, plotBottom - 1, 1, 4, tickColour);
        // A label never starts right of its centre: when the centre is not
        // past the last label's end, no measuring is needed to skip it.
        if (x <= last)
            continue;
        const int tw = widths.Get(items->Item(i).Label);
        const int xl = x - tw / 2;
        if (xl > last) {
            labels.push_back({i, x, xl});
            last = xl + tw + 4;
        }
    }
    ticks.Draw(dc);
    dc.SetPen(ChartDefaultPen());
    for (const TLabel& label : labels) {
        dc.DrawLine(label.x, plotBottom + 4, label.x, plotBottom - 1);
        dc.DrawText(items->Item(label.item).Label, label.left, plotBottom + 8);
    }
    dc.DestroyClippingRegion();
    topLeft = wxPoint(plotLeft, top + 8);
    bottomRight = wxPoint(right - 8, plotBottom);
    return true;
}
