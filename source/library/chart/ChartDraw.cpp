#include "library/chart/ChartDraw.h"

#include <wx/bitmap.h>
#include <wx/pen.h>

#include <algorithm>
#include <cstring>

#include "library/chart/CChartItem.h"
#include "library/chart/ChartMath.h"

void SelectChartFont(wxDC& dc, const wxFont& font)
{
    wxFont scaled = font;
    const int size = ScaleFontSize(font.GetPointSize(), dc.GetPPI().GetHeight());
    if (size > 0)
        scaled.SetPointSize(size);
    dc.SetFont(scaled);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
}

const wxPen& ChartDefaultPen()
{
    return *wxBLACK_PEN;
}

wxColour GetSliceColour(const CChartItem& item)
{
    return item.Colour.IsOk() ? item.Colour : *wxLIGHT_GREY;
}

TPixelLayer::TPixelLayer(int left, int top, int width, int height) : m_left(left), m_top(top)
{
    if (width > 0 && height > 0) {
        m_image.Create(width, height, true);
        m_image.InitAlpha();
        memset(m_image.GetAlpha(), 0, static_cast<size_t>(width) * height);
    }
}

void TPixelLayer::FillRect(int x, int y, int width, int height, const wxColour& colour)
{
    if (!m_image.IsOk())
        return;
    const int x0 = std::max(x - m_left, 0), x1 = std::min(x - m_left + width, m_image.GetWidth());
    const int y0 = std::max(y - m_top, 0), y1 = std::min(y - m_top + height, m_image.GetHeight());
    if (x0 >= x1 || y0 >= y1)
        return;
    const int stride = m_image.GetWidth();
    const unsigned char red = colour.Red(), green = colour.Green(), blue = colour.Blue();
    unsigned char* rgb = m_image.GetData();
    unsigned char* alpha = m_image.GetAlpha();
    for (int row = y0; row < y1; ++row) {
        for (int col = x0; col < x1; ++col) {
            const size_t at = static_cast<size_t>(row) * stride + col;
            rgb[3 * at] = red;
            rgb[3 * at + 1] = green;
            rgb[3 * at + 2] = blue;
            alpha[at] = 255;
        }
    }
    m_used = true;
}

void TPixelLayer::Draw(wxDC& dc)
{
    if (m_used)
        dc.DrawBitmap(wxBitmap(m_image), m_left, m_top, true);
}
