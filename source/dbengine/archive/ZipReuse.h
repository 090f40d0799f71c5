// The compressed blocks of an earlier archive, offered to the next one.
//
// Most of a household's table files do not change between one day's archive
// and the next: records are appended and a few are updated or deleted in
// place. The archive writer cuts every file into blocks that it deflates
// each primed with the window of data before it, so a block whose bytes and
// window did not change deflates to the very bytes it gave the day before.
// To find those bytes again, the writer keeps for every entry a table of its
// blocks in a private extra field of the entry's central-directory record
// (zip readers skip extra fields they do not know). Nothing read here is
// trusted: the writer takes an old block only after inflating it against
// today's data (see ZipWriter.cpp), and an archive that is damaged, foreign
// or not there at all only means that nothing is reused.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ziparchive
{
// The header id of the block-table extra field: "vB" in the file.
constexpr uint16_t kBlockTableTag = 0x4276;

// One block of an entry as the table records it.
struct BlockRecord
{
    uint32_t deflatedSize = 0;  // its bytes in the entry's deflate stream
    uint32_t crc = 0;           // CRC-32 of its own uncompressed bytes
    uint32_t windowCrc = 0;     // CRC-32 of the (at most) 32 KiB before it
};

// The blocks of one entry: the file cut at blockSize, the last block shorter.
struct BlockTable
{
    uint32_t blockSize = 0;
    bool lastIsFinal = false;  // the last block closes the deflate stream
    std::vector<BlockRecord> blocks;
};

// The whole extra field (tag, length, data) of the table; empty when it
// would take more than maxBytes, as for a file of many thousand blocks.
std::vector<unsigned char> EncodeBlockTable(const BlockTable& table, size_t maxBytes);

// Reads the data of a block-table field (what follows tag and length);
// false when it is malformed.
bool DecodeBlockTable(const unsigned char* data, size_t size, BlockTable& table);

// A block of the earlier archive that may stand in for one of today's.
struct ReusableBlock
{
    uint64_t offset = 0;   // of its deflated bytes in the earlier archive
    BlockRecord record;
    uint64_t length = 0;   // of its uncompressed bytes
    bool final = false;    // it closes the entry's deflate stream
};

// The block tables of an earlier archive, with the file kept open so that
// the writer's threads can read the deflated bytes.
class EarlierArchive
{
public:
    EarlierArchive() = default;
    ~EarlierArchive();
    EarlierArchive(const EarlierArchive&) = delete;
    EarlierArchive& operator=(const EarlierArchive&) = delete;

    // Reads the central directory of the archive at path and the block
    // table of each entry that has a sound one. False (and nothing to
    // offer) when the file cannot be read or is no zip archive; an entry
    // whose table does not agree with its own sizes is left out.
    bool Open(const wxString& path);

    // The blocks of the entry of that name (UTF-8) when it was cut at
    // blockSize; null when there is no such entry or it was cut otherwise.
    const std::vector<ReusableBlock>* Blocks(const std::string& name, size_t blockSize) const;

    // Reads count bytes at offset; false on an error or a short read.
    bool Read(uint64_t offset, void* dest, size_t count) const;

private:
    struct EntryBlocks
    {
        uint32_t blockSize = 0;
        std::vector<ReusableBlock> blocks;
    };
    int m_fd = -1;
    std::map<std::string, EntryBlocks> m_entries;
};
} // namespace ziparchive
