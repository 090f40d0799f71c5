// Steps of the start-up that need no window, kept apart so that they can be
// tested on their own.
#pragma once

#include <wx/chartype.h>
#include <wx/string.h>

#include <vector>

#include "dbengine/durable/IntentFile.h"
#include "dbengine/tables/RecordFile.h"

// What the command line asks of the start-up.
enum class StartCommand
{
    Run,        // start normally
    Restore,    // restore the database from an archive first ("r", "restore")
    ShowUsage,  // show the usage text and end ("?", "help", or a bad command line)
};

// Parses the process arguments (argv[0] is the program) with the program's
// switch table. For ShowUsage, `usage` receives the text to show, the
// parser's error report first when there was one.
StartCommand ParseCommandLine(int argc, wxChar** argv, wxString& usage);

// True when the database folder holds no account table yet, so the new
// database has to be filled with the default accounts and articles. Asked
// of a new folder only (IsNewDatabaseFolder): in a household's folder a
// missing account table is a table lost, not a new database.
bool IsDatabaseNew();


// What the user is told at start about table files that were found damaged,
// missing or empty: which file and where the file as found was kept; for a
// table cut short in its last record, that the change being written then is
// lost and the other records kept; for one replaced by an empty table, that
// the daily archive `newestArchive` (or, when there is none, the archives in
// `backupDir`) can bring the data back. Empty when the list is empty.
wxString DamagedTablesMessage(const std::vector<TDamagedTable>& tables, const wxString& backupDir,
                              const wxString& newestArchive);

// What the user is told at start about changes left unfinished whose
// descriptions (redo entries, change intents) could not be confirmed to
// belong to these tables and were kept aside, not carried out: that the
// tables are as they were found, where each description is kept, and the
// newest daily archive `newestArchive` (or, when there is none, the
// archives in `backupDir`), which holds the last state saved whole. Empty
// when the list is empty.
wxString KeptChangesMessage(const std::vector<TKeptIntent>& kept, const wxString& backupDir,
                            const wxString& newestArchive);

// What the user is told at start when today's archive was not taken
// because a change is left half done (`unfinished` says which, and what to
// do).
wxString DailyArchiveRefusedMessage(const wxString& unfinished);

// What the user is told when the database does not open: the folder, and
// the reason that names the file (`reason` may be empty).
wxString DatabaseOpenFailureMessage(const wxString& folder, const wxString& reason);

// What the user is told when an unexpected error breaks off the start-up
// (or the program); `detail` is the error's own text, empty when it has none.
wxString UnexpectedErrorMessage(const wxString& detail);
