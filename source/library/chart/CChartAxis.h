// The frame of an axis chart (kinds 0-2): value range, plot rectangle, grid
// with value labels and ticks, and the bucket labels under the bars.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>

#include "library/chart/CChartItem.h"

class CChartAxis
{
public:
    CChartAxis();
    virtual ~CChartAxis() = default;

    // Draws the frame, grid and labels; on return the two points are the plot
    // rectangle that the bars draw into with the same range. A range with no
    // scale (all values equal, all zero) gets the frame and the bucket labels
    // but no grid. False, drawing nothing, for an empty area.
    bool Draw(wxDC& dc, wxPoint& topLeft, wxPoint& bottomRight, CChartItemArray* items, int kind);

    void SetFont(const wxFont& font) { m_font = font; }
    wxFont GetFont() const { return m_font; }

private:
    wxFont m_font; // the font at 96 dpi
};
