// The currencies of the two sides of an operation in the editor, looked up
// through the database access layer.
#pragma once

#include <wx/string.h>

#include "journal/OperKind.h"

// A currency id that no currency has.
constexpr int MISSING_CURRENCY = -1;

// The currency of a side of an operation: the currency of the chosen account
// on an account side (with nothing chosen, id 0, the root group's), the base
// currency 0 on an article side or a side of no kind. An account that cannot
// be found gives MISSING_CURRENCY.
int GetSideCurrency(const TOperTree& side, int chosenId);

// The code of a currency, or "?" when there is no such currency.
wxString GetCurrencyCode(int currency);

// The rate of a currency against the base currency; NaN when there is no
// such currency.
double GetCurrencyRate(int currency);

