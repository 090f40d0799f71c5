#include "dbengine/format/TDSTable.h"

#include "dbengine/format/TableWatch.h"
#include "dbengine/format/TDSFile.h"
#include "dbengine/format/TDSFormat.h"
#include "dbengine/format/TDSText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

using namespace dsformat;

namespace
{
// Bytes read at once while records are read one after the other.
constexpr size_t kReadAheadSize = 256 * 1024;

// A date is stored when it lies from the epoch up to, not including, this
// second (2038-01-19 03:14:07 UTC); the value -1 is kept for "no date".
constexpr int64_t kLastStorableSecond = 2147483646;

// The size a new field of `type` takes for the declared `length`; -1 when
// the type or length cannot be stored.
int32_t NewFieldSize(int type, int length)
{
    switch (type)
    {
    case dsString:
        return length < 0 || length > kMaxRecordSize / kBytesPerChar ? -1 : length * kBytesPerChar;
    case dsInteger:
        return kIntegerSize;
    case dsDouble:
        return kDoubleSize;
    case dsDateTime:
        return kDateTimeSize;
    case dsMoney:
        return kMoneySize;
    case dsBinary:
        return length < 0 || length > kMaxRecordSize ? -1 : length;
    case dsBoolean:
        return kBooleanSize;
    default:
        return -1;
    }
}

std::string StoredName(const TDSField& field)
{
    return std::string(field.Name, strnlen(field.Name, kNameSize));
}

void EncodeDescriptor(const TDSField& field, unsigned char* out)
{
    std::memset(out, 0, kDescriptorSize);
    PutU16(out + kDescTypeOffset, uint16_t(field.Type));
    PutU16(out + kDescReservedOffset, field.Reserved);
    PutI32(out + kDescSizeOffset, field.Size);
    PutI32(out + kDescOffsetOffset, field.Offset);
    std::memcpy(out + kDescNameOffset, field.Name, kNameSize);
}

void DecodeDescriptor(const unsigned char* in, TDSField& field)
{
    field.Type = GetI16(in + kDescTypeOffset);
    field.Reserved = GetU16(in + kDescReservedOffset);
    field.Size = GetI32(in + kDescSizeOffset);
    field.Offset = GetI32(in + kDescOffsetOffset);
    std::memcpy(field.Name, in + kDescNameOffset, kNameSize);
}
} // namespace

TDSTable::TDSTable() = default;

TDSTable::~TDSTable()
{
    Close();
}

// ---------------------------------------------------------------------------
// File and lifecycle

bool TDSTable::SetFileName(const wxString& fileName)
{
    if (m_open)
        return false;
    if (fileName != m_fileName)
        m_swept = false;
    m_fileName = fileName;
    return true;
}

bool TDSTable::IsTableFile()
{
    if (m_open)
        return true;
    int fd = dsfile::OpenExisting(m_fileName, false);
    if (fd < 0)
        return false;
    char magic[kMagicSize];
    const bool ok = dsfile::ReadFull(fd, 0, magic, kMagicSize) && std::memcmp(magic, kMagic, kMagicSize) == 0;
    dsfile::CloseFd(fd);
    return ok;
}

bool TDSTable::Exists(const wxString& fileName)
{
    if (m_open)
        return true;
    SetFileName(fileName);
    return IsTableFile();
}

bool TDSTable::Create()
{
    if (m_fileName.empty() || m_open)
        return false;
    if (!dsfile::MakeFolderOf(m_fileName))
        return false;
    // Whatever lies under the name is the user's: a damaged table file is
    // moved aside, never overwritten. An empty file holds nothing to keep.
    if (dsfile::PathExists(m_fileName))
    {
        int fd = dsfile::OpenExisting(m_fileName, false);
        const int64_t length = dsfile::FileLength(fd);
        dsfile::CloseFd(fd);
        if (length != 0 && !dsfile::MoveAside(m_fileName, IsTableFile() ? "old" : "damaged"))
            return false;
    }
    unsigned char header[kHeaderSize] = {};
    std::memcpy(header, kMagic, kMagicSize);
    header[kVersionOffset] = kCurrentVersion;
    dsfile::ReplacementFile file;
    return file.Create(m_fileName) && file.Write(header, sizeof header) && file.Commit();
}

bool TDSTable::CreateFile(const wxString& fileName)
{
    if (m_open)
        return false;
    SetFileName(fileName);
    return Create();
}

bool TDSTable::Open()
{
    if (m_fileName.empty() || m_open)
        return false;
    // A process that died while rewriting this table left its replacement
    // file behind; the first open of the table clears such leftovers away.
    if (!m_swept)
    {
        dsfile::RemoveStaleReplacements(m_fileName);
        m_swept = true;
    }
    // Every older version becomes "d" in one upgrade; the rewritten file
    // must then open as the current version.
    for (int pass = 0; pass < 2; ++pass)
    {
        char version = 0;
        if (OpenOnce(version))
            return true;
        if (!version)
            return false;
        // What an upgrade refuses before it writes is a file that cannot be
        // a table; the upgrade says so itself once it starts writing.
        m_openError = dsOpenDamaged;
        m_openErrno = 0;
        const bool upgraded = Upgrade(version);
        const int error = errno;
        dsfile::CloseFd(m_fd);
        if (!upgraded)
        {
            if (m_openError == dsOpenWriteFailed)
                m_openErrno = error;
            return false;
        }
    }
    return OpenFailure(dsOpenDamaged);
}

bool TDSTable::OpenInMemory()
{
    if (m_fileName.empty() || m_open)
        return false;
    m_openError = dsOpenOk;
    m_openErrno = 0;
    m_ioFailure = dsIoNone;
    m_ioErrno = 0;
    // The file itself is only read: no upgrade written over it, no
    // leftovers of dead writers removed beside it.
    m_fd = dsfile::OpenExisting(m_fileName, false);
    if (m_fd < 0)
        return OpenFailure(errno == ENOENT ? dsOpenMissing : dsOpenUnreadable, errno);
    unsigned char head[kMagicSize + kVersionSize] = {};
    const int64_t got = dsfile::ReadSome(m_fd, 0, head, sizeof head);
    const char letter = got == int64_t(sizeof head) && std::memcmp(head, kMagic, kMagicSize) == 0 &&
                                head[kVersionOffset + 1] == 0
                            ? char(head[kVersionOffset])
                            : 0;
    const bool older = letter == 'a' || letter == 'b' || letter == 'c';
    // A copy that cannot be had (no memory for it, or the system refuses
    // it) is not a file that cannot be read: imageError tells the two apart.
    int imageError = 0;
    bool copied = false;
    int image = ::memfd_create("varnicott-table", MFD_CLOEXEC);
    if (image < 0)
        imageError = errno ? errno : ENOMEM;
    else
    {
        if (older)
        {
            // Converted as the upgrade would rewrite it, into memory.
            m_openError = dsOpenDamaged;
            copied = UpgradeInto(letter, image, &imageError);
        }
        else
        {
            // Anything else is judged as Open judges the file: copied as it is.
            m_openError = dsOpenUnreadable;
            copied = CopyInto(image, &imageError);
        }
        const int error = errno;
        if (!copied)
            dsfile::CloseFd(image);
        if (!copied && !imageError)
            return OpenFailure(m_openError, m_openError == dsOpenUnreadable ? error : 0);
    }
    m_openError = dsOpenOk;
    if (copied)
    {
        dsfile::CloseFd(m_fd);
        m_fd = image;
        m_inMemory = true;
    }
    else if (older)
    {
        // Without the copy there is nowhere to convert it to.
        return OpenFailure(dsOpenWriteFailed, imageError);
    }
    else
    {
        // Without the copy the file itself is read, through its read-only
        // descriptor, and every write refused.
        m_readOnly = true;
    }
    // A table cut short by a power cut is read with its whole records, as
    // the database's open would salvage it; only the copy's count changes
    // (without a copy, only the count held in memory).
    char version = 0;
    if (ReadOpenFile(version, true))
        return true;
    return version ? OpenFailure(dsOpenDamaged) : false;
}

// Copies the whole of the open file into `image`, from its start. When a
// write into the image fails, `imageError` receives the system's reason.
bool TDSTable::CopyInto(int image, int* imageError)
{
    std::vector<unsigned char> buffer(kReadAheadSize);
    for (int64_t at = 0;;)
    {
        const int64_t got = dsfile::ReadSome(m_fd, at, buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!WriteImage(image, at, buffer.data(), size_t(got)))
        {
            *imageError = errno ? errno : ENOMEM;
            return false;
        }
        at += got;
    }
}

bool TDSTable::WriteImage(int image, int64_t offset, const void* source, size_t count)
{
    // Not through the engine's file writes: this changes no file on disk.
    const unsigned char* bytes = static_cast<const unsigned char*>(source);
    while (count > 0)
    {
        const ssize_t n = ::pwrite(image, bytes, count, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        offset += n;
        count -= size_t(n);
    }
    return true;
}

bool TDSTable::OpenFailure(TDSOpenError error, int systemError)
{
    m_openError = error;
    m_openErrno = systemError;
    return Fail();
}

// Reads header bytes that the file's length promises: a short read means the
// file ends inside its own header (damage), an error an unreadable file.
bool TDSTable::ReadHeaderBytes(int64_t offset, void* dest, size_t count)
{
    const int64_t got = dsfile::ReadSome(m_fd, offset, dest, count);
    if (got == int64_t(count))
        return true;
    return got < 0 ? OpenFailure(dsOpenUnreadable, errno) : OpenFailure(dsOpenDamaged);
}

// Opens the file once. True when it is a sound version "d" file, now open.
// For an older version the result is false with `version` set and the file
// left open for the upgrade; for anything else false with the file closed
// and the reason in m_openError.
bool TDSTable::OpenOnce(char& version, bool cutShortToo)
{
    version = 0;
    m_openError = dsOpenOk;
    m_openErrno = 0;
    m_ioFailure = dsIoNone;
    m_ioErrno = 0;
    m_fd = dsfile::OpenExisting(m_fileName, true);
    if (m_fd < 0)
        return OpenFailure(errno == ENOENT ? dsOpenMissing : dsOpenUnreadable, errno);
    return ReadOpenFile(version, cutShortToo);
}

// OpenOnce on the file already open in m_fd.
bool TDSTable::ReadOpenFile(char& version, bool cutShortToo)
{
    version = 0;
    unsigned char head[kHeaderSize];
    const int64_t got = dsfile::ReadSome(m_fd, 0, head, kMagicSize + kVersionSize);
    if (got < 0)
        return OpenFailure(dsOpenUnreadable, errno);
    if (got < int64_t(kMagicSize) || std::memcmp(head, kMagic, kMagicSize) != 0)
        return OpenFailure(dsOpenNotTable);
    if (got < int64_t(kMagicSize + kVersionSize) || head[kVersionOffset + 1] != 0)
        return OpenFailure(dsOpenDamaged);
    const char letter = char(head[kVersionOffset]);
    if (letter == 'a' || letter == 'b' || letter == 'c')
    {
        version = letter;
        return false;
    }
    if (letter != kCurrentVersion)
        return OpenFailure(dsOpenDamaged);
    if (!ReadHeaderBytes(0, head, kHeaderSize))
        return false;

    // Every count and size is checked against the file before it is used.
    const int64_t length = dsfile::FileLength(m_fd);
    const int32_t fieldCount = GetI32(head + kFieldCountOffset);
    const int32_t recordCount = GetI32(head + kRecordCountOffset);
    if (fieldCount < 0 || fieldCount > kMaxFields || recordCount < 0 ||
        int64_t(kHeaderSize) + int64_t(kDescriptorSize) * fieldCount > length)
        return OpenFailure(dsOpenDamaged);
    std::vector<unsigned char> block(size_t(fieldCount) * kDescriptorSize);
    if (!ReadHeaderBytes(kHeaderSize, block.data(), block.size()))
        return false;
    std::vector<TDSField> fields(fieldCount);
    int64_t recordSize = 0;
    for (int32_t i = 0; i < fieldCount; ++i)
    {
        DecodeDescriptor(&block[size_t(i) * kDescriptorSize], fields[i]);
        if (fields[i].Size < 0 || recordSize + fields[i].Size > kMaxRecordSize)
            return OpenFailure(dsOpenDamaged);
        fields[i].Offset = int32_t(recordSize);
        recordSize += fields[i].Size;
    }
    // The records must fit the file's real length. Records of no bytes fit
    // any length, so a count of them is only believed when it is 0: a
    // header may not make the program count (and allocate for) records that
    // the file cannot hold. Nor may records laid out otherwise than the
    // table's kind lays them out: read at the wrong size they would be
    // garbage, and a short field could make a long file count millions.
    const int64_t dataOffset = int64_t(kHeaderSize) + int64_t(kDescriptorSize) * fieldCount;
    bool wholeSchema = false;
    if ((recordSize == 0 && recordCount > 0) || !FitsSchema(fields, recordCount > 0, wholeSchema) ||
        (!wholeSchema && LostDescriptors(fields, dataOffset, length)))
        return OpenFailure(dsOpenDamaged);
    // A count one above the records present is what a power cut leaves when
    // the count of an append reached the disk and its record did not: the
    // records before it are whole. Only OpenCutShort opens such a file, and
    // only when its fields are all the kind's, as this program writes them:
    // at another record size, a count one above the whole records is
    // common, and the records would be read out of step. Any other count
    // the file cannot hold is damage.
    int32_t wholeRecords = recordCount;
    if (recordSize * recordCount > length - dataOffset)
    {
        wholeRecords = int32_t((length - dataOffset) / recordSize);
        if (!wholeSchema || int64_t(wholeRecords) + 1 != recordCount)
            return OpenFailure(dsOpenDamaged);
        if (!cutShortToo)
            return OpenFailure(dsOpenCutShort);
    }

    m_fieldCount = fieldCount;
    m_recordCount = wholeRecords;
    m_fields.swap(fields);
    m_recordSize = int32_t(recordSize);
    m_record.assign(size_t(recordSize), 0);
    m_headerSize = int32_t(kHeaderSize);
    m_dataOffset = int32_t(dataOffset);
    m_cursor = 0;
    m_movedFrom = -1;
    m_readAheadLength = 0;
    m_lastReadSlot = -1;
    // A snapshot being archived keeps the old bytes of what this table
    // overwrites; the open of the day's first start notes block checksums.
    // A copy in memory is no file of the database.
    if (!m_inMemory && !m_readOnly)
        WatchFile();
    m_open = true;
    // The count of the whole records is on the disk before anything reads
    // them, or a later change would count the torn record again.
    if (wholeRecords != recordCount && !m_readOnly && !(WriteRecordCount(wholeRecords) && Sync()))
    {
        m_openError = dsOpenWriteFailed;
        m_openErrno = errno ? errno : EIO;
        return false;
    }
    if (m_recordCount > 0 && !ReadRecord(0))
    {
        m_openError = dsOpenUnreadable;
        m_openErrno = m_ioErrno ? m_ioErrno : EIO;
        return false;
    }
    return true;
}

void TDSTable::SetSchema(const TDSSchema& schema)
{
    m_expected.clear();
    for (const TDSFieldShape& shape : schema.Fields)
        m_expected.push_back({dstext::AsciiFieldName(shape.Name), shape.Type, NewFieldSize(shape.Type, shape.Length)});
    m_idField = dstext::AsciiFieldName(schema.IdField);
}

bool TDSTable::FitsSchema(const std::vector<TDSField>& fields, bool records, bool& whole) const
{
    const auto named = [&fields](const std::string& name) {
        return std::find_if(fields.begin(), fields.end(), [&name](const TDSField& field) {
            return name.size() <= kNameSize && std::memcmp(field.Name, name.data(), name.size()) == 0 &&
                   (name.size() == kNameSize || field.Name[name.size()] == 0);
        });
    };
    whole = !m_expected.empty();
    for (const TExpectedField& expected : m_expected)
    {
        const auto field = named(expected.Name);
        if (field == fields.end())
            whole = false;
        else if (field->Type != expected.Type || field->Size != expected.Size)
            return false;
    }
    return !records || m_idField.empty() || named(m_idField) != fields.end();
}

bool TDSTable::LostDescriptors(const std::vector<TDSField>& fields, int64_t dataOffset, int64_t length)
{
    if (m_expected.empty() || dataOffset + int64_t(kDescriptorSize) > length)
        return false;
    unsigned char bytes[kDescriptorSize];
    if (dsfile::ReadSome(m_fd, dataOffset, bytes, sizeof bytes) != int64_t(sizeof bytes))
        return false;
    TDSField next;
    DecodeDescriptor(bytes, next);
    const std::string name = StoredName(next);
    for (const TExpectedField& expected : m_expected)
    {
        if (expected.Name == name && next.Type == expected.Type && next.Size == expected.Size)
            return std::none_of(fields.begin(), fields.end(),
                                [&name](const TDSField& field) { return StoredName(field) == name; });
    }
    return false;
}

bool TDSTable::OpenCutShort()
{
    if (m_fileName.empty() || m_open)
        return false;
    char version = 0;
    if (OpenOnce(version, true))
        return true;
    if (version)
    {
        // An older version is not cut short: its upgrade needs every record.
        dsfile::CloseFd(m_fd);
        m_openError = dsOpenDamaged;
    }
    return false;
}

bool TDSTable::OpenFile(const wxString& fileName)
{
    if (m_open)
        return false;
    SetFileName(fileName);
    return Open();
}

bool TDSTable::OpenReader(const TDSTable& source)
{
    if (m_open || !source.m_open || source.m_reader)
        return false;
    m_fileName = source.m_fileName;
    m_fd = source.m_fd;
    m_reader = true;
    m_fieldCount = source.m_fieldCount;
    m_recordCount = source.m_recordCount;
    m_headerSize = source.m_headerSize;
    m_dataOffset = source.m_dataOffset;
    m_fields = source.m_fields;
    m_recordSize = source.m_recordSize;
    m_record.assign(size_t(m_recordSize), 0);
    m_cursor = 0;
    m_readAheadLength = 0;
    m_lastReadSlot = -1;
    m_openError = dsOpenOk;
    m_openErrno = 0;
    m_noteSums = source.m_watch;
    m_watcher = source.m_watcher;
    m_notedEnd = -1;
    m_open = true;
    return true;
}

void TDSTable::NoteSums(int64_t offset, const unsigned char* data, size_t size)
{
    if (!m_noteSums)
        return;
    if (m_notedEnd < 0 || offset > m_notedEnd)
    {
        // A new run. The reader of the first records notes the header
        // before them too, so that the file's first block can be summed.
        m_notedEnd = offset;
        if (offset == m_dataOffset)
        {
            std::vector<unsigned char> header(static_cast<size_t>(m_dataOffset));
            if (dsfile::ReadFull(m_fd, 0, header.data(), header.size()))
            {
                m_watcher->NoteRead(*m_noteSums, 0, header.data(), header.size());
            }
        }
    }
    // Bytes read twice (a window begins with the record the last one cut)
    // are noted once.
    const int64_t end = std::min(offset + int64_t(size), m_noteLimit);
    if (end <= m_notedEnd)
        return;
    const size_t skip = size_t(m_notedEnd - offset);
    m_watcher->NoteRead(*m_noteSums, m_notedEnd, data + skip, size_t(end - m_notedEnd));
    m_notedEnd = end;
}

bool TDSTable::Close()
{
    m_noteSums.reset();
    m_notedEnd = -1;
    m_noteLimit = INT64_MAX;
    // The descriptor of a reader is its source's, which closes it.
    if (m_reader)
        m_fd = -1;
    m_reader = false;
    if (m_watch)
    {
        m_watcher->EndReading(*m_watch, this);
        m_watch.reset();
    }
    m_watcher = nullptr;
    m_readAheadData = nullptr;
    dsfile::CloseFd(m_fd);
    m_open = false;
    m_inMemory = false;
    m_readOnly = false;
    m_fields.clear();
    m_fields.shrink_to_fit();
    m_record.clear();
    m_record.shrink_to_fit();
    m_readAhead.clear();
    m_readAhead.shrink_to_fit();
    m_readAheadLength = 0;
    m_lastReadSlot = -1;
    m_fieldCount = 0;
    m_recordCount = 0;
    m_recordSize = 0;
    m_cursor = 0;
    m_dataOffset = 0;
    return true;
}

bool TDSTable::RemoveFile()
{
    if (m_fileName.empty() || m_open)
        return false;
    return ::unlink(m_fileName.fn_str()) == 0;
}

// ---------------------------------------------------------------------------
// Low-level access to the open file

bool TDSTable::Fail()
{
    Close();
    return false;
}

int64_t TDSTable::RecordOffset(int slot) const
{
    return int64_t(m_dataOffset) + int64_t(slot) * m_recordSize;
}

bool TDSTable::IoFailed(TDSIoFailure failure, int systemError)
{
    m_ioFailure = failure;
    m_ioErrno = systemError;
    return Fail();
}

bool TDSTable::ReadAt(int64_t offset, void* dest, size_t count)
{
    const int64_t got = dsfile::ReadSome(m_fd, offset, dest, count);
    if (got == int64_t(count))
        return true;
    return IoFailed(dsIoRead, got < 0 ? errno : 0);
}

bool TDSTable::WriteAt(int64_t offset, const void* source, size_t count, size_t* written)
{
    if (m_reader || m_readOnly)
        return false;
    m_readAheadLength = 0;
    if (m_watch)
    {
        // What was read ahead may be older than this write.
        m_watcher->EndReading(*m_watch, this);
        m_watcher->BeforeWrite(*m_watch, offset, count);
    }
    errno = 0;
    if (dsfile::WriteFull(m_fd, offset, source, count, written))
        return true;
    return IoFailed(dsIoWrite, errno ? errno : EIO);
}

// Reads record `slot` into the buffer; a read that does not deliver the
// whole record fails and closes the table.
bool TDSTable::ReadRecord(int slot)
{
    const int64_t offset = RecordOffset(slot);
    const size_t size = size_t(m_recordSize);
    // Only a run of records read one after the other is served from the
    // read-ahead window; any other read goes to the file.
    const bool sequential = m_lastReadSlot >= 0 && slot == m_lastReadSlot + 1;
    m_lastReadSlot = slot;
    if (!sequential)
        m_readAheadLength = 0;
    if (size == 0)
        return true;
    if (sequential && offset >= m_readAheadStart && offset + int64_t(size) <= m_readAheadStart + int64_t(m_readAheadLength))
    {
        std::memcpy(m_record.data(), m_readAheadData + size_t(offset - m_readAheadStart), size);
        return true;
    }
    if (!sequential || size > kReadAheadSize / 2)
    {
        if (!ReadAt(offset, m_record.data(), size))
            return false;
        NoteSums(offset, m_record.data(), size);
        return true;
    }
    if (m_watch && ReadRecordAhead(offset, size))
        return true;
    // The window never reaches past the last counted record.
    const size_t window = size_t(std::min<int64_t>(kReadAheadSize, RecordOffset(m_recordCount) - offset));
    if (m_readAhead.size() < window)
        m_readAhead.resize(window);
    unsigned char* buffer = m_readAhead.data();
    const int64_t got = dsfile::ReadSome(m_fd, offset, buffer, window);
    if (got < int64_t(size))
    {
        m_readAheadLength = 0;
        return IoFailed(dsIoRead, got < 0 ? errno : 0);
    }
    m_readAheadData = buffer;
    m_readAheadStart = offset;
    m_readAheadLength = size_t(got);
    std::memcpy(m_record.data(), buffer, size);
    NoteSums(offset, buffer, size_t(got));
    return true;
}

void TDSTable::WatchFile()
{
    m_watcher = tablewatch::GetTableWatcher();
    m_watch = m_watcher ? m_watcher->Watch(m_fd) : nullptr;
    if (!m_watch)
        m_watcher = nullptr;
}

bool TDSTable::ReadRecordAhead(int64_t offset, size_t size)
{
    const int64_t end = RecordOffset(m_recordCount);
    size_t length = 0;
    const unsigned char* ahead = m_watcher->ReadAheadWindow(m_watch, this, m_fd, offset, end, length);
    if (!ahead)
        return false;
    const size_t first = std::min(length, size);
    std::memcpy(m_record.data(), ahead, first);
    int64_t start = offset;
    if (first < size)
    {
        // The record runs on into the next chunk.
        start = offset + int64_t(first);
        ahead = m_watcher->ReadAheadWindow(m_watch, this, m_fd, start, end, length);
        if (!ahead || length < size - first)
            return false;
        std::memcpy(m_record.data() + first, ahead, size - first);
    }
    m_readAheadData = ahead;
    m_readAheadStart = start;
    m_readAheadLength = length;
    return true;
}

bool TDSTable::WriteRecord(int slot)
{
    return WriteAt(RecordOffset(slot), m_record.data(), m_record.size());
}

bool TDSTable::WriteRecordCount(int32_t count)
{
    unsigned char bytes[4];
    PutI32(bytes, count);
    return WriteAt(kRecordCountOffset, bytes, sizeof bytes);
}

// ---------------------------------------------------------------------------
// Schema

bool TDSTable::ValidField(int16_t field) const
{
    return m_open && field >= 0 && field < m_fieldCount;
}

int TDSTable::GetFieldCount() const
{
    return m_open ? m_fieldCount : -1;
}

wxString TDSTable::GetFieldName(int16_t field) const
{
    if (!ValidField(field))
        return wxString();
    // Names are ASCII; a damaged file's other bytes are taken one byte per
    // character so that distinct names stay distinct.
    const std::string name = StoredName(m_fields[field]);
    wxString result;
    for (unsigned char c : name)
        result += wxUniChar(unsigned(c));
    return result;
}

int TDSTable::GetFieldType(int16_t field) const
{
    return ValidField(field) ? m_fields[field].Type : -1;
}

int TDSTable::GetFieldWidth(int16_t field) const
{
    if (!ValidField(field))
        return -1;
    const TDSField& f = m_fields[field];
    return f.Type == dsString ? f.Size / kBytesPerChar : f.Size;
}

int16_t TDSTable::FieldIndex(const wxString& name) const
{
    if (!m_open)
        return -1;
    for (int32_t i = 0; i < m_fieldCount; ++i)
    {
        if (GetFieldName(int16_t(i)) == name)
            return int16_t(i);
    }
    return -1;
}

bool TDSTable::FieldExists(const wxString& name) const
{
    return FieldIndex(name) != -1;
}

bool TDSTable::AddField(const wxString& name, int type, int length)
{
    return AddField(name, type, length, std::function<void()>());
}

bool TDSTable::AddField(const wxString& name, int type, int length, const std::function<void()>& fill)
{
    if (!m_open || m_fieldCount >= kMaxFields)
        return false;
    const int32_t size = NewFieldSize(type, length);
    if (size < 0 || int64_t(m_recordSize) + size > kMaxRecordSize)
        return false;
    TDSField field;
    field.Type = int16_t(type);
    field.Size = size;
    const std::string stored = dstext::AsciiFieldName(name);
    std::memcpy(field.Name, stored.data(), stored.size());
    // The name as it will be stored must be new, or two fields would share it.
    if (FieldExists(name) || FieldExists(wxString(stored.c_str(), wxConvISO8859_1)))
        return false;
    return RewriteTable(&field, -1, fill ? &fill : nullptr);
}

bool TDSTable::AddFixedField(const wxString& name, int type)
{
    return AddField(name, type, 64);
}

bool TDSTable::RewriteRecords(const std::function<void()>& change)
{
    if (!m_open || !change)
        return false;
    return RewriteTable(nullptr, -1, &change);
}

bool TDSTable::DeleteFieldAt(int16_t field)
{
    if (!ValidField(field))
        return false;
    return RewriteTable(nullptr, field);
}

bool TDSTable::DeleteField(const wxString& name)
{
    const int16_t field = FieldIndex(name);
    return field >= 0 && DeleteFieldAt(field);
}

// Writes the table anew with the field `removed` (or none, -1) left out of
// every record and the field `added` (or none) appended, zero-filled, to each;
// with `fill`, each record is handed to it, in the new layout, before it is
// written. The new file replaces the old in one rename and the table is
// opened again. A failed write to the new file leaves the table open as it was.
bool TDSTable::RewriteTable(const TDSField* added, int16_t removed, const std::function<void()>* fill)
{
    // A copy in memory has no file of its own to rewrite: the new file would
    // take the place of the one it was read from. A reader writes nothing.
    if (m_inMemory || m_reader || m_readOnly)
        return false;
    dsfile::ReplacementFile out;
    if (!out.Create(m_fileName))
        return false;
    const int32_t newCount = m_fieldCount + (added ? 1 : 0) - (removed >= 0 ? 1 : 0);
    unsigned char header[kHeaderSize] = {};
    std::memcpy(header, kMagic, kMagicSize);
    header[kVersionOffset] = kCurrentVersion;
    PutI32(header + kFieldCountOffset, newCount);
    PutI32(header + kRecordCountOffset, m_recordCount);
    bool ok = out.Write(header, sizeof header);
    unsigned char descriptor[kDescriptorSize];
    for (int32_t i = 0; ok && i < m_fieldCount; ++i)
    {
        if (i == removed)
            continue;
        EncodeDescriptor(m_fields[i], descriptor);
        ok = out.Write(descriptor, sizeof descriptor);
    }
    if (ok && added)
    {
        EncodeDescriptor(*added, descriptor);
        ok = out.Write(descriptor, sizeof descriptor);
    }
    const size_t oldSize = m_record.size();
    // While `fill` works on a record, the buffer and the descriptors hold
    // the new field (if any) at the end, so that the value setters reach it.
    const bool filling = fill && *fill && removed < 0;
    const bool widening = filling && added;
    if (widening)
    {
        TDSField field = *added;
        field.Offset = int32_t(oldSize);
        m_fields.push_back(field);
        ++m_fieldCount;
    }
    const auto restoreLayout = [&] {
        if (!widening)
            return;
        m_fields.pop_back();
        --m_fieldCount;
        m_record.resize(oldSize);
    };
    const size_t cutAt = removed >= 0 ? size_t(m_fields[removed].Offset) : oldSize;
    const size_t cutSize = removed >= 0 ? size_t(m_fields[removed].Size) : 0;
    for (int32_t slot = 0; ok && slot < m_recordCount; ++slot)
    {
        if (widening)
            m_record.resize(oldSize);
        if (!ReadRecord(slot))
        {
            restoreLayout();
            return false; // the table is closed; `out` is dropped
        }
        if (filling)
        {
            if (widening)
            {
                m_record.resize(oldSize + size_t(added->Size), 0);
                std::fill(m_record.begin() + std::ptrdiff_t(oldSize), m_record.end(), 0);
            }
            (*fill)();
            ok = out.Write(m_record.data(), m_record.size());
            continue;
        }
        ok = out.Write(m_record.data(), cutAt) &&
             out.Write(m_record.data() + cutAt + cutSize, oldSize - cutAt - cutSize) &&
             (!added || out.WriteZeros(size_t(added->Size)));
    }
    restoreLayout();
    if (!ok)
    {
        out.Discard();
        // The current record is read again: the copy loop used the buffer.
        if (m_recordCount > 0)
            ReadRecord(m_cursor);
        return false;
    }
    // The checksums that the open noted are of the file being replaced.
    if (m_watch)
        m_watcher->Forget(*m_watch);
    Close();
    const bool replaced = out.Commit();
    const bool reopened = Open();
    return replaced && reopened;
}

// ---------------------------------------------------------------------------
// Cursor and records

int TDSTable::GetRecordCount() const
{
    return m_open ? m_recordCount : -1;
}

int TDSTable::GetRecNo() const
{
    return m_open ? m_cursor : -1;
}

bool TDSTable::First()
{
    if (!m_open)
        return false;
    if (m_recordCount == 0)
    {
        m_cursor = 0;
        return true;
    }
    if (!ReadRecord(0))
        return false;
    m_cursor = 0;
    return true;
}

bool TDSTable::Next()
{
    if (!m_open || m_cursor + 1 >= m_recordCount)
        return false;
    if (!ReadRecord(m_cursor + 1))
        return false;
    ++m_cursor;
    return true;
}

bool TDSTable::Go(int slot)
{
    if (!m_open || slot < 0 || slot >= m_recordCount)
        return false;
    if (!ReadRecord(slot))
        return false;
    m_cursor = slot;
    return true;
}

bool TDSTable::Prior()
{
    if (!m_open || m_cursor <= 0)
        return false;
    if (!ReadRecord(m_cursor - 1))
        return false;
    --m_cursor;
    return true;
}

bool TDSTable::Last()
{
    if (!m_open || m_recordCount == 0)
        return false;
    if (!ReadRecord(m_recordCount - 1))
        return false;
    m_cursor = m_recordCount - 1;
    return true;
}

bool TDSTable::Locate(int16_t field, int32_t value)
{
    // A field of fewer than four bytes cannot hold the value; reading four
    // bytes of it could run past the end of the record.
    if (!ValidField(field) || m_recordCount == 0 || m_fields[field].Size < kIntegerSize)
        return false;
    const size_t offset = size_t(m_fields[field].Offset);
    for (;;)
    {
        if (GetI32(m_record.data() + offset) == value)
            return true;
        if (!Next())
            return false;
    }
}

bool TDSTable::LocateAt(int16_t field, int32_t value, int slot)
{
    if (!ValidField(field) || m_fields[field].Size < kIntegerSize)
        return false;
    if (slot >= 0 && slot < m_recordCount)
    {
        if (!Go(slot))
            return false;
        if (GetI32(FieldBytes(m_fields[field])) == value)
            return true;
    }
    return First() && Locate(field, value);
}

bool TDSTable::Append()
{
    if (!m_open || m_recordSize == 0 || m_recordCount == std::numeric_limits<int32_t>::max())
        return false;
    std::fill(m_record.begin(), m_record.end(), 0);
    if (!WriteRecord(m_recordCount) || !WriteRecordCount(m_recordCount + 1))
        return false;
    ++m_recordCount;
    m_cursor = m_recordCount - 1;
    m_lastReadSlot = -1;
    return true;
}

bool TDSTable::AppendNew(const std::function<void()>& fill)
{
    if (!m_open || m_recordCount == std::numeric_limits<int32_t>::max())
        return false;
    std::fill(m_record.begin(), m_record.end(), 0);
    if (fill)
        fill();
    // The record first, complete, where no count admits it yet; then the
    // count. Before the second write the new bytes lie beyond the records
    // and mean nothing.
    if (!WriteRecord(m_recordCount) || !WriteRecordCount(m_recordCount + 1))
        return false;
    ++m_recordCount;
    m_cursor = m_recordCount - 1;
    m_lastReadSlot = -1;
    return true;
}

bool TDSTable::Post()
{
    if (!m_open || m_recordCount == 0)
        return false;
    return WriteRecord(m_cursor);
}

bool TDSTable::Delete()
{
    if (!m_open || m_recordCount == 0)
        return false;
    const int32_t last = m_recordCount - 1;
    if (m_cursor >= last)
    {
        if (!WriteRecordCount(last))
            return false;
        m_recordCount = last;
        m_movedFrom = -1;
        if (m_recordCount == 0)
        {
            m_cursor = 0;
            return true;
        }
        --m_cursor;
        return ReadRecord(m_cursor);
    }
    // The last record fills the gap before the count shrinks: a crash in
    // between leaves it twice, never lost. The buffer holds the moved record
    // already, so the deletion, done once the count is written, is not
    // reported failed for a read after it.
    if (!ReadRecord(last) || !WriteRecord(m_cursor) || !WriteRecordCount(last))
        return false;
    m_recordCount = last;
    m_lastReadSlot = -1;
    m_movedFrom = last;
    return true;
}

bool TDSTable::DropTwinOfLast(int slot)
{
    if (!m_open || slot < 0 || slot >= m_recordCount - 1)
        return false;
    if (!ReadRecord(m_recordCount - 1))
        return false;
    const std::vector<unsigned char> last = m_record;
    if (!ReadRecord(slot))
        return false;
    const bool twin = m_record == last;
    if (twin)
    {
        if (!WriteRecordCount(m_recordCount - 1))
            return false;
        --m_recordCount;
    }
    return First() && twin;
}

void TDSTable::ClearRecord()
{
    std::fill(m_record.begin(), m_record.end(), 0);
}

bool TDSTable::Patch(const std::vector<TDSRecordPatch>& patches, int32_t count, bool* wrote)
{
    if (wrote)
        *wrote = false;
    if (!m_open || m_recordSize == 0 || count < 0)
        return false;
    // Everything is checked against the file's length before anything is
    // written: the patches may come from a redo entry found on the disk.
    const int64_t length = dsfile::FileLength(m_fd);
    if (length < m_dataOffset)
        return Fail();
    const int64_t held = (length - m_dataOffset) / m_recordSize;
    for (const TDSRecordPatch& patch : patches)
    {
        if (patch.Slot < 0 || patch.Slot > held || patch.Offset < 0 ||
            int64_t(patch.Offset) + int64_t(patch.Bytes.size()) > m_recordSize)
            return false;
    }
    // A record appended after the last one the file holds counts once it is
    // written whole.
    int64_t reach = held;
    for (const TDSRecordPatch& patch : patches)
        if (patch.Slot == held && patch.Offset == 0 && int64_t(patch.Bytes.size()) == m_recordSize)
            reach = held + 1;
    if (count > reach)
        return false;
    // What a write that fails wrote: nothing, or a part of its bytes.
    const auto track = [wrote](bool ok, size_t written) {
        if (wrote && (ok || written > 0))
            *wrote = true;
        return ok;
    };
    size_t written = 0;
    for (const TDSRecordPatch& patch : patches)
    {
        if (patch.Bytes.empty())
            continue;
        if (!track(WriteAt(RecordOffset(patch.Slot) + patch.Offset, patch.Bytes.data(), patch.Bytes.size(),
                           &written),
                   written))
            return false;
        if (patch.Slot == m_cursor)
            std::copy(patch.Bytes.begin(), patch.Bytes.end(), m_record.begin() + patch.Offset);
    }
    if (count != m_recordCount)
    {
        unsigned char bytes[4];
        PutI32(bytes, count);
        if (!track(WriteAt(kRecordCountOffset, bytes, sizeof bytes, &written), written))
            return false;
        m_recordCount = count;
    }
    m_lastReadSlot = -1;
    return true;
}

bool TDSTable::ReadSlot(int slot, std::vector<unsigned char>& bytes)
{
    if (!m_open || slot < 0)
        return false;
    const int64_t length = dsfile::FileLength(m_fd);
    if (length < 0 || RecordOffset(slot) + m_recordSize > length)
        return false;
    bytes.resize(size_t(m_recordSize));
    return bytes.empty() || ReadAt(RecordOffset(slot), bytes.data(), bytes.size());
}

bool TDSTable::Sync()
{
    if (!m_open || m_reader || m_readOnly)
        return false;
    int result;
    do
        result = ::fdatasync(m_fd);
    while (result != 0 && errno == EINTR);
    return result == 0 || IoFailed(dsIoWrite, errno);
}

bool TDSTable::Zap()
{
    if (!m_open || !WriteRecordCount(0))
        return false;
    m_recordCount = 0;
    std::fill(m_record.begin(), m_record.end(), 0);
    m_cursor = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Values

// The bytes of a field in the current record. A field of no bytes may sit
// at the very end of the record, where indexing the buffer would be out of
// range; a pointer there is not, and nothing is read through it.
unsigned char* TDSTable::FieldBytes(const TDSField& field)
{
    return m_record.data() + size_t(field.Offset);
}

const unsigned char* TDSTable::FieldBytes(const TDSField& field) const
{
    return m_record.data() + size_t(field.Offset);
}

// The field when the table is open, the index valid, the type `type` (any
// when -1) and the field at least `minSize` bytes; null otherwise.
const TDSField* TDSTable::TypedField(int16_t field, int type, int32_t minSize) const
{
    if (!ValidField(field))
        return nullptr;
    const TDSField& f = m_fields[field];
    if ((type >= 0 && f.Type != type) || f.Size < minSize)
        return nullptr;
    return &f;
}

wxString TDSTable::GetAsString(int16_t field) const
{
    if (!ValidField(field))
        return wxString();
    const TDSField& f = m_fields[field];
    switch (f.Type)
    {
    case dsString:
    case dsBinary:
        return dstext::DecodeStringField(FieldBytes(f), size_t(f.Size));
    case dsInteger:
        return TypedField(field, dsInteger, kIntegerSize) ? wxString::Format("%i", int(GetInteger(field))) : wxString();
    case dsDouble:
        return TypedField(field, dsDouble, kDoubleSize) ? wxString::Format("%e", GetDouble(field)) : wxString();
    case dsDateTime:
    {
        const wxDateTime date = GetDateTime(field);
        return date.IsValid() ? date.Format("%x") : wxString();
    }
    case dsMoney:
        return TypedField(field, dsMoney, kMoneySize) ? wxString::Format("%.2f", double(GetMoney(field)) / 100.0)
                                                      : wxString();
    case dsBoolean:
        if (!TypedField(field, dsBoolean, kBooleanSize))
            return wxString();
        return GetBoolean(field) ? "true" : "false";
    default:
        return wxString();
    }
}

std::string_view TDSTable::GetStringBytes(int16_t field) const
{
    if (!ValidField(field))
        return std::string_view();
    const TDSField& f = m_fields[field];
    if (f.Type != dsString && f.Type != dsBinary)
        return std::string_view();
    return dstext::StringFieldBytes(FieldBytes(f), size_t(f.Size));
}

bool TDSTable::SetString(int16_t field, const wxString& value)
{
    const TDSField* f = TypedField(field, dsString, 0);
    if (!f)
        return false;
    const wxScopedCharBuffer utf8 = value.utf8_str();
    const size_t size = size_t(f->Size);
    if (size == 0)
        return true;
    const size_t length = dstext::Utf8CutLength(utf8.data(), utf8.length(), size);
    unsigned char* dest = FieldBytes(*f);
    std::memset(dest, 0, size);
    std::memcpy(dest, utf8.data(), length);
    return true;
}

int32_t TDSTable::GetInteger(int16_t field) const
{
    const TDSField* f = TypedField(field, dsInteger, kIntegerSize);
    return f ? GetI32(FieldBytes(*f)) : 0;
}

bool TDSTable::SetInteger(int16_t field, int32_t value)
{
    const TDSField* f = TypedField(field, dsInteger, kIntegerSize);
    if (!f)
        return false;
    PutI32(FieldBytes(*f), value);
    return true;
}

double TDSTable::GetDouble(int16_t field) const
{
    const TDSField* f = TypedField(field, dsDouble, kDoubleSize);
    if (!f)
        return 0.0;
    const uint64_t bits = GetU64(FieldBytes(*f));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool TDSTable::SetDouble(int16_t field, double value)
{
    const TDSField* f = TypedField(field, dsDouble, kDoubleSize);
    if (!f)
        return false;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU64(FieldBytes(*f), bits);
    return true;
}

wxDateTime TDSTable::GetDateTime(int16_t field) const
{
    const TDSField* f = TypedField(field, dsDateTime, kDateTimeSize);
    if (!f)
        return wxDateTime();
    // Only the low 32 bits count; -1 is no date.
    const int32_t seconds = GetI32(FieldBytes(*f));
    if (seconds == -1)
        return wxDateTime();
    return wxDateTime(wxLongLong(seconds) * 1000);
}

bool TDSTable::SetDateTime(int16_t field, const wxDateTime& value)
{
    const TDSField* f = TypedField(field, dsDateTime, kDateTimeSize);
    if (!f)
        return false;
    int64_t seconds = -1;
    if (value.IsValid())
    {
        const wxLongLong ms = value.GetValue();
        if (ms >= 0)
        {
            const int64_t whole = ms.GetValue() / 1000;
            if (whole <= kLastStorableSecond)
                seconds = whole;
        }
    }
    PutI64(FieldBytes(*f), seconds);
    return true;
}

int64_t TDSTable::GetMoney(int16_t field) const
{
    const TDSField* f = TypedField(field, dsMoney, kMoneySize);
    return f ? GetI64(FieldBytes(*f)) : 0;
}

bool TDSTable::SetMoney(int16_t field, int64_t value)
{
    const TDSField* f = TypedField(field, dsMoney, kMoneySize);
    if (!f)
        return false;
    PutI64(FieldBytes(*f), value);
    return true;
}

bool TDSTable::GetBinary(int16_t field, void* dest, size_t destSize) const
{
    const TDSField* f = TypedField(field, -1, 0);
    if (!f || (!dest && destSize > 0))
        return false;
    const size_t size = size_t(f->Size);
    const size_t count = size < destSize ? size : destSize;
    if (count > 0)
        std::memcpy(dest, FieldBytes(*f), count);
    if (destSize > count)
        std::memset(static_cast<unsigned char*>(dest) + count, 0, destSize - count);
    return true;
}

bool TDSTable::SetBinary(int16_t field, const void* source, size_t length)
{
    const TDSField* f = TypedField(field, -1, 0);
    if (!f || (!source && length > 0))
        return false;
    const size_t size = size_t(f->Size);
    if (size == 0)
        return true;
    unsigned char* dest = FieldBytes(*f);
    std::memset(dest, 0, size);
    if (length > 0)
        std::memcpy(dest, source, length < size ? length : size);
    return true;
}

bool TDSTable::GetBoolean(int16_t field) const
{
    const TDSField* f = TypedField(field, dsBoolean, kBooleanSize);
    return f && m_record[size_t(f->Offset)] != 0;
}

bool TDSTable::SetBoolean(int16_t field, bool value)
{
    const TDSField* f = TypedField(field, dsBoolean, kBooleanSize);
    if (!f)
        return false;
    m_record[size_t(f->Offset)] = value ? 1 : 0;
    return true;
}
