// The data of an axis chart (kinds 0-2) inside the plot rectangle that the
// axis framed: the bars of one or two series, the difference of the two,
// trimmed averages as dotted lines and least-squares trend curves.
#pragma once

#include <wx/dc.h>

#include "library/chart/CChartItem.h"

class CChartBar
{
public:
    virtual ~CChartBar() = default;

    // Draws into the plot rectangle given by the two points (not changed).
    // A range with no span (all values equal, all at or below zero in kind 0)
    // draws no bars. Averages and trends need at least 4 items; a trend
    // whose fit is undefined is left out. False for an empty rectangle.
    bool Draw(wxDC& dc, wxPoint& topLeft, wxPoint& bottomRight, CChartItemArray* items, int kind,
              bool showAverage, bool showTrend);
};
