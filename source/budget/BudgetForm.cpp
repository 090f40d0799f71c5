/*
 * Turns an article's plans into editable text, checks what was typed, and compares amounts rather
 * than strings to find the sides that differ from the plan.
 */
#include "budget/BudgetForm.h"

#include "common/MoneyText.h"
#include "common/Translate.h"
#include "dbengine/tables/BillTable.h"

namespace {

wxString EditText(int64_t amount)
{
    return amount == 0 ? wxString() : FormatMoneyForEdit(amount);
}

// Drops every minus in the text, not just a leading one, so "-5.00" becomes "5.00".
wxString Unsigned(wxString text)
{
    text.Replace("-", "");
    return text;
}

} // namespace

TBudgetForm MakeBudgetForm(const TBill& bill, int64_t planProfit, int64_t planDepense)
{
    TBudgetForm form;
    // TYPE is a bit mask: an article with both bits gets both fields, one with neither gets none.
    form.ProfitEnabled = (bill.TYPE & BILL_INCOME) != 0;
    form.DepenseEnabled = (bill.TYPE & BILL_EXPENSE) != 0;
    form.Profit = EditText(planProfit);
    form.Depense = EditText(planDepense);
    return form;
}

int CheckBudgetForm(const TBudgetForm& form)
{
    if (form.DepenseEnabled && !IsStoredMoneyText(form.Depense))
        return BUDGET_FORM_BAD_DEPENSE;
    if (form.ProfitEnabled && !IsStoredMoneyText(form.Profit))
        return BUDGET_FORM_BAD_PROFIT;
    return BUDGET_FORM_OK;
}

bool IsProfitChanged(const TBudgetForm& form, int64_t planProfit)
{
    // The enabled test comes first, so a disabled side is never parsed and never counts as
    // changed.
    return form.ProfitEnabled && TextToMoney(form.Profit) != planProfit;
}

bool IsDepenseChanged(const TBudgetForm& form, int64_t planDepense)
{
    return form.DepenseEnabled && TextToMoney(form.Depense) != planDepense;
}

wxString GetBudgetStatusText(const wxString& caption, const wxString& execProfit, const wxString& execDepense)
{
    return wxString::Format("%s: %s   %s: %s   %s: %s", _("Период"), caption, _("Приход"), Unsigned(execProfit),
                            _("Расход"), Unsigned(execDepense));
}
