// What the due-event dialog does with a due event: carry it out (an
// operation through the operation editor), postpone it, or skip it. Plain
// functions over the database access layer, so that they run without a
// display; the operation editor is handed in.
//
// Two kinds of event pass: an ordinary event (STATUS 0) and a postponed copy
// (STATUS the UID of the event it was split from, its parent). The parent of
// a copy may have been deleted; the copy is then handled alone.
#pragma once

#include <functional>

#include <wx/datetime.h>
#include <wx/string.h>

#include "dbengine/tables/EventTable.h"
#include "dbengine/tables/OperationTable.h"
#include "planning/EventDates.h"

// The three choices of the dialog, in its order.
enum TDoEventAction
{
    DO_EVENT_CARRY_OUT = 0,
    DO_EVENT_POSTPONE,
    DO_EVENT_SKIP
};

// How an action ended.
enum TDoEventResult
{
    DO_EVENT_DONE = 0,       // the records were changed and stored
    DO_EVENT_CANCELLED,      // the operation editor was cancelled: nothing changed
    DO_EVENT_STORE_FAILED    // a table file could not be written: nothing changed
};

// The operation editor: shows the operation, lets the user change it and, on
// OK, copies its form into the record and returns true, without storing
// anything; false when the user cancels.
using TOperationEditor = std::function<bool(TOperation* oper)>;

// The operation that carrying the event out proposes: dated `today`, the
// event's kind and sides, the event's sum as the source amount and, as the
// destination amount, that sum at the current rates as the editor's
// exchange button computes it (the sum itself when both sides have one
// currency; 0 when a currency has no usable rate), the event's name as
// comment, and the event it came from (the parent of a copy, which has no
// operations of its own).
TOperation MakeEventOperation(const TEvent& event, const wxDateTime& today);

// The suffix that marks a postponed copy's name, translated.
wxString GetPostponedSuffix();

// The unit choice's row for a postponement by `count` units, in the form
// that the count asks for ("Отложить на 1 день / 2 дня / 5 дней").
wxString GetDelayUnitLabel(TDelayUnit unit, int count);

// Carries out, postpones or skips the event. `count` and `unit` are read for
// the postponement only; `edit` is called for carrying out only.
//
// Carry out: the edited operation is stored; an ordinary event counts the
// execution (COND0 down by one, COND3 down by the operation's source sum),
// takes the operation's date as LAST and its next date after it; a copy is
// deleted and counted on its parent, whose dates stay.
// Postpone: an ordinary event gets a copy, due `count` units after its due
// date, and advances one occurrence; a copy just moves.
// Skip: an ordinary event advances one occurrence; a copy is deleted.
// A one-time event is finished by any of the three: it has no later day.
//
// The event record may be deleted (a copy); a new copy is appended to the
// event table. Carrying out and postponing change the event and the journal
// (or the copy) as one change that a crash cannot cut in half; once the
// operation or copy is stored the action counts as done, and an event write
// that failed after it is finished by the next opening of the database.
TDoEventResult DoEventAction(TEvent* event, TDoEventAction action, int count, TDelayUnit unit,
                             const TOperationEditor& edit, const wxDateTime& today);

// The five values that the dialog shows for an event.
struct TDoEventValues
{
    wxString Date;    // NEXT, "%d.%m.%Y"
    wxString Event;   // NAME
    wxString Source;  // name of the source account or article
    wxString Dest;    // name of the destination account or article
    wxString Sum;     // SUMM in the pattern of its side's currency (GetEventSumPattern)
};

// A record that cannot be found shows an empty name; a currency that cannot
// be found, the base currency's pattern.
TDoEventValues GetDoEventValues(const TEvent& event);

// The currency output pattern of the event's sum, which is its source side's
// amount: empty, meaning the base currency's pattern, for incoming kinds
// (their source is an article, whose side is in the base currency), else
// the source account's currency's; empty too when the account or its
// currency cannot be found.
wxString GetEventSumPattern(const TEvent& event);
