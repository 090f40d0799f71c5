// The file side of a record table: one table file in the database folder,
// opened only for the span of one operation, plus a map from record id to
// the record's position in the file, so that changing or deleting one record
// does not scan the file. Every change of records is made through
// RecordChange.h: on the disk when it reports success, never torn by a power
// cut, and as before it when it reports failure.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "dbengine/format/TDSTable.h"

// Puts a text read from a table into a record member without copying it
// (the toolkit's strings have no move assignment).
inline void AssignText(wxString& target, wxString text)
{
    target.swap(text);
}

// What stood in place of a sound table file.
enum class TTableFound
{
    Damaged,  // a file that is not a sound table
    Missing,  // no file at all
    Empty     // a file of no bytes
};

// A table file found damaged when it was opened: it was kept aside and
// either an empty table took its place or, when only its last record was
// cut short, the table goes on with its whole records. A table missing or
// of no bytes in a household's folder (FindVanishedTables) has nothing to
// keep: an empty table took its place.
struct TDamagedTable
{
    wxString path;         // the table file
    wxString keptAs;       // where the file as found was kept; empty when nothing was
    int keptRecords = -1;  // the whole records kept; -1: replaced by an empty table
    TTableFound found = TTableFound::Damaged;
};

// The damaged table files that the record files met since the last call,
// in the order met; the list is emptied.
std::vector<TDamagedTable> TakeDamagedTables();

class TRecordFile
{
public:
    // The table file at `path` (the full path, such as the database folder
    // followed by "account.table") of a table whose schema names `fields`
    // (each with its type and declared length), the "UID" among them;
    // touches no file. A file whose fields of those names are laid out
    // otherwise is damaged (TDSTable::SetSchema).
    TRecordFile(const wxString& path, std::vector<TDSFieldShape> fields);
    ~TRecordFile();
    TRecordFile(const TRecordFile&) = delete;
    TRecordFile& operator=(const TRecordFile&) = delete;

    // Full path of the table file.
    const wxString& GetPath() const { return m_Path; }

    // The engine, for the field accessors of the table classes while the
    // file is open.
    TDSTable& Table() { return *m_Table; }

    // --- Loading (the file stays open from Open to Close) ---

    // Creates an empty table file when the path holds none, then opens it
    // (older versions are upgraded by the engine). A file whose count is
    // one above the whole records it holds, with every field of the schema
    // as declared (an append cut short by a power cut), is copied aside as
    // "<name>.damaged-<date-time>" and opens with its whole records, the
    // count written and synced. A file that was read and is not a table, or
    // holds a header no table of the kind can have, is moved aside
    // under such a name and an empty table takes its place; an empty file is
    // simply replaced. Both are noted for TakeDamagedTables. A file that
    // cannot be read is left alone and fails the open. Then a change of this
    // run left half done, and a redo entry that names the table, are settled
    // (RecordChange.h). False when the table is not open; GetOpenFailure says
    // why.
    bool Open();
    // Why the last Open failed, or the read or write that failed after it
    // while the table was brought up to date or read, in words that name
    // the file and give the system's reason; empty when nothing failed.
    wxString GetOpenFailure() const;
    // Closes the file; always true.
    bool Close();
    // Adds the field of the schema when the file has none of that name;
    // sets *added when it did. False when adding failed, or the schema
    // names no such field.
    bool EnsureField(const wxString& name, bool* added = nullptr);
    // EnsureField that gives a field it adds its first value in every
    // record in the same rewrite of the file (see TDSTable::AddField), so
    // that a crash cannot leave the field added but not yet filled in.
    bool EnsureFilledField(const wxString& name, const std::function<void()>& fill, bool* added = nullptr);
    // Deletes the field when the file has it. False only when the field is
    // there and could not be deleted.
    bool DropField(const wxString& name);
    // Deletes the field when the file has it; a failed deletion is ignored
    // (the file is opened again when the failure closed it). False only when
    // the file cannot be opened again.
    bool DropObsoleteField(const wxString& name);
    // Number of records of the open file.
    int RecordCount() const;
    // Index of a field by name, -1 when missing.
    int16_t FieldIndex(const wxString& name);
    // Visits every record from the first: `change` sets fields of the
    // current record and says whether it changed anything. When it changed
    // any, the table is written anew with every record changed, in one
    // replacement (a crash leaves all of them changed or none). Does
    // nothing in a table without records. False when a step fails.
    bool ForEachRecord(const std::function<bool()>& change);
    // Makes sure a record with id `uid` exists, appending one filled by
    // `write` when there is none (as Append). False when a step fails.
    bool EnsureRecord(int32_t uid, const std::function<void()>& write);
    // Reads every record from the first, calling `read` with the engine on
    // each, and remembers each record's position by the id in `uidField`.
    // A deletion that a crash interrupted in a build that wrote no redo
    // entry (the last record found twice) is completed first. False when a step fails.
    bool ReadAll(int16_t uidField, const std::function<void()>& read);
    // ReadAll of a long table on several threads: the slots are cut into
    // `stretches` stretches, each read by a reader of its own
    // (TDSTable::OpenReader); `read(reader, slot, stretch)` fills what slot
    // `slot` holds from the reader's current record, on the stretch's
    // thread. False, with nothing remembered, when the table is better read
    // by ReadAll: fewer than two stretches, a read that failed (ReadAll then
    // meets the failure itself), or the trace of an interrupted deletion,
    // which ReadAll completes.
    bool ReadAllSideBySide(int16_t uidField, int stretches,
                           const std::function<void(const TDSTable&, int, int)>& read);

    // --- One-record changes (each opens the file and closes it again) ---

    // Writes the record with id `uid`: finds it, calls `write`, posts.
    // False, with the file unchanged, when the id is not in the file or a
    // step fails.
    // With `appendWhenMissing`, an id that the file lacks gets a new record
    // (as Append) instead of a false result.
    bool Update(int32_t uid, const std::function<void()>& write,
                bool appendWhenMissing = false);
    // Writes several records in one change: `write(i)` fills the record
    // with id uids[i] (distinct ids). All are stored or, with false, none;
    // false too when an id is not in the file.
    bool UpdateMany(const std::vector<int32_t>& uids, const std::function<void(size_t)>& write);
    // Appends a record filled by `write` (which must set the id field to
    // `uid`): the file holds the whole record or none of it, after a failure
    // as after a crash or a power cut.
    bool Append(int32_t uid, const std::function<void()>& write);
    // Append to the open file (while loading), which stays open.
    bool AppendToOpen(const std::function<void()>& write);
    // Deletes the record with id `uid` (the file's last record moves into
    // its place). False when the id is not in the file or a step fails.
    bool Remove(int32_t uid);
    // Opens the file and makes the record with id `uid` current, leaving
    // the file open on success (closed on failure). For changes that need to
    // look at the stored record first.
    bool Seek(int32_t uid);
    // Deletes the current record of a file opened by Seek and closes it.
    bool RemoveCurrent(int32_t uid);

    // --- What a record is on the disk (each opens the file and closes it) ---

    // The digest (RecordChange.h's RecordDigest) of the record with id `uid`
    // as the file holds it, changed by `write` when one is given (nothing is
    // written); empty when the file holds no such record. False when the
    // file cannot be read.
    bool DigestOf(int32_t uid, const std::function<void()>& write, std::string& digest);
    // The digest of a new record that `write` fills, as an append stores it
    // (on a zeroed record). False when the file cannot be opened.
    bool NewRecordDigest(const std::function<void()>& write, std::string& digest);

private:
    // Makes the record with id `uid` current in the open file: the
    // remembered position first, checked against the stored id, then a scan
    // from the first record.
    bool Locate(int32_t uid);
    // Position of the current record (the engine keeps it as its cursor).
    int32_t CurrentSlot();
    bool OpenForChange();
    // Append on the open file; closes it.
    bool AppendOpen(int32_t uid, const std::function<void()>& write);

    // Moves a damaged file aside and puts an empty table in its place.
    bool ReplaceDamaged();
    // Keeps a file whose last record was cut short aside and opens it with
    // its whole records.
    bool KeepWholeRecords();

    wxString m_Path;
    // The fields of the table's schema, in schema order.
    std::vector<TDSFieldShape> m_Fields;
    // False for a table in the pending folder, which reaches the disk whole
    // before it counts: its changes need no syncs and no redo entries.
    bool m_Durable = true;
    std::unique_ptr<TDSTable> m_Table;
    wxString m_OpenFailure;
    // Index of the id field in the file; -1 until the first ReadAll.
    int16_t m_UidField = -1;
    // Remembered position of a record by id: -1 when none is known.
    int32_t FindSlot(int32_t uid) const;
    void SetSlot(int32_t uid, int32_t slot);
    void ForgetSlot(int32_t uid);

    // (id, position of its record in the file), sorted by id: a hint,
    // checked against the stored id before use. A flat sorted array costs
    // one allocation for a whole journal where a hash map costs one per
    // record.
    std::vector<std::pair<int32_t, int32_t>> m_Slots;
    // Sorts m_Slots by id after a reading; of ids found twice the first
    // record keeps the id.
    void SortSlots();
};
