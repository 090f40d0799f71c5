// Writing zip archives of whole files quickly.
//
// Every file becomes one entry compressed with deflate at the default level.
// A file is cut into blocks that several threads deflate at once, each block
// primed with the 32 KiB before it and ended on a byte boundary (a sync
// flush), so that the blocks joined in order form one ordinary deflate
// stream; the entry's CRC-32 is combined from the blocks' own. Any zip reader
// reads the result like an archive of a single-threaded zip tool.
//
// Each entry's central-directory record carries a table of its blocks (see
// ZipReuse.h), so that the next archive can take the deflated bytes of the
// blocks that did not change from this one instead of deflating them again;
// an old block is taken only when it inflates, against today's data, to
// exactly today's block. The archive is then the same, byte for byte, as
// one deflated in full.
//
// Entries below 4 GiB carry their sizes and CRC in a data descriptor after
// their data. A zip64 entry (4 GiB or more, or all of them when forced) has
// them in its local header instead, written once the data is out: the 64-bit
// sizes in the local zip64 field, where the toolkit's zip reader takes them
// (it reads only 32-bit sizes from a descriptor). The end records hold the
// real count, size and offset of the directory wherever they fit, and zip64
// end records are added when one does not fit (or when forced).
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ReplacementFile;

namespace ziparchive
{
// The bytes of a file a block is deflated from at a time.
constexpr size_t kDefaultBlockSize = size_t(1) << 20;

// Two independent checksums of the same bytes: a block taken over from an
// earlier archive must match today's bytes by both, so that a CRC-32 that
// two different blocks happen to share does not let the wrong one in.
struct Checksums
{
    uint32_t crc = 0;    // CRC-32, as zip entries carry it
    uint32_t adler = 1;  // Adler-32 (1 is that of no bytes)
};

// Where the bytes of a file come from when not from the file as it is on
// the disk (a snapshot of tables that change meanwhile). Read is called
// from several threads at once.
class FileSource
{
public:
    virtual ~FileSource() = default;
    // The length of the file.
    virtual uint64_t Size() const = 0;
    // Reads exactly count bytes at offset; false on an error or past the end.
    virtual bool Read(uint64_t offset, void* dest, size_t count) const = 0;
    // The checksums of [offset, offset + length) when they are known
    // without reading the bytes; false otherwise.
    virtual bool KnownChecksums(uint64_t offset, uint64_t length, Checksums& sums) const = 0;
};

// One file that goes into an archive.
struct SourceFile
{
    SourceFile(const wxString& entryName_, const wxString& path_,
               std::shared_ptr<const FileSource> source_ = nullptr)
        : entryName(entryName_), path(path_), source(std::move(source_))
    {
    }
    wxString entryName;  // the entry's name in the archive (stored as UTF-8)
    wxString path;       // the file whose bytes the entry holds, unless:
    std::shared_ptr<const FileSource> source;  // when given, the bytes
};

// How an archive is compressed; the defaults are those of a backup.
struct WriteSettings
{
    size_t blockSize = kDefaultBlockSize;  // bytes of a file deflated as one piece
    unsigned threads = 0;                // compressing threads; 0: UsableProcessors()
    bool forceZip64 = false;             // zip64 records even where nothing needs them
    // An earlier archive of this writer whose deflated blocks may be taken
    // over where the data is unchanged; empty: none. One that cannot be read,
    // is damaged or was cut at another block size only means less reuse.
    wxString reuseFrom;
    // When valid, every entry is stamped with it instead of the local time
    // at which it is started (tests compare archives byte for byte).
    wxDateTime fixedTime;
    // A process priority (nice) for the compressing threads; 0 keeps the
    // caller's. An archive written while the user works yields to the
    // window's thread.
    int niceness = 0;
};

// What a write did with the blocks.
struct WriteStats
{
    size_t blocks = 0;  // of every entry
    size_t reused = 0;  // taken from the earlier archive
};

// Appends to out an archive of the files, in their order, with the comment
// (at most 65535 bytes); each entry is stamped with the local time at which
// it is started. False when a file cannot be opened or read to the length it
// had when it was opened, when compression fails or when out refuses the
// data; out then holds a partial archive and must not be committed. Fills
// stats when given.
bool WriteZipArchive(ReplacementFile& out, const std::vector<SourceFile>& files,
                     const std::string& comment, const WriteSettings& settings = WriteSettings(),
                     WriteStats* stats = nullptr);
} // namespace ziparchive
