/*
 * Converts colours by copying red, green and blue one for one; any alpha is lost when storing.
 */
#include "dbengine/gui/RecordColour.h"

wxColour ToColour(const TColor& color)
{
    return wxColour(color.Red, color.Green, color.Blue);
}

TColor FromColour(const wxColour& colour)
{
    if (!colour.IsOk())
        return TColor();
    return TColor{colour.Red(), colour.Green(), colour.Blue()};
}
