// The chart's built-in pictures, decoded once from the XPM sources under
// pictures/ (made by scripts/make-chart-pictures.py).
#pragma once

#include <wx/image.h>

// The 74 x 1 shading strips of the bars.
enum TBarLook { BAR_GREEN, BAR_BLUE, BAR_ORANGE };
const wxImage& GetBarStrip(TBarLook look);

// The 300 x 300 grey ball that the pie colours by angle.
const wxImage& GetPieBall();

// The 34 x 16 grey pill of a legend row, its clear pixels as alpha.
const wxImage& GetLegendSwatch();
