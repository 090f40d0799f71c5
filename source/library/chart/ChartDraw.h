// Drawing helpers shared by the parts of the chart.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>

// Selects a copy of the font scaled from 96 dpi to the device's resolution,
// so that one drawing serves the screen and the printer alike.
void SelectChartFont(wxDC& dc, const wxFont& font);

// The pen of the chart's plain lines: one pixel, solid black.
const wxPen& ChartDefaultPen();

struct CChartItem;
// The colour of a pie slice and its legend row; a missing colour draws grey
// rather than failing.
wxColour GetSliceColour(const CChartItem& item);

#include <wx/image.h>

// Plain rectangles gathered into a clear picture and drawn in one go. A chart
// of a few thousand buckets has thousands of one-pixel bars and ticks; filled
// one by one (or as one path of thousands of parts) they cost the device far
// more than copying one picture.
class TPixelLayer
{
public:
    // A clear layer whose top-left pixel lands on (left, top) of the device.
    TPixelLayer(int left, int top, int width, int height);

    // Fills the pixels from (x, y), width by height, in device coordinates;
    // the part outside the layer is left out.
    void FillRect(int x, int y, int width, int height, const wxColour& colour);

    // Draws the filled pixels over what the device holds; nothing when
    // nothing was filled.
    void Draw(wxDC& dc);

private:
    int m_left, m_top;
    wxImage m_image;
    bool m_used = false;
};
