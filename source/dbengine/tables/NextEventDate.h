// The next due date of a scheduled event.
#pragma once

struct TEvent;

// Computes NEXT from the event's rule (PERIOD and MASK), its end condition
// (CONDITION, COND0..COND3) and LAST, in memory only; with a date range it
// also moves LAST. An invalid NEXT means the event is finished: a finished
// event stays finished, and a rule that names no day that ever occurs
// finishes it. The caller stores the event. Always true.
bool CalcNextEventDate(TEvent* event);
