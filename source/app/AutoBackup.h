// Start-up chores on the data folders: the daily backup archive with the
// pruning of old ones, and the adoption of the table files of an older
// installation.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

// How many daily archives the backup folder keeps.
constexpr size_t kDailyBackupsKept = 7;

// Writes today's archive "YYYY-MM-DD.zip" (local date) into the backup
// folder unless it exists already, then prunes the daily archives to
// kDailyBackupsKept. The newest earlier daily archive lends it the
// compressed parts of the tables that did not change (see BackupDatabase),
// which makes the first start of a day little slower than any other.
// Silent: a backup folder that cannot be made, an archive that cannot be
// written, an old one that cannot be deleted change nothing else.
void AutoBackup();

// True for the name of a daily archive, "YYYY-MM-DD.zip".
bool IsDailyBackupName(const wxString& name);
// The name of the day's archive, "YYYY-MM-DD.zip" (local date); the backup
// to a chosen file proposes it too.
wxString GetDailyBackupName(const wxDateTime& day);

// The full path of the daily archive of folder whose name sorts last
// before name (the newest one older than that day); empty when there is
// none.
wxString NewestDailyBackupBefore(const wxString& folder, const wxString& name);

// Deletes the daily archives of folder whose names sort first until at most
// keep of them are left. Any other file, a user's own "photos.zip" too, is
// left alone.
void PruneDailyBackups(const wxString& folder, size_t keep);

// The database folder of the older version: the user's documents folder
// (on Linux the XDG documents folder), then "Ольмирта" and "database".
wxString GetOldDatabaseDir();

// When the database folder has no "account.table" yet, copies each table file
// but "budget.table" that the older folder holds into it and returns true;
// otherwise does nothing and returns false. A copy that fails leaves no file
// behind and does not stop the others. The copies arrive together (see
// FolderSwap.h): a crash leaves all of them or none.
bool MigrateOldDatabase();
