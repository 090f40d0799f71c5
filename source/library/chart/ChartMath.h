// The arithmetic of the chart, apart from any device context, so that it is
// checked without a display: value range and scale, grid step and first grid
// value, trimmed averages, the trend fit, the pie's angle keys, and the texts
// of the value labels, the legend rows and the title lines.
//
// Values are doubles of hundredths of the currency unit. Chart kinds: 0 one
// series standing on the bottom of its range, 1 two series around a zero
// line (the second drawn downward), 2 as 1 with their difference, 3 a pie.
// Any kind other than 0 and 3 acts on the axis as kind 1.
#pragma once

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "library/chart/CChartItem.h"

// The value range of an axis chart. Kind 0: hi the largest and lo the
// smallest Value1. Other kinds: hi the largest Value1 and lo the largest
// Value2, the depth below the zero line that the second series reaches.
struct TChartRange
{
    double hi = 0;
    double lo = 0;
};

// The range of the items before any margin is added.
TChartRange GetItemsRange(const CChartItemArray& items, int kind);

// The range with its margin of a twentieth: kind 0 widens both ends and keeps
// lo at 0 or above; the other kinds widen hi and lo (both away from zero).
TChartRange GetChartRange(const CChartItemArray& items, int kind);

// What the plot height stands for: hi - lo for kind 0, hi + lo otherwise.
double GetRangeSpan(const TChartRange& range, int kind);

// Pixels per hundredth for a plot of that height; 0 when the span is empty,
// reversed or not a number, so that no grid or bar is drawn from it.
double GetChartScale(const TChartRange& range, int kind, int plotHeight);

// The grid step: the first entry of the step table above minStep, or minStep
// itself when the table ends below it.
double GetGridStep(double minStep);

// The value of the first (lowest) grid line. Kind 0: the lowest multiple of
// the step above lo. Other kinds: the deepest multiple of the step below
// zero that is not deeper than lo, as a negative value.
double GetFirstGridValue(const TChartRange& range, int kind, double step);

// A value label: the whole currency units of the value, without sign
// ("%i" of |trunc(value) / 100|).
wxString GetAxisLabel(double value);

// The average of n values leaving out the largest and the smallest one.
double GetTrimmedAverage(double sum, double largest, double smallest, int n);

// The degree of the trend polynomial for n points: trunc(n^0.333 + 2),
// between 3 and 8.
int GetTrendDegree(int n);

// Replaces the y of the points by a least-squares polynomial through them
// (degree by GetTrendDegree, the last point first levelled to the one before
// it). The fit works in hundredths of a pixel and writes whole pixels.
// False, with the points unchanged, when the fit has no defined result:
// fewer than two points, or a coefficient or value that is not a finite
// number within the pixel range (points sharing one x make the system
// singular).
bool FitTrend(int n, wxPoint* points);

// Sort comparison of the pie: the larger Value1 first.
int CompareChartItems(CChartItem** a, CChartItem** b);

// Sorts the items (largest Value1 first) and sets each slice's Value3 to the
// key of its end angle. Items of 0 or less get no slice: their key is not a
// number, which matches no pixel. Returns the number of slices, 0 when
// nothing is to be drawn.
int SetPieKeys(CChartItemArray& items);

// The key of a pixel at (x, y) from the pie's centre, y growing upward: it
// falls steadily with the angle counted counter-clockwise from the right
// (1 at 0, -1 at a half turn, about -3 at a full turn); not a number at the
// centre.
double GetPixelKey(int x, int y);

// The sum of the items' positive Value1: the whole of the pie.
double GetPieTotal(const CChartItemArray& items);

// A legend row: the amount (base-currency pattern), a space and the label.
wxString GetLegendAmountText(const CChartItem& item);
// A legend row in percent of the total, one decimal: "24.7% label". Empty
// when the total is not positive.
wxString GetLegendPercentText(const CChartItem& item, double total);

// The title's lines: each line feed ends one; a final line feed adds none.
wxArrayString SplitTitleLines(const wxString& text);

// A pixel offset truncated toward zero, held within a billion pixels either
// way so that a huge value never overflows the conversion.
int TruncPixel(double value);

// A font's point size scaled from 96 dpi to the device's vertical resolution.
int ScaleFontSize(int pointSize, int dpi);
