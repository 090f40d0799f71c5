/*
 * Moves a scheduled event between its record and the editor's form, and prefills a form from an
 * existing operation. An edited form should pass ValidateEventForm, whose result
 * GetEventFieldMessage turns into text, before EventFormToRecord copies it into the record. The
 * OperKind functions translate between list rows and type numbers.
 */
#include "planning/EventForm.h"

#include "common/MoneyText.h"
#include "common/Translate.h"
#include "dbengine/tables/EventTable.h"
#include "dbengine/tables/OperationTable.h"
#include "journal/OperKind.h"

// Stops at the first fault, so a form lacking both name and sum reports the name.
TEventField ValidateEventForm(const TEventForm& form)
{
    int type;
    if (form.Name.empty())
        return EVENT_FIELD_NAME;
    if (!OperRowToType(form.Row, &type))
        return EVENT_FIELD_KIND;
    if (form.Source <= 0)
        return EVENT_FIELD_SOURCE;
    if (form.Dest <= 0)
        return EVENT_FIELD_DEST;
    if (!IsStoredMoneyText(form.Sum))
        return EVENT_FIELD_SUM;
    return EVENT_FIELD_NONE;
}

wxString GetEventFieldMessage(TEventField field)
{
    switch (field) {
    case EVENT_FIELD_NAME: return _("Название события не может быть пустым");
    case EVENT_FIELD_KIND: return _("Выберите тип операции");
    case EVENT_FIELD_SOURCE: return _("Выберите источник");
    case EVENT_FIELD_DEST: return _("Выберите назначение");
    case EVENT_FIELD_SUM: return _("Введите правильную сумму");
    case EVENT_FIELD_NONE: break;
    }
    return wxString();
}

void EventFormToRecord(const TEventForm& form, TEvent* event)
{
    event->NAME = form.Name;
    int type;
    // A row that maps to no kind leaves the record's TYPE as it was.
    if (OperRowToType(form.Row, &type))
        event->TYPE = type;
    event->SOURCE = form.Source;
    event->DEST = form.Dest;
    event->SUMM = TextToMoney(form.Sum);
}

TEventForm EventToForm(const TEvent& event)
{
    TEventForm form;
    form.Name = event.NAME;
    form.Row = EventTypeToRow(event.TYPE);
    form.Source = event.SOURCE;
    form.Dest = event.DEST;
    form.Sum = FormatMoneyForEdit(event.SUMM);
    return form;
}

TEventForm CounterOperationForm(const TOperation& oper)
{
    TEventForm form;
    if (oper.TYPE == OPER_CREDIT_GIVE)
        form.Row = OperTypeToRow(OPER_CREDIT_RETURN);
    else if (oper.TYPE == OPER_CREDIT_GET)
        form.Row = OperTypeToRow(OPER_CREDIT_REPAY);
    // The counter operation runs the other way, so the sides swap and the sum is the amount that
    // arrived: with SRCSUM 10000 and DSTSUM 9000 the form shows 9000 hundredths.
    form.Source = oper.DEST;
    form.Dest = oper.SOURCE;
    form.Sum = FormatMoneyForEdit(oper.DSTSUM);
    return form;
}

int EventTypeToRow(int type)
{
    return OperTypeToRow(type);
}
