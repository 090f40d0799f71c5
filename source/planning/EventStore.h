// Scheduled events: storing what the event editor confirmed.
//
// Every function here works through the database access layer
// (dbengine/Database.h) and leaves the tables as they were when a file step
// fails: a record in memory gets its old values back, a new record is not
// left behind.
#pragma once

#include <wx/datetime.h>

#include "dbengine/tables/EventTable.h"
#include "planning/ConditionForm.h"
#include "planning/EventForm.h"
#include "planning/SheduleForm.h"

// What the editor's three pages hold.
struct TEventEditorForms
{
    TEventForm Event;
    TSheduleForm Shedule;
    TConditionForm Condition;
};

// Whether two readings of the pages hold the same values, each field as
// the user sees it (texts as typed, days, ticks, choices). The editor reads
// its pages when it opens and again on OK: an event whose pages the user
// left as they were is not stored again, so that OK changes nothing, an
// overdue event's dates included.
bool IsSameEventEdit(const TEventEditorForms& shown, const TEventEditorForms& confirmed);

// The event the editor stores on OK: the edited record's values (a new
// event's defaults when null: an ordinary event, STATUS 0) with the three
// forms written over them, LAST set to `today` and NEXT computed from today.
// So every confirmed edit restarts the schedule from today; a postponed copy
// keeps its STATUS link. A one-time event whose day has passed is counted
// from that day instead, so that it stays due and is offered at the next
// start rather than ending unseen; only one that had already ended on that
// same day (carried out or skipped) stays ended.
TEvent BuildEditedEvent(const TEvent* existing, const TEventForm& event,
                        const TSheduleForm& shedule, const TConditionForm& condition,
                        const wxDateTime& today);

// Stores the built event: as a new record under the next UID when existing
// is null, else over existing. The stored record, or null when a file step
// failed (existing then keeps its old values, and no new record is left).
TEvent* StoreEditedEvent(TEvent* existing, const TEvent& edited);
