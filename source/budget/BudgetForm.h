// The budget cell editor's form and the rules around it: what it shows for
// one article and period, how its fields are checked, which sides go back
// into the budget, and the page's summary line.
#pragma once

#include <cstdint>

#include <wx/string.h>

struct TBill;

struct TBudgetForm
{
    bool ProfitEnabled = false;   // the article takes income
    bool DepenseEnabled = false;  // the article takes expense
    wxString Profit;              // planned income as typed; empty for 0
    wxString Depense;             // planned expense as typed; empty for 0
};

// The form of an article's plans: each amount in the edit form without
// thousands separators, so that a text left as it is reads back as the same
// amount in every locale.
TBudgetForm MakeBudgetForm(const TBill& bill, int64_t planProfit, int64_t planDepense);

// The first field that does not hold money text, expense first (it is
// checked before income); disabled fields are never checked.
enum
{
    BUDGET_FORM_OK = 0,
    BUDGET_FORM_BAD_DEPENSE = 1,
    BUDGET_FORM_BAD_PROFIT = 2
};
int CheckBudgetForm(const TBudgetForm& form);

// Whether the side is to be stored: it is enabled and its text now reads as
// an amount other than the plan it showed. An untouched side is left alone,
// so a plan spread unevenly over the months keeps its spread.
bool IsProfitChanged(const TBudgetForm& form, int64_t planProfit);
bool IsDepenseChanged(const TBudgetForm& form, int64_t planDepense);

// "Период: <caption>   Приход: <income>   Расход: <expense>", the execution
// texts without their signs.
wxString GetBudgetStatusText(const wxString& caption, const wxString& execProfit, const wxString& execDepense);
