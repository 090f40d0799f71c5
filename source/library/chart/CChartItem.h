// One labelled value of a chart and the array the chart keeps them in.
#pragma once

#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/string.h>

struct CChartItem
{
    wxString Label;      // text under the bar, or in the pie's legend row
    double Value1 = 0;   // first series, or the pie slice; hundredths
    double Value2 = 0;   // second series (kinds 1 and 2); hundredths
    wxColour Colour;     // slice and legend colour (pie only)
    double Value3 = 0;   // the pie's key of the slice's end angle; set by drawing
};

// Owns heap copies of its items: Add copies, Clear destroys them.
WX_DECLARE_OBJARRAY(CChartItem, CChartItemArray);
