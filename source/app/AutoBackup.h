// Start-up chores on the data folders: the daily backup archive with the
// pruning of old ones, and the adoption of the table files of an older
// installation.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

// How many daily archives the backup folder keeps.
constexpr size_t kDailyBackupsKept = 7;

// The daily archive "YYYY-MM-DD.zip" (local date) in the backup folder,
// written once a day, and the pruning of the daily archives to
// kDailyBackupsKept. It holds the tables as the start opened them, but is
// written on threads of its own once the main window shows, while the user
// works: the start does not wait for it. The newest earlier daily archive
// lends it the compressed parts of the tables that did not change (see
// BackupDatabase). Silent: a backup folder that cannot be made, an archive
// that cannot be written, an old one that cannot be deleted change nothing
// else. The steps, in the order of the start:
//
// Before OpenDatabase: when today's archive is still to be written and an
// earlier daily archive can lend it its unchanged blocks, the open notes the
// checksums of the tables' blocks as it reads them, so that the archive need
// not read those blocks again. Without an earlier archive there is nothing
// to check them against, and nothing is noted.
void PrepareDailyBackup();
// Right after OpenDatabase: when today's archive is missing, takes the
// state of the tables for it (see SnapshotForBackup); otherwise prunes.
// While a change is left half done and cannot be finished, no state is
// taken: `refused` (when given) then receives what the user is told.
void SnapshotDailyBackup(wxString* refused = nullptr);
// Writes the archive of that state on threads of its own, then prunes.
// Nothing when no state was taken or the archive was started already.
void StartDailyBackup();
// StartDailyBackup once the window has been drawn for the first time, when
// the toolkit is next idle: the archive's threads do not compete with the
// window's first paint.
void StartDailyBackupOnceDrawn(wxWindow* window);
// Writes the archive of the state taken, when it was not started yet, and
// waits until it is in place. At the end of the program, and before
// anything that replaces or archives the database.
void FinishDailyBackup();
// FinishDailyBackup for a command of the main window: while the archive is
// still being written, a busy cursor and a short message say why the
// command waits.
void WaitForDailyBackup(wxWindow* parent);
// The path of today's archive from the moment the tables' state is taken
// for it until it is in place, failed or could not start (or
// FinishDailyBackup): the restore menu, built meanwhile, lists it (a
// restore from it waits for it); empty otherwise.
wxString PendingDailyBackup();
// A function called on the GUI thread once today's archive is done with
// (written or failed, and the old ones pruned; or not started, for want of
// a thread): the daily archives of the backup folder may have changed, and
// the restore menu is built again. Empty: none.
void SetDailyArchivesChangedHandler(const std::function<void()>& handler);
// The three steps after the open at once: the start's daily archive
// written before the call returns.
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

// The full path of the daily archive of folder whose name sorts last (the
// newest); empty when there is none.
wxString NewestDailyBackup(const wxString& folder);

// Deletes the daily archives of folder whose names sort first until at most
// keep of them are left. Any other file, a user's own "photos.zip" too, is
// left alone.
void PruneDailyBackups(const wxString& folder, size_t keep);

// The database folder of the older version: the user's documents folder
// (on Linux the XDG documents folder), then "Ольмирта" and "database".
wxString GetOldDatabaseDir();

// When the database folder has no "account.table" and no other table of a
// household's (IsNewDatabaseFolder) yet, copies each table file
// but "budget.table" that the older folder holds into it and returns true;
// otherwise does nothing and returns false. A copy that fails leaves no file
// behind and does not stop the others. The copies arrive together (see
// FolderSwap.h): a crash leaves all of them or none.
bool MigrateOldDatabase();
