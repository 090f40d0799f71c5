#include "dbengine/format/TDSFile.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dsfile
{
namespace
{
// A copy is made in blocks of this size.
constexpr size_t kWriteBlock = 1024 * 1024;

// Flushes the folder entry of a renamed file to disk, so that the rename
// itself survives a power failure.
void SyncFolderOf(const wxString& path)
{
    SyncFolder(wxFileName(path).GetPath());
}
} // namespace

// One hook for the engine's own changes and those of the whole-file writer.
void SetChangeHookForTesting(ChangeHook hook)
{
    SetFileChangeHookForTesting(hook);
}

void BeforeChange()
{
    BeforeFileChange();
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

bool WriteFull(int fd, int64_t offset, const void* source, size_t count, size_t* written)
{
    size_t done = 0;
    if (written)
        *written = 0;
    if (offset < 0)
        return false;
    BeforeChange();
    while (done < count)
    {
        const ssize_t n = ::pwrite(fd, static_cast<const char*>(source) + done, count - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
        if (written)
            *written = done;
    }
    return done == count;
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

namespace
{
// "<path>.<tag>-<date-time>", with a number added when that name is taken;
// false when no free name is found.
bool AsideName(const wxString& path, const char* tag, wxString& name)
{
    const wxString base = path + "." + tag + "-" + wxDateTime::Now().Format("%Y%m%d-%H%M%S");
    name = base;
    for (int n = 2; PathExists(name); ++n)
    {
        if (n > 1000)
            return false;
        name = wxString::Format("%s-%d", base, n);
    }
    return true;
}
} // namespace

bool CopyAside(const wxString& path, const char* tag, wxString* keptAs)
{
    wxString name;
    if (!AsideName(path, tag, name))
        return false;
    const int in = OpenExisting(path, false);
    if (in < 0)
        return false;
    BeforeChange();
    const bool copied = CopyToNewFile(in, name);
    const int error = errno;
    ::close(in);
    // The copy's folder entry too must be on the disk before the file it
    // keeps is changed.
    if (!copied || !SyncFolder(wxFileName(name).GetPath()))
    {
        if (copied)
            ::unlink(name.fn_str());
        errno = copied ? EIO : error;
        return false;
    }
    if (keptAs)
        *keptAs = name;
    return true;
}

bool MoveAside(const wxString& path, const char* tag, wxString* keptAs)
{
    wxString name;
    if (!AsideName(path, tag, name))
        return false;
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

bool MoveFolderAside(const wxString& path, const char* tag, wxString* keptAs)
{
    wxString name;
    if (!AsideName(path, tag, name))
        return false;
    BeforeChange();
    if (std::rename(path.fn_str(), name.fn_str()) != 0)
        return false;
    if (keptAs)
        *keptAs = name;
    return SyncFolder(wxFileName(path).GetPath());
}

} // namespace dsfile
