/*
 * Decides whether an edit changed anything, builds the record that the edit stands for, and writes
 * it. Building works on a copy and does not touch the existing event, so only StoreEditedEvent
 * alters a record in memory, and it can undo that when the file step fails.
 */
#include "planning/EventStore.h"

#include <algorithm>
#include <iterator>

#include "common/DaySerial.h"
#include "dbengine/Database.h"

namespace {

// Two dates of a form: both none, or the same instant.
bool SameDate(const wxDateTime& a, const wxDateTime& b)
{
    return a.IsValid() == b.IsValid() && (!a.IsValid() || a == b);
}

bool SameForm(const TEventForm& a, const TEventForm& b)
{
    return a.Name == b.Name && a.Row == b.Row && a.Source == b.Source && a.Dest == b.Dest && a.Sum == b.Sum;
}

bool SameForm(const TSheduleForm& a, const TSheduleForm& b)
{
    return a.Row == b.Row && SameDate(a.Date, b.Date) && a.Every == b.Every &&
           std::equal(std::begin(a.Weekdays), std::end(a.Weekdays), std::begin(b.Weekdays)) &&
           std::equal(std::begin(a.Days), std::end(a.Days), std::begin(b.Days)) &&
           std::equal(std::begin(a.YearMask), std::end(a.YearMask), std::begin(b.YearMask));
}

bool SameForm(const TConditionForm& a, const TConditionForm& b)
{
    return a.Row == b.Row && a.Count == b.Count && SameDate(a.From, b.From) && SameDate(a.To, b.To) &&
           a.Sum == b.Sum;
}

} // namespace

bool IsSameEventEdit(const TEventEditorForms& shown, const TEventEditorForms& confirmed)
{
    return SameForm(shown.Event, confirmed.Event) && SameForm(shown.Shedule, confirmed.Shedule) &&
           SameForm(shown.Condition, confirmed.Condition);
}

TEvent BuildEditedEvent(const TEvent* existing, const TEventForm& event,
                        const TSheduleForm& shedule, const TConditionForm& condition,
                        const wxDateTime& today)
{
    TEvent edited;
    if (existing)
        edited = *existing;
    else
        edited.STATUS = 0;
    EventFormToRecord(event, &edited);
    SheduleFormToRecord(shedule, &edited);
    ConditionFormToRecord(condition, &edited);
    // NEXT must be valid for the computation to start: a finished event that
    // is confirmed again comes back to life when its rule allows a day.
    edited.LAST = today;
    edited.NEXT = today;
    if (edited.PERIOD == 'O') {
        const wxDateTime day = StoredDayToDate(int(edited.MASK[0]));
        // NEXT is read from existing because edited.NEXT already holds today. Example: today is 10
        // May and the stored day 3 May. If the event is still due, LAST becomes 3 May; if the same
        // day had already ended, LAST stays 10 May.
        const bool ended = existing && existing->PERIOD == 'O' && existing->MASK[0] == edited.MASK[0] &&
                           !existing->NEXT.IsValid();
        if (day.IsValid() && day < today && !ended)
            edited.LAST = day;
    }
    // Comes last because it works on the finished record: rule, condition and both dates must be
    // in place.
    CalcNextEventDate(&edited);
    return edited;
}

TEvent* StoreEditedEvent(TEvent* existing, const TEvent& edited)
{
    if (!existing)
        return AddEvent(edited);
    // This copy serves twice: it gives back the UID and it restores every field if the update
    // fails.
    const TEvent before = *existing;
    *existing = edited;
    // Whatever UID the built event carries, the stored record keeps its own identity.
    existing->UID = before.UID;
    if (UpdateEvent(existing))
        return existing;
    *existing = before;
    return nullptr;
}
