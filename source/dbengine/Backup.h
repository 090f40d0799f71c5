// Backup of the whole database into one zip archive, and restore from one.
//
// An archive holds every "*.table" file of the database folder as an entry
// with its bare name, stamped with the time of the backup, and carries the
// comment "tamblin <version> <platform>" that marks it as ours. Neither
// function shows a message: the callers word the result. Both hold the
// folder's lock (DatabaseLock.h) while they run, a restore from its first
// read to the opening on the new tables, and so does an archive from its
// snapshot to the end of its writer; each fails, with nothing changed,
// while another process holds it.
#pragma once

#include "dbengine/archive/ZipWriter.h"

#include <wx/string.h>

#include <functional>

// The word that every archive comment of ours contains.
extern const char kArchiveWord[];

// The seven table files, in the order in which a restore replaces them.
constexpr size_t kTableFileCount = 7;
extern const char* const kTableFileNames[kTableFileCount];

// The comment written into every backup archive.
wxString GetArchiveComment();

// Writes the table files into a new archive at zipPath, replacing a file of
// that name. The archive is written beside zipPath under a temporary name and
// renamed onto it only once it is complete, so a failure (an unreadable table,
// a full disk) leaves no truncated archive and whatever was at zipPath stays.
// False on any failure, and for a zipPath that names a table file of the
// database folder. When reuseFrom names an earlier archive of this program,
// the parts of the tables that did not change since are not compressed
// again but taken from it, each only after it was checked to give exactly
// today's bytes (see ZipWriter.h): the archive is the same either way, only
// faster to make. An earlier archive that is missing, damaged or foreign is
// simply not used. While a change of this run is left half done and cannot
// be finished (MayChangeTables, TableChanges.h), no archive is written: it
// would keep the half-done records; `failure` (when given) then receives
// what happened and what to do.
bool BackupDatabase(const wxString& zipPath, const wxString& reuseFrom = wxString(), wxString* failure = nullptr);

// An archive of the database as it is now, written later on threads of its
// own while the program goes on (the daily archive, written while the user
// works). SnapshotForBackup takes the state of the tables (see
// TableSnapshot.h): from then on the table engine keeps the old bytes of
// whatever it overwrites, so the archive holds the tables exactly as they
// were, whatever is added, changed or deleted meanwhile. StartSnapshotBackup
// writes it as BackupDatabase does (beside zipPath under a temporary name,
// renamed onto it only when complete: a crash or a failure leaves no
// archive of a mixed state under zipPath) at a lower priority than the
// window's thread, then calls `after` on its thread with the result, and
// releases the snapshot. One at a time; these are called on one thread.
//
// False when the snapshot cannot be taken or one is pending already, and,
// as for BackupDatabase, while a change of this run is left half done and
// cannot be finished (`failure`, when given, then says what happened and
// what to do).
bool SnapshotForBackup(wxString* failure = nullptr);
// Starts writing the snapshot's archive; false when no snapshot waits, and
// when the system refuses the writer's thread (the snapshot is dropped
// then: nothing is being written, and nothing waits to be).
bool StartSnapshotBackup(const wxString& zipPath, const wxString& reuseFrom = wxString(),
                         const std::function<void(bool written)>& after = {});
// True while a started archive is being written.
bool IsSnapshotBackupRunning();
// Waits until a started archive is written; a snapshot that was not
// started is dropped. True when an archive was written (`stats`, when
// given, then tells how many blocks were taken from reuseFrom).
bool FinishSnapshotBackup(ziparchive::WriteStats* stats = nullptr);

// Replaces the database by the tables of the archive at zipPath, all or
// nothing, also across a crash (see FolderSwap.h). The archive is refused,
// with nothing changed, when its comment lacks kArchiveWord, when it cannot
// be read whole (a truncated archive, an entry whose data fails its check),
// when an entry of a table name does not hold a table file of that table's
// kind (its fields, after any upgrade), when it has no entry for one of the
// tables other than "budget.table" (an archive without that one restores an
// empty budget), when the restored tables do not load or hold more users
// than a database may, or when the disk has no room for them. An entry must
// hold the table its header declares (header, descriptors and counted
// records); one that ends before that, or runs on beyond it by more than a
// table file's leftover bytes can be, is refused as it is read, and the room
// for the declared length is checked before anything is written. Only entries named exactly like a table
// file count; the first of several entries of one name wins. The database
// is closed around the replacement and is open again when the function
// returns: on the restored tables after a success, on the previous ones
// after a failure. True only when every table was replaced and the database
// opened on them. When beforeReplace is given, it is called once the
// archive has passed every check, just before the database is closed to put
// its tables in place (the caller saves the current tables there); when it
// returns false the restore stops, with nothing changed, and is false.
// `report`, when given, says how it ended and, for a refusal, why.
enum class TRestoreOutcome
{
    Restored,     // the archive's tables are in place and the database open on them
    Refused,      // the archive was refused, or beforeReplace said no: nothing changed
    NotReplaced,  // the tables could not be put in place: the previous ones are
                  // back, or, where undoing failed too, kept for the next opening
                  // to put back (the database is then not open)
    NotOpened,    // the archive's tables are in place (or, where the disk failed
                  // half way, bound to be put there by the next opening), but the
                  // database did not open on them (GetDatabaseOpenFailure says why)
};

// Why a restore was refused, as far as the user can act on it.
enum class TRestoreRefusal
{
    None,          // not refused
    Locked,        // another copy of the program holds the database (GetDatabaseLockFailure)
    Unsettled,     // a replacement of the tables begun earlier cannot be finished (`detail`)
    Unreadable,    // the archive file cannot be opened or read (`systemError`)
    NotAnArchive,  // no zip archive, or a zip archive without this program's comment
    Damaged,       // the archive's own check failed: it is cut short, or the data of
                   // an entry (`table`, when one is known) is not what was stored, or
                   // the table in that entry is not whole
    MissingTable,  // no entry for `table`; no table at all when `table` is empty
    ForeignTable,  // the entry of `table` holds no table of its kind that this build
                   // reads: another table, another format, a version it does not know
    DiskFull,      // no room in the database folder for the archive's tables
    NotWritten,    // the tables could not be written or prepared in the database
                   // folder (`systemError` when the system told one, `detail` when
                   // a table's own words say more)
    Declined,      // beforeReplace said no
};

// How a restore ended.
struct TRestoreReport
{
    TRestoreOutcome outcome = TRestoreOutcome::Refused;
    TRestoreRefusal refusal = TRestoreRefusal::None;
    wxString table;       // the bare name of the table file concerned, when one is
    int systemError = 0;  // the system's error number, when it gave one
    wxString detail;      // words of the layer below that name the file and the cause
};
bool RestoreDatabase(const wxString& zipPath, const std::function<bool()>& beforeReplace = {},
                     TRestoreReport* report = nullptr);

// Copies the file at from onto to through a temporary file beside to, which
// replaces to only once it is complete and on the disk: a copy that breaks
// off leaves to as it was and no partial file. False on any failure.
bool CopyFileSafely(const wxString& from, const wxString& to);
