// A change of the records inside one table file, made so that a power cut
// at any moment leaves the records as before it or as after it, and a disk
// that refuses a step leaves them as the caller is told. Every change that
// the record files (RecordFile.h) make goes through MakeRecordChange: an
// edit of one record or of several, a deletion, an append. A change that
// spans two tables (TableChanges.h) makes one such change per step, each
// on the disk before the next begins.
//
// What a power cut may leave: everything synced before it, and of the
// writes since, any of their 4 KiB pages, so that a record written over
// another can come back half old and half new (an operation is 2,604 bytes;
// most straddle a page boundary). The record count, four bytes in the
// file's first sector, comes back old or new.
//
// A change is a list of patches (bytes inside records, by slot) and the
// record count before and after it. Its steps, in order:
// 1. Patches of records counted before or after the change (an edit; a
//    deletion, which moves the last record over the deleted one) first get
//    a redo entry: the intent "redo.intent" in the table's folder
//    (IntentFile.h: proved by its length and digest, written beside its
//    place, synced, renamed, the folder synced, read back), holding the
//    table's file name, the counts, the record size, the bytes before and
//    after of every run of bytes it changes, and digests (RecordDigest) of
//    the records that the change leaves and of those it drops:
//        records <file name> <count before> <count after> <record size>
//        run <offset in the record> <bytes before> <bytes after> <slot> [<slot> ...]
//        record <slot> <digest of the record after the change>
//        drop <slot> <digest of the record the lowered count drops>
//    (bytes in hex). Deleting record k of m is "the bytes of record m-1 over
//    slot k, count m-1", and drops slot m-1. Patches of a slot past both
//    counts (the record of an append), a change of the count alone and a
//    change of a single byte (an account dropped into a neighbouring group,
//    a flag) need no entry: bytes past the count mean nothing, and neither
//    the count nor one byte can tear.
// 2. The patches are written, then the count when it changes, then the
//    file is synced (fdatasync).
// 3. The entry is removed and the folder synced.
// An append is two changes: the record after the last one, synced; then
// the count, synced. No count admits a record before it is on the disk.
//
// What the next open finds (the record file settles the entry that names
// its table before anything reads the table):
// - No entry, or an empty one: the change had not begun to write the table
//   (the old records), or it was complete and its entry gone (the new ones).
// - An entry that belongs to the file as it is: its count before or after
//   is the file's count, and every run holds, byte for byte, its bytes
//   before or after (a power cut keeps any of the pages written, so a run
//   may hold some of each), each record it changes is, with the runs' bytes
//   after in place, the record it left, and every record that its count
//   would drop is the one it dropped. Its runs and its count after are
//   written again, the file synced and the entry removed: whether the
//   table's writes had not begun, were torn, or were done and only the
//   entry's removal was lost, this ends with the new records, every byte of
//   them, and carrying it out twice changes nothing. Slots, never ids: a
//   torn record may not hold its id whole.
// - An entry of the previous build's form (no proof, the bytes after
//   only) is carried out where the file proves that nothing was changed
//   since: every byte it would write is there already (only its removal was
//   lost), or it is a deletion whose moved record still stands whole in the
//   slot it came from, the slot it fills holding the deleted record with
//   parts of the moved one over it and nothing else.
// - Any other entry (cut short, a byte changed, left from records changed
//   since, copied from another folder, one that does not fit the file) is
//   not carried out: nothing is written, it is kept aside under a dated
//   name and the start tells the user (IntentFile.h). One that names
//   another table is left for that table's open; one that cannot be read,
//   or whose writes fail, fails the open.
//
// A step that fails:
// - The entry's write: nothing of the table was written; the entry goes
//   (it may have reached the disk) and the change reports failure.
// - A patch, the count or the sync: the change is undone while its entry
//   still stands: the old bytes of the same ranges and the count before are
//   written and synced, the entry goes, and the change reports failure. So
//   a failure reported means the old records at the next open.
// - The entry's removal, once the change is on the disk: the change
//   reports success; the entry, replayed, writes what the file holds.
// When such a step cannot be finished either (the undo or the removal
// fails too), the change is unsettled, and nothing else is changed in any
// table, nor archived, until it is settled: a later change would write over
// half-written records, a later change of the table would meet the entry
// left behind, and an archive would keep the half-written records. Each
// change, each open of a table and each archive tries it again first (the
// undo's bytes, synced, then the entry's removal with its folder's sync).
// Nothing else ends it but the program's own replacement of the tables (a
// restore, the clearing), which says so (RecordTablesReplaced): a file
// that cannot be looked at, or that looks like another one (a disk that
// went away and came back under another device number), is still the
// table. Should this run die before, the next start finds the entry and
// carries the change out: after two failures in a row a change reported
// failed may come back made, as a change of two tables may
// (TableChanges.h).
//
// Tables in the pending folder are written without entries or syncs: the
// replacement (FolderSwap.h) syncs each of them whole before it counts. The
// entry goes with its tables when they are replaced (a restore, the
// clearing), like the change intent.
#pragma once

#include "dbengine/format/TDSTable.h"

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The redo entry's file name in a table's folder.
extern const char kRedoIntentName[];

// A change of the records of one table file.
struct TRecordChange
{
    std::vector<TDSRecordPatch> Patches;  // the bytes the change writes
    std::vector<TDSRecordPatch> Undo;     // the bytes those ranges held, patch by patch
    // The digest of each record that the patches change, as they leave it,
    // by slot.
    std::map<int32_t, std::string> RecordsAfter;
    // The digest of each record that lowering the count drops, as the
    // change found it, by slot.
    std::map<int32_t, std::string> RecordsDropped;
    int32_t CountBefore = 0;
    int32_t CountAfter = 0;
};

// The digest of a record's bytes (MD5, in hex): what a redo entry and a
// change intent compare a record with.
std::string RecordDigest(const std::vector<unsigned char>& bytes);

// Adds the patches that turn the record in `slot` from `before` into
// `after` (two records of the same size) to the change: the runs of bytes
// that differ, nearby runs joined, their undo, and the record's digest
// after the change.
void AddRecordPatches(TRecordChange& change, int32_t slot, const std::vector<unsigned char>& before,
                      const std::vector<unsigned char>& after);

// Makes the change on `table`, open on the file `path`, as above; without
// `durable` (a table in the pending folder) it only writes. True when the
// change is made; false when it is not, the table then holding the records
// it held before (open or closed). Call it only while
// RecordChangesSettled() is true.
bool MakeRecordChange(TDSTable& table, const wxString& path, const TRecordChange& change, bool durable);

// True when no change of this run is left half done; otherwise tries to
// finish it (its undo, then the removal of its entry) and says whether that
// worked. `failure` (when given) receives what the user is told when not.
bool RecordChangesSettled(wxString* failure = nullptr);

// The program replaced the table files at `paths` (full paths), and the
// redo entries of their folders with them: a change left half done in one
// of these tables no longer applies, nor does the removal of an entry
// left behind. Another table's undo still does.
void RecordTablesReplaced(const std::vector<wxString>& paths);

// Settles the redo entry of the folder of `path` when it names that table,
// which `table` has open (see above): carries it out, or keeps it aside;
// the table is then left on its first record. False, with `failure` saying
// what to do, when the entry cannot be read, carried out or kept aside.
bool ReplayRedoEntry(TDSTable& table, const wxString& path, wxString* failure);
