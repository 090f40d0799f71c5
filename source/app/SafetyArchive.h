// The archive of the current database written just before a restore or the
// clearing replaces it.
//
// A restore and the clearing throw the only copy of the current data away;
// the daily archive holds the state of the day's first start at best. So the
// database is first written, as a backup archive of the usual kind, into the
// backup folder under a name that no daily archive can take:
// "before-restore-YYYY-MM-DD-HHMMSS.zip" or "before-clear-…" (local time),
// with "-N" before ".zip" when a second one falls into the same second. The
// pruning of daily archives neither counts nor deletes these, and the daily
// archive never takes blocks from them (both look at "YYYY-MM-DD.zip" names
// only). The last kSafetyArchivesKept of them stay.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// What the safety archive was written before.
enum class SafetyReason
{
    Restore,  // a restore from any archive
    Clear,    // the clearing of the database
};

// How many safety archives the backup folder keeps.
constexpr size_t kSafetyArchivesKept = 3;

// A safety archive's name, taken apart.
struct SafetyArchiveInfo
{
    SafetyReason reason = SafetyReason::Restore;
    wxDateTime written;  // local time, to the second, from the name
    unsigned serial = 0; // 0, or the N of "-N" for later ones of one second
};

// The file name (no folder) of a safety archive written at `when`, with
// `serial` as above.
wxString SafetyArchiveName(SafetyReason reason, const wxDateTime& when, unsigned serial = 0);

// True when `name` (no folder) is a safety archive's name; fills info.
bool ParseSafetyArchiveName(const wxString& name, SafetyArchiveInfo* info = nullptr);

// Full paths of the safety archives of the folder, oldest first.
std::vector<wxString> ListSafetyArchives(const wxString& backupDir);

// Writes the current table files of the database folder into a new safety
// archive in the backup folder and puts its full path in `path`. True with an
// empty path when the database folder holds no table file (nothing to keep:
// a new installation). False when the archive could not be written whole
// (a full disk, a backup folder that cannot be made): the caller must then
// not replace the database. The newest daily archive lends it the unchanged
// blocks, as it does to the next daily archive. Prunes nothing: see
// PruneSafetyArchives.
bool WriteSafetyArchive(SafetyReason reason, wxString* path);

// Deletes the oldest safety archives of the folder until `keep` are left.
// Called after the restore or clearing: the archive a restore reads may be
// one of them.
void PruneSafetyArchives(const wxString& backupDir, size_t keep = kSafetyArchivesKept);

// The menu label of a safety archive: "2026-03-05 14:30 перед восстановлением"
// or "… перед очисткой", in the current language.
wxString SafetyArchiveLabel(const SafetyArchiveInfo& info);

// What the user is told after the restore or clearing: where the data as it
// was before is kept and how to get it back.
wxString SafetyArchiveSavedText(const wxString& path);

// What the user is told when the safety archive could not be written and
// the restore or clearing was therefore refused; when a change of this run
// left records half done (no archive is made of them), that too, and what
// to do.
wxString SafetyArchiveFailedText(SafetyReason reason);
