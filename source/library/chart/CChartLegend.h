// The legend of the pie: a framed column at the right, one row per slice with
// a shaded swatch of its colour and its amount or share and label.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>

#include "library/chart/CChartItem.h"

class CChartLegend
{
public:
    CChartLegend();
    virtual ~CChartLegend() = default;

    // Draws the column at the right edge, its width measured from the amount
    // texts; bottomRight's x then lies 8 pixels left of its frame. Items of 0
    // or less have no slice and get no row. False, drawing nothing, for an
    // empty area or when no item has a row.
    bool Draw(wxDC& dc, wxPoint& topLeft, wxPoint& bottomRight, CChartItemArray* items, bool percent);

    void SetFont(const wxFont& font) { m_font = font; }
    wxFont GetFont() const { return m_font; }

private:
    wxFont m_font; // the font at 96 dpi
};
