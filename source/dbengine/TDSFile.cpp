#include "dbengine/TDSFile.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dsfile
{
namespace
{
// A replacement file is named "<target>.tmp-<process id>-<number>".
const char* const kTempInfix = ".tmp-";

// Writes to a replacement file are gathered into blocks of this size.
constexpr size_t kWriteBlock = 1024 * 1024;

ChangeHook gChangeHook = nullptr;

// Flushes the folder entry of a renamed file to disk, so that the rename
// itself survives a power failure.
void SyncFolderOf(const wxString& path)
{
    SyncFolder(wxFileName(path).GetPath());
}
} // namespace

void SetChangeHookForTesting(ChangeHook hook)
{
    gChangeHook = hook;
}

void BeforeChange()
{
    if (gChangeHook)
        gChangeHook();
}

void SyncFolder(const wxString& folder)
{
    const int fd = ::open(folder.empty() ? "." : static_cast<const char*>(folder.fn_str()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

bool SyncPath(const wxString& path)
{
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool Rename(const wxString& from, const wxString& to)
{
    BeforeChange();
    if (std::rename(from.fn_str(), to.fn_str()) != 0)
        return false;
    SyncFolderOf(to);
    return true;
}

bool Remove(const wxString& path)
{
    if (!PathExists(path))
        return true;
    BeforeChange();
    return ::unlink(path.fn_str()) == 0 || errno == ENOENT;
}

int OpenExisting(const wxString& path, bool writable)
{
    if (path.empty())
        return -1;
    // Without O_NONBLOCK a FIFO put in a file's place would keep a
    // read-only open (the archive's) waiting for a writer for ever; the
    // flag means nothing for a regular file and is taken off again below.
    int fd;
    do
        fd = ::open(path.fn_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode))
    {
        const int error = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

int64_t FileLength(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

int64_t ReadSome(int fd, int64_t offset, void* dest, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        const ssize_t n = ::pread(fd, static_cast<char*>(dest) + done, count - done, offset + done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    return int64_t(done);
}

bool ReadFull(int fd, int64_t offset, void* dest, size_t count)
{
    return offset >= 0 && ReadSome(fd, offset, dest, count) == int64_t(count);
}

bool WriteFull(int fd, int64_t offset, const void* source, size_t count)
{
    if (offset < 0)
        return false;
    BeforeChange();
    size_t done = 0;
    while (done < count)
    {
        const ssize_t n = ::pwrite(fd, static_cast<const char*>(source) + done, count - done, offset + done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool MakeFolderOf(const wxString& path)
{
    const wxString folder = wxFileName(path).GetPath();
    if (folder.empty() || wxFileName::DirExists(folder))
        return true;
    wxLogNull quiet;
    return wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
}

bool PathExists(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0;
}

namespace
{
bool gNoHardLinks = false;

// Copies the open file `in` into a new file `to` (which must not exist) and
// flushes it to disk; the new file is removed again when anything fails.
bool CopyToNewFile(int in, const wxString& to)
{
    const int out = ::open(to.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) == 0)
        ::fchmod(out, st.st_mode & 07777);
    std::vector<char> buffer(kWriteBlock);
    bool ok = true;
    for (int64_t offset = 0; ok;)
    {
        const int64_t got = ReadSome(in, offset, buffer.data(), buffer.size());
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        ok = WriteFull(out, offset, buffer.data(), size_t(got));
        offset += got;
    }
    ok = ok && ::fsync(out) == 0;
    const bool closed = ::close(out) == 0;
    if (!ok || !closed)
    {
        const int error = errno;
        ::unlink(to.fn_str());
        errno = error == EEXIST ? EIO : error;
        return false;
    }
    SyncFolderOf(to);
    return true;
}
} // namespace

void SetNoHardLinksForTesting(bool noLinks)
{
    gNoHardLinks = noLinks;
}

bool LinkOrCopy(const wxString& from, const wxString& to)
{
    if (!gNoHardLinks && ::link(from.fn_str(), to.fn_str()) == 0)
        return true;
    if (gNoHardLinks && PathExists(to))
        errno = EEXIST;
    else if (gNoHardLinks)
        errno = EPERM;
    // A taken name is the caller's to handle; a missing source cannot be
    // copied either. Anything else may be a file system without hard links.
    if (errno == EEXIST || errno == ENOENT)
        return false;
    const int in = OpenExisting(from, false);
    if (in < 0)
        return false;
    const bool copied = CopyToNewFile(in, to);
    const int error = errno;
    ::close(in);
    errno = error;
    return copied;
}

bool MoveAside(const wxString& path, const char* tag, wxString* keptAs)
{
    const wxString base = path + "." + tag + "-" + wxDateTime::Now().Format("%Y%m%d-%H%M%S");
    wxString name = base;
    for (int n = 2; PathExists(name); ++n)
    {
        if (n > 1000)
            return false;
        name = wxString::Format("%s-%d", base, n);
    }
    // Not a replacing rename: nothing that exists under the new name is touched.
    BeforeChange();
    if (!LinkOrCopy(path, name))
        return false;
    BeforeChange();
    if (::unlink(path.fn_str()) != 0)
    {
        // The file stays where it was; its second name is not needed.
        ::unlink(name.fn_str());
        return false;
    }
    if (keptAs)
        *keptAs = name;
    return true;
}

namespace
{
// Deletes the replacement files "<target>.tmp-<pid>-<number>" in `folder`
// (of the target `targetName`, or of any target when it is empty) whose
// process is gone.
void RemoveStale(const wxString& folder, const std::string& targetName)
{
    const std::string folderPath = folder.empty() ? std::string(".") : std::string(folder.fn_str());
    DIR* dir = ::opendir(folderPath.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir))
    {
        // "<name>.tmp-<pid>-<number>", nothing else.
        const std::string entryName = entry->d_name;
        size_t infix;
        if (!targetName.empty())
        {
            const std::string prefix = targetName + kTempInfix;
            if (entryName.compare(0, prefix.size(), prefix) != 0)
                continue;
            infix = targetName.size();
        }
        else
        {
            infix = entryName.rfind(kTempInfix);
            if (infix == std::string::npos || infix == 0)
                continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(entryName.c_str() + infix + std::strlen(kTempInfix), &end, 10);
        if (pid <= 0 || *end != '-' || end[1] == '\0' || std::strspn(end + 1, "0123456789") != std::strlen(end + 1))
            continue;
        // This process writes one replacement of a target at a time and has
        // none of this one open now (the whole folder is cleared only when
        // none at all is open); another live process may be writing its own.
        const bool gone = pid == long(::getpid()) || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        if (gone)
            stale.push_back(folderPath + "/" + entryName);
    }
    ::closedir(dir);
    for (const std::string& path : stale)
        ::unlink(path.c_str());
}
} // namespace

void RemoveStaleReplacements(const wxString& target)
{
    const wxFileName name(target);
    RemoveStale(name.GetPath(), std::string(name.GetFullName().fn_str()));
}

void RemoveStaleReplacementsIn(const wxString& folder)
{
    RemoveStale(folder, std::string());
}

ReplacementFile::~ReplacementFile()
{
    Discard();
}

bool ReplacementFile::Create(const wxString& target)
{
    Discard();
    RemoveStaleReplacements(target);
    m_target = target;
    m_failed = false;
    m_buffer.clear();
    m_flushed = 0;
    // The archive written while the program is used makes its file on a
    // thread of its own.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        m_tempName = wxString::Format("%s%s%ld-%u", target, kTempInfix, long(::getpid()), ++counter);
        // The mode the table files are created with; the umask applies.
        m_fd = ::open(m_tempName.fn_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        if (errno != EEXIST)
            break;
    }
    if (m_fd < 0)
    {
        m_tempName.clear();
        return false;
    }
    // A replacement keeps the permissions of the file it replaces.
    struct stat st;
    if (::stat(target.fn_str(), &st) == 0)
        ::fchmod(m_fd, st.st_mode & 07777);
    return true;
}

bool ReplacementFile::FlushBuffer()
{
    if (m_fd < 0 || m_failed)
        return false;
    size_t done = 0;
    if (!m_buffer.empty())
        BeforeChange();
    while (done < m_buffer.size())
    {
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_failed = true;
            return false;
        }
        done += size_t(n);
    }
#ifdef __linux__
    // Starts writing the bytes out now rather than at the commit, which then
    // waits only for the last of them: a large file (an archive) is on the
    // disk about as soon as it is written.
    ::sync_file_range(m_fd, off64_t(m_flushed), off64_t(done), SYNC_FILE_RANGE_WRITE);
#endif
    m_flushed += done;
    m_buffer.clear();
    return true;
}

bool ReplacementFile::Write(const void* data, size_t count)
{
    if (m_fd < 0 || m_failed)
        return false;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    while (count > 0)
    {
        const size_t room = kWriteBlock - m_buffer.size();
        const size_t part = count < room ? count : room;
        m_buffer.insert(m_buffer.end(), bytes, bytes + part);
        bytes += part;
        count -= part;
        if (m_buffer.size() == kWriteBlock && !FlushBuffer())
            return false;
    }
    return true;
}

bool ReplacementFile::WriteZeros(size_t count)
{
    static const unsigned char zeros[4096] = {};
    while (count > 0)
    {
        const size_t part = count < sizeof zeros ? count : sizeof zeros;
        if (!Write(zeros, part))
            return false;
        count -= part;
    }
    return true;
}

bool ReplacementFile::WriteAt(uint64_t offset, const void* data, size_t count)
{
    if (!FlushBuffer())
        return false;
    if (!WriteFull(m_fd, static_cast<int64_t>(offset), data, count))
    {
        m_failed = true;
        return false;
    }
    return true;
}

bool ReplacementFile::Commit()
{
    if (m_fd < 0)
        return false;
    // The new bytes must be on disk before the rename makes them the table.
    const bool written = FlushBuffer() && ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    // One rename over the target: it replaces the old file atomically, so
    // there is no moment without a table file.
    if (written && closed)
        BeforeChange();
    if (!written || !closed || std::rename(m_tempName.fn_str(), m_target.fn_str()) != 0)
    {
        Discard();
        return false;
    }
    m_tempName.clear();
    SyncFolderOf(m_target);
    return true;
}

void ReplacementFile::Discard()
{
    CloseFd(m_fd);
    if (!m_tempName.empty())
        ::unlink(m_tempName.fn_str());
    m_tempName.clear();
    m_buffer.clear();
}
} // namespace dsfile
