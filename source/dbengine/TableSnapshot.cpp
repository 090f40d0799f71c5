#include "dbengine/TableSnapshot.h"

#include "dbengine/TDSFile.h"

#include <wx/dir.h>
#include <wx/log.h>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace tablewatch
{
namespace
{
// Read-ahead buffers of one file that the checksum thread may still be
// reading: the engine reads into the next while the thread takes the sums
// of the ones before it.
constexpr size_t kRing = 4;
} // namespace

// Everything kept about one table file (by device and inode) while a
// snapshot or the noting of checksums is on.
class WatchedFile
{
public:
    std::mutex mutex;  // guards the members below but the ring's bytes

    // --- Checksums noted by the open ---
    // Every write drops them; a file written while they were noted has none.
    bool sumsValid = true;
    // The checksums of each stretch seen whole, from a block boundary to the
    // next one or to where a run of reading ended, by its start.
    struct Segment
    {
        uint64_t length;
        ziparchive::Checksums sums;
    };
    std::multimap<uint64_t, Segment> segments;
    int64_t runStart = -1;   // where the current run of reading began
    int64_t runEnd = -1;     // where it has got to
    int64_t segStart = -1;   // start of the stretch being summed; -1: none
    ziparchive::Checksums segSums;

    // The read-ahead buffers lent to one table engine at a time.
    const void* ringOwner = nullptr;
    std::vector<unsigned char> ring[kRing];
    bool ringBusy[kRing] = {};  // handed to the checksum thread
    size_t ringNext = 0;        // the slot the engine gets next

    // --- The snapshot ---
    bool inSnapshot = false;
    int fd = -1;              // the file as it was, open for reading
    uint64_t size = 0;        // its length at the snapshot
    bool broken = false;      // old bytes could not be saved: reads fail
    std::map<uint64_t, std::vector<unsigned char>> saved;  // old bytes by offset, disjoint
    size_t savedBytes = 0;

    ~WatchedFile() { dsfile::CloseFd(fd); }

    void EndRun()
    {
        if (segStart >= 0 && runEnd > segStart)
            segments.emplace(uint64_t(segStart), Segment{uint64_t(runEnd - segStart), segSums});
        segStart = -1;
        runStart = runEnd = -1;
    }

    // Adds the bytes read at offset to the sums; called in reading order.
    void Feed(int64_t offset, const unsigned char* data, size_t size)
    {
        if (!sumsValid || size == 0)
            return;
        // The engine reads its next window from the first record that the
        // last one did not hold whole: the bytes it reads again were summed.
        if (offset >= runStart && offset < runEnd && offset + int64_t(size) > runEnd) {
            data += runEnd - offset;
            size -= size_t(runEnd - offset);
            offset = runEnd;
        }
        if (offset != runEnd) {
            EndRun();
            runStart = runEnd = offset;
            // A stretch counts only when it was seen from its start.
            segStart = offset % int64_t(kSnapshotBlockSize) == 0 ? offset : -1;
            segSums = ziparchive::Checksums();
        }
        while (size > 0) {
            const int64_t boundary = (runEnd / int64_t(kSnapshotBlockSize) + 1) * int64_t(kSnapshotBlockSize);
            const size_t piece = size_t(std::min<int64_t>(int64_t(size), boundary - runEnd));
            if (segStart >= 0) {
                segSums.crc = libdeflate_crc32(segSums.crc, data, piece);
                segSums.adler = libdeflate_adler32(segSums.adler, data, piece);
            }
            data += piece;
            size -= piece;
            runEnd += int64_t(piece);
            if (runEnd == boundary) {
                if (segStart >= 0)
                    segments.emplace(uint64_t(segStart), Segment{uint64_t(boundary - segStart), segSums});
                segStart = boundary;
                segSums = ziparchive::Checksums();
            }
        }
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

bool IdOf(int fd, FileId& id)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// A read-ahead stretch whose sums the checksum thread is to take.
struct Job
{
    std::shared_ptr<WatchedFile> file;
    size_t slot;
    int64_t offset;
    size_t length;
};

std::atomic<bool> gActive{false};  // noting checksums, or a snapshot alive
std::mutex gMutex;                 // guards what follows
std::condition_variable gChanged;  // a job was queued or finished
bool gRecording = false;
bool gSnapshotAlive = false;
std::map<FileId, std::shared_ptr<WatchedFile>> gFiles;
std::deque<Job> gJobs;
bool gStopThread = false;
std::thread gThread;

SnapshotReadHook gReadHook = nullptr;

void UpdateActive()
{
    gActive.store(gRecording || gSnapshotAlive);
}

void ChecksumThread()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(gMutex);
            gChanged.wait(lock, [] { return gStopThread || !gJobs.empty(); });
            if (gJobs.empty())
                return;
            job = gJobs.front();
            gJobs.pop_front();
        }
        WatchedFile& file = *job.file;
        {
            std::lock_guard<std::mutex> lock(file.mutex);
            file.Feed(job.offset, file.ring[job.slot].data(), job.length);
        }
        {
            std::lock_guard<std::mutex> lock(gMutex);
            file.ringBusy[job.slot] = false;
        }
        gChanged.notify_all();
    }
}

// Lets the checksum thread finish its queue and end; gMutex not held.
void StopChecksumThread()
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gStopThread = true;
    }
    gChanged.notify_all();
    if (gThread.joinable())
        gThread.join();
    std::lock_guard<std::mutex> lock(gMutex);
    gStopThread = false;
}
} // namespace

std::shared_ptr<WatchedFile> Watch(int fd)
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
    gFiles.emplace(id, file);
    return file;
}

void BeforeWrite(WatchedFile& file, int64_t offset, size_t count)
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

unsigned char* ReadAheadBuffer(WatchedFile& file, const void* owner, size_t size)
{
    std::unique_lock<std::mutex> lock(gMutex);
    if (!gRecording || (file.ringOwner && file.ringOwner != owner))
        return nullptr;
    file.ringOwner = owner;
    const size_t slot = file.ringNext;
    gChanged.wait(lock, [&] { return !file.ringBusy[slot]; });
    if (file.ring[slot].size() < size)
        file.ring[slot].resize(size);
    return file.ring[slot].data();
}

void ReadAhead(const std::shared_ptr<WatchedFile>& file, int64_t offset, size_t got)
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!gRecording)
            return;
        const size_t slot = file->ringNext;
        file->ringNext = (slot + 1) % kRing;
        if (got == 0)
            return;
        file->ringBusy[slot] = true;
        gJobs.push_back({file, slot, offset, got});
    }
    gChanged.notify_all();
}

void EndReading(WatchedFile& file, const void* owner)
{
    std::unique_lock<std::mutex> lock(gMutex);
    if (file.ringOwner != owner)
        return;
    gChanged.wait(lock, [&] {
        return std::none_of(std::begin(file.ringBusy), std::end(file.ringBusy), [](bool busy) { return busy; });
    });
    file.ringOwner = nullptr;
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
    StopChecksumThread();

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
            watched->EndRun();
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
    StopChecksumThread();
    std::lock_guard<std::mutex> lock(gMutex);
    if (gSnapshotAlive)
        return;  // the snapshot's files are watched for their old bytes
    gFiles.clear();
    gRecording = true;
    UpdateActive();
    gThread = std::thread(ChecksumThread);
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
    StopChecksumThread();
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gSnapshotAlive)
        gFiles.clear();
    UpdateActive();
}

void SetSnapshotReadHookForTesting(SnapshotReadHook hook)
{
    tablewatch::gReadHook = hook;
}
