#include "support/FileFaults.h"

#include <cerrno>
#include <cstring>
#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <stdio.h>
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
} // namespace filefaults

extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    return Fails("rename", from, to) ? -1 : next(from, to);
}

extern "C" int unlink(const char* path) noexcept
{
    static const auto next = Next<int (*)(const char*)>("unlink");
    return Fails("unlink", path) ? -1 : next(path);
}

extern "C" ssize_t write(int fd, const void* data, size_t count)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return FdFails(fd, "write") ? -1 : next(fd, data, count);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t count, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return FdFails(fd, "write") ? -1 : next(fd, data, count, offset);
}

extern "C" ssize_t read(int fd, void* dest, size_t count)
{
    static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    return FdFails(fd, "read") ? -1 : next(fd, dest, count);
}

extern "C" int fsync(int fd)
{
    static const auto next = Next<int (*)(int)>("fsync");
    return FdFails(fd, "fsync") ? -1 : next(fd);
}

// A rule for "fsync" covers fdatasync too: both are the step that makes a
// file's data durable, and a test that makes the sync fail means either.
extern "C" int fdatasync(int fd)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    return FdFails(fd, "fsync") ? -1 : next(fd);
}

extern "C" ssize_t pread(int fd, void* dest, size_t count, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return FdFails(fd, "read") ? -1 : next(fd, dest, count, offset);
}
