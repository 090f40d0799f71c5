// Replacing several table files of the database folder as one change.
//
// A restore, the clearing of the database and the making of a new database
// with its default data change several table files. Each builds the new
// files complete in the pending folder (the folder "pending" inside the
// database folder), loads them there as the database would (TableSet.h of
// the access layer), and only then puts them in place. The replacement keeps an intent (IntentFile.h, whose
// rules it follows), "pending.intent" beside the pending folder: it names
// the files and says which way the change goes. Finishing it moves the files
// forward or, when it was being undone, back, so that the folder holds the
// old set of tables or the new one, never a mix; while a step fails, every
// file of the pending folder stays with the intent.
//
// RecoverDatabaseFolder holds the folder's lock (DatabaseLock.h) while it
// runs, and fails with nothing changed while another process holds it; the
// callers of InstallPendingTables hold it already.
#pragma once

#include <wx/string.h>

#include <vector>

// The pending folder, with its trailing separator.
wxString GetPendingFolder();

// Empties the pending folder, creating it when missing; false when it
// cannot be made or emptied, and while an unfinished replacement that
// cannot be finished keeps its files there.
bool MakePendingFolder();
// Deletes the pending folder with everything in it; nothing while an
// unfinished replacement keeps its files there.
void RemovePendingFolder();

// Puts the named files of the pending folder (bare names such as
// "account.table") in place of the database folder's files of those names,
// all or nothing, and removes the pending folder. The database must be
// closed. Unless keepChangeIntent is set (the new tables are the old ones
// with records added), the change intent and the redo entry of the old
// tables (TableChanges.h, RecordChange.h) are replaced with them by empty
// ones. True when the new files are in place, and also when the disk failed
// half way but the intent stands that puts them there (it could be neither
// undone nor taken back): the next opening then finishes the replacement,
// and the caller tells the new files. False when the old files stay: every
// file is then as it was, or, when the undo failed too, the intent and the
// pending folder stay for the next opening to finish the undo.
bool InstallPendingTables(const std::vector<wxString>& names, bool keepChangeIntent = false);

// Finishes or undoes a replacement that a crash (or a failing step)
// interrupted, then removes what interrupted writers left in the database
// folder: the pending folder, replacement files of dead processes and the
// "*.previous-N" second names of older restores. Called before the database
// is read. False when a step fails, with every file kept for the next try
// and `failure` (when given) saying in the user's words what happened and
// what to do; the database must not be opened then.
bool RecoverDatabaseFolder(wxString* failure = nullptr);

// Tests only: a function asked, just before each new table file is put in
// place of its target (by a restore, the clearing or the default data),
// whether that replacement may go ahead; false makes it fail as a failed
// rename would. Null (the default) lets every one go.
using RestoreCommitCheck = bool (*)(const wxString& target);
void SetRestoreCommitCheckForTesting(RestoreCommitCheck check);
