#include "common/ReplacementFile.h"

#include <wx/filename.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A temporary file is named "<target>.tmp-<process id>-<number>".
const char* const kTempInfix = ".tmp-";

// Writes to a temporary file are gathered into blocks of this size.
constexpr size_t kWriteBlock = 1024 * 1024;

FileChangeHook gChangeHook = nullptr;

// Flushes the folder entry of a renamed file to disk, so that the rename
// itself survives a power failure; false when that fails.
bool SyncFolderOf(const wxString& path)
{
    return SyncFolder(wxFileName(path).GetPath());
}

// The file that a save to `target` replaces: `target` itself when nothing or
// a regular file is there, the file a symbolic link there leads to (so that
// the link stays a link). False for anything else, a link to nothing
// included: a rename over a folder, a device or a pipe would put a plain
// file in the place of that node.
bool ResolveTarget(const wxString& target, wxString& resolved)
{
    struct stat st;
    if (::lstat(target.fn_str(), &st) != 0) {
        resolved = target;
        return errno == ENOENT;
    }
    if (S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.fn_str(), nullptr);
        if (!real)
            return false;
        resolved = wxString(real, *wxConvFileName);
        std::free(real);
        if (::stat(resolved.fn_str(), &st) != 0)
            return false;
    } else {
        resolved = target;
    }
    if (S_ISREG(st.st_mode))
        return true;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
}

// Writes all `count` bytes at `offset`; false unless every byte was written.
bool WriteAllAt(int fd, uint64_t offset, const void* source, size_t count)
{
    BeforeFileChange();
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, static_cast<const char*>(source) + done, count - done,
                                   off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// The text as UTF-8; false when a character is no Unicode scalar value (a
// surrogate that is not one of a pair, a value beyond U+10FFFF), which the
// toolkit's own conversion would write as bytes that are not UTF-8 or drop
// the whole text for.
bool EncodeUtf8(const wxString& text, std::string& out)
{
    const std::wstring wide = text.ToStdWstring();
    out.clear();
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        unsigned c = unsigned(wide[i]);
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() &&
            unsigned(wide[i + 1]) >= 0xDC00 && unsigned(wide[i + 1]) <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (unsigned(wide[++i]) - 0xDC00);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return true;
}

// Deletes the temporary files "<target>.tmp-<pid>-<number>" in `folder`
// (of the target `targetName`, or of any target when it is empty) whose
// process is gone.
void RemoveStale(const wxString& folder, const std::string& targetName)
{
    const std::string folderPath = folder.empty() ? std::string(".") : std::string(folder.fn_str());
    DIR* dir = ::opendir(folderPath.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        // "<name>.tmp-<pid>-<number>", nothing else.
        const std::string entryName = entry->d_name;
        size_t infix;
        if (!targetName.empty()) {
            const std::string prefix = targetName + kTempInfix;
            if (entryName.compare(0, prefix.size(), prefix) != 0)
                continue;
            infix = targetName.size();
        } else {
            infix = entryName.rfind(kTempInfix);
            if (infix == std::string::npos || infix == 0)
                continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(entryName.c_str() + infix + std::strlen(kTempInfix), &end, 10);
        if (pid <= 0 || *end != '-' || end[1] == '\0' ||
            std::strspn(end + 1, "0123456789") != std::strlen(end + 1))
            continue;
        // This process writes one replacement at a time and has none open
        // now; another live process may be writing its own.
        const bool gone = pid == long(::getpid()) || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        if (gone)
            stale.push_back(folderPath + "/" + entryName);
    }
    ::closedir(dir);
    for (const std::string& path : stale)
        ::unlink(path.c_str());
}
} // namespace

void SetFileChangeHookForTesting(FileChangeHook hook)
{
    gChangeHook = hook;
}

void BeforeFileChange()
{
    if (gChangeHook)
        gChangeHook();
}

bool SyncFolder(const wxString& folder)
{
    const int fd = ::open(folder.empty() ? "." : static_cast<const char*>(folder.fn_str()),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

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
    m_failed = false;
    m_buffer.clear();
    m_flushed = 0;
    m_target.clear();
    if (target.empty() || !ResolveTarget(target, m_target))
        return false;
    RemoveStaleReplacements(m_target);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_tempName = wxString::Format("%s%s%ld-%u", m_target, kTempInfix, long(::getpid()), ++counter);
        // O_EXCL: a name that is taken, by whatever, is left alone.
        // The mode new files get; the umask applies.
        m_fd = ::open(m_tempName.fn_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_tempName.clear();
        return false;
    }
    // A replacement keeps the permissions of the file it replaces.
    struct stat st;
    if (::stat(m_target.fn_str(), &st) == 0)
        ::fchmod(m_fd, st.st_mode & 07777);
    return true;
}

bool ReplacementFile::FlushBuffer()
{
    if (m_fd < 0 || m_failed)
        return false;
    size_t done = 0;
    if (!m_buffer.empty())
        BeforeFileChange();
    while (done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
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
    while (count > 0) {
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
    while (count > 0) {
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
    if (!WriteAllAt(m_fd, offset, data, count)) {
        m_failed = true;
        return false;
    }
    return true;
}

bool ReplacementFile::Commit()
{
    if (m_fd < 0)
        return false;
    // The new bytes must be on disk before the rename makes them the file.
    const bool written = FlushBuffer() && ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    // One rename over the target: it replaces the old file atomically, so
    // there is no moment without the file.
    if (written && closed)
        BeforeFileChange();
    if (!written || !closed || std::rename(m_tempName.fn_str(), m_target.fn_str()) != 0) {
        // The caller words why: the failed step's reason, not the cleanup's.
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    m_tempName.clear();
    // The new file is in place now, whatever follows; but a rename that is
    // not on the disk may be undone by a power cut, and whoever relies on
    // the file (an intent that must precede its change, a setting reported
    // saved) is told.
    if (!SyncFolderOf(m_target)) {
        if (errno == 0)
            errno = EIO;
        return false;
    }
    return true;
}

void ReplacementFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempName.empty())
        ::unlink(m_tempName.fn_str());
    m_tempName.clear();
    m_buffer.clear();
}

bool WriteWholeFile(const wxString& path, const void* data, size_t size)
{
    ReplacementFile file;
    return file.Create(path) && file.Write(data, size) && file.Commit();
}

bool WriteUtf8File(const wxString& path, const wxString& text)
{
    std::string utf8;
    if (!EncodeUtf8(text, utf8)) {
        errno = EILSEQ;
        return false;
    }
    return WriteWholeFile(path, utf8.data(), utf8.size());
}
