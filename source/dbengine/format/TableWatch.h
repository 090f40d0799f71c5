// The table engine's hook for a watcher of its files.
//
// Two things above the engine must see what it does to a table file: the
// daily archive, written while the user works, keeps the bytes that a write
// is about to overwrite so that it still holds the tables as they were at
// the open; and on the day's first start the open notes the checksums of
// the blocks it reads, so that the archive need not read the files again.
// Both live in the archive (archive/TableSnapshot.h), which installs a
// watcher while it notes checksums or holds a snapshot and removes it
// afterwards. The engine knows only this interface: at the open it asks the
// watcher, if any, to watch the file, and from then on tells it of the
// reads it makes, of a write before it happens and of a replacement of the
// file, and lets it serve reads from bytes read ahead. With no watcher
// installed the engine works alone, at the cost of one atomic load per
// open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tablewatch
{
// What the watcher keeps of one file; the engine only holds it.
class WatchedFile;

class TableWatcher
{
public:
    // The watch on the file open under fd, or null when the watcher has no
    // interest in it. Called once when a table opens its file; the engine
    // then calls the functions below with what it got, until it closes.
    virtual std::shared_ptr<WatchedFile> Watch(int fd) = 0;
    // Before the engine writes count bytes at offset of the watched file.
    virtual void BeforeWrite(WatchedFile& file, int64_t offset, size_t count) = 0;
    // The engine is about to replace the watched file by a new one under
    // its name.
    virtual void Forget(WatchedFile& file) = 0;
    // Bytes of the file read ahead for the engine `owner` (on its
    // descriptor fd, up to end): the bytes at offset, `length` of them,
    // valid until the engine's next call or EndReading; null when the
    // engine is to read for itself.
    virtual const unsigned char* ReadAheadWindow(const std::shared_ptr<WatchedFile>& file, const void* owner,
                                                 int fd, int64_t offset, int64_t end, size_t& length) = 0;
    // The engine read `size` bytes at offset of the file itself.
    virtual void NoteRead(WatchedFile& file, int64_t offset, const unsigned char* data, size_t size) = 0;
    // The engine `owner` is done with what was read ahead for it (it closes
    // the file or writes to it).
    virtual void EndReading(WatchedFile& file, const void* owner) = 0;

protected:
    ~TableWatcher() = default;
};

// Installs the watcher that tables opened from now on report to; null
// removes it. A watcher must live as long as the program: a table opened
// while it was installed goes on reporting to it until it closes.
void SetTableWatcher(TableWatcher* watcher);
// The watcher installed now; null when none.
TableWatcher* GetTableWatcher();
} // namespace tablewatch
