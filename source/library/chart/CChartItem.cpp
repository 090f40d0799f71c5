/*
 * Generates the item array's member functions, which need CChartItem complete.
 */
#include "library/chart/CChartItem.h"

#include <wx/arrimpl.cpp>

WX_DEFINE_OBJARRAY(CChartItemArray);
