#include "support/FileFaults.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Plain data only: the stand-ins may be called before any constructor runs.
struct Rule
{
    char call[8];
    char suffix[256];
    int skip;
    int times;      // -1: without end
    bool anywhere;  // the suffix may stand anywhere in the path
};

// The rules and counters are read and changed under gRulesMutex: calls come
// from several threads at once, backup threads that a test started among
// them (constant-initialised, so usable before any constructor runs).
Rule gRules[8];
// Changed only under the mutex; atomic so that FdFails can skip the mutex
// and the path lookup while there is no rule at all.
std::atomic<int> gRuleCount{0};
int gFailed = 0;
int gSeen = 0;
std::mutex gRulesMutex;

bool EndsWith(const char* path, const char* suffix)
{
    if (!path)
        return false;
    const size_t length = std::strlen(path);
    const size_t tail = std::strlen(suffix);
    return length >= tail && std::strcmp(path + length - tail, suffix) == 0;
}

bool Names(const Rule& rule, const char* path)
{
    return rule.anywhere ? path && std::strstr(path, rule.suffix) : EndsWith(path, rule.suffix);
}

// True when a rule makes this call fail; it then counts the failure.
bool Fails(const char* call, const char* path, const char* other = nullptr)
{
    std::lock_guard<std::mutex> lock(gRulesMutex);
    const int count = gRuleCount.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
    {
        Rule& rule = gRules[i];
        if (std::strcmp(rule.call, call) != 0 || !(Names(rule, path) || Names(rule, other)))
            continue;
        ++gSeen;
        if (rule.times == 0)
            return false;
        if (rule.skip > 0)
        {
            --rule.skip;
            return false;
        }
        if (rule.times > 0)
            --rule.times;
        ++gFailed;
        errno = EIO;
        return true;
    }
    return false;
}

// True when a rule makes a call (a write or a read) on the open file fail.
bool FdFails(int fd, const char* call)
{
    // The cheap test of every write and read; Fails looks again under the lock.
    if (gRuleCount.load(std::memory_order_relaxed) == 0)
        return false;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    return Fails(call, path);
}

template <class F> F Next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void AddRule(const char* call, const std::string& text, int times, int skip, bool anywhere)
{
    std::lock_guard<std::mutex> lock(gRulesMutex);
    const int count = gRuleCount.load(std::memory_order_relaxed);
    if (count == int(sizeof gRules / sizeof gRules[0]))
        return;
    Rule& rule = gRules[count];
    std::snprintf(rule.call, sizeof rule.call, "%s", call);
    std::snprintf(rule.suffix, sizeof rule.suffix, "%s", text.c_str());
    rule.skip = skip;
    rule.times = times;
    rule.anywhere = anywhere;
    gRuleCount.store(count + 1, std::memory_order_relaxed);
}

// The recording (see StartRecording). Its calls are noted under
// gRecordMutex; gRecording lets every other call pass at the cost of one
// load. Nothing here calls a stand-in while it holds the mutex: fstat,
// lseek, readlink and realpath are not stood in for.
std::atomic<bool> gRecording{false};
std::mutex gRecordMutex;
std::string gRecordRoot;  // the folder, resolved, without a trailing '/'
filefaults::TFileRecording gRecord;
// The file numbers by (device, inode): a file, whichever name it has.
std::map<std::pair<dev_t, ino_t>, int> gFileNumbers;
int gNextFile = 0;

// The absolute path of `path` (taken relative to the folder of `dirfd`),
// with the folder it is in resolved; the name itself is kept, so that a
// link, a removed or a missing file is named as the call named it.
std::string Absolute(int dirfd, const char* path)
{
    if (!path)
        return std::string();
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char base[4096];
        ssize_t length = -1;
        if (dirfd == AT_FDCWD) {
            if (::getcwd(base, sizeof base))
                length = ssize_t(std::strlen(base));
        } else {
            char link[64];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            length = ::readlink(link, base, sizeof base - 1);
        }
        if (length <= 0)
            return std::string();
        full = std::string(base, size_t(length)) + "/" + full;
    }
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    const size_t slash = full.rfind('/');
    const std::string folder = slash == 0 ? "/" : full.substr(0, slash);
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real)
        return full;
    std::string resolved = real;
    std::free(real);
    return (resolved == "/" ? "" : resolved) + full.substr(slash);
}

// The path relative to the recorded folder; false when it is not inside.
bool Inside(const std::string& absolute, std::string& relative)
{
    if (absolute.size() <= gRecordRoot.size() + 1 || absolute.compare(0, gRecordRoot.size(), gRecordRoot) != 0 ||
        absolute[gRecordRoot.size()] != '/')
        return false;
    relative = absolute.substr(gRecordRoot.size() + 1);
    return true;
}

// The path of an open descriptor, relative to the recorded folder.
bool FdPath(int fd, std::string& relative)
{
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    std::string text(path, size_t(length));
    const std::string deleted = " (deleted)";
    if (text.size() > deleted.size() && text.compare(text.size() - deleted.size(), deleted.size(), deleted) == 0)
        text.erase(text.size() - deleted.size());
    return Inside(text, relative);
}

void Note(filefaults::TFileStep step)
{
    gRecord.steps.push_back(std::move(step));
}

// The number of the open file, -1 when it is no file of the recording.
int FileOf(int fd, struct stat& st)
{
    if (::fstat(fd, &st) != 0)
        return -1;
    const auto found = gFileNumbers.find({st.st_dev, st.st_ino});
    return found == gFileNumbers.end() ? -1 : found->second;
}

// Notes a name step with one or two paths inside the folder.
void NoteNames(filefaults::TFileStep::TKind kind, const std::string& from, const std::string& to = std::string())
{
    filefaults::TFileStep step;
    step.kind = kind;
    const bool inside = Inside(from, step.path);
    const bool toInside = to.empty() || Inside(to, step.other);
    if (inside && toInside)
        Note(step);
}

// Before an open: whether the name was free. After it: the creation or the
// emptying it made.
void NoteOpen(int fd, const std::string& absolute, int flags, bool existed)
{
    std::string relative;
    if (fd < 0 || !Inside(absolute, relative))
        return;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return;
    std::lock_guard<std::mutex> lock(gRecordMutex);
    if (!existed && (flags & O_CREAT)) {
        const int number = gNextFile++;
        gFileNumbers[{st.st_dev, st.st_ino}] = number;
        filefaults::TFileStep step;
        step.kind = filefaults::TFileStep::CREATE;
        step.path = relative;
        step.file = number;
        Note(step);
    } else if (existed && (flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY) {
        const auto found = gFileNumbers.find({st.st_dev, st.st_ino});
        if (found == gFileNumbers.end())
            return;
        filefaults::TFileStep step;
        step.kind = filefaults::TFileStep::TRUNCATE;
        step.path = relative;
        step.file = found->second;
        step.offset = 0;
        Note(step);
    }
}

bool Exists(const std::string& absolute)
{
    struct stat st;
    return ::lstat(absolute.c_str(), &st) == 0;
}

// Notes `count` bytes written at `offset` (-1: where the descriptor stood
// before the write, `before`).
void NoteWrite(int fd, const void* data, ssize_t count, off_t offset)
{
    if (count <= 0)
        return;
    std::lock_guard<std::mutex> lock(gRecordMutex);
    struct stat st;
    const int number = FileOf(fd, st);
    if (number < 0)
        return;
    filefaults::TFileStep step;
    step.kind = filefaults::TFileStep::WRITE;
    FdPath(fd, step.path);
    step.file = number;
    step.offset = uint64_t(offset);
    step.data.assign(static_cast<const char*>(data), size_t(count));
    Note(step);
}

// Where a write() on the descriptor will put its bytes.
off_t WriteOffset(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_APPEND)) {
        struct stat st;
        return ::fstat(fd, &st) == 0 ? st.st_size : 0;
    }
    return ::lseek(fd, 0, SEEK_CUR);
}

void NoteSync(int fd)
{
    std::lock_guard<std::mutex> lock(gRecordMutex);
    struct stat st;
    filefaults::TFileStep step;
    if (::fstat(fd, &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        char link[64];
        char path[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t length = ::readlink(link, path, sizeof path - 1);
        if (length <= 0)
            return;
        const std::string absolute(path, size_t(length));
        step.kind = filefaults::TFileStep::SYNC_FOLDER;
        // The recorded folder itself is the empty relative path.
        if (absolute != gRecordRoot && !Inside(absolute, step.path))
            return;
        Note(step);
        return;
    }
    step.file = FileOf(fd, st);
    if (step.file < 0)
        return;
    step.kind = filefaults::TFileStep::SYNC;
    FdPath(fd, step.path);
    Note(step);
}

void NoteTruncate(int fd, off_t length)
{
    std::lock_guard<std::mutex> lock(gRecordMutex);
    struct stat st;
    filefaults::TFileStep step;
    step.file = FileOf(fd, st);
    if (step.file < 0)
        return;
    step.kind = filefaults::TFileStep::TRUNCATE;
    FdPath(fd, step.path);
    step.offset = uint64_t(length);
    Note(step);
}

void NoteNameStep(filefaults::TFileStep::TKind kind, const std::string& from, const std::string& to = std::string())
{
    std::lock_guard<std::mutex> lock(gRecordMutex);
    NoteNames(kind, from, to);
}

// Takes the folder's contents as they are, every file numbered.
void TakeContents(const std::string& absolute, const std::string& relative)
{
    DIR* dir = ::opendir(absolute.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = absolute + "/" + name;
        const std::string rel = relative.empty() ? name : relative + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            gRecord.folders.push_back(rel);
            TakeContents(path, rel);
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        const auto known = gFileNumbers.find({st.st_dev, st.st_ino});
        if (known != gFileNumbers.end()) {
            gRecord.files[rel] = known->second;
            continue;
        }
        const int number = gNextFile++;
        gFileNumbers[{st.st_dev, st.st_ino}] = number;
        gRecord.files[rel] = number;
        std::string& bytes = gRecord.contents[number];
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            continue;
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, n);
        std::fclose(file);
    }
}
} // namespace

namespace filefaults
{
void Fail(const char* call, const std::string& suffix, int times, int skip)
{
    AddRule(call, suffix, times, skip, false);
}

void FailWherePathHolds(const char* call, const std::string& part, int times, int skip)
{
    AddRule(call, part, times, skip, true);
}

void Clear()
{
    std::lock_guard<std::mutex> lock(gRulesMutex);
    gRuleCount.store(0, std::memory_order_relaxed);
    gFailed = 0;
    gSeen = 0;
}

int Failed()
{
    std::lock_guard<std::mutex> lock(gRulesMutex);
    return gFailed;
}

int Seen()
{
    std::lock_guard<std::mutex> lock(gRulesMutex);
    return gSeen;
}

bool StandInFront()
{
    Clear();
    const char name[] = "/nonexistent-folder/file-faults-probe";
    FailWherePathHolds("rename", "file-faults-probe");
    errno = 0;
    const bool failed = ::rename(name, name) != 0 && errno == EIO;
    Clear();
    return failed;
}

void StartRecording(const std::string& folder)
{
    gRecording.store(false);
    std::lock_guard<std::mutex> lock(gRecordMutex);
    gRecord = TFileRecording();
    gFileNumbers.clear();
    gNextFile = 0;
    char* real = ::realpath(folder.c_str(), nullptr);
    gRecordRoot = real ? real : folder;
    std::free(real);
    while (gRecordRoot.size() > 1 && gRecordRoot.back() == '/')
        gRecordRoot.pop_back();
    TakeContents(gRecordRoot, std::string());
    gRecording.store(true);
}

void MarkRecording(const std::string& note)
{
    std::lock_guard<std::mutex> lock(gRecordMutex);
    TFileStep step;
    step.kind = TFileStep::MARK;
    step.path = note;
    Note(step);
}

TFileRecording StopRecording()
{
    gRecording.store(false);
    std::lock_guard<std::mutex> lock(gRecordMutex);
    TFileRecording taken = std::move(gRecord);
    gRecord = TFileRecording();
    gFileNumbers.clear();
    return taken;
}

std::string Describe(const TFileStep& step)
{
    static const char* const kinds[] = {"create",  "truncate", "write",  "sync",         "sync folder", "rename",
                                        "link",    "unlink",   "mkdir",  "rmdir",        "mark"};
    std::string text = kinds[step.kind];
    text += " " + (step.path.empty() && step.kind == TFileStep::SYNC_FOLDER ? std::string(".") : step.path);
    if (!step.other.empty())
        text += " -> " + step.other;
    if (step.kind == TFileStep::WRITE)
        text += " [" + std::to_string(step.offset) + ", " + std::to_string(step.offset + step.data.size()) + ")";
    if (step.kind == TFileStep::TRUNCATE)
        text += " to " + std::to_string(step.offset);
    return text;
}
} // namespace filefaults

// The stand-ins. Those that a rule can make fail ask the rules first; every
// one passes the call on and, while a recording runs, notes what it changed.
// The program is built with 64-bit file offsets, so that its open, pwrite
// and pread are the C library's open64, pwrite64 and pread64: both names are
// stood in for, for code built either way.
namespace
{
bool Recording()
{
    return gRecording.load(std::memory_order_relaxed);
}

int OpenAt(int dirfd, const char* path, int flags, mode_t mode)
{
    using OpenAtCall = int (*)(int, const char*, int, ...);
    static const auto next = Next<OpenAtCall>("openat64");
    if (!Recording() || !(flags & (O_CREAT | O_TRUNC)))
        return next(dirfd, path, flags, mode);
    const std::string absolute = Absolute(dirfd, path);
    const bool existed = Exists(absolute);
    const int fd = next(dirfd, path, flags, mode);
    NoteOpen(fd, absolute, flags, existed);
    return fd;
}

mode_t ModeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

ssize_t WriteAt(int fd, const void* data, size_t count, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    if (FdFails(fd, "write"))
        return -1;
    const ssize_t written = next(fd, data, count, offset);
    if (Recording())
        NoteWrite(fd, data, written, offset);
    return written;
}

int Sync(const char* name, int fd)
{
    const auto next = Next<int (*)(int)>(name);
    if (FdFails(fd, "fsync"))
        return -1;
    const int result = next(fd);
    if (result == 0 && Recording())
        NoteSync(fd);
    return result;
}

int RenameAt(int fromDir, const char* from, int toDir, const char* to)
{
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    if (Fails("rename", from, to))
        return -1;
    if (!Recording())
        return next(fromDir, from, toDir, to);
    const std::string absoluteFrom = Absolute(fromDir, from), absoluteTo = Absolute(toDir, to);
    const int result = next(fromDir, from, toDir, to);
    if (result == 0)
        NoteNameStep(filefaults::TFileStep::RENAME, absoluteFrom, absoluteTo);
    return result;
}

int UnlinkAt(int dirfd, const char* path, int flags)
{
    static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    if (!(flags & AT_REMOVEDIR) && Fails("unlink", path))
        return -1;
    if (!Recording())
        return next(dirfd, path, flags);
    const std::string absolute = Absolute(dirfd, path);
    const int result = next(dirfd, path, flags);
    if (result == 0)
        NoteNameStep((flags & AT_REMOVEDIR) ? filefaults::TFileStep::REMOVE_FOLDER : filefaults::TFileStep::UNLINK,
                     absolute);
    return result;
}
} // namespace

extern "C" int StandInOpen(const char* path, int flags, ...) __asm__("open");
extern "C" int StandInOpen(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt(AT_FDCWD, path, flags, mode);
}

extern "C" int StandInOpen64(const char* path, int flags, ...) __asm__("open64");
extern "C" int StandInOpen64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt(AT_FDCWD, path, flags, mode);
}

extern "C" int StandInOpenAt(int dirfd, const char* path, int flags, ...) __asm__("openat");
extern "C" int StandInOpenAt(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt(dirfd, path, flags, mode);
}

extern "C" int StandInOpenAt64(int dirfd, const char* path, int flags, ...) __asm__("openat64");
extern "C" int StandInOpenAt64(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt(dirfd, path, flags, mode);
}

extern "C" int StandInCreat(const char* path, mode_t mode) __asm__("creat");
extern "C" int StandInCreat(const char* path, mode_t mode)
{
    return OpenAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

extern "C" int StandInCreat64(const char* path, mode_t mode) __asm__("creat64");
extern "C" int StandInCreat64(const char* path, mode_t mode)
{
    return OpenAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    return RenameAt(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    return RenameAt(fromDir, from, toDir, to);
}

extern "C" int unlink(const char* path) noexcept
{
    return UnlinkAt(AT_FDCWD, path, 0);
}

extern "C" int unlinkat(int dirfd, const char* path, int flags) noexcept
{
    return UnlinkAt(dirfd, path, flags);
}

extern "C" int rmdir(const char* path) noexcept
{
    return UnlinkAt(AT_FDCWD, path, AT_REMOVEDIR);
}

// The C library's remove reaches unlink and rmdir inside the library, past
// the stand-ins: it is taken apart the same way here.
extern "C" int remove(const char* path) noexcept
{
    if (unlink(path) == 0)
        return 0;
    return errno == EISDIR ? rmdir(path) : -1;
}

extern "C" int mkdir(const char* path, mode_t mode) noexcept
{
    static const auto next = Next<int (*)(const char*, mode_t)>("mkdir");
    if (!Recording())
        return next(path, mode);
    const std::string absolute = Absolute(AT_FDCWD, path);
    const int result = next(path, mode);
    if (result == 0)
        NoteNameStep(filefaults::TFileStep::MAKE_FOLDER, absolute);
    return result;
}

extern "C" int link(const char* from, const char* to) noexcept
{
    static const auto next = Next<int (*)(const char*, const char*)>("link");
    if (!Recording())
        return next(from, to);
    const std::string absoluteFrom = Absolute(AT_FDCWD, from), absoluteTo = Absolute(AT_FDCWD, to);
    const int result = next(from, to);
    if (result == 0)
        NoteNameStep(filefaults::TFileStep::LINK, absoluteFrom, absoluteTo);
    return result;
}

extern "C" ssize_t write(int fd, const void* data, size_t count)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (FdFails(fd, "write"))
        return -1;
    if (!Recording())
        return next(fd, data, count);
    const off_t offset = WriteOffset(fd);
    const ssize_t written = next(fd, data, count);
    NoteWrite(fd, data, written, offset);
    return written;
}

extern "C" ssize_t StandInPwrite(int fd, const void* data, size_t count, off_t offset) __asm__("pwrite");
extern "C" ssize_t StandInPwrite(int fd, const void* data, size_t count, off_t offset)
{
    return WriteAt(fd, data, count, offset);
}

extern "C" ssize_t StandInPwrite64(int fd, const void* data, size_t count, off_t offset) __asm__("pwrite64");
extern "C" ssize_t StandInPwrite64(int fd, const void* data, size_t count, off_t offset)
{
    return WriteAt(fd, data, count, offset);
}

extern "C" int StandInFtruncate(int fd, off_t length) __asm__("ftruncate");
extern "C" int StandInFtruncate(int fd, off_t length)
{
    static const auto next = Next<int (*)(int, off_t)>("ftruncate64");
    const int result = next(fd, length);
    if (result == 0 && Recording())
        NoteTruncate(fd, length);
    return result;
}

extern "C" int StandInFtruncate64(int fd, off_t length) __asm__("ftruncate64");
extern "C" int StandInFtruncate64(int fd, off_t length)
{
    return StandInFtruncate(fd, length);
}

extern "C" int fsync(int fd)
{
    return Sync("fsync", fd);
}

// A rule for "fsync" covers fdatasync too: both are the step that makes a
// file's data durable, and a test that makes the sync fail means either.
extern "C" int fdatasync(int fd)
{
    return Sync("fdatasync", fd);
}

// A copy in memory that the system refuses (no memory for it): a rule for
// "memfd" names the copy by the name it is made with.
extern "C" int memfd_create(const char* name, unsigned int flags) noexcept
{
    static const auto next = Next<int (*)(const char*, unsigned int)>("memfd_create");
    if (Fails("memfd", name)) {
        errno = ENOMEM;
        return -1;
    }
    return next(name, flags);
}

extern "C" ssize_t read(int fd, void* dest, size_t count)
{
    static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    return FdFails(fd, "read") ? -1 : next(fd, dest, count);
}

extern "C" ssize_t StandInPread(int fd, void* dest, size_t count, off_t offset) __asm__("pread");
extern "C" ssize_t StandInPread(int fd, void* dest, size_t count, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
    return FdFails(fd, "read") ? -1 : next(fd, dest, count, offset);
}

extern "C" ssize_t StandInPread64(int fd, void* dest, size_t count, off_t offset) __asm__("pread64");
extern "C" ssize_t StandInPread64(int fd, void* dest, size_t count, off_t offset)
{
    return StandInPread(fd, dest, count, offset);
}

// A file looked at by name: what a disk that went away refuses too.
extern "C" int StandInStat(const char* path, struct stat* st) __asm__("stat");
extern "C" int StandInStat(const char* path, struct stat* st)
{
    static const auto next = Next<int (*)(const char*, struct stat*)>("stat");
    return Fails("stat", path) ? -1 : next(path, st);
}

extern "C" int StandInStat64(const char* path, struct stat64* st) __asm__("stat64");
extern "C" int StandInStat64(const char* path, struct stat64* st)
{
    static const auto next = Next<int (*)(const char*, struct stat64*)>("stat64");
    return Fails("stat", path) ? -1 : next(path, st);
}

extern "C" int StandInLstat(const char* path, struct stat* st) __asm__("lstat");
extern "C" int StandInLstat(const char* path, struct stat* st)
{
    static const auto next = Next<int (*)(const char*, struct stat*)>("lstat");
    return Fails("stat", path) ? -1 : next(path, st);
}

extern "C" int StandInLstat64(const char* path, struct stat64* st) __asm__("lstat64");
extern "C" int StandInLstat64(const char* path, struct stat64* st)
{
    static const auto next = Next<int (*)(const char*, struct stat64*)>("lstat64");
    return Fails("stat", path) ? -1 : next(path, st);
}
