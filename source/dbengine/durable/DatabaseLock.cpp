#include "dbengine/durable/DatabaseLock.h"

#include "common/Paths.h"
#include "common/Translate.h"

#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char kDatabaseLockName[] = "database.lock";

namespace {

// The mark of a process that is closing: the first line of the lock file.
const char kClosingMark[] = "closing\n";

// The lock of one folder in this process: its one descriptor, and how many
// holds share it.
struct TFolderLock
{
    int fd = -1;
    int holds = 0;
};

// The state of the process, never destroyed: holds in globals of other
// files (the open database's) may end while static objects are destroyed.
struct TLockState
{
    std::mutex mutex;                          // guards the two below
    std::map<std::string, TFolderLock> locks;  // by folder, as CDatabaseHold keeps it
    wxString failure;                          // why the last Take failed
};

TLockState& State()
{
    static TLockState* state = new TLockState;
    return *state;
}

// The file's own name for the folder, the key of the locks.
std::string FolderKey(const wxString& folder)
{
    return std::string(folder.fn_str());
}

// What lies under the lock file's name when it is not a lock file: a
// symbolic or a hard link (to a table, say), a FIFO, a device, a folder.
bool IsOtherThanLockFile(const struct stat& found)
{
    return !S_ISREG(found.st_mode) || found.st_nlink != 1;
}

// Opens the lock file, creating it with the mode the table files get, and
// makes sure it is one: a regular file of this one name. Anything else
// found under the name is never written, truncated or locked through (the
// "closing" mark is cleared by truncating the file, which would empty the
// table a link leads to): -1 with *other set. -1 with errno on any other
// failure. A lock file made by another user of a shared folder may be
// readable only: the lock works on such a descriptor too (only the closing
// mark cannot be written through it).
int OpenLockFile(const std::string& path, bool* other)
{
    *other = false;
    // Not even opened when it is seen to be something else: opening a
    // device can have effects of its own. O_NOFOLLOW and the check of what
    // was opened close the gap to a name replaced meanwhile; O_NONBLOCK
    // keeps a FIFO from holding the open up.
    struct stat found;
    if (::lstat(path.c_str(), &found) == 0 && IsOtherThanLockFile(found)) {
        *other = true;
        return -1;
    }
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0666);
    if (fd < 0 && errno == EACCES) {
        // A folder the user may not write to answers the second try with
        // "no such file" when no lock file is there yet: the first reason
        // is the one that explains.
        fd = ::open(path.c_str(), O_RDONLY | flags);
        if (fd < 0 && errno != ELOOP)
            errno = EACCES;
    }
    if (fd < 0) {
        // A symbolic link put in place meanwhile.
        *other = errno == ELOOP && ::lstat(path.c_str(), &found) == 0 && S_ISLNK(found.st_mode);
        return -1;
    }
    const bool stated = ::fstat(fd, &found) == 0;
    const int error = errno;
    if (!stated || IsOtherThanLockFile(found)) {
        *other = stated;
        ::close(fd);
        errno = stated ? 0 : error;
        return -1;
    }
    return fd;
}

// flock without blocking, again after a signal.
int LockNow(int fd)
{
    int result;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return result;
}

bool IsMarkedClosing(int fd)
{
    const size_t length = sizeof kClosingMark - 1;
    char text[sizeof kClosingMark] = {};
    return ::pread(fd, text, length, 0) == ssize_t(length) && std::memcmp(text, kClosingMark, length) == 0;
}

// Why a lock of the file at path was not taken, as `found` says; `error`
// is the failed call's.
wxString FailureText(DatabaseLockState found, const wxString& path, int error)
{
    switch (found) {
    case DatabaseLockState::Busy:
        return _("База данных открыта в другой копии программы. Перейдите в её окно или закройте её "
                 "и запустите программу снова.");
    case DatabaseLockState::Closing:
        return _("Другая копия программы заканчивает работу с базой данных: дописывает ежедневный "
                 "архив.");
    default:
        return wxString::Format(_("Не удалось заблокировать файл %s: %s"), path,
                                wxSysErrorMsgStr(error ? error : EIO));
    }
}

// Why the lock was not taken when something other than a lock file lies
// under its name.
wxString NotALockFileText(const wxString& path)
{
    return wxString::Format(_("%s должен быть обычным файлом блокировки, а на его месте ссылка на другой "
                              "файл, второе имя другого файла или не файл. Программа ничего через него не "
                              "записала. Переименуйте или удалите его (программа создаст новый) и запустите "
                              "программу снова."),
                            path);
}

// Ends one hold of the folder; the caller holds the state's mutex.
void ReleaseLocked(const std::string& folder)
{
    std::map<std::string, TFolderLock>& locks = State().locks;
    auto it = locks.find(folder);
    if (it == locks.end())
        return;
    if (--it->second.holds > 0)
        return;
    // A close, not an unlock: a forked child shares the lock through its
    // copy of the descriptor, and must not end it for its parent.
    ::close(it->second.fd);
    locks.erase(it);
}

} // namespace

CDatabaseHold::~CDatabaseHold()
{
    Release();
}

CDatabaseHold::CDatabaseHold(CDatabaseHold&& other) noexcept : m_folder(std::move(other.m_folder))
{
    other.m_folder.clear();
}

CDatabaseHold& CDatabaseHold::operator=(CDatabaseHold&& other) noexcept
{
    if (this != &other) {
        Release();
        m_folder = std::move(other.m_folder);
        other.m_folder.clear();
    }
    return *this;
}

DatabaseLockState CDatabaseHold::Take()
{
    const wxString folder = GetDatabaseDir();  // made when missing
    const std::string key = FolderKey(folder);
    TLockState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (m_folder == key) {
        state.failure.clear();
        return DatabaseLockState::Taken;
    }
    if (!m_folder.empty()) {
        ReleaseLocked(m_folder);
        m_folder.clear();
    }
    TFolderLock& lock = state.locks[key];
    if (lock.holds == 0) {
        const wxString path = folder + kDatabaseLockName;
        bool other = false;
        const int fd = OpenLockFile(key + kDatabaseLockName, &other);
        if (fd < 0 || LockNow(fd) != 0) {
            const int error = errno;
            state.locks.erase(key);
            DatabaseLockState found = DatabaseLockState::Failed;
            if (fd >= 0 && error == EWOULDBLOCK)
                found = IsMarkedClosing(fd) ? DatabaseLockState::Closing : DatabaseLockState::Busy;
            if (fd >= 0)
                ::close(fd);
            state.failure = other ? NotALockFileText(path) : FailureText(found, path, error);
            return found;
        }
        // The mark of the copy that held it before is no longer true. A
        // lock file that is readable only keeps it; the lock counts all
        // the same.
        if (::ftruncate(fd, 0) != 0) {
        }
        lock.fd = fd;
    }
    ++lock.holds;
    m_folder = key;
    state.failure.clear();
    return DatabaseLockState::Taken;
}

void CDatabaseHold::Release()
{
    if (m_folder.empty())
        return;
    std::lock_guard<std::mutex> guard(State().mutex);
    ReleaseLocked(m_folder);
    m_folder.clear();
}

wxString GetDatabaseLockFailure()
{
    std::lock_guard<std::mutex> guard(State().mutex);
    return State().failure;
}

void MarkDatabaseClosing()
{
    TLockState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Without the mark another start is refused instead of waiting: no harm
    // to the data, so a write that fails is not reported.
    const ssize_t length = ssize_t(sizeof kClosingMark - 1);
    for (const auto& folder : state.locks) {
        if (::pwrite(folder.second.fd, kClosingMark, size_t(length), 0) != length) {
        }
    }
}
