// The pie diagram (kind 3): the grey ball picture coloured pixel by pixel in
// the colour of the slice that the pixel's angle falls into.
#pragma once

#include <wx/dc.h>

#include "library/chart/CChartItem.h"

class CChartDia
{
public:
    virtual ~CChartDia() = default;

    // Sorts the items (largest first), sets their end-angle keys and draws
    // the shaded pie centred in the area inset by 8 pixels. Items of 0 or
    // less get no slice; when no item is above 0 nothing is drawn. Always
    // false; the points are not changed.
    bool Draw(wxDC& dc, wxPoint& topLeft, wxPoint& bottomRight, CChartItemArray* items);
};

// The picture of the pie on a side x side square: the ball scaled to it,
// each pixel in its slice's colour blended with the ball's grey. The items
// must hold their keys (SetPieKeys); slices are the first `slices` items.
wxImage PaintPie(const CChartItemArray& items, int slices, int side);
