#include "planning/EventStore.h"

#include "dbengine/Database.h"
#include "planning/ConditionForm.h"
#include "planning/EventForm.h"
#include "planning/SheduleForm.h"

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
    CalcNextEventDate(&edited);
    return edited;
}

TEvent* StoreEditedEvent(TEvent* existing, const TEvent& edited)
{
    if (!existing)
        return AddEvent(edited);
    const TEvent before = *existing;
    *existing = edited;
    existing->UID = before.UID;
    if (UpdateEvent(existing))
        return existing;
    *existing = before;
    return nullptr;
}
