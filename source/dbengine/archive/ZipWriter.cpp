#include "dbengine/archive/ZipWriter.h"

#include "common/WorkerThreads.h"
#include "dbengine/archive/DeflateWalk.h"
#include "dbengine/archive/ZipFormat.h"
#include "dbengine/archive/ZipReuse.h"
#include "dbengine/format/TDSFile.h"

#include <wx/datetime.h>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ziparchive
{
namespace
{
using namespace zipformat;

// Version needed to extract: 2.0 for deflate, 4.5 once zip64 records are in.
constexpr uint16_t kVersionDeflate = 20;
constexpr uint16_t kVersionZip64 = 45;
// The zip64 end record's length after its signature and its size field.
constexpr uint64_t kZip64EndRest = kZip64EndSize - 12;
// The local zip64 field: tag, length, then both sizes.
constexpr uint16_t kLocalZip64Data = 16;
// The deflate window: how far back the data may refer, so how much of the
// file before a block primes that block's compressor.
constexpr size_t kWindow = 32768;

// Little-endian record bytes, built before they are written.
class Record
{
public:
    Record& U16(uint32_t value) { return Put(value, 2); }
    Record& U32(uint64_t value) { return Put(value, 4); }
    Record& U64(uint64_t value) { return Put(value, 8); }
    Record& Text(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    Record& Append(const Record& other)
    {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    Record& Put(uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> m_bytes;
};

// A file read as it is on the disk, open from the plan to the end.
class PlainFile : public FileSource
{
public:
    PlainFile(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    ~PlainFile() override { dsfile::CloseFd(m_fd); }
    uint64_t Size() const override { return m_size; }
    bool Read(uint64_t offset, void* dest, size_t count) const override
    {
        return dsfile::ReadFull(m_fd, static_cast<int64_t>(offset), dest, count);
    }
    bool KnownChecksums(uint64_t, uint64_t, Checksums&) const override { return false; }

private:
    int m_fd;
    uint64_t m_size;
};

// One file on its way into the archive.
struct Entry
{
    std::string name;          // UTF-8
    std::shared_ptr<const FileSource> source;  // its bytes
    uint64_t size = 0;         // the file's length when it was opened
    size_t firstBlock = 0;     // its blocks in the archive's list of blocks
    size_t blockCount = 0;
    bool zip64 = false;        // its sizes go into zip64 fields
    uint32_t dosTime = 0;      // local date and time when it was started
    uint64_t offset = 0;       // of its local header in the archive
    uint64_t deflatedSize = 0;
    uint32_t crc = 0;
    BlockTable table;          // its blocks, for the next archive
};

using Entries = std::vector<Entry>;

// A piece of a file that one thread deflates, or takes from the earlier
// archive.
struct Block
{
    size_t entry = 0;     // whose piece it is
    uint64_t offset = 0;  // where it starts in the file
    size_t length = 0;
    bool last = false;    // ends the file's deflate stream
    // The earlier archive's block of the same place in a file of the same
    // name, when there is one; null otherwise.
    const ReusableBlock* earlier = nullptr;
    // Filled by the thread that handles it:
    std::vector<unsigned char> deflated;
    uint32_t crc = 0;        // CRC-32 of its own bytes
    uint32_t windowCrc = 0;  // CRC-32 of the data that primes it
    bool reused = false;     // deflated holds the earlier archive's bytes
    bool done = false;
    bool ok = false;
};

// Whether the sizes of a file of that many bytes and blocks might not fit
// in 32 bits once deflated: deflate grows incompressible data by 5 bytes
// per stored block of at most 64 KiB, and each block adds its flush marker.
bool NeedsZip64Sizes(uint64_t size, size_t blocks)
{
    return size + (size >> 11) + uint64_t(blocks) * 16 + 1024 >= kNo32;
}

// A stored deflate block's header: the final flag, the type 00, the
// remaining bits of the byte unused, then the length and its complement.
constexpr size_t kStoredHeader = 5;
// The pieces in which a block is read and compared with an earlier block's.
constexpr size_t kComparePiece = 64 * 1024;

void PutStoredHeader(unsigned char* at, bool final, size_t length)
{
    at[0] = final ? 1 : 0;
    at[1] = static_cast<unsigned char>(length);
    at[2] = static_cast<unsigned char>(length >> 8);
    at[3] = static_cast<unsigned char>(~length);
    at[4] = static_cast<unsigned char>(~length >> 8);
}

// What one thread needs for its blocks: a deflate compressor reset for
// every block, and a decompressor that checks blocks of the earlier archive.
class BlockWorker
{
public:
    BlockWorker(size_t blockSize, const EarlierArchive* earlier)
        : m_earlier(earlier), m_in(kWindow + blockSize)
    {
        m_deflateReady = deflateInit2(&m_deflate, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                                      Z_DEFAULT_STRATEGY)
                         == Z_OK;
        if (m_deflateReady) {
            m_maxDeflated = deflateBound(&m_deflate, blockSize) + 64;
            m_out.resize(m_maxDeflated);
        }
        if (m_earlier)
            m_inflater = libdeflate_alloc_decompressor();
        if (m_inflater)
            m_checkOut.resize(kWindow + blockSize);
    }
    ~BlockWorker()
    {
        if (m_deflateReady)
            deflateEnd(&m_deflate);
        if (m_inflater)
            libdeflate_free_decompressor(m_inflater);
    }
    BlockWorker(const BlockWorker&) = delete;
    BlockWorker& operator=(const BlockWorker&) = delete;

    // Reads the block with the window of data before it from the file and
    // fills its deflated bytes and CRCs, taking the earlier archive's bytes
    // when they pass the check; false when the file is short or zlib fails.
    bool Handle(const FileSource& file, Block& block)
    {
        if (!m_deflateReady)
            return false;
        const size_t primer = static_cast<size_t>(std::min<uint64_t>(block.offset, kWindow));
        block.reused = Reuse(file, block, primer);
        if (block.reused)
            return true;
        if (!file.Read(block.offset - primer, m_in.data(), primer + block.length))
            return false;
        block.crc = libdeflate_crc32(0, m_in.data() + primer, block.length);
        block.windowCrc = libdeflate_crc32(0, m_in.data(), primer);
        return Deflate(block, primer);
    }

private:
    // Takes the earlier archive's bytes for the block when its table says
    // they are of the same length, primed alike and closing the stream
    // alike, when they are checked to end where the next block can follow
    // (at the end of a block that is not final, on a byte boundary; for the
    // last block, with the final one) and to inflate, after today's window,
    // to exactly today's block, and when the table's CRC is that of today's
    // block. Today's block is compared byte for byte, or, where the file
    // knows its checksums already (noted as it was read before), by its
    // CRC-32 and its Adler-32 without reading it: two different blocks that
    // share a CRC-32 (one in four billion) are told apart by the other sum.
    // Anything else: false, with the block to be read and deflated.
    bool Reuse(const FileSource& file, Block& block, size_t primer)
    {
        const ReusableBlock* earlier = block.earlier;
        if (!m_inflater || !earlier || earlier->length != block.length || earlier->final != block.last
            || earlier->record.deflatedSize > m_maxDeflated
            || !file.Read(block.offset - primer, m_in.data(), primer))
            return false;
        const uint32_t windowCrc = libdeflate_crc32(0, m_in.data(), primer);
        if (windowCrc != earlier->record.windowCrc)
            return false;
        std::vector<unsigned char>& old = block.deflated;
        old.resize(earlier->record.deflatedSize);
        if (!m_earlier->Read(earlier->offset, old.data(), old.size())
            || !DeflateEndsCleanly(old.data(), old.size(), block.length, primer, block.last)
            || !InflateAfterWindow(old, primer, block.length, block.last)) {
            old.clear();
            return false;
        }
        const unsigned char* inflated = m_checkOut.data() + primer;
        uint32_t crc = 0;
        Checksums known;
        if (file.KnownChecksums(block.offset, block.length, known)) {
            crc = libdeflate_crc32(0, inflated, block.length);
            if (crc != known.crc || libdeflate_adler32(1, inflated, block.length) != known.adler) {
                old.clear();
                return false;
            }
        } else {
            // Today's block is read in pieces that stay in the processor's
            // cache while their CRC is taken and they are compared.
            unsigned char* today = m_in.data() + primer;
            for (size_t at = 0; at < block.length; at += kComparePiece) {
                const size_t piece = std::min(kComparePiece, block.length - at);
                if (!file.Read(block.offset + at, today + at, piece)
                    || std::memcmp(today + at, inflated + at, piece) != 0) {
                    old.clear();
                    return false;
                }
                crc = libdeflate_crc32(crc, today + at, piece);
            }
        }
        if (crc != earlier->record.crc) {
            old.clear();
            return false;
        }
        block.crc = crc;
        block.windowCrc = windowCrc;
        return true;
    }

    // Inflates the deflated bytes of a block after the window in m_in into
    // m_checkOut (the window, then the block); false unless the stream is
    // sound, read to its end and of the block's length.
    bool InflateAfterWindow(const std::vector<unsigned char>& deflated, size_t primer, size_t length, bool last)
    {
        // One stream for the decompressor: a stored block of the window, the
        // block's bytes, and after an inner block an empty final block.
        m_checkIn.resize(kStoredHeader + primer + deflated.size() + (last ? 0 : kStoredHeader));
        unsigned char* at = m_checkIn.data();
        PutStoredHeader(at, false, primer);
        std::memcpy(at + kStoredHeader, m_in.data(), primer);
        at += kStoredHeader + primer;
        if (!deflated.empty())
            std::memcpy(at, deflated.data(), deflated.size());
        if (!last)
            PutStoredHeader(at + deflated.size(), true, 0);
        size_t read = 0, produced = 0;
        const libdeflate_result result = libdeflate_deflate_decompress_ex(
            m_inflater, m_checkIn.data(), m_checkIn.size(), m_checkOut.data(), primer + length, &read, &produced);
        return result == LIBDEFLATE_SUCCESS && read == m_checkIn.size() && produced == primer + length;
    }

    bool Deflate(Block& block, size_t primer)
    {
        unsigned char* data = m_in.data() + primer;
        if (deflateReset(&m_deflate) != Z_OK
            || (primer > 0 && deflateSetDictionary(&m_deflate, m_in.data(), uInt(primer)) != Z_OK))
            return false;
        m_deflate.next_in = data;
        m_deflate.avail_in = uInt(block.length);
        // Inner blocks end with a sync flush: an empty stored block that
        // leaves the stream on a byte boundary and open for the next block.
        const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
        size_t produced = 0;
        for (;;) {
            if (produced == m_out.size())
                m_out.resize(m_out.size() * 2);
            m_deflate.next_out = m_out.data() + produced;
            m_deflate.avail_out = uInt(m_out.size() - produced);
            const int result = deflate(&m_deflate, flush);
            produced = m_out.size() - m_deflate.avail_out;
            if (result == Z_STREAM_END)
                break;
            if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
            // A flush is complete once deflate leaves output room unused.
            if (!block.last && m_deflate.avail_in == 0 && m_deflate.avail_out > 0)
                break;
        }
        block.deflated.assign(m_out.begin(), m_out.begin() + static_cast<std::ptrdiff_t>(produced));
        return true;
    }

    const EarlierArchive* m_earlier;
    z_stream m_deflate{};
    bool m_deflateReady = false;
    size_t m_maxDeflated = 0;  // the most bytes a block can deflate to
    libdeflate_decompressor* m_inflater = nullptr;
    std::vector<unsigned char> m_in;        // the window before a block, then the block
    std::vector<unsigned char> m_out;       // a block's deflated bytes
    std::vector<unsigned char> m_checkIn;   // the stream that checks an earlier block
    std::vector<unsigned char> m_checkOut;  // what it inflates to
};

// Threads that deflate the blocks in order of their index, at most a fixed
// number ahead of the block that the writer has taken last, so that memory
// stays bounded whatever the size of the files. It runs on the threads the
// system grants; with none at all, the writer's own thread handles each
// block as it needs it: the archive is the same, only slower.
class DeflatePool
{
public:
    DeflatePool(const Entries& entries, std::vector<Block>& blocks, size_t blockSize,
                unsigned threads, const EarlierArchive* earlier, int niceness)
        : m_entries(entries), m_blocks(blocks), m_blockSize(blockSize), m_earlier(earlier)
    {
        std::lock_guard<std::mutex> lock(m_mutex);  // the threads wait for m_ahead
        for (unsigned i = 0; i < threads; ++i) {
            std::thread thread = TryStartThread([this, blockSize, earlier, niceness] {
                // On Linux a thread has a priority of its own.
                if (niceness != 0)
                    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), niceness);
                Work(blockSize, earlier);
            });
            if (!thread.joinable())
                break;
            m_threads.push_back(std::move(thread));
        }
        m_ahead = m_threads.size() * 4;
    }
    ~DeflatePool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    DeflatePool(const DeflatePool&) = delete;
    DeflatePool& operator=(const DeflatePool&) = delete;

    // Waits until block k is deflated; false when it or an earlier one failed.
    bool Wait(size_t k)
    {
        if (m_threads.empty()) {
            if (!m_own)
                m_own = std::make_unique<BlockWorker>(m_blockSize, m_earlier);
            Block& block = m_blocks[k];
            block.ok = m_own->Handle(*m_entries[block.entry].source, block);
            block.done = true;
            return block.ok;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished.wait(lock, [&] { return m_blocks[k].done || m_stop; });
        return m_blocks[k].done && m_blocks[k].ok;
    }

    // Frees the data of block k, which the writer has written, and lets
    // the threads go one block further.
    void Release(size_t k)
    {
        std::vector<unsigned char>().swap(m_blocks[k].deflated);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = k + 1;
        }
        m_room.notify_all();
    }

private:
    void Work(size_t blockSize, const EarlierArchive* earlier)
    {
        BlockWorker worker(blockSize, earlier);
        for (;;) {
            size_t k;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_room.wait(lock, [&] {
                    return m_stop || m_next >= m_blocks.size() || m_next < m_released + m_ahead;
                });
                if (m_stop || m_next >= m_blocks.size())
                    return;
                k = m_next++;
            }
            Block& block = m_blocks[k];
            const bool ok = worker.Handle(*m_entries[block.entry].source, block);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                block.done = true;
                block.ok = ok;
                if (!ok)
                    m_stop = true;  // the archive is lost: no more work
            }
            m_finished.notify_all();
            if (!ok)
                m_room.notify_all();
        }
    }

    const Entries& m_entries;
    std::vector<Block>& m_blocks;
    const size_t m_blockSize;
    const EarlierArchive* const m_earlier;
    size_t m_ahead = 0;  // how many blocks may wait deflated or be in work
    std::unique_ptr<BlockWorker> m_own;  // the writer's, when no thread was granted
    std::mutex m_mutex;
    std::condition_variable m_room;      // a thread may take the next block
    std::condition_variable m_finished;  // a block is done
    size_t m_next = 0;      // the next block a thread takes
    size_t m_released = 0;  // blocks written out by the writer
    bool m_stop = false;    // set at the end and on the first failure
    std::vector<std::thread> m_threads;
};

// The archive file, with the offset of the next byte.
class ArchiveOutput
{
public:
    explicit ArchiveOutput(dsfile::ReplacementFile& file) : m_file(file) {}
    bool Put(const void* data, size_t size)
    {
        m_offset += size;
        return m_file.Write(data, size);
    }
    bool Put(const Record& record) { return Put(record.Bytes().data(), record.Bytes().size()); }
    // Writes the record again over the bytes it took at offset.
    bool PutAt(uint64_t offset, const Record& record)
    {
        return m_file.WriteAt(offset, record.Bytes().data(), record.Bytes().size());
    }
    uint64_t Offset() const { return m_offset; }

private:
    dsfile::ReplacementFile& m_file;
    uint64_t m_offset = 0;
};

bool IsAscii(const std::string& name)
{
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

uint16_t FlagsOf(const Entry& entry)
{
    return (entry.zip64 ? 0 : kFlagDescriptor) | (IsAscii(entry.name) ? 0 : kFlagUtf8);
}

// The local header. A zip64 entry's has its CRC and sizes (all zero until
// they are known), the sizes in its zip64 field; any other entry's has
// zeros there and a descriptor after its data.
Record LocalHeader(const Entry& entry)
{
    Record record;
    record.U32(kLocalHeaderSignature)
        .U16(entry.zip64 ? kVersionZip64 : kVersionDeflate)
        .U16(FlagsOf(entry))
        .U16(kMethodDeflate)
        .U32(entry.dosTime)
        .U32(entry.zip64 ? entry.crc : 0)
        .U32(entry.zip64 ? kNo32 : 0)
        .U32(entry.zip64 ? kNo32 : 0)
        .U16(entry.name.size())
        .U16(entry.zip64 ? 4 + kLocalZip64Data : 0)
        .Text(entry.name);
    if (entry.zip64)
        record.U16(kZip64ExtraTag).U16(kLocalZip64Data).U64(entry.size).U64(entry.deflatedSize);
    return record;
}

Record Descriptor(const Entry& entry)
{
    Record record;
    record.U32(kDescriptorSignature).U32(entry.crc).U32(entry.deflatedSize).U32(entry.size);
    return record;
}

Record CentralHeader(const Entry& entry, bool forceZip64)
{
    const bool offset64 = forceZip64 || entry.offset >= kNo32;
    Record zip64;
    if (entry.zip64)
        zip64.U64(entry.size).U64(entry.deflatedSize);
    if (offset64)
        zip64.U64(entry.offset);
    const size_t zip64Size = zip64.Bytes().empty() ? 0 : 4 + zip64.Bytes().size();
    // The unzip tool warns about a UTF-8 name whose central record has an
    // extra field that its local header lacks: such an entry (no table file
    // of ours) goes without its table, and is deflated in full next time.
    const std::vector<unsigned char> table =
        IsAscii(entry.name) ? EncodeBlockTable(entry.table, kMaxExtra - zip64Size)
                            : std::vector<unsigned char>();
    const uint16_t version = entry.zip64 || offset64 ? kVersionZip64 : kVersionDeflate;

    Record record;
    record.U32(kCentralHeaderSignature)
        .U16(version)  // made by: MS-DOS attributes, this version
        .U16(version)
        .U16(FlagsOf(entry))
        .U16(kMethodDeflate)
        .U32(entry.dosTime)
        .U32(entry.crc)
        .U32(entry.zip64 ? kNo32 : entry.deflatedSize)
        .U32(entry.zip64 ? kNo32 : entry.size)
        .U16(entry.name.size())
        .U16(zip64Size + table.size())
        .U16(0)  // comment length
        .U16(0)  // disk number
        .U16(0)  // internal attributes
        .U32(0)  // external attributes
        .U32(offset64 ? kNo32 : entry.offset)
        .Text(entry.name);
    if (zip64Size > 0)
        record.U16(kZip64ExtraTag).U16(zip64.Bytes().size()).Append(zip64);
    record.Text(std::string(table.begin(), table.end()));
    return record;
}

// The records that close the archive, after the central directory: the
// zip64 ones when a count, size or offset does not fit (or when forced),
// then the end record with the comment. The end record keeps every value
// that fits: the toolkit's zip reader misses the zip64 records when the
// archive has a comment, and finds the directory by the end record alone.
Record EndRecords(uint64_t count, uint64_t directoryOffset, uint64_t directorySize,
                  const std::string& comment, bool forceZip64)
{
    const uint64_t zip64EndOffset = directoryOffset + directorySize;
    const bool zip64 =
        forceZip64 || count >= kNo16 || directoryOffset >= kNo32 || directorySize >= kNo32;
    Record record;
    if (zip64) {
        record.U32(kZip64EndSignature)
            .U64(kZip64EndRest)
            .U16(kVersionZip64)
            .U16(kVersionZip64)
            .U32(0)  // this disk
            .U32(0)  // the disk of the central directory
            .U64(count)
            .U64(count)
            .U64(directorySize)
            .U64(directoryOffset);
        record.U32(kZip64LocatorSignature).U32(0).U64(zip64EndOffset).U32(1);
    }
    record.U32(kEndSignature)
        .U16(0)
        .U16(0)
        .U16(std::min<uint64_t>(count, kNo16))
        .U16(std::min<uint64_t>(count, kNo16))
        .U32(std::min<uint64_t>(directorySize, kNo32))
        .U32(std::min<uint64_t>(directoryOffset, kNo32))
        .U16(comment.size())
        .Text(comment);
    return record;
}

// Opens the files and cuts each into blocks, each paired with the earlier
// archive's block of the same place when there is one; false when a file
// cannot be opened or is not a plain file.
bool Plan(const std::vector<SourceFile>& files, size_t blockSize, bool forceZip64,
          const EarlierArchive* earlier, Entries& entries, std::vector<Block>& blocks)
{
    for (const SourceFile& file : files) {
        Entry entry;
        entry.name = file.entryName.utf8_string();
        entry.source = file.source;
        if (!entry.source) {
            int fd = dsfile::OpenExisting(file.path, false);
            struct stat st;
            if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                dsfile::CloseFd(fd);
                return false;
            }
            entry.source = std::make_shared<PlainFile>(fd, static_cast<uint64_t>(st.st_size));
        }
        entries.push_back(entry);
        Entry& added = entries.back();
        added.size = added.source->Size();
        added.firstBlock = blocks.size();
        // An empty file still has one block: its deflate stream's end.
        added.blockCount = static_cast<size_t>(std::max<uint64_t>(1, (added.size + blockSize - 1) / blockSize));
        added.zip64 = forceZip64 || NeedsZip64Sizes(added.size, added.blockCount);
        added.table.blockSize = static_cast<uint32_t>(blockSize);
        added.table.lastIsFinal = true;
        const std::vector<ReusableBlock>* old = earlier ? earlier->Blocks(added.name, blockSize) : nullptr;
        for (size_t i = 0; i < added.blockCount; ++i) {
            Block block;
            block.entry = entries.size() - 1;
            block.offset = uint64_t(i) * blockSize;
            block.length = static_cast<size_t>(std::min<uint64_t>(blockSize, added.size - block.offset));
            block.last = i + 1 == added.blockCount;
            if (old && i < old->size())
                block.earlier = &(*old)[i];
            blocks.push_back(std::move(block));
        }
    }
    return true;
}

} // namespace

bool WriteZipArchive(dsfile::ReplacementFile& out, const std::vector<SourceFile>& files,
                     const std::string& comment, const WriteSettings& settings, WriteStats* stats)
{
    if (comment.size() > kNo16)
        return false;
    // Blocks much smaller than the window would spend most of their time
    // priming the compressor; the table records the size in 32 bits.
    const size_t blockSize = std::min(std::max(settings.blockSize, size_t(4096)), size_t(1) << 30);
    EarlierArchive earlierArchive;
    const EarlierArchive* earlier =
        !settings.reuseFrom.empty() && earlierArchive.Open(settings.reuseFrom) ? &earlierArchive : nullptr;
    Entries entries;
    std::vector<Block> blocks;
    if (!Plan(files, blockSize, settings.forceZip64, earlier, entries, blocks))
        return false;

    unsigned threads = settings.threads ? settings.threads : UsableProcessors();
    threads = static_cast<unsigned>(std::min<size_t>(std::max(threads, 1u), std::max<size_t>(blocks.size(), 1)));

    WriteStats counted;
    counted.blocks = blocks.size();
    ArchiveOutput archive(out);
    {
        DeflatePool pool(entries, blocks, blockSize, threads, earlier, settings.niceness);
        for (Entry& entry : entries) {
            entry.offset = archive.Offset();
            const wxDateTime stamp = settings.fixedTime.IsValid() ? settings.fixedTime : wxDateTime::Now();
            entry.dosTime = static_cast<uint32_t>(stamp.GetAsDOS());
            if (!archive.Put(LocalHeader(entry)))
                return false;
            for (size_t k = entry.firstBlock; k < entry.firstBlock + entry.blockCount; ++k) {
                if (!pool.Wait(k))
                    return false;
                const Block& block = blocks[k];
                if (!archive.Put(block.deflated.data(), block.deflated.size()))
                    return false;
                entry.crc = static_cast<uint32_t>(
                    crc32_combine(entry.crc, block.crc, static_cast<z_off_t>(block.length)));
                entry.deflatedSize += block.deflated.size();
                entry.table.blocks.push_back(
                    {static_cast<uint32_t>(block.deflated.size()), block.crc, block.windowCrc});
                counted.reused += block.reused ? 1 : 0;
                pool.Release(k);
            }
            // The header has the same length with its final values.
            if (!(entry.zip64 ? archive.PutAt(entry.offset, LocalHeader(entry))
                              : archive.Put(Descriptor(entry))))
                return false;
        }
    }

    const uint64_t directoryOffset = archive.Offset();
    for (const Entry& entry : entries)
        if (!archive.Put(CentralHeader(entry, settings.forceZip64)))
            return false;
    const uint64_t directorySize = archive.Offset() - directoryOffset;
    if (stats)
        *stats = counted;
    return archive.Put(
        EndRecords(entries.size(), directoryOffset, directorySize, comment, settings.forceZip64));
}
} // namespace ziparchive
