// TDSTable: reads and writes one table file.
//
// While a table is open the engine holds the file's field descriptors and one
// record, the current record, in a buffer of its own. The value accessors read
// and change fields of that buffer; the cursor operations read another record
// into it; Post writes it back; Append, Delete and Zap change the record count
// in the file at once. Adding or deleting a field rewrites the whole file into
// a temporary file that then replaces the table file with one rename, so that
// a crash leaves either the old or the new file. Opening a file of an older
// version upgrades it first.
//
// Every operation reports only through its result: the engine logs nothing and
// shows nothing. A failed seek, read or write on an open table closes it.
//
// Durable changes: Post, Delete and AppendNew write to the file and leave it
// to the system when the bytes reach the disk. The record files
// (RecordFile.h, RecordChange.h) instead write records with Patch and make
// them durable with Sync, in an order that a power cut cannot tear.
//
// Finding a record quickly: Locate is a linear scan from the current record.
// A table class that keeps the slot (GetRecNo) of each record when it loads
// the table can go straight to it with LocateAt, which checks the slot first
// and falls back to the scan. Delete fills the gap with the last record; after
// it, GetMovedFrom names the slot that record came from (its new slot is
// GetRecNo), so the caller can update its slot map.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tablewatch
{
class TableWatcher;
class WatchedFile;
}

// Where an upgrade writes the table in the current version (TDSUpgrade.cpp).
struct TDSUpgradeOutput;

// Field type codes of a table file.
enum TDSFieldType
{
    dsString = 0,   // UTF-8, four bytes per declared character, NUL-padded
    dsInteger = 1,  // signed 32-bit
    dsDouble = 2,   // IEEE binary64
    dsDateTime = 3, // seconds since 1970-01-01 UTC as signed 32-bit, sign-extended to 64; -1 = none
    dsMoney = 4,    // signed 64-bit hundredths
    dsBinary = 5,   // the declared number of raw bytes
    dsBoolean = 6   // one byte, 0 = false
};

// Why the last Open of a table failed.
enum TDSOpenError
{
    dsOpenOk = 0,      // the last Open succeeded (or none was tried)
    dsOpenMissing,     // nothing under the name
    dsOpenUnreadable,  // the file could not be opened or read: permissions, an
                       // I/O error, no file handles left, not a regular file
    dsOpenNotTable,    // the file was read and does not begin with the magic
    dsOpenDamaged,     // the magic, but a header, descriptors or counts that no
                       // table can have (a count the file's length cannot hold)
    dsOpenCutShort,    // a current-version file, sound but for a record count
                       // one above the whole records it holds (the count of
                       // an append reached the disk and the record it counts
                       // did not), with every field of the schema (SetSchema)
                       // as it declares it: see OpenCutShort. Any other count
                       // above the records held is dsOpenDamaged
    dsOpenWriteFailed  // an older version could not be rewritten (a full disk,
                       // a read-only folder); the file is as it was
};

// A field as the schema of a table kind declares it: its name, its type
// code and its declared length, as AddField takes them.
struct TDSFieldShape
{
    wxString Name;
    int Type = dsInteger;
    int Length = 64;  // characters of a string, bytes of a binary field
};

// What the kind of table that owns a file knows of such files, handed down
// so that the engine, which knows no kinds, can tell a damaged file from a
// sound one before it believes its counts (see SetSchema).
struct TDSSchema
{
    std::vector<TDSFieldShape> Fields;  // the fields the kind's schema names
    wxString IdField;                   // held by every record of the kind
};

// What the last read or write of an open table that failed was.
enum TDSIoFailure
{
    dsIoNone = 0,  // none failed since the last Open
    dsIoRead,      // a read: an I/O error, or the file ended before the record
    dsIoWrite      // a write or a sync
};

// Bytes written inside one record of the file: `Bytes` at `Offset` of the
// record in slot `Slot`.
struct TDSRecordPatch
{
    int32_t Slot = 0;
    int32_t Offset = 0;
    std::vector<unsigned char> Bytes;
};

// One field descriptor as held in memory.
struct TDSField
{
    int16_t Type = 0;      // TDSFieldType code (other codes are kept, not interpreted)
    uint16_t Reserved = 0; // carried over unchanged when the file is rewritten
    int32_t Size = 0;      // bytes of the field in every record
    int32_t Offset = 0;    // offset in the record: the running sum of the sizes before it
    char Name[24] = {};    // ASCII, NUL-padded; 24 characters leave no NUL
};

class TDSTable
{
public:
    TDSTable();
    virtual ~TDSTable();
    TDSTable(const TDSTable&) = delete;
    TDSTable& operator=(const TDSTable&) = delete;

    // --- File and lifecycle ---

    // Sets the path of the table file; false while the table is open.
    bool SetFileName(const wxString& fileName);
    const wxString& GetFileName() const { return m_fileName; }
    // The schema of the table kind that the file belongs to, for every later
    // open (none by default). A file whose fields named by it have another
    // type or size than it declares, or whose records lack its id field,
    // cannot be read in the layout it claims: Open refuses it as
    // dsOpenDamaged before it allocates anything for its records. Without a
    // schema nothing proves a layout sound, and a file cut short is damaged.
    void SetSchema(const TDSSchema& schema);
    // True when open; otherwise true when the named file can be read and
    // begins with the magic.
    bool IsTableFile();
    // True when open; otherwise SetFileName, then IsTableFile.
    bool Exists(const wxString& fileName);
    // Writes a new, empty table file (creating missing folders); the table
    // stays closed. An existing file of that name is never destroyed: it is
    // moved aside as "<name>.damaged-<date-time>" first.
    bool Create();
    // False while open; otherwise SetFileName, then Create.
    bool CreateFile(const wxString& fileName);
    // Opens the file for reading and writing, upgrading an older version
    // first, and reads the header, the descriptors and record 0. False for a
    // missing file, a file that is not a table file, or one whose header or
    // sizes do not fit the file or the schema (SetSchema); such a file is
    // left as it was, and
    // GetOpenError says which of these it was. A record count must fit the
    // file: count x record size <= length - data offset, so records of no
    // bytes can only be counted in an empty table.
    bool Open();
    // Opens a file that Open refused as dsOpenCutShort with the whole records
    // it holds: that count is written into its header and synced, so the
    // bytes of the record cut short are never counted again. False, with the
    // table closed, when the file is not such a file (GetOpenError says what
    // it is) or the count cannot be written (dsOpenWriteFailed).
    bool OpenCutShort();
    // Why the last Open failed (dsOpenOk after a success), and for
    // dsOpenUnreadable and dsOpenWriteFailed the system's error number.
    TDSOpenError GetOpenError() const { return m_openError; }
    int GetOpenErrno() const { return m_openErrno; }
    // The read or write of the table file that failed (and closed the
    // table) since the last Open, dsIoNone when none did, and the system's
    // error number: 0 for a read that found the file ending before the
    // record (cut by another program).
    TDSIoFailure GetIoFailure() const { return m_ioFailure; }
    int GetIoErrno() const { return m_ioErrno; }
    // SetFileName, then Open.
    bool OpenFile(const wxString& fileName);
    // Opens a copy of the file in memory, leaving everything on disk as it
    // is: the file is read through a read-only descriptor, an older version
    // is converted by the upgrade's rules in memory, and nothing is
    // created, moved, rewritten or removed. The table then reads as Open
    // would have it; a change of a record reaches the copy only, and a
    // change of the fields is refused. Where no copy can be had (no memory
    // for it, or the system refuses one), a file of the current version is
    // read where it is, through that descriptor, and every change of it is
    // refused; an older one, which has nowhere to be converted to, fails
    // with dsOpenWriteFailed and the system's reason. Fails otherwise as
    // Open does (GetOpenError): a file that cannot be read is
    // dsOpenUnreadable.
    bool OpenInMemory();
    // Opens this table as a reader of `source`, an open table: the same file
    // and fields, with a cursor, a record buffer and a read-ahead of its own,
    // so that several threads can each read a stretch of the records. A
    // reader changes nothing: every write, sync or change of the fields is
    // refused. It must be closed (or destroyed) before `source` changes or
    // closes. While the checksums of the file are noted (the day's first
    // start), the reader notes those of what it reads. False when `source`
    // is not open or is itself a reader.
    bool OpenReader(const TDSTable& source);
    // A reader notes the sums of the bytes before record `slot` only: the
    // readers of the records after it note theirs, and the pieces join.
    void NoteSumsUpTo(int slot) { m_noteLimit = RecordOffset(slot); }
    // Releases the descriptors and the buffer and closes the file; always true.
    bool Close();
    // Deletes the named file; false when no name is set or the table is open.
    bool RemoveFile();
    bool IsOpen() const { return m_open; }

    // --- Schema ---

    // The number of fields; -1 when closed.
    int GetFieldCount() const;
    // The field's name; empty when closed or the index is invalid.
    wxString GetFieldName(int16_t field) const;
    // The type code; -1 when closed or the index is invalid.
    int GetFieldType(int16_t field) const;
    // Declared characters of a string field, bytes of any other; -1 on refusal.
    int GetFieldWidth(int16_t field) const;
    // Index of the field with exactly this name (case-sensitive); -1 when none.
    int16_t FieldIndex(const wxString& name) const;
    bool FieldExists(const wxString& name) const;
    // Adds a field at the end of every record, zero-filled in each record.
    // A string field gets 4 bytes per declared character, a binary field the
    // declared bytes, the other types their fixed size. Non-ASCII characters
    // of the name are stored as "_" and the name is cut to 24 bytes. False
    // for an existing name or an unknown type. Ends with record 0 current.
    bool AddField(const wxString& name, int type, int length);
    // AddField with the declared length 64, for the fixed-size types.
    bool AddFixedField(const wxString& name, int type);
    // AddField in the same single rewrite that gives the new field its first
    // value: `fill` is called once per record with that record current and
    // the new field already in place (zero-filled), and sets fields of it
    // with the value setters. A crash leaves the file without the field or
    // with it filled in every record, never half filled.
    bool AddField(const wxString& name, int type, int length, const std::function<void()>& fill);
    // Writes the table anew (one replacement, as AddField) with `change`
    // called once per record, that record current: it sets fields with the
    // value setters. A crash leaves every record changed or none. Ends with
    // record 0 current.
    bool RewriteRecords(const std::function<void()>& change);
    // Removes the field from every record. Ends with record 0 current.
    bool DeleteFieldAt(int16_t field);
    // DeleteFieldAt of FieldIndex of the name; false when there is none.
    bool DeleteField(const wxString& name);

    // --- Cursor and records ---

    // The number of records; -1 when closed.
    int GetRecordCount() const;
    // The slot (index from 0) of the current record; -1 when closed.
    int GetRecNo() const;
    // Record 0 current; true without reading on an empty table.
    bool First();
    // The record after the current one; false at the last.
    bool Next();
    // Record `slot` current; false when out of range.
    bool Go(int slot);
    // The record before the current one; false at record 0.
    bool Prior();
    // The last record current; false on an empty table.
    bool Last();
    // From the current record on, the first record whose field's first four
    // bytes, read as a signed 32-bit number, equal `value`. On no match the
    // last record stays current and the result is false.
    bool Locate(int16_t field, int32_t value);
    // The fast form of First + Locate: when `slot` is a valid slot whose
    // record holds `value` in the field, that record becomes current at the
    // cost of one read; otherwise the whole table is scanned from record 0.
    bool LocateAt(int16_t field, int32_t value, int slot);
    // Appends a zeroed record and makes it current (its slot is the last).
    // False on a table whose records have no bytes: such a count could not
    // be told apart from a damaged header.
    bool Append();
    // Appends a record in one step: the buffer is cleared, `fill` sets its
    // fields with the value setters, and the complete record is written
    // after the last record before the new record count admits it. A crash
    // at any moment leaves the table without the record or with all of it.
    // The new record is current afterwards; on failure the table is closed.
    bool AppendNew(const std::function<void()>& fill);
    // Writes the buffer over the current record.
    bool Post();
    // Deletes the current record. When it was not the last, the last record
    // is moved into its slot and becomes current (see GetMovedFrom); when it
    // was the last, the record before it becomes current. Once the count is
    // written the deletion is done: nothing is read after it.
    bool Delete();
    // The slot whose record the last successful Delete moved into the current
    // slot; -1 when that Delete moved nothing (it removed the last record).
    int GetMovedFrom() const { return m_movedFrom; }
    // Deletes every record; the table stays open and the file keeps its length.
    bool Zap();
    // Completes a Delete that a crash interrupted: Delete copies the last
    // record over the deleted one before it lowers the record count, so a
    // crash in between leaves the last record twice. When record `slot` (not
    // the last) holds exactly the bytes of the last record, the count is
    // lowered by one and true comes back; otherwise nothing changes and the
    // result is false. The table is then positioned on record 0.
    bool DropTwinOfLast(int slot);

    // --- Writing records in pieces, for durable changes (RecordChange.h) ---

    // R, the bytes of a record; -1 when closed.
    int GetRecordSize() const { return m_open ? m_recordSize : -1; }
    // The current record's bytes, as read and as the value setters left them.
    const std::vector<unsigned char>& GetRecordBytes() const { return m_record; }
    // Zero bytes in the buffer, the start of a new record; the file and the
    // cursor stay as they are.
    void ClearRecord();
    // Writes the patches, in order, then the record count `count` when it
    // differs from the present one. A patch must lie inside one record, in a
    // slot that the file's length holds or directly after the last of them
    // (a record appended); a count may not exceed the records the file's
    // length holds. The current record's buffer takes the bytes of patches
    // of its slot. False, with nothing written, for a patch or count out of
    // range; false with the table closed when a write fails. `wrote` (when
    // given) says whether any byte reached the file: a write that fails
    // writes nothing, but those before it did.
    bool Patch(const std::vector<TDSRecordPatch>& patches, int32_t count, bool* wrote = nullptr);
    // The bytes that the file holds in `slot`, whether the count admits the
    // record or not (a deletion leaves the last record's bytes behind the
    // lowered count); the current record stays as it is. False when the
    // file's length does not hold the slot, and, with the table closed, when
    // the read fails.
    bool ReadSlot(int slot, std::vector<unsigned char>& bytes);
    // Makes everything written to the file reach the disk (fdatasync): what
    // a change reports done must survive a power loss. False, with the table
    // closed, when the system cannot confirm it.
    bool Sync();

    // --- Values of the current record ---
    // Each checks that the table is open, the index valid and (but for the
    // binary accessors) the field's type the accessor's own. A getter that
    // refuses gives its failure value; a setter that refuses changes nothing.
    // Values change the buffer only; the file changes with the next Post.

    wxString GetAsString(int16_t field) const;
    // The text GetAsString gives for a string or binary field, as its UTF-8
    // bytes: a view into the current record, valid until the next cursor
    // move or change of the record. Empty for any other field.
    std::string_view GetStringBytes(int16_t field) const;
    bool SetString(int16_t field, const wxString& value);
    int32_t GetInteger(int16_t field) const;
    bool SetInteger(int16_t field, int32_t value);
    double GetDouble(int16_t field) const;
    bool SetDouble(int16_t field, double value);
    // The invalid date for no date.
    wxDateTime GetDateTime(int16_t field) const;
    // Stores whole seconds from 1970-01-01 00:00:00 UTC for a date before
    // 2038-01-19 03:14:07 UTC; no date for the invalid date or any other date.
    bool SetDateTime(int16_t field, const wxDateTime& value);
    int64_t GetMoney(int16_t field) const;
    bool SetMoney(int16_t field, int64_t value);
    // Copies the field's bytes (of any type) to `dest`: at most `destSize`
    // bytes, and zero bytes after the field when the destination is larger.
    bool GetBinary(int16_t field, void* dest, size_t destSize) const;
    // Fills the field (of any type) with zeros, then copies the first
    // min(length, size) bytes of `source`.
    bool SetBinary(int16_t field, const void* source, size_t length);
    bool GetBoolean(int16_t field) const;
    bool SetBoolean(int16_t field, bool value);

private:
    // Older versions, handed over by Open with the file open in m_fd:
    // Upgrade rewrites the file in the current version, in one replacement,
    // and leaves it closed; UpgradeInto writes the current version into the
    // descriptor `image` instead, leaving the file as it is. Both convert
    // through the one conversion of each version.
    bool Upgrade(char version);
    bool UpgradeInto(char version, int image, int* imageError);
    bool Convert(char version, TDSUpgradeOutput& out);
    bool ConvertFromAB(bool versionA, TDSUpgradeOutput& out);
    bool ConvertFromC(TDSUpgradeOutput& out);

    // `cutShortToo`: a current-version file whose count is one above its whole
    // records opens with them (see OpenCutShort) instead of failing.
    bool OpenOnce(char& version, bool cutShortToo = false);
    bool ReadOpenFile(char& version, bool cutShortToo = false);
    // OpenInMemory's copy of the file open in m_fd into `image`; a write
    // into the image that fails leaves its reason in `imageError`.
    bool CopyInto(int image, int* imageError);
    static bool WriteImage(int image, int64_t offset, const void* source, size_t count);
    bool OpenFailure(TDSOpenError error, int systemError = 0);
    // Whether `fields` (of a file that holds records when `records`) lay
    // out what the schema names as it declares it; `whole` is set when
    // they hold every field it names.
    bool FitsSchema(const std::vector<TDSField>& fields, bool records, bool& whole) const;
    // Whether the file's field count lost some of its fields: where its
    // records begin (`dataOffset`) stands the descriptor of a field of the
    // schema that `fields` lack. Read as they are, the records would be
    // garbage, and the load's adding of the "missing" fields would rewrite
    // the table without them.
    bool LostDescriptors(const std::vector<TDSField>& fields, int64_t dataOffset, int64_t length);
    bool ReadHeaderBytes(int64_t offset, void* dest, size_t count);
    unsigned char* FieldBytes(const TDSField& field);
    const unsigned char* FieldBytes(const TDSField& field) const;
    bool ReadRecord(int slot);
    // The record at offset, of size bytes, from what the checksum noting
    // read ahead (see TableWatcher::ReadAheadWindow); false when it has not
    // got it, and the record is read from the file.
    bool ReadRecordAhead(int64_t offset, size_t size);
    // Asks the watcher installed now, if any, to watch the open file.
    void WatchFile();
    bool WriteRecord(int slot);
    bool WriteRecordCount(int32_t count);
    bool ReadAt(int64_t offset, void* dest, size_t count);
    bool WriteAt(int64_t offset, const void* source, size_t count, size_t* written = nullptr);
    bool Fail();
    // Notes the read or write that failed, then Fail.
    bool IoFailed(TDSIoFailure failure, int systemError);
    bool ValidField(int16_t field) const;
    const TDSField* TypedField(int16_t field, int type, int32_t minSize) const;
    int64_t RecordOffset(int slot) const;
    bool RewriteTable(const TDSField* added, int16_t removed, const std::function<void()>* fill = nullptr);

    bool m_open = false;            // from a successful Open until Close or a failure
    bool m_inMemory = false;        // open on a copy in memory (OpenInMemory)
    bool m_readOnly = false;        // open on the file itself, for reading only (OpenInMemory
                                    // without a copy): every write, sync and rewrite refused
    bool m_reader = false;          // a reader of another table (OpenReader): m_fd is that table's
    wxString m_fileName;            // full path of the table file
    int m_fd = -1;                  // the open file, for reading and writing
    int32_t m_fieldCount = 0;       // n, as read from the file
    int32_t m_recordCount = 0;      // m, kept equal to the count in the file
    int32_t m_cursor = 0;           // slot of the current record
    int32_t m_headerSize = 0;       // 18
    int32_t m_dataOffset = 0;       // 18 + 36 * n, where record 0 begins
    std::vector<TDSField> m_fields; // descriptors with computed offsets
    std::vector<unsigned char> m_record; // the current record
    int32_t m_recordSize = 0;       // R, the sum of the field sizes
    int m_movedFrom = -1;           // see GetMovedFrom
    bool m_swept = false;           // leftovers of dead writers removed for this file name
    // A field of the kind's schema as its file must lay it out (SetSchema).
    struct TExpectedField
    {
        std::string Name;  // as stored: ASCII
        int Type = 0;
        int32_t Size = 0;  // bytes in the record
    };
    std::vector<TExpectedField> m_expected; // the fields of the kind's schema
    std::string m_idField;          // the field every record of the kind holds; empty: none
    TDSOpenError m_openError = dsOpenOk; // why the last Open failed
    int m_openErrno = 0;            // the system's error number of that failure
    TDSIoFailure m_ioFailure = dsIoNone; // the read or write that failed since the last Open
    int m_ioErrno = 0;              // the system's error number of that failure

    // Read-ahead for sequential reading: a window of the file's bytes,
    // filled when records are read one after the other and dropped on writes.
    std::vector<unsigned char> m_readAhead;
    const unsigned char* m_readAheadData = nullptr; // the window: m_readAhead or a chunk read ahead
    int64_t m_readAheadStart = 0;   // file offset of the window's first byte
    size_t m_readAheadLength = 0;   // valid bytes in the window
    // The watcher of the files (TableWatch.h) that watches this file, and
    // its watch; null mostly. A reader reports to its source's watcher.
    tablewatch::TableWatcher* m_watcher = nullptr;
    std::shared_ptr<tablewatch::WatchedFile> m_watch;
    int m_lastReadSlot = -1;        // slot read last, to recognise sequential reading
    // A reader of a table whose checksums are being noted notes the sums of
    // what it reads itself (TableWatcher::NoteRead), each byte once: noted up
    // to m_notedEnd in the run it reads now (-1: nothing yet).
    std::shared_ptr<tablewatch::WatchedFile> m_noteSums;
    int64_t m_notedEnd = -1;
    int64_t m_noteLimit = INT64_MAX;  // see NoteSumsUpTo
    void NoteSums(int64_t offset, const unsigned char* data, size_t size);
};
