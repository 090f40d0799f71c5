// The table files as they were at one moment, readable while they change.
//
// The daily archive is written on worker threads while the user goes on
// working, and must still hold the tables exactly as they were when the
// database was opened. A TableSnapshot keeps every table file of the folder
// open as it was then: a file that is replaced by a rename keeps its old
// bytes under the open handle, and for the files changed in place the table
// engine's write path saves the bytes it is about to overwrite into the
// snapshot first (copy on write). The snapshot thus costs the bytes of the
// records changed meanwhile, not whole files. A file that grows is read only
// up to its length at the snapshot.
//
// Block checksums of the open. An archive that takes an unchanged block over
// from yesterday's archive must know that today's block is the one that
// yesterday's bytes inflate to. Instead of reading the table files a second
// time for that, the open can note the CRC-32 and the Adler-32 of every
// block of kSnapshotBlockSize bytes as it reads the file anyway
// (RecordBlockChecksums before OpenDatabase). Reader threads then read the
// tables ahead of the open and take the sums, and the open takes its
// records from what they read: the files are read once, and the open's own
// thread does no more than on any other start. A write to a file while its
// sums are being noted drops them: such a block is simply read again. The
// sums are kept with a descriptor of the very file they were taken from, so
// that no other file can pass for it: a file that replaces a table under
// its name is told apart even when the file system gives it the inode
// number the old one had, and the engine forgets the sums of a file it
// replaces (adding or dropping a field).
//
// Writes are seen only when they go through the table engine (TDSTable);
// which file a write hits is told by its device and inode, whatever path
// names it.
#pragma once

#include "dbengine/ZipWriter.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The blocks whose checksums the open notes: the archive writer's own.
constexpr size_t kSnapshotBlockSize = ziparchive::kDefaultBlockSize;

namespace tablewatch
{
class WatchedFile;
}

class TableSnapshot
{
public:
    // One table file of the snapshot: its bytes as they were (Read is safe
    // from several threads at once and while the table engine writes the
    // file), and the checksums of the blocks that the open noted.
    class File : public ziparchive::FileSource
    {
    public:
        // The file name without folder ("operation.table").
        virtual const wxString& Name() const = 0;
    };

    // Takes the state of every "*.table" file of the folder (with its
    // trailing separator) now; null when the folder cannot be listed or a
    // file cannot be opened as a plain file. From then until the snapshot
    // is destroyed, the table engine's writes to those files save the old
    // bytes into it first. Takes over the checksums that the open noted
    // (and stops the noting).
    static std::shared_ptr<TableSnapshot> Take(const wxString& folder);
    ~TableSnapshot();
    TableSnapshot(const TableSnapshot&) = delete;
    TableSnapshot& operator=(const TableSnapshot&) = delete;

    const std::vector<std::shared_ptr<const File>>& Files() const { return m_files; }
    // Bytes of old records held for the changes made since the snapshot.
    size_t SavedBytes() const;

private:
    TableSnapshot() = default;
    std::vector<std::shared_ptr<const File>> m_files;
    std::vector<std::shared_ptr<tablewatch::WatchedFile>> m_watched;
};

// From now until a snapshot is taken (or StopRecordingBlockChecksums), the
// table engine notes the block checksums of the table files it reads from start
// to end. Called before OpenDatabase.
void RecordBlockChecksums();
// Stops the noting and forgets what was noted.
void StopRecordingBlockChecksums();

// Tests only: a function called by a snapshot's Read before it reads the
// file, with the file name, offset and count (a test pauses the archive
// there and changes the tables meanwhile). Null: none. Called on the
// reading thread.
using SnapshotReadHook = void (*)(const wxString& name, uint64_t offset, size_t count);
void SetSnapshotReadHookForTesting(SnapshotReadHook hook);

// Tests only: a function that may change the device and inode numbers by
// which the file open under fd is known (a test gives a table's files one
// number, as a file system that hands a freed inode to the next file
// does). Null: none.
using FileIdentityHook = void (*)(int fd, uint64_t& device, uint64_t& inode);
void SetFileIdentityHookForTesting(FileIdentityHook hook);

// The table engine's side: defined in TableSnapshot.cpp, called by TDSTable.
namespace tablewatch
{
// The watch on the file open under fd when a snapshot or the noting of
// checksums is on; null otherwise (one atomic load in that case).
std::shared_ptr<WatchedFile> Watch(int fd);
// Before the engine writes count bytes at offset of the watched file: the
// noted checksums are dropped and a snapshot saves the old bytes.
void BeforeWrite(WatchedFile& file, int64_t offset, size_t count);
// The engine is about to replace the watched file by a new one under its
// name: what was noted of it goes (a snapshot's file keeps its own).
void Forget(WatchedFile& file);
// While checksums are noted, a reader thread reads the file ahead of the
// engine `owner` (on its descriptor fd, up to end) in chunks and takes
// their sums, and the engine takes its records from those chunks instead
// of reading the file itself: the bytes are read once, and the sums cost
// the engine nothing. Returns the bytes at offset, `length` of them up to
// the end of their chunk, valid until the engine's next call or
// EndReading; null when the file is not read ahead for this engine (no
// noting, another engine reads it, the engine went back to a chunk it left
// or wrote to the file, a read failed): the engine reads for itself then.
// The first call starts the reading at the start of offset's block.
const unsigned char* ReadAheadWindow(const std::shared_ptr<WatchedFile>& file, const void* owner, int fd,
                                     int64_t offset, int64_t end, size_t& length);
// Notes the sums of `size` bytes that an engine read itself at `offset` of
// the watched file (a reader of a long table, which reads a stretch of its
// records on a thread of its own: see TDSTable::OpenReader), in pieces cut
// at the block boundaries. A block is summed when such pieces, or the
// chunks read ahead, cover it without a gap.
void NoteRead(WatchedFile& file, int64_t offset, const unsigned char* data, size_t size);
// The engine `owner` is done with the file's chunks (it closes the file or
// writes to it): the reading ahead ends, and waits until the reader thread
// is done with them.
void EndReading(WatchedFile& file, const void* owner);
} // namespace tablewatch
