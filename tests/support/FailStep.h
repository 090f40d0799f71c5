// Failing file steps and a full disk, for the tests of what a failed save
// leaves behind.
//
//   FailStep     one kind of file step fails (with FileFaults.h)
//   OnSmallDisk  a body run on a freshly mounted, nearly full file system
#pragma once

#include "support/FileFaults.h"

#include <wx/string.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// While it lives, the step ("write", "fsync", "rename" or "read") fails with
// EIO for every file whose path holds `pathPart`. Needs FileFaults.cpp linked
// in: the test's CMake entry names it in failing_steps. Takes the place of
// every other rule of FileFaults.h while it lives.
class FailStep
{
public:
    FailStep(const char* step, const wxString& pathPart)
    {
        filefaults::Clear();
        filefaults::FailWherePathHolds(step, std::string(pathPart.utf8_str()));
    }
    ~FailStep() { filefaults::Clear(); }
    FailStep(const FailStep&) = delete;
    FailStep& operator=(const FailStep&) = delete;

    // True when the failing steps reach the calls this process makes.
    static bool ShimLoaded() { return filefaults::StandInFront(); }
};

namespace smalldisk_detail {

inline bool WriteText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

// A mount namespace of the child's own: as root directly, otherwise as
// root of a user namespace of its own.
inline bool OwnMountNamespace()
{
    if (::unshare(CLONE_NEWNS) == 0)
        return true;
    const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteText("/proc/self/setgroups", "deny") &&
           WriteText("/proc/self/uid_map", "0 " + uid + " 1") && WriteText("/proc/self/gid_map", "0 " + gid + " 1");
}

} // namespace smalldisk_detail

// Runs `body` in a child process that sees a new file system of `bytes`
// (tmpfs) mounted at an empty folder, and in a mount namespace of its own,
// so that nothing outside the child sees the mount. `body` returns what went
// wrong, empty when all went well; so does OnSmallDisk, which also says
// when the child could not be set up or died.
inline std::string OnSmallDisk(size_t bytes, const std::function<std::string(const wxString& folder)>& body)
{
    using namespace smalldisk_detail;
    char folder[] = "/tmp/varnicott-small-disk-XXXXXX";
    if (!::mkdtemp(folder))
        return "no folder for the small disk";
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string result;
        const std::string size = "size=" + std::to_string(bytes);
        if (!OwnMountNamespace())
            result = std::string("no mount namespace: ") + std::strerror(errno);
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            result = std::string("mounts not made private: ") + std::strerror(errno);
        else if (::mount("tmpfs", folder, "tmpfs", 0, size.c_str()) != 0)
            result = std::string("no tmpfs: ") + std::strerror(errno);
        else
            result = body(wxString(folder) + "/");
        if (result.empty())
            result = "ok";
        ssize_t ignored = ::write(pipeEnds[1], result.data(), result.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::rmdir(folder);
    if (child < 0)
        return "no child process";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child died: " + result;
    return result == "ok" ? std::string() : result;
}
