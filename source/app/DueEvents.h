// The scheduled events that are due when the program starts.
#pragma once

#include <wx/datetime.h>

#include <functional>

struct TEvent;

// True when the event has a next date and it lies before the start of
// tomorrow (`tomorrow`, local 00:00): due today or overdue.
bool IsEventDue(const TEvent& event, const wxDateTime& tomorrow);

// Hands every due event of the open database to `offer`, in the order of the
// event table, counting the events afresh before each one. The offer may
// delete the event it was given (the walk then goes on with the event that
// has taken its place) and may append events (they are visited later in the
// same walk and offered when due). `today` is the local date at 00:00.
void OfferDueEvents(const wxDateTime& today, const std::function<void(TEvent*)>& offer);
