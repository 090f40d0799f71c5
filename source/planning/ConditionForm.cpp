/*
 * Carries a scheduled event's end condition between its record and the panel. EventToConditionForm
 * makes a displayable form of what the record holds, ValidateConditionForm judges the edited form,
 * and ConditionFormToRecord writes it back. LETTERS links record letters to panel rows in both
 * directions. The write checks neither the order of the dates nor the sum's text, so validation
 * has to come first.
 */
#include "planning/ConditionForm.h"

#include <cmath>

#include "common/MoneyText.h"
#include "common/Translate.h"
#include "dbengine/tables/EventTable.h"
#include "planning/EventDates.h"

namespace {

// Indexed by TConditionRow, so the order must follow that enum: 'D' at index 2 is CONDITION_RANGE.
// A letter out of place would change the meaning of stored records.
const char LETTERS[CONDITION_ROWS] = {'N', 'C', 'D', 'S'};

int ConditionRow(char letter)
{
    for (int row = 0; row < CONDITION_ROWS; ++row)
        if (LETTERS[row] == letter)
            return row;
    return CONDITION_NONE;
}

wxDateTime ShownDate(const wxDateTime& date, const wxDateTime& today)
{
    return IsStorableDate(date) ? date.GetDateOnly() : today;
}

} // namespace

TConditionForm EventToConditionForm(const TEvent* event, const wxDateTime& today)
{
    TConditionForm form;
    form.From = today;
    form.To = today;
    if (!event)
        return form;
    form.Row = ConditionRow(event->CONDITION);
    switch (form.Row) {
    case CONDITION_COUNT:
        // A stored 5000 shows as 1024.
        form.Count = event->COND0 < CONDITION_COUNT_MIN   ? CONDITION_COUNT_MIN
                     : event->COND0 > CONDITION_COUNT_MAX ? CONDITION_COUNT_MAX
                                                          : event->COND0;
        break;
    case CONDITION_RANGE:
        form.From = ShownDate(event->COND1, today);
        form.To = ShownDate(event->COND2, today);
        break;
    case CONDITION_SUM: {
        // The fraction goes first: 1234.9 becomes 1234. The bound below stays just under the
        // int64_t maximum, because converting a larger double is undefined.
        const double sum = std::trunc(event->COND3);
        // A damaged record may hold anything; what no amount can be shows 0.
        const bool fits = std::isfinite(sum) && std::fabs(sum) < 9.2e18;
        form.Sum = FormatMoneyForEdit(fits ? static_cast<int64_t>(sum) : 0);
        break;
    }
    default:
        break;
    }
    return form;
}

TConditionFault ValidateConditionForm(const TConditionForm& form)
{
    // Comparing whole days keeps times of day from failing a one-day range.
    if (form.Row == CONDITION_RANGE && form.To.GetDateOnly() < form.From.GetDateOnly())
        return CONDITION_BAD_RANGE;
    if (form.Row == CONDITION_SUM && !IsStoredMoneyText(form.Sum))
        return CONDITION_BAD_SUM;
    return CONDITION_OK;
}

wxString GetConditionFaultMessage(TConditionFault fault)
{
    switch (fault) {
    case CONDITION_BAD_RANGE: return _("Начало периода должно быть ранее его окончания");
    case CONDITION_BAD_SUM: return _("Введите правильную сумму");
    case CONDITION_OK: break;
    }
    return wxString();
}

wxString GetConditionCountLabel(int count)
{
    // TRANSLATORS: after "выполнить" and the number of executions.
    return wxPLURAL("раз", "раз", count);
}

void ConditionFormToRecord(const TConditionForm& form, TEvent* event)
{
    // CONDITION_NONE is -1 and would index before LETTERS; returning here also leaves an unknown
    // letter in the record as it was.
    if (form.Row < 0 || form.Row >= CONDITION_ROWS)
        return;
    event->CONDITION = LETTERS[form.Row];
    switch (form.Row) {
    case CONDITION_COUNT:
        event->COND0 = form.Count < CONDITION_COUNT_MIN   ? CONDITION_COUNT_MIN
                       : form.Count > CONDITION_COUNT_MAX ? CONDITION_COUNT_MAX
                                                          : form.Count;
        break;
    case CONDITION_RANGE:
        event->COND1 = form.From.GetDateOnly();
        event->COND2 = form.To.GetDateOnly();
        break;
    case CONDITION_SUM:
        event->COND3 = static_cast<double>(TextToMoney(form.Sum));
        break;
    default:
        break;
    }
}
