#include "dbengine/Backup.h"

#include "common/Paths.h"
#include "common/Version.h"
#include "common/WorkerThreads.h"
#include "dbengine/Database.h"
#include "dbengine/DatabaseLock.h"
#include "dbengine/FolderSwap.h"
#include "dbengine/TableChanges.h"
#include "dbengine/TDSTable.h"
#include "dbengine/TDSFile.h"
#include "dbengine/TDSFormat.h"
#include "dbengine/TableSnapshot.h"
#include "dbengine/ZipWriter.h"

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

// Copies the current entry of zip, a table file, into file. False when the
// data is not a table file, when the disk has no room for the length its
// header declares (header, descriptors and counted records), when the entry
// ends before that length or runs on beyond it by more than the allowance,
// or when the archive's check of the entry fails. The length is known, and
// the room checked, before the first byte is written; the entry is refused
// as soon as it passes the allowance.
bool CopyEntryIntoFile(wxZipInputStream& zip, dsfile::ReplacementFile& file,
                       const wxString& folder, std::vector<char>& buffer)
{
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
                return false;
            if (declared == kNeedMore)
                continue;
            // Before the first byte reaches the disk: is there room for it?
            const int64_t room = FreeSpace(folder);
            if (room >= 0 && room < declared + kRoomMargin)
                return false;
            data = head.data();
            size = head.size();
        }
        if (written + int64_t(size) > declared + TailAllowance(declared))
            return false;
        if (!file.Write(data, size))
            return false;
        written += int64_t(size);
        if (!head.empty() && data == head.data())
            head.clear();
    }
    // The stream compares the data's CRC-32 and length with the entry's at
    // its end, and reports a read error when they differ.
    return zip.GetLastError() == wxSTREAM_EOF && declared >= 0 && written >= declared;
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

// True when the table file at path (opened, and so upgraded to the current
// version) carries the fields of the table it is named after. A user table
// also has a password field, under its current or its older name.
bool IsTableOfItsKind(const wxString& path, const char* tableName)
{
    TDSTable table;
    if (!table.OpenFile(path))
        return false;
    for (const KindField& field : kKindFields) {
        if (std::strcmp(field.table, tableName) != 0)
            continue;
        const int16_t index = table.FieldIndex(field.name);
        if (index < 0 || table.GetFieldType(index) != field.type)
            return false;
    }
    if (std::strcmp(tableName, "family.table") == 0)
        return table.FieldExists("PASSWD") || table.FieldExists("PASS");
    return true;
}

// Reads the archive at zipPath into the pending folder, one file per table
// entry, and checks each; false when the archive is not one of ours, not
// whole, lacks a table that must be there, or holds a table that is not of
// its kind. Touches no table file of the database.
bool ReadArchive(const wxString& zipPath)
{
    wxFileInputStream file(zipPath);
    if (!file.IsOk())
        return false;
    wxZipInputStream zip(file);
    if (!zip.IsOk() || !zip.GetComment().Contains(kArchiveWord))
        return false;

    const wxString folder = GetPendingFolder();
    std::vector<char> buffer(kCopyChunk);
    std::array<bool, kTableFileCount> found{};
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
        dsfile::ReplacementFile restored;
        if (!restored.Create(folder + kTableFileNames[index]) ||
            !CopyEntryIntoFile(zip, restored, folder, buffer) || !restored.Commit())
            return false;
        found[index] = true;
    }
    if (zip.GetLastError() != wxSTREAM_EOF)
        return false;

    for (size_t i = 0; i < kTableFileCount; ++i) {
        // Without an entry a table would come back empty; only the budget may.
        if (!found[i]) {
            if (std::strcmp(kTableFileNames[i], kOptionalTable) != 0)
                return false;
            continue;
        }
        if (!IsTableOfItsKind(folder + kTableFileNames[i], kTableFileNames[i]))
            return false;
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
                     TRestoreOutcome* outcome)
{
    TRestoreOutcome ignored;
    TRestoreOutcome& result = outcome ? *outcome : ignored;
    // Until the tables are put in place, whatever stops the restore has
    // changed nothing.
    result = TRestoreOutcome::Refused;
    wxLogNull quiet;  // the zip stream logs damaged entries; the result says it
    // Held from the first read to the opening on the new tables: no other
    // process comes between the close, the replacement and the opening.
    CDatabaseHold hold;
    if (hold.Take() != DatabaseLockState::Taken)
        return false;
    // Everything is read, checked and loaded in the pending folder first:
    // the database's own files change only when the whole archive passed.
    int users = 0;
    TakeDamagedTables();
    bool ready = MakePendingFolder() && ReadArchive(zipPath) &&
                 LoadTablesIn(GetPendingFolder(), &users) && users <= USER_MAX_COUNT;
    // A table that its load had to move aside and replace by an empty one
    // was a damaged entry of the archive (its copy lies in the pending
    // folder and goes with it): the archive is refused.
    if (!TakeDamagedTables().empty())
        ready = false;
    if (ready && beforeReplace && !beforeReplace())
        ready = false;
    if (!ready) {
        RemovePendingFolder();
        return false;
    }
    CloseDatabase();
    const std::vector<wxString> names(kTableFileNames, kTableFileNames + kTableFileCount);
    const bool installed = InstallPendingTables(names);
    const bool opened = OpenDatabase();
    result = !installed ? TRestoreOutcome::NotReplaced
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
