/*
 * Finds the deflated blocks of an archive written earlier, so that they can be located by entry
 * name and read as raw bytes. EarlierArchive::Open works from the end of the file back to the
 * central directory, and from each usable entry to its local header. It needs the block table in
 * the entry's extra fields, which EncodeBlockTable builds and DecodeBlockTable reads, to turn
 * deflated sizes into file offsets. The results stay in m_entries, where Blocks looks them up, and
 * Read serves bytes through the descriptor that Open leaves in m_fd. Open therefore comes before
 * both.
 */
#include "dbengine/archive/ZipReuse.h"

#include "dbengine/archive/ZipFormat.h"
#include "dbengine/format/TDSFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace ziparchive
{
using namespace zipformat;

namespace
{
// The table's data: a format number, the block size, the flags, then one
// record per block.
constexpr unsigned char kTableVersion = 1;
// One byte of version, four of block size and one of flags: the first record starts at byte 6 of
// the data.
constexpr size_t kTableHead = 1 + 4 + 1;
constexpr size_t kRecordSize = 3 * 4;
constexpr unsigned char kLastIsFinal = 1;

// Our archives have a central directory of a few kilobytes (a few entries,
// each with a table of at most 64 KiB); one far larger is no archive of
// ours, and is not read into memory.
constexpr uint64_t kMaxDirectory = uint64_t(16) << 20;

// Appends the low `size` bytes of value, lowest first, the order that Get16 and Get32 decode:
// 0x1234 in two bytes becomes 0x34, 0x12.
void Put(std::vector<unsigned char>& out, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The fields of one central-directory record that matter here.
struct DirectoryEntry
{
    std::string name;
    // The sizes and the offset first take the 32-bit header fields; ReadExtras then overwrites
    // those that stood at kNo32.
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    uint64_t localOffset = 0;
    bool deflated = false;
    bool hasTable = false;
    BlockTable table;
};

// Reads the extra fields of a central record: the zip64 values in place of
// the 32-bit fields that stand at their maximum, and the block table. False
// when a field runs past the area or a zip64 value is missing.
bool ReadExtras(const unsigned char* extra, size_t size, bool size64, bool compressed64,
                bool offset64, DirectoryEntry& entry)
{
    bool zip64Found = false;
    size_t at = 0;
    // A field needs four bytes for its tag and length; a shorter rest at the end of the area is
    // ignored.
    while (at + 4 <= size) {
        const uint16_t tag = Get16(extra + at);
        const size_t length = Get16(extra + at + 2);
        const unsigned char* data = extra + at + 4;
        if (at + 4 + length > size)
            return false;
        if (tag == kZip64ExtraTag && !zip64Found) {
            zip64Found = true;
            size_t used = 0;
            // The zip64 field holds only the values whose 32-bit fields are at their maximum,
            // packed in this fixed order. With size and offset wanted but not the compressed size,
            // the size is in bytes 0 to 7 and the offset in bytes 8 to 15.
            for (auto [wanted, value] : {std::pair<bool, uint64_t*>{size64, &entry.size},
                                         {compressed64, &entry.compressedSize},
                                         {offset64, &entry.localOffset}}) {
                if (!wanted)
                    continue;
                if (used + 8 > length)
                    return false;
                *value = Get64(data + used);
                used += 8;
            }
        } else if (tag == kBlockTableTag && !entry.hasTable) {
            // A table that does not decode is no error for the archive: hasTable stays false, and
            // Open passes over the entry.
            entry.hasTable = DecodeBlockTable(data, length, entry.table);
        }
        at += 4 + length;
    }
    return zip64Found || !(size64 || compressed64 || offset64);
}
} // namespace

std::vector<unsigned char> EncodeBlockTable(const BlockTable& table, size_t maxBytes)
{
    // The data's length must fit 16 bits, which allows (65535 - 6) / 12 = 5460 blocks. maxBytes
    // also counts the four bytes of tag and length. A table that is empty or too large gives an
    // empty vector, that is, no field at all.
    const size_t dataSize = kTableHead + kRecordSize * table.blocks.size();
    if (table.blocks.empty() || dataSize > kMaxExtra || 4 + dataSize > maxBytes)
        return {};
    std::vector<unsigned char> field;
    field.reserve(4 + dataSize);
    Put(field, kBlockTableTag, 2);
    // The length leaves out the tag and the length itself, as ReadExtras expects when it steps by
    // 4 + length.
    Put(field, dataSize, 2);
    Put(field, kTableVersion, 1);
    Put(field, table.blockSize, 4);
    Put(field, table.lastIsFinal ? kLastIsFinal : 0, 1);
    for (const BlockRecord& block : table.blocks) {
        Put(field, block.deflatedSize, 4);
        Put(field, block.crc, 4);
        Put(field, block.windowCrc, 4);
    }
    return field;
}

bool DecodeBlockTable(const unsigned char* data, size_t size, BlockTable& table)
{
    // At least one whole record is required. The size is tested first, so that the subtraction
    // cannot wrap and data[0] exists.
    if (size < kTableHead + kRecordSize || (size - kTableHead) % kRecordSize != 0
        || data[0] != kTableVersion)
        return false;
    table.blockSize = Get32(data + 1);
    table.lastIsFinal = (data[5] & kLastIsFinal) != 0;
    // Open divides by the block size, so zero must not get through.
    if (table.blockSize == 0)
        return false;
    table.blocks.clear();
    for (size_t at = kTableHead; at < size; at += kRecordSize)
        table.blocks.push_back({Get32(data + at), Get32(data + at + 4), Get32(data + at + 8)});
    return true;
}

EarlierArchive::~EarlierArchive()
{
    dsfile::CloseFd(m_fd);
}

bool EarlierArchive::Read(uint64_t offset, void* dest, size_t count) const
{
    // ReadFull takes a signed offset; one beyond its range fails here instead of turning negative.
    return offset <= uint64_t(INT64_MAX) && dsfile::ReadFull(m_fd, int64_t(offset), dest, count);
}

bool EarlierArchive::Open(const wxString& path)
{
    dsfile::CloseFd(m_fd);
    // This also ends the life of the vectors that Blocks handed out pointers to.
    m_entries.clear();
    // Not blocking: a FIFO under the archive's name would wait for a writer.
    do
        m_fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (m_fd < 0 && errno == EINTR);
    struct stat st;
    // The non-blocking open can succeed on a FIFO or a device, so the type is checked on the
    // descriptor before anything is read.
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const uint64_t fileSize = uint64_t(st.st_size);
    if (fileSize < kEndSize)
        return false;

    // The end record, whose comment reaches exactly to the end of the file.
    const size_t tailSize = size_t(std::min<uint64_t>(fileSize, kEndSize + kNo16 + kZip64LocatorSize));
    std::vector<unsigned char> tail(tailSize);
    const uint64_t tailStart = fileSize - tailSize;
    if (!Read(tailStart, tail.data(), tailSize))
        return false;
    // Searches backwards from the last place where an end record fits. In a file of 100 bytes the
    // first try is at 78, which matches only with a comment length of 0, as 78 + 22 = 100. The
    // length test keeps most chance signatures inside a comment from being taken for the record.
    size_t end = tailSize - kEndSize + 1;
    bool found = false;
    while (!found && end > 0) {
        --end;
        found = Get32(&tail[end]) == kEndSignature
                && end + kEndSize + Get16(&tail[end + kEndCommentLength]) == tailSize;
    }
    const unsigned char* record = &tail[end];
    if (!found || Get16(record + kEndThisDisk) != 0
        || Get16(record + kEndDirectoryDisk) != 0)
        return false;
    const uint64_t endOffset = tailStart + end;
    uint64_t count = Get16(record + kEndCount);
    uint64_t directorySize = Get32(record + kEndDirectorySize);
    uint64_t directoryOffset = Get32(record + kEndDirectoryOffset);
    // The directory must end at or before this point, which moves down to the zip64 end record
    // when there is one.
    uint64_t directoryEnd = endOffset;
    // One field at its maximum is enough to take all three values from the zip64 record.
    if (count == kNo16 || directorySize == kNo32 || directoryOffset == kNo32) {
        // The values stand in the zip64 end record that the locator, just
        // before the end record, points to.
        unsigned char locator[kZip64LocatorSize];
        unsigned char zip64End[kZip64EndSize];
        if (endOffset < kZip64LocatorSize || !Read(endOffset - kZip64LocatorSize, locator, sizeof locator)
            || Get32(locator) != kZip64LocatorSignature)
            return false;
        const uint64_t zip64EndOffset = Get64(locator + kLocatorEndOffset);
        if (zip64EndOffset > endOffset - kZip64LocatorSize - kZip64EndSize
            || !Read(zip64EndOffset, zip64End, sizeof zip64End) || Get32(zip64End) != kZip64EndSignature)
            return false;
        count = Get64(zip64End + kZip64EndCount);
        directorySize = Get64(zip64End + kZip64EndDirectorySize);
        directoryOffset = Get64(zip64End + kZip64EndDirectoryOffset);
        directoryEnd = zip64EndOffset;
    }
    // Comparing with the remaining room avoids a sum that could overflow. The count is bounded by
    // the smallest possible record: a directory of 1000 bytes holds at most 21.
    if (directorySize > kMaxDirectory || directoryOffset > directoryEnd
        || directorySize > directoryEnd - directoryOffset || count > directorySize / kCentralHeaderSize)
        return false;
    // The extra byte keeps the buffer from being empty when the directory is.
    std::vector<unsigned char> directory(size_t(directorySize) + 1);
    if (!Read(directoryOffset, directory.data(), size_t(directorySize)))
        return false;

    size_t at = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (at + kCentralHeaderSize > directorySize)
            return false;
        const unsigned char* header = &directory[at];
        if (Get32(header) != kCentralHeaderSignature)
            return false;
        const size_t nameLength = Get16(header + kCentralNameLength);
        const size_t extraLength = Get16(header + kCentralExtraLength);
        const size_t commentLength = Get16(header + kCentralCommentLength);
        // Three 16-bit lengths follow the fixed part; their sum is checked before the name or the
        // extra fields are touched.
        const size_t next = at + kCentralHeaderSize + nameLength + extraLength + commentLength;
        if (next > directorySize)
            return false;
        DirectoryEntry entry;
        entry.name.assign(reinterpret_cast<const char*>(header + kCentralHeaderSize), nameLength);
        entry.deflated = Get16(header + kCentralMethod) == kMethodDeflate
                         && (Get16(header + kCentralFlags) & kFlagEncrypted) == 0;
        entry.compressedSize = Get32(header + kCentralCompressedSize);
        entry.size = Get32(header + kCentralSize);
        entry.localOffset = Get32(header + kCentralLocalOffset);
        if (!ReadExtras(header + kCentralHeaderSize + nameLength, extraLength, entry.size == kNo32,
                        entry.compressedSize == kNo32, entry.localOffset == kNo32, entry))
            return false;
        // Moves on before the checks below, whose `continue` skips just this entry; a malformed
        // record above fails the whole Open.
        at = next;
        if (!entry.deflated || !entry.hasTable || m_entries.count(entry.name) > 0)
            continue;  // of two entries of one name, the first is the one read

        // The table must cut the entry's size at its block size and account
        // for every deflated byte, which must lie before the directory.
        const BlockTable& table = entry.table;
        // Rounds up, and counts one block for an empty entry: 2,500,000 bytes in blocks of
        // 1,048,576 give 2 + 1 = 3.
        const uint64_t blocks = entry.size == 0 ? 1 : (entry.size - 1) / table.blockSize + 1;
        uint64_t deflated = 0;
        for (const BlockRecord& block : table.blocks)
            deflated += block.deflatedSize;
        // The local header has name and extra lengths of its own, which may differ from the
        // central ones, so the start of the data is computed from it.
        unsigned char local[kLocalHeaderSize];
        if (blocks != table.blocks.size() || deflated != entry.compressedSize
            || entry.localOffset > directoryOffset
            || !Read(entry.localOffset, local, sizeof local) || Get32(local) != kLocalHeaderSignature)
            continue;
        const uint64_t dataOffset =
            entry.localOffset + kLocalHeaderSize + Get16(local + kLocalNameLength) + Get16(local + kLocalExtraLength);
        if (dataOffset > directoryOffset || deflated > directoryOffset - dataOffset)
            continue;

        // Created only after every check has passed, so a skipped entry leaves its name free for a
        // later one.
        EntryBlocks& reusable = m_entries[entry.name];
        reusable.blockSize = table.blockSize;
        uint64_t offset = dataOffset;
        // The deflated blocks lie back to back: with data at 45 and deflated sizes 100 and 80,
        // they start at 45 and 145.
        for (size_t k = 0; k < table.blocks.size(); ++k) {
            ReusableBlock block;
            block.offset = offset;
            block.record = table.blocks[k];
            const uint64_t start = uint64_t(k) * table.blockSize;
            // The last block may be shorter: the third of 2,500,000 bytes starts at 2,097,152 and
            // has 402,848.
            block.length = std::min<uint64_t>(table.blockSize, entry.size - start);
            block.final = table.lastIsFinal && k + 1 == table.blocks.size();
            reusable.blocks.push_back(block);
            offset += block.record.deflatedSize;
        }
    }
    // True even when no entry was usable; Blocks then returns null for each name.
    return true;
}

const std::vector<ReusableBlock>* EarlierArchive::Blocks(const std::string& name, size_t blockSize) const
{
    const auto found = m_entries.find(name);
    // Blocks cut at another size do not line up with the caller's, so they count as not found. The
    // pointer returned otherwise is into m_entries and lasts until the next Open or the archive's
    // destruction.
    if (found == m_entries.end() || found->second.blockSize != blockSize)
        return nullptr;
    return &found->second.blocks;
}
} // namespace ziparchive
