#include "dbengine/archive/TableSnapshot.h"

#include "common/WorkerThreads.h"
#include "dbengine/format/TableWatch.h"
#include "dbengine/format/TDSFile.h"

#include <wx/dir.h>
#include <wx/log.h>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace tablewatch
{
namespace
{
// The reader threads read a file ahead in chunks of this many bytes (a
// divisor of the block size), chunk k into slot k % kRing of the file's
// ring; the engine holds one chunk at a time, its records come from it, and
// the readers read up to kRing - 1 chunks further meanwhile. Larger chunks
// mean fewer hand-overs between the threads.
constexpr size_t kChunk = 512 * 1024;
constexpr size_t kRing = 8;
static_assert(kSnapshotBlockSize % kChunk == 0, "a block is made of whole chunks");
// Threads that read: each reads and sums a chunk of its own, so that the
// engine, which only copies its records out, does not wait for them.
constexpr int kReaders = 2;

} // namespace

// Everything kept about one table file (by device and inode) while a
// snapshot or the noting of checksums is on.
class WatchedFile
{
public:
    std::mutex mutex;  // guards the sums and the snapshot's members

    // --- Checksums noted by the open ---
    // The file they are noted of, held open: its inode number, the key it
    // is found by, cannot pass to another file (one that replaces it under
    // its name, say) while they are kept.
    int heldFd = -1;
    // Every write drops them; a file written while they were noted has none.
    bool sumsValid = true;
    // The checksums of each chunk read ahead, by its offset; a block's are
    // combined from those of its chunks.
    struct Segment
    {
        uint64_t length;
        ziparchive::Checksums sums;
    };
    std::map<uint64_t, Segment> segments;

    // --- The reading ahead for one table engine (guarded by gMutex) ---
    const void* readOwner = nullptr;  // the engine served; null: none
    bool readStopped = false;  // the engine is done: no more chunks are read
    int reading = 0;           // chunks being read into the ring now
    int readFd = -1;           // the engine's file, read at the readers' offsets
    int64_t readEnd = 0;       // where the reading stops
    int64_t nextChunk = 0;     // the chunk a reader takes next; those before are taken
    int64_t firstHeld = 0;     // the chunk the engine holds; those before are released
    std::vector<unsigned char> ring[kRing];
    int64_t slotChunk[kRing] = {};   // the chunk in each slot
    int64_t slotLength[kRing] = {};  // its bytes; -1: being read; -2: the read failed

    // --- The snapshot ---
    bool inSnapshot = false;
    int fd = -1;              // the file as it was, open for reading
    uint64_t size = 0;        // its length at the snapshot
    bool broken = false;      // old bytes could not be saved: reads fail
    std::map<uint64_t, std::vector<unsigned char>> saved;  // old bytes by offset, disjoint
    size_t savedBytes = 0;

    ~WatchedFile()
    {
        dsfile::CloseFd(fd);
        dsfile::CloseFd(heldFd);
    }

    // Notes the sums of bytes read at offset, a chunk; they replace what an
    // earlier read noted there.
    void AddChunk(int64_t offset, const unsigned char* data, size_t size)
    {
        ziparchive::Checksums sums;
        sums.crc = libdeflate_crc32(0, data, size);
        sums.adler = libdeflate_adler32(1, data, size);
        std::lock_guard<std::mutex> lock(mutex);
        if (sumsValid)
            segments[uint64_t(offset)] = Segment{size, sums};
    }

    // The checksums of [offset, end) from stretches that join exactly there.
    bool Combine(uint64_t offset, uint64_t end, ziparchive::Checksums& sums) const
    {
        if (offset == end) {
            sums = ziparchive::Checksums();
            return true;
        }
        const auto range = segments.equal_range(offset);
        for (auto it = range.first; it != range.second; ++it) {
            const Segment& first = it->second;
            ziparchive::Checksums rest;
            if (offset + first.length <= end && Combine(offset + first.length, end, rest)) {
                const z_off_t restLength = z_off_t(end - offset - first.length);
                sums.crc = uint32_t(crc32_combine(first.sums.crc, rest.crc, restLength));
                sums.adler = uint32_t(adler32_combine(first.sums.adler, rest.adler, restLength));
                return true;
            }
        }
        return false;
    }

    // Saves the bytes of [begin, end) that no earlier write saved.
    void SaveOld(uint64_t begin, uint64_t end)
    {
        auto it = saved.upper_bound(begin);
        if (it != saved.begin()) {
            const auto before = std::prev(it);
            begin = std::max(begin, before->first + before->second.size());
        }
        while (begin < end) {
            const uint64_t gapEnd = it != saved.end() ? std::min(end, it->first) : end;
            if (begin < gapEnd) {
                std::vector<unsigned char> bytes(size_t(gapEnd - begin));
                if (!dsfile::ReadFull(fd, int64_t(begin), bytes.data(), bytes.size())) {
                    broken = true;
                    return;
                }
                savedBytes += bytes.size();
                it = std::next(saved.emplace_hint(it, begin, std::move(bytes)));
            }
            if (it == saved.end() || it->first >= end)
                break;
            begin = it->first + it->second.size();
            ++it;
        }
    }

    // Puts the saved old bytes over what was read of [offset, offset + count).
    void Overlay(uint64_t offset, unsigned char* dest, size_t count) const
    {
        const uint64_t end = offset + count;
        auto it = saved.upper_bound(offset);
        if (it != saved.begin())
            --it;
        for (; it != saved.end() && it->first < end; ++it) {
            const uint64_t from = std::max(offset, it->first);
            const uint64_t to = std::min(end, it->first + it->second.size());
            if (from < to)
                std::memcpy(dest + (from - offset), it->second.data() + (from - it->first), size_t(to - from));
        }
    }
};

namespace
{
struct FileId
{
    dev_t dev;
    ino_t ino;
    bool operator<(const FileId& other) const
    {
        return dev != other.dev ? dev < other.dev : ino < other.ino;
    }
};

FileIdentityHook gIdentityHook = nullptr;

bool IdOf(int fd, FileId& id)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    id = {st.st_dev, st.st_ino};
    if (gIdentityHook) {
        uint64_t device = uint64_t(id.dev), inode = uint64_t(id.ino);
        gIdentityHook(fd, device, inode);
        id = {dev_t(device), ino_t(inode)};
    }
    return true;
}

std::atomic<bool> gActive{false};  // noting checksums, or a snapshot alive
std::mutex gMutex;                 // guards what follows
std::condition_variable gWork;     // a reader may find a chunk to read, or must stop
std::condition_variable gDone;     // a chunk was read, or a reader ended
bool gRecording = false;
bool gSnapshotAlive = false;
std::map<FileId, std::shared_ptr<WatchedFile>> gFiles;
std::vector<std::shared_ptr<WatchedFile>> gReading;  // files read ahead for an engine
bool gStopThread = false;
int gReaderRunning = 0;  // reader threads serving the files of gReading
std::vector<std::thread> gThreads;

SnapshotReadHook gReadHook = nullptr;

// The archive's watcher of the table files (TableWatch.h): installed in
// the table engine while checksums are noted or a snapshot lives.
class ArchiveWatcher final : public TableWatcher
{
public:
    // The watch on the file open under fd while a snapshot or the noting of
    // checksums is on; null otherwise.
    std::shared_ptr<WatchedFile> Watch(int fd) override;
    // The noted checksums are dropped and a snapshot saves the old bytes.
    void BeforeWrite(WatchedFile& file, int64_t offset, size_t count) override;
    // What was noted of the file goes (a snapshot's file keeps its own).
    void Forget(WatchedFile& file) override;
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
                                         int64_t offset, int64_t end, size_t& length) override;
    // Notes the sums of `size` bytes that an engine read itself at `offset` of
    // the watched file (a reader of a long table, which reads a stretch of its
    // records on a thread of its own: see TDSTable::OpenReader), in pieces cut
    // at the block boundaries. A block is summed when such pieces, or the
    // chunks read ahead, cover it without a gap.
    void NoteRead(WatchedFile& file, int64_t offset, const unsigned char* data, size_t size) override;
    // The reading ahead for `owner` ends, and waits until the reader thread
    // is done with its chunks.
    void EndReading(WatchedFile& file, const void* owner) override;
};
ArchiveWatcher gWatcher;

void UpdateActive()
{
    const bool active = gRecording || gSnapshotAlive;
    gActive.store(active);
    SetTableWatcher(active ? &gWatcher : nullptr);
}

// A file of gReading whose next chunk a reader may take now (its slot is
// free); null when none. gMutex held.
std::shared_ptr<WatchedFile> NextToRead()
{
    for (const std::shared_ptr<WatchedFile>& file : gReading)
        if (!file->readStopped && file->nextChunk * int64_t(kChunk) < file->readEnd
            && file->nextChunk - file->firstHeld < int64_t(kRing))
            return file;
    return nullptr;
}

// Reads the files of gReading ahead of their engines, a chunk at a time,
// and takes each chunk's sums while its bytes are fresh in this thread's
// cache.
void ReaderThread()
{
    std::unique_lock<std::mutex> lock(gMutex);
    for (;;) {
        std::shared_ptr<WatchedFile> next;
        gWork.wait(lock, [&] { return gStopThread || (next = NextToRead()) != nullptr; });
        if (gStopThread)
            break;
        WatchedFile& file = *next;
        const int64_t chunk = file.nextChunk++;
        const size_t slot = size_t(chunk % int64_t(kRing));
        const int64_t offset = chunk * int64_t(kChunk);
        unsigned char* dest = file.ring[slot].data();
        const size_t wanted = size_t(std::min<int64_t>(int64_t(kChunk), file.readEnd - offset));
        const int fd = file.readFd;
        file.slotChunk[slot] = chunk;
        file.slotLength[slot] = -1;
        ++file.reading;
        lock.unlock();
        const int64_t got = dsfile::ReadSome(fd, offset, dest, wanted);
        if (got > 0)
            file.AddChunk(offset, dest, size_t(got));
        lock.lock();
        file.slotLength[slot] = got >= 0 ? got : -2;
        --file.reading;
        gDone.notify_all();
    }
    --gReaderRunning;
    gDone.notify_all();
}

// Ends the reading ahead of the file: waits for the readers to be done
// with its ring, which is freed. gMutex held.
void EndSession(std::unique_lock<std::mutex>& lock, const WatchedFile& done)
{
    const auto found = std::find_if(gReading.begin(), gReading.end(),
                                    [&](const std::shared_ptr<WatchedFile>& file) { return file.get() == &done; });
    if (found == gReading.end())
        return;
    const std::shared_ptr<WatchedFile> file = *found;
    file->readStopped = true;
    gDone.wait(lock, [&] { return file->reading == 0; });
    gReading.erase(std::find(gReading.begin(), gReading.end(), file));
    file->readOwner = nullptr;
    file->readFd = -1;
    file->readStopped = false;
    for (std::vector<unsigned char>& slot : file->ring)
        std::vector<unsigned char>().swap(slot);
}

// Lets the reader threads finish the chunks they read and end; gMutex not
// held.
void StopReaders()
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gStopThread = true;
    }
    gWork.notify_all();
    for (std::thread& thread : gThreads)
        thread.join();
    gThreads.clear();
    std::lock_guard<std::mutex> lock(gMutex);
    gStopThread = false;
}
} // namespace

std::shared_ptr<WatchedFile> ArchiveWatcher::Watch(int fd)
{
    if (!gActive.load())
        return nullptr;
    FileId id;
    if (!IdOf(fd, id))
        return nullptr;
    std::lock_guard<std::mutex> lock(gMutex);
    const auto found = gFiles.find(id);
    if (found != gFiles.end())
        return found->second;
    if (!gRecording)
        return nullptr;
    auto file = std::make_shared<WatchedFile>();
    file->heldFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (file->heldFd < 0)
        return nullptr;  // not noted: the archive reads the file instead
    gFiles.emplace(id, file);
    return file;
}

void ArchiveWatcher::Forget(WatchedFile& file)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // A snapshot's file keeps its bytes and sums under its own descriptor,
    // whatever takes its name.
    if (file.inSnapshot)
        return;
    for (auto it = gFiles.begin(); it != gFiles.end();)
        it = it->second.get() == &file ? gFiles.erase(it) : std::next(it);
    std::lock_guard<std::mutex> sums(file.mutex);
    file.sumsValid = false;
    file.segments.clear();
}

void ArchiveWatcher::BeforeWrite(WatchedFile& file, int64_t offset, size_t count)
{
    std::lock_guard<std::mutex> lock(file.mutex);
    if (!file.inSnapshot) {
        // Noted while the open reads: the file is no longer what was summed.
        file.sumsValid = false;
        file.segments.clear();
        return;
    }
    // The noted checksums are of the snapshot, which keeps its old bytes.
    if (offset < 0)
        return;
    const uint64_t begin = uint64_t(offset);
    const uint64_t end = std::min<uint64_t>(begin + count, file.size);
    if (begin < end)
        file.SaveOld(begin, end);
}

const unsigned char* ArchiveWatcher::ReadAheadWindow(const std::shared_ptr<WatchedFile>& handle, const void* owner,
                                                     int fd, int64_t offset, int64_t end, size_t& length)
{
    WatchedFile& file = *handle;
    std::unique_lock<std::mutex> lock(gMutex);
    if (file.readOwner && file.readOwner != owner)
        return nullptr;
    if (!file.readOwner) {
        if (!gRecording || !gReaderRunning || offset < 0 || offset >= end)
            return nullptr;
        {
            std::lock_guard<std::mutex> sums(file.mutex);
            if (!file.sumsValid)
                return nullptr;
        }
        file.readOwner = owner;
        file.readFd = fd;
        file.readEnd = end;
        // From the start of the block, so that its sums cover it whole.
        file.nextChunk = file.firstHeld =
            offset / int64_t(kSnapshotBlockSize) * int64_t(kSnapshotBlockSize / kChunk);
        for (std::vector<unsigned char>& slot : file.ring)
            slot.resize(kChunk);
        gReading.push_back(handle);
    }
    const int64_t chunk = offset / int64_t(kChunk);
    // Back to a chunk given up, past the end, or the noting is over: the
    // engine reads for itself from now on.
    if (!gRecording || chunk < file.firstHeld || offset >= file.readEnd) {
        EndSession(lock, file);
        return nullptr;
    }
    // The chunks before this one are done with.
    file.firstHeld = chunk;
    gWork.notify_all();
    const size_t slot = size_t(chunk % int64_t(kRing));
    const auto ready = [&] {
        return chunk < file.nextChunk && file.slotChunk[slot] == chunk && file.slotLength[slot] != -1;
    };
    gDone.wait(lock, [&] { return ready() || gReaderRunning == 0; });
    const int64_t inChunk = offset - chunk * int64_t(kChunk);
    if (!ready() || file.slotLength[slot] <= inChunk) {
        EndSession(lock, file);  // a failed or short read: the engine finds out itself
        return nullptr;
    }
    length = size_t(file.slotLength[slot] - inChunk);
    return file.ring[slot].data() + inChunk;
}

void ArchiveWatcher::NoteRead(WatchedFile& file, int64_t offset, const unsigned char* data, size_t size)
{
    while (size > 0 && offset >= 0) {
        const int64_t blockEnd = (offset / int64_t(kSnapshotBlockSize) + 1) * int64_t(kSnapshotBlockSize);
        const size_t piece = size_t(std::min<int64_t>(int64_t(size), blockEnd - offset));
        file.AddChunk(offset, data, piece);
        offset += int64_t(piece);
        data += piece;
        size -= piece;
    }
}

void ArchiveWatcher::EndReading(WatchedFile& file, const void* owner)
{
    std::unique_lock<std::mutex> lock(gMutex);
    if (file.readOwner == owner)
        EndSession(lock, file);
}
} // namespace tablewatch

using tablewatch::WatchedFile;

namespace
{
// A table file of the snapshot, read through its watch.
class SnapshotFile : public TableSnapshot::File
{
public:
    SnapshotFile(const wxString& name, std::shared_ptr<WatchedFile> watched)
        : m_name(name), m_watched(std::move(watched))
    {
    }
    const wxString& Name() const override { return m_name; }
    uint64_t Size() const override { return m_watched->size; }
    bool Read(uint64_t offset, void* dest, size_t count) const override
    {
        if (tablewatch::gReadHook)
            tablewatch::gReadHook(m_name, offset, count);
        WatchedFile& file = *m_watched;
        if (offset > file.size || count > file.size - offset
            || !dsfile::ReadFull(file.fd, int64_t(offset), dest, count))
            return false;
        // The engine saves the old bytes before it writes the new ones: what
        // the read above found new was saved by then, and is put back.
        std::lock_guard<std::mutex> lock(file.mutex);
        if (file.broken)
            return false;
        file.Overlay(offset, static_cast<unsigned char*>(dest), count);
        return true;
    }
    bool KnownChecksums(uint64_t offset, uint64_t length, ziparchive::Checksums& sums) const override
    {
        std::lock_guard<std::mutex> lock(m_watched->mutex);
        return m_watched->sumsValid && m_watched->Combine(offset, offset + length, sums);
    }

private:
    wxString m_name;
    std::shared_ptr<WatchedFile> m_watched;
};
} // namespace

std::shared_ptr<TableSnapshot> TableSnapshot::Take(const wxString& folder)
{
    using namespace tablewatch;
    // The checksums of the open are complete once its stretches are summed.
    {
        std::unique_lock<std::mutex> lock(gMutex);
        if (gSnapshotAlive)
            return nullptr;  // one at a time
        gRecording = false;
    }
    StopReaders();

    wxLogNull quiet;
    std::shared_ptr<TableSnapshot> snapshot(new TableSnapshot);
    std::map<FileId, std::shared_ptr<WatchedFile>> files;
    wxDir dir(folder);
    bool ok = dir.IsOpened();
    wxString name;
    for (bool more = ok && dir.GetFirst(&name, "*.table", wxDIR_FILES); more && ok; more = dir.GetNext(&name)) {
        const int fd = dsfile::OpenExisting(folder + name, false);
        FileId id;
        const int64_t length = dsfile::FileLength(fd);
        if (fd < 0 || !IdOf(fd, id) || length < 0) {
            int closing = fd;
            dsfile::CloseFd(closing);
            ok = false;
            break;
        }
        std::shared_ptr<WatchedFile> watched;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            const auto noted = gFiles.find(id);
            watched = noted != gFiles.end() ? noted->second : std::make_shared<WatchedFile>();
        }
        {
            std::lock_guard<std::mutex> lock(watched->mutex);
            watched->fd = fd;
            watched->size = uint64_t(length);
            watched->inSnapshot = true;
        }
        files[id] = watched;
        snapshot->m_watched.push_back(watched);
        snapshot->m_files.push_back(std::make_shared<SnapshotFile>(name, watched));
    }
    std::lock_guard<std::mutex> lock(gMutex);
    gFiles.clear();
    if (!ok) {
        UpdateActive();
        return nullptr;
    }
    gFiles = std::move(files);
    gSnapshotAlive = true;
    UpdateActive();
    return snapshot;
}

TableSnapshot::~TableSnapshot()
{
    using namespace tablewatch;
    if (m_watched.empty() && m_files.empty())
        return;
    std::lock_guard<std::mutex> lock(gMutex);
    gFiles.clear();
    gSnapshotAlive = false;
    UpdateActive();
}

size_t TableSnapshot::SavedBytes() const
{
    size_t total = 0;
    for (const auto& watched : m_watched) {
        std::lock_guard<std::mutex> lock(watched->mutex);
        total += watched->savedBytes;
    }
    return total;
}

void RecordBlockChecksums()
{
    using namespace tablewatch;
    StopReaders();
    std::lock_guard<std::mutex> lock(gMutex);
    if (gSnapshotAlive)
        return;  // the snapshot's files are watched for their old bytes
    gFiles.clear();
    // The readers wait for gMutex; they run on as many threads as the
    // system grants. Without any, nothing is noted: the archive then reads
    // the blocks it compares.
    for (int i = 0; i < kReaders; ++i) {
        std::thread reader = TryStartThread(ReaderThread);
        if (!reader.joinable())
            break;
        gThreads.push_back(std::move(reader));
    }
    gReaderRunning = int(gThreads.size());
    gRecording = gReaderRunning > 0;
    UpdateActive();
}

void StopRecordingBlockChecksums()
{
    using namespace tablewatch;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!gRecording)
            return;
        gRecording = false;
    }
    StopReaders();
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gSnapshotAlive)
        gFiles.clear();
    UpdateActive();
}

void SetSnapshotReadHookForTesting(SnapshotReadHook hook)
{
    tablewatch::gReadHook = hook;
}

void SetFileIdentityHookForTesting(FileIdentityHook hook)
{
    tablewatch::gIdentityHook = hook;
}
