#include "dbengine/Backup.h"

#include "common/Paths.h"
#include "common/Version.h"
#include "common/WorkerThreads.h"
#include "dbengine/archive/TableSnapshot.h"
#include "dbengine/archive/ZipWriter.h"
#include "dbengine/Database.h"
#include "dbengine/durable/DatabaseLock.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/format/TDSFile.h"
#include "dbengine/format/TDSFormat.h"
#include "dbengine/format/TDSTable.h"
#include "dbengine/TableChanges.h"
#include "dbengine/TableSet.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

const char kArchiveWord[] = "tamblin";

const char* const kTableFileNames[kTableFileCount] = {
    "account.table", "bill.table",  "budget.table",   "event.table",
    "family.table",  "money.table", "operation.table",
};

namespace {

// The one table an archive may lack: archives of versions without a budget
// have no entry for it, and it then restores as an empty budget.
const char kOptionalTable[] = "budget.table";

// Size of the chunks in which table files and entries are copied.
constexpr size_t kCopyChunk = 1 << 20;

// True when path names a "*.table" file of the database folder, under any
// spelling of that folder (a link to it included).
bool IsTableOfDatabase(const wxString& path)
{
    const wxFileName target(path);
    if (!target.GetFullName().EndsWith(".table"))
        return false;
    return wxFileName::DirName(target.GetPath()).SameAs(wxFileName::DirName(GetDatabaseDir()));
}

// Reads the whole file at path in chunks and hands each to write, which
// returns false to stop; true when the file was read to its end and every
// chunk taken.
template <class Write>
bool ReadWholeFile(const wxString& path, std::vector<char>& buffer, Write write)
{
    wxFileInputStream in(path);
    if (!in.IsOk())
        return false;
    const wxFileOffset length = in.GetLength();
    wxFileOffset copied = 0;
    for (;;) {
        in.Read(buffer.data(), buffer.size());
        const size_t got = in.LastRead();
        if (got == 0)
            break;
        if (!write(buffer.data(), got))
            return false;
        copied += static_cast<wxFileOffset>(got);
    }
    return in.GetLastError() == wxSTREAM_EOF && copied == length;
}

// The length of a table file as its own header declares it: the header,
// the field descriptors and the counted records, in the layout of the
// file's version. kNeedMore while `size` bytes are too few to tell, and
// kNotATable for bytes that no table file begins with.
constexpr int64_t kNeedMore = -1;
constexpr int64_t kNotATable = -2;

int64_t DeclaredTableLength(const unsigned char* bytes, size_t size)
{
    using namespace dsformat;
    if (size < kMagicSize + kVersionSize)
        return kNeedMore;
    if (std::memcmp(bytes, kMagic, kMagicSize) != 0 || bytes[kVersionOffset + 1] != 0)
        return kNotATable;
    const char letter = char(bytes[kVersionOffset]);
    const bool versionA = letter == 'a';
    if (!versionA && letter != 'b' && letter != 'c' && letter != kCurrentVersion)
        return kNotATable;
    const size_t headerSize = versionA ? kAHeaderSize : kHeaderSize;
    const size_t countsAt = versionA ? kAFieldCountOffset : kFieldCountOffset;
    const size_t descriptorSize = versionA ? kADescriptorSize : kDescriptorSize;
    if (size < headerSize)
        return kNeedMore;
    const int32_t fieldCount = GetI32(bytes + countsAt);
    const int32_t recordCount = GetI32(bytes + countsAt + 4);
    if (fieldCount < 0 || fieldCount > kMaxFields || recordCount < 0)
        return kNotATable;
    const size_t dataAt = headerSize + descriptorSize * size_t(fieldCount);
    if (size < dataAt)
        return kNeedMore;
    int64_t recordSize = 0;
    for (int32_t i = 0; i < fieldCount; ++i) {
        const unsigned char* d = bytes + headerSize + descriptorSize * size_t(i);
        const int64_t fieldSize = versionA ? GetI16(d + kADescSizeOffset) : GetI32(d + kDescSizeOffset);
        if (fieldSize < 0)
            return kNotATable;
        recordSize += fieldSize;
        if (recordSize > kMaxRecordSize)
            return kNotATable;
    }
    // Records of no bytes cannot be told apart, let alone counted.
    if (recordSize == 0 && recordCount > 0)
        return kNotATable;
    return int64_t(dataAt) + recordSize * recordCount;
}

// The bytes beyond the counted records that an entry may carry: a table
// file is never shortened, so the records that deletions freed stay behind
// the count, and backups hold them. They are restored as they are (a restore
// gives back the very files), but only this many: an entry that runs on
// further is no backup of a table of that length.
int64_t TailAllowance(int64_t declared)
{
    return std::max<int64_t>(declared, 4 << 20);
}

// Free bytes for new data in the folder; -1 when unknown.
int64_t FreeSpace(const wxString& folder)
{
    struct statvfs info;
    if (::statvfs(folder.fn_str(), &info) != 0)
        return -1;
    return int64_t(info.f_bavail) * int64_t(info.f_frsize);
}

// Room kept free besides a restored table: the other tables and the folder
// entries need some too.
constexpr int64_t kRoomMargin = 1 << 20;

// A write into the database folder that failed, as a refusal: a full disk
// is told apart from the rest.
TRestoreRefusal WriteRefusal(int error)
{
    return error == ENOSPC || error == EDQUOT ? TRestoreRefusal::DiskFull : TRestoreRefusal::NotWritten;
}

// The archive file, read through a descriptor of its own so that a read that
// fails keeps the system's reason (the zip stream above it only says that
// reading failed, as it does when an entry fails its check).
class ArchiveFileStream : public wxFileInputStream
{
public:
    explicit ArchiveFileStream(int fd) : wxFileInputStream(fd) {}
    // The error number of the first read that failed; 0 when none did.
    int ReadError() const { return m_readError; }

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        errno = 0;
        const size_t got = wxFileInputStream::OnSysRead(buffer, size);
        if (GetLastError() == wxSTREAM_READ_ERROR && m_readError == 0)
            m_readError = errno ? errno : EIO;
        return got;
    }

private:
    int m_readError = 0;
};

// The refusal for a zip stream that stopped with an error: the file's read
// failed, or the archive's check did.
TRestoreRefusal StreamRefusal(const ArchiveFileStream& file, int* error)
{
    *error = file.ReadError();
    return *error ? TRestoreRefusal::Unreadable : TRestoreRefusal::Damaged;
}

// Copies the current entry of zip, a table file of `entrySize` bytes as the
// archive's directory gives it (0 when it gives none), into file. Refused
// when the data is not a table file (ForeignTable), when the disk has no
// room for the length its header declares (header, descriptors and counted
// records), when the entry is shorter than that length or runs on beyond it
// by more than the allowance (Damaged), when the archive's check of the
// entry fails, or when a read or a write fails (`error` then holds the
// system's reason). The length is known, and the room checked, before the
// first byte is written; the entry is refused as soon as it passes the
// allowance.
TRestoreRefusal CopyEntryIntoFile(wxZipInputStream& zip, wxFileOffset entrySize, const ArchiveFileStream& archive,
                                  dsfile::ReplacementFile& file, const wxString& folder,
                                  std::vector<char>& buffer, int* error)
{
    *error = 0;
    std::vector<unsigned char> head;  // the bytes read before the length is known
    int64_t declared = kNeedMore;
    int64_t written = 0;
    for (;;) {
        zip.Read(buffer.data(), buffer.size());
        const size_t got = zip.LastRead();
        if (got == 0)
            break;
        const unsigned char* data = reinterpret_cast<const unsigned char*>(buffer.data());
        size_t size = got;
        if (declared == kNeedMore) {
            head.insert(head.end(), data, data + size);
            declared = DeclaredTableLength(head.data(), head.size());
            if (declared == kNotATable)
                return TRestoreRefusal::ForeignTable;
            if (declared == kNeedMore)
                continue;
            // A header that counts more than the entry holds is no room to
            // ask for.
            if (entrySize > 0 && declared > entrySize)
                return TRestoreRefusal::Damaged;
            // Before the first byte reaches the disk: is there room for it?
            const int64_t room = FreeSpace(folder);
            if (room >= 0 && room < declared + kRoomMargin)
                return TRestoreRefusal::DiskFull;
            data = head.data();
            size = head.size();
        }
        if (written + int64_t(size) > declared + TailAllowance(declared))
            return TRestoreRefusal::Damaged;
        if (!file.Write(data, size)) {
            *error = errno ? errno : EIO;
            return WriteRefusal(*error);
        }
        written += int64_t(size);
        if (!head.empty() && data == head.data())
            head.clear();
    }
    // The stream compares the data's CRC-32 and length with the entry's at
    // its end, and reports a read error when they differ.
    if (zip.GetLastError() != wxSTREAM_EOF)
        return StreamRefusal(archive, error);
    // Too short to tell what it is: a table cut off inside its header, or
    // bytes of something else.
    if (declared == kNeedMore) {
        const size_t compared = std::min(head.size(), dsformat::kMagicSize);
        return std::memcmp(head.data(), dsformat::kMagic, compared) == 0 ? TRestoreRefusal::Damaged
                                                                           : TRestoreRefusal::ForeignTable;
    }
    return written >= declared ? TRestoreRefusal::None : TRestoreRefusal::Damaged;
}

int TableIndex(const wxString& entryName)
{
    for (size_t i = 0; i < kTableFileCount; ++i)
        if (entryName == kTableFileNames[i])
            return static_cast<int>(i);
    return -1;
}

// A field that every table file of a kind carries, in every schema this
// program has read: a table under another table's name lacks some of them.
struct KindField
{
    const char* table;
    const char* name;
    int type;
};
const KindField kKindFields[] = {
    {"account.table", "UID", dsInteger},     {"account.table", "GROUP", dsInteger},
    {"account.table", "NAME", dsString},     {"account.table", "MONEY", dsInteger},
    {"bill.table", "UID", dsInteger},        {"bill.table", "TYPE", dsInteger},
    {"bill.table", "GROUP", dsInteger},      {"bill.table", "NAME", dsString},
    {"budget.table", "UID", dsInteger},      {"budget.table", "YEAR", dsInteger},
    {"budget.table", "ARTICLE", dsInteger},
    {"event.table", "UID", dsInteger},       {"event.table", "NAME", dsString},
    {"event.table", "TYPE", dsInteger},      {"event.table", "SOURCE", dsInteger},
    {"event.table", "DEST", dsInteger},      {"event.table", "PERIOD", dsBinary},
    {"event.table", "MASK", dsBinary},
    {"family.table", "UID", dsInteger},      {"family.table", "NAME", dsString},
    {"money.table", "UID", dsInteger},       {"money.table", "NAME", dsString},
    {"money.table", "CODE", dsString},
    {"operation.table", "UID", dsInteger},   {"operation.table", "TYPE", dsInteger},
    {"operation.table", "DATE", dsDateTime}, {"operation.table", "SOURCE", dsInteger},
    {"operation.table", "DEST", dsInteger},  {"operation.table", "SRCSUM", dsMoney},
    {"operation.table", "DSTSUM", dsMoney},
};

// None when the table file at path (opened, and so upgraded to the current
// version) carries the fields of the table it is named after. A user table
// also has a password field, under its current or its older name. A file
// that the engine does not open as a table is ForeignTable, one cut short
// is Damaged, and one whose upgrade could not be written is refused for
// that (`error` then holds the system's reason).
TRestoreRefusal TableKindRefusal(const wxString& path, const char* tableName, int* error)
{
    *error = 0;
    TDSTable table;
    if (!table.OpenFile(path)) {
        switch (table.GetOpenError()) {
        case dsOpenCutShort:
            return TRestoreRefusal::Damaged;
        case dsOpenWriteFailed:
            *error = table.GetOpenErrno() ? table.GetOpenErrno() : EIO;
            return WriteRefusal(*error);
        case dsOpenUnreadable:
            *error = table.GetOpenErrno() ? table.GetOpenErrno() : EIO;
            return TRestoreRefusal::NotWritten;
        default:
            return TRestoreRefusal::ForeignTable;
        }
    }
    for (const KindField& field : kKindFields) {
        if (std::strcmp(field.table, tableName) != 0)
            continue;
        const int16_t index = table.FieldIndex(field.name);
        if (index < 0 || table.GetFieldType(index) != field.type)
            return TRestoreRefusal::ForeignTable;
    }
    if (std::strcmp(tableName, "family.table") == 0 && !table.FieldExists("PASSWD") && !table.FieldExists("PASS"))
        return TRestoreRefusal::ForeignTable;
    return TRestoreRefusal::None;
}

// The first bytes of every zip archive: those of a local entry header, or
// of the end record of one without entries.
bool BeginsLikeAZipArchive(int fd)
{
    unsigned char head[4] = {};
    if (dsfile::ReadSome(fd, 0, head, sizeof head) != int64_t(sizeof head))
        return false;
    return head[0] == 'P' && head[1] == 'K' && ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

// Fills the report's refusal; false, for the caller to return.
bool Refuse(TRestoreReport& report, TRestoreRefusal why, const wxString& table = wxString(), int error = 0)
{
    report.refusal = why;
    report.table = table;
    report.systemError = error;
    return false;
}

// Reads the archive at zipPath into the pending folder, one file per table
// entry, and checks each; false, with the reason in `report`, when the
// archive cannot be read, is not one of ours, not whole, lacks a table that
// must be there, or holds a table that is not of its kind. Touches no table
// file of the database.
bool ReadArchive(const wxString& zipPath, TRestoreReport& report)
{
    const int fd = dsfile::OpenExisting(zipPath, false);
    if (fd < 0)
        return Refuse(report, TRestoreRefusal::Unreadable, wxString(), errno ? errno : EIO);
    // A zip archive is told by its first bytes: one that begins as an
    // archive but whose directory cannot be found is cut short.
    const bool zipLike = BeginsLikeAZipArchive(fd);
    ArchiveFileStream file(fd);
    wxZipInputStream zip(file);
    const bool ours = zip.IsOk() && zip.GetComment().Contains(kArchiveWord);
    if (file.ReadError())
        return Refuse(report, TRestoreRefusal::Unreadable, wxString(), file.ReadError());
    if (!ours) {
        const bool cutShort = zipLike && zip.GetLastError() == wxSTREAM_READ_ERROR;
        return Refuse(report, cutShort ? TRestoreRefusal::Damaged : TRestoreRefusal::NotAnArchive);
    }

    const wxString folder = GetPendingFolder();
    std::vector<char> buffer(kCopyChunk);
    std::array<bool, kTableFileCount> found{};
    int error = 0;
    for (;;) {
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry)
            break;
        // Only the exact names count: one with a folder part or in another
        // case is not a table of ours, and a second entry of a name is
        // ignored.
        const int index = entry->IsDir() ? -1 : TableIndex(entry->GetName());
        if (index < 0 || found[index])
            continue;
        const wxString name = kTableFileNames[index];
        dsfile::ReplacementFile restored;
        if (!restored.Create(folder + name)) {
            error = errno ? errno : EIO;
            return Refuse(report, WriteRefusal(error), name, error);
        }
        const TRestoreRefusal copied = CopyEntryIntoFile(zip, entry->GetSize(), file, restored, folder, buffer, &error);
        if (copied != TRestoreRefusal::None)
            return Refuse(report, copied, name, error);
        if (!restored.Commit()) {
            error = errno ? errno : EIO;
            return Refuse(report, WriteRefusal(error), name, error);
        }
        found[index] = true;
    }
    if (zip.GetLastError() != wxSTREAM_EOF) {
        const TRestoreRefusal why = StreamRefusal(file, &error);
        return Refuse(report, why, wxString(), error);
    }

    // Without an entry a table would come back empty; only the budget may.
    if (std::none_of(found.begin(), found.end(), [](bool f) { return f; }))
        return Refuse(report, TRestoreRefusal::MissingTable);
    for (size_t i = 0; i < kTableFileCount; ++i)
        if (!found[i] && std::strcmp(kTableFileNames[i], kOptionalTable) != 0)
            return Refuse(report, TRestoreRefusal::MissingTable, kTableFileNames[i]);
    for (size_t i = 0; i < kTableFileCount; ++i) {
        if (!found[i])
            continue;
        const TRestoreRefusal kind = TableKindRefusal(folder + kTableFileNames[i], kTableFileNames[i], &error);
        if (kind != TRestoreRefusal::None)
            return Refuse(report, kind, kTableFileNames[i], error);
    }
    return true;
}

// Writes the archive of the files beside zipPath under a temporary name and
// renames it onto zipPath only when complete: the target is either the old
// file or the whole archive.
bool WriteArchiveFile(const wxString& zipPath, const std::vector<ziparchive::SourceFile>& files,
                      const ziparchive::WriteSettings& settings, ziparchive::WriteStats* stats = nullptr)
{
    dsfile::ReplacementFile archive;
    return archive.Create(zipPath)
           && ziparchive::WriteZipArchive(archive, files, GetArchiveComment().utf8_string(), settings, stats)
           && archive.Commit();
}

// The archive written from a snapshot while the program goes on.
std::shared_ptr<TableSnapshot> gPendingSnapshot;  // taken, not yet started
CDatabaseHold gSnapshotHold;                      // from the snapshot to the writer's end
std::thread gSnapshotWriter;                      // writes it once started
std::atomic<bool> gSnapshotWriting{false};        // until the writer is done
bool gSnapshotWritten = false;                    // its result, read after the join
ziparchive::WriteStats gSnapshotStats;

// The priority of the threads that write it: the lowest, so that the
// window's thread (at the usual 0) and every other program of the user come
// first on a busy processor; on an idle one they take the idle cores.
constexpr int kSnapshotNiceness = 19;

// Waits for a writer that has finished but was not waited for.
void JoinFinishedWriter()
{
    if (gSnapshotWriter.joinable() && !gSnapshotWriting.load())
        gSnapshotWriter.join();
}
} // namespace

wxString GetArchiveComment()
{
    return wxString(kArchiveWord) + " " + GetVersion() + " " + GetOSName().Lower();
}

bool BackupDatabase(const wxString& zipPath, const wxString& reuseFrom, wxString* failure)
{
    wxLogNull quiet;  // the result is the report
    if (zipPath.empty() || IsTableOfDatabase(zipPath))
        return false;
    // Half-done records are no backup: they are finished first, or nothing
    // is written.
    if (!MayChangeTables(failure))
        return false;

    CDatabaseHold hold;
    if (hold.Take() != DatabaseLockState::Taken)
        return false;
    const wxString folder = GetDatabaseDir();
    wxDir dir(folder);
    if (!dir.IsOpened())
        return false;
    std::vector<ziparchive::SourceFile> tables;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.table", wxDIR_FILES); more; more = dir.GetNext(&name))
        tables.push_back({name, folder + name});

    ziparchive::WriteSettings settings;
    settings.reuseFrom = reuseFrom;
    return WriteArchiveFile(zipPath, tables, settings);
}

bool SnapshotForBackup(wxString* failure)
{
    JoinFinishedWriter();
    if (gPendingSnapshot || gSnapshotWriter.joinable())
        return false;
    if (!MayChangeTables(failure))
        return false;
    // Another process's writes would reach the archive unseen.
    if (gSnapshotHold.Take() != DatabaseLockState::Taken)
        return false;
    gPendingSnapshot = TableSnapshot::Take(GetDatabaseDir());
    if (!gPendingSnapshot)
        gSnapshotHold.Release();
    return gPendingSnapshot != nullptr;
}

bool StartSnapshotBackup(const wxString& zipPath, const wxString& reuseFrom,
                         const std::function<void(bool written)>& after)
{
    JoinFinishedWriter();
    if (!gPendingSnapshot || gSnapshotWriter.joinable() || zipPath.empty() || IsTableOfDatabase(zipPath))
        return false;
    std::shared_ptr<TableSnapshot> snapshot = std::move(gPendingSnapshot);
    gPendingSnapshot.reset();
    std::vector<ziparchive::SourceFile> tables;
    for (const auto& file : snapshot->Files())
        tables.push_back({file->Name(), wxString(), file});
    ziparchive::WriteSettings settings;
    settings.reuseFrom = reuseFrom;
    settings.niceness = kSnapshotNiceness;
    // One processor is left to the window's thread.
    settings.threads = std::max(2u, UsableProcessors()) - 1;
    gSnapshotWritten = false;
    gSnapshotStats = ziparchive::WriteStats();
    gSnapshotWriting = true;
    // A writer that the system refuses leaves nothing running or pending:
    // the snapshot and the hold on the folder go with the refused thread's
    // function.
    gSnapshotWriter = TryStartThread([snapshot = std::move(snapshot), tables = std::move(tables), settings,
                                      target = wxString(zipPath.wc_str()), after,
                                      hold = std::move(gSnapshotHold)]() mutable {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kSnapshotNiceness);
        ziparchive::WriteStats stats;
        const bool written = WriteArchiveFile(target, tables, settings, &stats);
        // The sources first: the old bytes kept for them are freed with them.
        tables.clear();
        snapshot.reset();
        gSnapshotWritten = written;
        gSnapshotStats = stats;
        if (after)
            after(written);
        hold.Release();
        gSnapshotWriting = false;
    });
    if (!gSnapshotWriter.joinable()) {
        gSnapshotWriting = false;
        return false;
    }
    return true;
}

bool IsSnapshotBackupRunning()
{
    return gSnapshotWriting.load();
}

bool FinishSnapshotBackup(ziparchive::WriteStats* stats)
{
    gPendingSnapshot.reset();
    gSnapshotHold.Release();
    if (!gSnapshotWriter.joinable())
        return false;
    gSnapshotWriter.join();
    if (stats)
        *stats = gSnapshotStats;
    return gSnapshotWritten;
}

bool RestoreDatabase(const wxString& zipPath, const std::function<bool()>& beforeReplace,
                     TRestoreReport* report)
{
    TRestoreReport ignored;
    TRestoreReport& result = report ? *report : ignored;
    // Until the tables are put in place, whatever stops the restore has
    // changed nothing.
    result = TRestoreReport();
    wxLogNull quiet;  // the zip stream logs damaged entries; the result says it
    // Held from the first read to the opening on the new tables: no other
    // process comes between the close, the replacement and the opening.
    CDatabaseHold hold;
    if (hold.Take() != DatabaseLockState::Taken)
        return Refuse(result, TRestoreRefusal::Locked);
    // A replacement that a crash or a failing disk left unfinished is
    // finished first; while it cannot be, its files stay and nothing new
    // begins.
    if (!RecoverDatabaseFolder(&result.detail))
        return Refuse(result, TRestoreRefusal::Unsettled);
    // Everything is read, checked and loaded in the pending folder first:
    // the database's own files change only when the whole archive passed.
    TakeDamagedTables();
    errno = 0;
    bool ready = MakePendingFolder();
    if (!ready) {
        const int error = errno ? errno : EIO;
        Refuse(result, WriteRefusal(error), wxString(), error);
    }
    ready = ready && ReadArchive(zipPath, result);
    int users = 0;
    if (ready && !LoadTablesIn(GetPendingFolder(), &users, &result.detail))
        ready = Refuse(result, TRestoreRefusal::NotWritten);
    // A table that its load had to move aside and replace by an empty one
    // was a damaged entry of the archive (its copy lies in the pending
    // folder and goes with it): the archive is refused.
    const std::vector<TDamagedTable> damaged = TakeDamagedTables();
    if (ready && !damaged.empty())
        ready = Refuse(result, TRestoreRefusal::Damaged, wxFileName(damaged.front().path).GetFullName());
    if (ready && users > USER_MAX_COUNT)
        ready = Refuse(result, TRestoreRefusal::ForeignTable, "family.table");
    if (ready && beforeReplace && !beforeReplace())
        ready = Refuse(result, TRestoreRefusal::Declined);
    if (!ready) {
        RemovePendingFolder();
        return false;
    }
    CloseDatabase();
    const std::vector<wxString> names(kTableFileNames, kTableFileNames + kTableFileCount);
    // True also when the disk failed half way but the replacement stands
    // and the opening below (or the next one) finishes it.
    const bool installed = InstallPendingTables(names);
    const bool opened = OpenDatabase();
    result.outcome = !installed ? TRestoreOutcome::NotReplaced
                                : opened ? TRestoreOutcome::Restored : TRestoreOutcome::NotOpened;
    return installed && opened;
}

bool CopyFileSafely(const wxString& from, const wxString& to)
{
    wxLogNull quiet;
    dsfile::ReplacementFile out;
    if (!out.Create(to))
        return false;
    std::vector<char> buffer(kCopyChunk);
    const auto toFile = [&out](const char* data, size_t size) { return out.Write(data, size); };
    return ReadWholeFile(from, buffer, toFile) && out.Commit();
}
