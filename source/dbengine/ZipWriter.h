// Writing zip archives of whole files quickly.
//
// Every file becomes one entry compressed with deflate at the default level.
// A file is cut into blocks that several threads deflate at once, each block
// primed with the 32 KiB before it and ended on a byte boundary (a sync
// flush), so that the blocks joined in order form one ordinary deflate
// stream; the entry's CRC-32 is combined from the blocks' own. Any zip reader
// reads the result like an archive of a single-threaded zip tool. Entries
// are written in the order given, each with its sizes and CRC in a data
// descriptor after its data; zip64 records are added only where a size or an
// offset does not fit in 32 bits.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <vector>

namespace dsfile
{
class ReplacementFile;
}

namespace ziparchive
{
// One file that goes into an archive.
struct SourceFile
{
    wxString entryName;  // the entry's name in the archive (stored as UTF-8)
    wxString path;       // the file whose bytes the entry holds
};

// How an archive is compressed; the defaults are those of a backup.
struct WriteSettings
{
    size_t blockSize = size_t(1) << 20;  // bytes of a file deflated as one piece
    unsigned threads = 0;                // compressing threads; 0: one per processor
    bool forceZip64 = false;             // zip64 records even where nothing needs them
};

// Appends to out an archive of the files, in their order, with the comment
// (at most 65535 bytes); each entry is stamped with the local time at which
// it is started. False when a file cannot be opened or read to the length it
// had when it was opened, when compression fails or when out refuses the
// data; out then holds a partial archive and must not be committed.
bool WriteZipArchive(dsfile::ReplacementFile& out, const std::vector<SourceFile>& files,
                     const std::string& comment, const WriteSettings& settings = WriteSettings());
} // namespace ziparchive
