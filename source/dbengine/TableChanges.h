// Changes of the records that span two tables, each made as one change
// under the change intent (the rules are those of IntentFile.h): the
// changes of a scheduled event that also touch the journal
// (BookEventOperation, PostponeEvent, DeleteEvent) and the deletion of an
// article with its budget lines (DeleteBillWithBudget), declared with the
// other access functions in Database.h.
//
// The intent lists the steps of the change, one a line; every step can be
// carried out again. Each record that the change adds, changes or deletes
// is named with the digest of its bytes as stored (RecordDigest of
// RecordChange.h), so that the intent applies only to the records it was
// written for, never to a record of another household or one changed
// since that happens to have the same id:
//   if-operation K D | if-event K D   the change began only when the
//                                 operation (event) with UID K exists: it is
//                                 the first record the change adds, and K is
//                                 the UID it was bound to get, which no record
//                                 had before; D is its digest
//   unlink E                      operations with EVENT E get 0
//   update E COND0 COND3 LAST NEXT B A   the event's counters and dates:
//                                 COND3 in whole hundredths, as the file
//                                 stores it, dates as ticks, "-" for none; B
//                                 and A the event's digests before and after
//   delete E B                    the event goes; B its digest
//   delete-budget B               every budget line of the article B goes
//   delete-bill B D               the article B goes; D its digest
// Before a step is carried out, every record named must be as the change
// found it or as it leaves it (or, where the change adds or deletes it,
// absent); otherwise nothing is done, and the intent is kept aside and told
// (IntentFile.h). The previous build's form lacks the digests (and wrote
// COND3 as a decimal number): such an intent is dropped when its change had
// not begun, carried out when the record it added is the newest of its
// table and was made from the event it advances (the booked operation
// links to it, the postponed copy names it), and kept aside otherwise.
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

// True when changes may be made: false while a change of this run (of two
// tables, or of the records of one, RecordChange.h) could be neither
// carried out nor undone and still cannot be finished, so that no later
// change meets its half-done records and the intent, left for the next
// start, describes the tables as they are. Each call tries to finish it
// again. Every change function of the access layer asks first, and so does
// every archive of the tables (Backup.h), which would keep the half-done
// records. `failure` (when given) receives what the user is told when not:
// what happened and what to do.
bool MayChangeTables(wxString* failure = nullptr);
