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
//    (IntentFile.h: written beside its place, synced, renamed, the folder
//    synced, read back), holding the table's file name, the counts, the
//    record size and the new bytes of every patch:
//        records <file name> <count before> <count after> <record size>
//        put <offset in the record> <bytes in hex> <slot> [<slot> ...]
//    Deleting record k of m is "the bytes of record m-1 over slot k, count
//    m-1". Patches of a slot past both counts (the record of an append), a
//    change of the count alone and a change of a single byte (an account
//    dropped into a neighbouring group, a flag) need no entry: bytes past
//    the count mean nothing, and neither the count nor one byte can tear.
// 2. The patches are written, then the count when it changes, then the
//    file is synced (fdatasync).
// 3. The entry is removed and the folder synced.
// An append is two changes: the record after the last one, synced; then
// the count, synced. No count admits a record before it is on the disk.
//
// What the next open finds (the record file settles the entry that names
// its table before anything reads the table):
// - No entry: the change had not begun to write the table (the old
//   records), or it was complete and its entry gone (the new ones).
// - An entry whose count before or after is the file's count, and whose
//   record size and slots fit the file: its patches and its count after are
//   written again, by slot, the file synced and the entry removed. Whether
//   the table's writes had not begun, were torn, or were done and only the
//   entry's removal was lost, this ends with the new records, every byte of
//   them: the entry holds the bytes themselves, so writing them twice does
//   no harm. Slots, never ids: a torn record may not hold its id whole.
// - An entry that does not fit the file or cannot be understood moves
//   nothing and goes; one that names another table is left for that
//   table's open; one that cannot be read, or whose writes fail, fails the
//   open.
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
// fails too), nothing else is changed in any table until it is: a later
// change would write over half-written records, and a later change of the
// table would be overwritten by a replay of the entry left behind. Each
// change and each open of a table tries it again first (the undo's bytes,
// then the entry's removal). Should this run die before, the next start
// finds the entry and carries the change out: after two failures in a row
// a change reported failed may come back made, as a change of two tables
// may (TableChanges.h).
//
// Tables in the pending folder are written without entries or syncs: the
// replacement (FolderSwap.h) syncs each of them whole before it counts. The
// entry goes with its tables when they are replaced (a restore, the
// clearing), like the change intent.
#pragma once

#include "dbengine/TDSTable.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// The redo entry's file name in a table's folder.
extern const char kRedoIntentName[];

// A change of the records of one table file.
struct TRecordChange
{
    std::vector<TDSRecordPatch> Patches;  // the bytes the change writes
    std::vector<TDSRecordPatch> Undo;     // the bytes those ranges held
    int32_t CountBefore = 0;
    int32_t CountAfter = 0;
};

// Adds the patches that turn the record in `slot` from `before` into
// `after` (two records of the same size) to the change: the runs of bytes
// that differ, nearby runs joined, and their undo.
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

// Settles the redo entry of the folder of `path` when it names that table,
// which `table` has open (see above); the table is then left on its first
// record. False, with `failure` saying what to do, when the entry cannot be
// read or carried out.
bool ReplayRedoEntry(TDSTable& table, const wxString& path, wxString* failure);
