// The currencies of the two sides of an operation in the editor, looked up
// through the database access layer.
#pragma once

#include <cstdint>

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

struct TOperation;

// The destination amount that the editor's exchange button gives for the
// operation's source amount (SRCSUM) at the current rates: the source amount
// converted from the currency of the source side into that of the
// destination side and truncated toward zero to whole hundredths, or the
// source amount itself when both sides have one currency. The sides are
// those of the operation's kind. False, with *dest untouched, when a side's
// currency is missing or has no usable rate, or the result does not fit.
bool ExchangeSourceSum(const TOperation& oper, std::int64_t* dest);
