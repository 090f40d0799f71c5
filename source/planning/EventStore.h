// Scheduled events: storing what the event editor confirmed.
//
// Every function here works through the database access layer
// (dbengine/Database.h) and leaves the tables as they were when a file step
// fails: a record in memory gets its old values back, a new record is not
// left behind.
#pragma once

#include <wx/datetime.h>

#include "dbengine/EventTable.h"

struct TEventForm;
struct TSheduleForm;
struct TConditionForm;

// The event the editor stores on OK: the edited record's values (a new
// event's defaults when null: an ordinary event, STATUS 0) with the three
// forms written over them, LAST set to `today` and NEXT computed from today.
// So every confirmed edit restarts the schedule from today; a postponed copy
// keeps its STATUS link.
TEvent BuildEditedEvent(const TEvent* existing, const TEventForm& event,
                        const TSheduleForm& shedule, const TConditionForm& condition,
                        const wxDateTime& today);

// Stores the built event: as a new record under the next UID when existing
// is null, else over existing. The stored record, or null when a file step
// failed (existing then keeps its old values, and no new record is left).
TEvent* StoreEditedEvent(TEvent* existing, const TEvent& edited);
