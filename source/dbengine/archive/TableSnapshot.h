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
// Writes are seen only when they go through the table engine (TDSTable),
// which reports them to the watcher that the snapshot and the noting install
// (format/TableWatch.h) while they last; which file a write hits is told by
// its device and inode, whatever path names it.
#pragma once

#include "dbengine/archive/ZipWriter.h"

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
