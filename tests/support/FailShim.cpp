// Fault injection for tests, loaded into a test program with LD_PRELOAD
// (see failing_steps in tests/CMakeLists.txt): one kind of file step fails
// with EIO for the files whose path holds a given text, as a failing disk
// or a refused rename would, while everything else goes through.
//
// Armed by the environment variable VARNICOTT_FAIL="<step>:<text>", where
// step is one of write, fsync, rename (matched on either name) or read;
// tests set it through support/FailStep.h.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The text after "<step>:" when the variable names this step; null otherwise.
const char* Armed(const char* step)
{
    const char* spec = std::getenv("VARNICOTT_FAIL");
    if (!spec)
        return nullptr;
    const size_t length = std::strlen(step);
    if (std::strncmp(spec, step, length) != 0 || spec[length] != ':')
        return nullptr;
    return spec + length + 1;
}

bool PathMatches(const char* step, const char* path)
{
    const char* text = Armed(step);
    return text && path && std::strstr(path, text);
}

bool FileMatches(const char* step, int fd)
{
    const char* text = Armed(step);
    if (!text)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    return std::strstr(path, text) != nullptr;
}

template <class Fn> Fn Next(const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

// Looked up by the tests to know that the shim is loaded.
int varnicott_fail_shim_loaded = 1;

ssize_t write(int fd, const void* data, size_t count)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (FileMatches("write", fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd, data, count);
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (FileMatches("write", fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd, data, count, offset);
}

ssize_t read(int fd, void* data, size_t count)
{
    static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    if (FileMatches("read", fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd, data, count);
}

int fsync(int fd)
{
    static const auto next = Next<int (*)(int)>("fsync");
    if (FileMatches("fsync", fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

int rename(const char* from, const char* to)
{
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    if (PathMatches("rename", from) || PathMatches("rename", to)) {
        errno = EIO;
        return -1;
    }
    return next(from, to);
}

} // extern "C"
