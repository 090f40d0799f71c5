// The seven tables as one set, made or loaded outside the database and put
// in its place whole (the replacement of FolderSwap.h): the tables of an
// archive checked before a restore, the empty tables of a cleared database,
// the default accounts and articles of a new one.
//
// ResetDatabase and CreateDefaultDatabase hold the folder's lock
// (DatabaseLock.h) while they run, and fail with nothing changed while
// another process holds it.
#pragma once

#include <wx/string.h>

// Loads every table of the folder (with its trailing separator) as the
// database does when it opens, and so brings each to the current version
// and schema, with its root records, creating the missing ones. `users`
// receives the number of users. False when a table does not load;
// `failure` (when given) then says why, in words that name the file.
bool LoadTablesIn(const wxString& folder, int* users = nullptr, wxString* failure = nullptr);

// Empties the database: seven new, empty tables (with their root records,
// base currency and user) replace the table files at once. The database is
// closed around it and open again afterwards. False when the new tables
// could not be made or put in place; the old ones then stay.
bool ResetDatabase();

// Adds the default accounts and articles (see FillDefaultData) to the
// account and article tables of the database folder as one change: both are
// copied into the pending folder, filled there and put back together. The
// database must be closed. False when that fails; nothing is changed then.
bool CreateDefaultDatabase();
