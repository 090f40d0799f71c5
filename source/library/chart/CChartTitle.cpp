#include "library/chart/CChartTitle.h"

#include <wx/settings.h>

#include "library/chart/ChartDraw.h"
#include "library/chart/ChartMath.h"

CChartTitle::CChartTitle() : m_text("Chart Title"), m_font(*wxNORMAL_FONT) {}

bool CChartTitle::Draw(wxDC& dc, wxPoint& topLeft, wxPoint& bottomRight)
{
    const int left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    if (left >= right || top >= bottom)
        return false;
    const int width = right - left - 16;
    int y = top + 8;
    dc.SetClippingRegion(left + 8, top + 8, width, bottom - top - 16);
    SelectChartFont(dc, m_font);
    for (const wxString& line : SplitTitleLines(m_text)) {
        wxCoord lw = 0, lh = 0;
        if (line.empty())
            lh = dc.GetCharHeight();
        else
            dc.GetTextExtent(line, &lw, &lh);
        dc.DrawText(line, left + 8 + (width - lw) / 2, y);
        y += lh;
    }
    dc.DestroyClippingRegion();
    topLeft.y = y + 8;
    return true;
}
