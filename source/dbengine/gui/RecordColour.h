// A record's colour (the COLOR of accounts and articles) as the toolkit's
// colour, for the windows that show or edit it.
#pragma once

#include <wx/colour.h>

#include "dbengine/tables/TableColor.h"

// The record's colour, opaque.
wxColour ToColour(const TColor& color);
// The colour to store; black for a colour that is not set (!IsOk()), as the
// table has always stored one.
TColor FromColour(const wxColour& colour);
