#include "dbengine/Backup.h"

#include "common/Paths.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "dbengine/TDSFile.h"
#include "dbengine/TDSFormat.h"
#include "dbengine/ZipWriter.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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

RestoreCommitCheck gCommitCheck = nullptr;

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

// Copies the data of the current entry of zip into file; false when the
// entry cannot be read whole, its length or check sum differs from what the
// archive records, it does not begin like a table file, or the file refuses
// the data.
bool CopyEntryIntoFile(wxZipInputStream& zip, const wxZipEntry& entry,
                       dsfile::ReplacementFile& file, std::vector<char>& buffer)
{
    char head[dsformat::kMagicSize];
    size_t headLength = 0;
    wxFileOffset copied = 0;
    for (;;) {
        zip.Read(buffer.data(), buffer.size());
        const size_t got = zip.LastRead();
        if (got == 0)
            break;
        const size_t part = std::min(got, sizeof head - headLength);
        std::memcpy(head + headLength, buffer.data(), part);
        headLength += part;
        if (!file.Write(buffer.data(), got))
            return false;
        copied += static_cast<wxFileOffset>(got);
    }
    // The stream compares the data's CRC-32 and length with the entry's at
    // its end, and reports a read error when they differ.
    return zip.GetLastError() == wxSTREAM_EOF && copied == entry.GetSize()
           && headLength == sizeof head && std::memcmp(head, dsformat::kMagic, sizeof head) == 0;
}

int TableIndex(const wxString& entryName)
{
    for (size_t i = 0; i < kTableFileCount; ++i)
        if (entryName == kTableFileNames[i])
            return static_cast<int>(i);
    return -1;
}

// One table file during a restore.
struct TableSlot
{
    wxString target;                   // the table file in the database folder
    dsfile::ReplacementFile restored;  // the archive's content for it
    wxString previous;  // a second name of the file it replaced, while needed
    bool replaced = false;  // whether the restored content is in place
};
using TableSlots = std::array<TableSlot, kTableFileCount>;

// Gives the table file a second name (a hard link), which keeps its content
// when the restored file is renamed over it. False when that fails.
bool KeepPrevious(TableSlot& slot)
{
    for (int n = 1; n < 100; ++n) {
        const wxString name = wxString::Format("%s.previous-%d", slot.target, n);
        if (::link(slot.target.fn_str(), name.fn_str()) == 0) {
            slot.previous = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Puts the previous files back in place of the restored ones, last first.
// A previous file that cannot be moved back stays on the disk under its
// second name.
void PutBack(TableSlots& slots)
{
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        if (!it->replaced)
            continue;
        if (it->previous.empty())
            wxRemoveFile(it->target);
        else if (std::rename(it->previous.fn_str(), it->target.fn_str()) == 0)
            it->previous.clear();
        it->replaced = false;
    }
}

// Drops the second names of the files replaced, once they are not needed.
void ForgetPrevious(TableSlots& slots)
{
    for (TableSlot& slot : slots) {
        if (!slot.previous.empty())
            wxRemoveFile(slot.previous);
        slot.previous.clear();
    }
}

// Puts every restored file in place of its table file, in the order of the
// slots. On the first failure the files already replaced are put back and
// false comes back.
bool ReplaceTables(TableSlots& slots)
{
    for (TableSlot& slot : slots) {
        const bool ok = (!wxFileExists(slot.target) || KeepPrevious(slot))
                        && (!gCommitCheck || gCommitCheck(slot.target))
                        && slot.restored.Commit();
        if (!ok) {
            if (!slot.previous.empty())
                wxRemoveFile(slot.previous);  // its target is untouched
            slot.previous.clear();
            PutBack(slots);
            return false;
        }
        slot.replaced = true;
    }
    return true;
}

// Reads the archive at zipPath into the restored files of the slots; false
// when the archive is not one of ours, not whole, or lacks a table that must
// be there. Touches no table file.
bool ReadArchive(const wxString& zipPath, TableSlots& slots)
{
    wxFileInputStream file(zipPath);
    if (!file.IsOk())
        return false;
    wxZipInputStream zip(file);
    if (!zip.IsOk() || !zip.GetComment().Contains(kArchiveWord))
        return false;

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
        if (!CopyEntryIntoFile(zip, *entry, slots[index].restored, buffer))
            return false;
        found[index] = true;
    }
    if (zip.GetLastError() != wxSTREAM_EOF)
        return false;

    // Without an entry a table would come back empty; only the budget may.
    for (size_t i = 0; i < kTableFileCount; ++i)
        if (!found[i] && std::strcmp(kTableFileNames[i], kOptionalTable) != 0)
            return false;
    return true;
}

} // namespace

wxString GetArchiveComment()
{
    return wxString(kArchiveWord) + " " + GetVersion() + " " + GetOSName().Lower();
}

bool BackupDatabase(const wxString& zipPath)
{
    wxLogNull quiet;  // the result is the report
    if (zipPath.empty() || IsTableOfDatabase(zipPath))
        return false;

    const wxString folder = GetDatabaseDir();
    wxDir dir(folder);
    if (!dir.IsOpened())
        return false;
    std::vector<ziparchive::SourceFile> tables;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.table", wxDIR_FILES); more; more = dir.GetNext(&name))
        tables.push_back({name, folder + name});

    // Written beside the target under another name and renamed onto it only
    // when complete: the target is either the old file or the whole archive.
    dsfile::ReplacementFile archive;
    return archive.Create(zipPath)
           && ziparchive::WriteZipArchive(archive, tables, GetArchiveComment().utf8_string())
           && archive.Commit();
}

bool RestoreDatabase(const wxString& zipPath)
{
    wxLogNull quiet;  // the zip stream logs damaged entries; the result says it
    const wxString folder = GetDatabaseDir();
    TableSlots slots;
    for (size_t i = 0; i < kTableFileCount; ++i) {
        slots[i].target = folder + kTableFileNames[i];
        if (!slots[i].restored.Create(slots[i].target))
            return false;
    }
    if (!ReadArchive(zipPath, slots))
        return false;

    CloseDatabase();
    if (!ReplaceTables(slots)) {
        OpenDatabase();
        return false;
    }
    if (!OpenDatabase()) {
        // The restored tables do not load: back to the previous ones.
        CloseDatabase();
        PutBack(slots);
        OpenDatabase();
        return false;
    }
    ForgetPrevious(slots);
    return true;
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

void SetRestoreCommitCheckForTesting(RestoreCommitCheck check)
{
    gCommitCheck = check;
}
