// The rules of a budget line's plan over a period: its sum, the spread of an
// edited amount over the period's months, and the execution texts that
// compare the plan with the fact. Plain functions of amounts in hundredths.
#pragma once

#include <cstdint>

#include <wx/string.h>

// Sum of the months of the period row (0 for a row outside the table).
int64_t GetPeriodPlan(const int64_t months[12], unsigned row);

// Makes the months of the period row sum exactly to `amount`: in proportion
// to what they hold, or evenly when they hold nothing in sum; every rounding
// difference goes to the period's last month. The other months stay. False,
// with nothing changed, for a row outside the table.
bool SpreadPeriodPlan(int64_t months[12], unsigned row, int64_t amount);

// How far an income plan is met: the percentage of the plan with one
// decimal in the locale's format, "-" in front when below the plan; "100.0%"
// for income without a plan; empty with neither plan nor income.
wxString GetExecProfitText(int64_t plan, int64_t fact);
// The same for an expense: "-" in front when the plan is overspent, and
// "-101.0%" for expense without a plan.
wxString GetExecDepenseText(int64_t plan, int64_t fact);
