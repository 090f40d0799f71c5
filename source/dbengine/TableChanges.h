// Changes of the records that span two tables, each made as one change
// under the change intent (the rules are those of IntentFile.h): the
// changes of a scheduled event that also touch the journal
// (BookEventOperation, PostponeEvent, DeleteEvent) and the deletion of an
// article with its budget lines (DeleteBillWithBudget), declared with the
// other access functions in Database.h.
//
// The intent lists the steps of the change, one a line; every step can be
// carried out again:
//   if-operation K | if-event K   the change began only when the operation
//                                 (event) with UID K exists: it is the first
//                                 record the change adds, and K is the UID it
//                                 was bound to get, which no record had before
//   unlink E                      operations with EVENT E get 0
//   update E COND0 COND3 LAST NEXT   the event's counters and dates: COND3 in
//                                 whole hundredths, as the file stores it
//                                 (builds before this one wrote it as a
//                                 decimal number), dates as ticks, "-" for none
//   delete E                      the event goes
//   delete-budget B               every budget line of the article B goes
//   delete-bill B                 the article B goes
// A step that fails while the change is made undoes the steps done, last
// first, and the change reports failure; the intent then goes.
//
// The intent's file is kChangeIntentName (IntentFile.h); a start also
// settles one under kOldEventIntentName.
#pragma once

#include <wx/string.h>

// Settles the change intent that a run which died (or whose disk refused
// both a step and its undo) left behind: the change is carried out when it
// had begun, and dropped when it had not; an intent that cannot be
// understood is dropped. Called by OpenDatabase on the loaded tables before
// anything else uses them. False when a step fails or the intent cannot be
// read: the intent stays, and `failure` (when given) says in the user's
// words what to do.
bool FinishTableChange(wxString* failure = nullptr);

// True when changes may be made: false while a change of this run could be
// neither carried out nor undone and still cannot be finished, so that no
// later change meets its half-done records and the intent, left for the
// next start, describes the tables as they are. Each call tries to finish
// it again. Every change function of the access layer asks first.
bool MayChangeTables();
