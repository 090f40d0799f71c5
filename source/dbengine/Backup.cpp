#include "dbengine/Backup.h"

#include "common/Paths.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "dbengine/TDSTable.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <array>
#include <memory>
#include <vector>

const char kArchiveWord[] = "tamblin";

const char* const kTableFileNames[7] = {
    "account.table", "bill.table",  "budget.table",   "event.table",
    "family.table",  "money.table", "operation.table",
};

namespace {

// The one table an archive may lack: archives of versions without a budget
// have no entry for it, and it then restores as an empty budget.
const char kOptionalTable[] = "budget.table";

// Size of the chunks in which table files and entries are copied.
constexpr size_t kCopyChunk = 1 << 20;

RestoreRenameFunction gRestoreRename = nullptr;

bool RenameForRestore(const wxString& from, const wxString& to)
{
    if (gRestoreRename)
        return gRestoreRename(from, to);
    return wxRenameFile(from, to, true);
}

// True when path names a "*.table" file of the database folder, under any
// spelling of that folder (a link to it included).
bool IsInDatabaseAsTable(const wxString& path)
{
    const wxFileName target(path);
    if (!target.GetFullName().EndsWith(".table"))
        return false;
    return wxFileName::DirName(target.GetPath()).SameAs(wxFileName::DirName(GetDatabaseDir()));
}

// A file of our own making that is removed when the object goes, unless it
// was released first.
class ScratchFile
{
public:
    ScratchFile() = default;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() { Remove(); }

    // Creates a new empty file whose name starts with prefix and opens it
    // for writing; false when that fails.
    bool Create(const wxString& prefix)
    {
        m_path = wxFileName::CreateTempFileName(prefix, &m_file);
        return !m_path.empty() && m_file.IsOpened();
    }

    // Closes the file, true when everything written reached it.
    bool Close() { return !m_file.IsOpened() || (!m_file.Error() && m_file.Close()); }

    void Remove()
    {
        if (m_file.IsOpened())
            m_file.Close();
        if (!m_path.empty() && wxFileExists(m_path))
            wxRemoveFile(m_path);
        m_path.clear();
    }

    // Forgets the file, which is now someone else's (renamed away).
    void Release() { m_path.clear(); }

    const wxString& Path() const { return m_path; }
    wxFile& File() { return m_file; }

private:
    wxString m_path;  // empty when there is no file to remove
    wxFile m_file;
};

// Copies the whole file at path into the current entry of zip; false when
// the file cannot be read to its end or the archive refuses the data.
bool CopyFileIntoEntry(const wxString& path, wxZipOutputStream& zip, std::vector<char>& buffer)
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
        if (!zip.WriteAll(buffer.data(), got))
            return false;
        copied += got;
    }
    return in.GetLastError() == wxSTREAM_EOF && copied == length;
}

// Copies the data of the current entry of zip into file; false when the
// entry cannot be read whole, its length or check sum differs from what the
// archive records, or the file refuses the data.
bool CopyEntryIntoFile(wxZipInputStream& zip, const wxZipEntry& entry, wxFile& file,
                       std::vector<char>& buffer)
{
    wxFileOffset copied = 0;
    for (;;) {
        zip.Read(buffer.data(), buffer.size());
        const size_t got = zip.LastRead();
        if (got == 0)
            break;
        if (file.Write(buffer.data(), got) != got)
            return false;
        copied += got;
    }
    // The stream compares the data's CRC-32 and length with the entry's at
    // its end and reports a read error when they differ.
    return zip.GetLastError() == wxSTREAM_EOF && copied == entry.GetSize();
}

int TableIndex(const wxString& entryName)
{
    for (size_t i = 0; i < std::size(kTableFileNames); ++i)
        if (entryName == kTableFileNames[i])
            return static_cast<int>(i);
    return -1;
}

// One table file during a restore.
struct TableSlot
{
    wxString target;        // the table file in the database folder
    ScratchFile restored;   // the archive's content for it, beside it
    ScratchFile previous;   // a copy of the file it replaces, until the end
    bool hadTarget = false; // whether there was a file to replace
    bool replaced = false;  // whether the restored content is in place
};

// Puts the previous files back in place of the restored ones, last first.
// A previous copy that cannot be moved back stays on the disk.
void PutBack(std::array<TableSlot, 7>& slots)
{
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        if (!it->replaced)
            continue;
        if (it->hadTarget) {
            // Moved back, or, when that fails, kept on the disk as the only
            // copy of the old data: either way it is not removed.
            wxRenameFile(it->previous.Path(), it->target, true);
            it->previous.Release();
        } else {
            wxRemoveFile(it->target);
        }
        it->replaced = false;
    }
}

// Moves every restored file onto its table file, in the order of the slots,
// keeping a copy of each file replaced. On the first failure the files
// already replaced are put back and false comes back.
bool ReplaceTables(std::array<TableSlot, 7>& slots)
{
    for (TableSlot& slot : slots) {
        slot.hadTarget = wxFileExists(slot.target);
        if (slot.hadTarget) {
            if (!slot.previous.Create(slot.target + ".old") || !slot.previous.Close()
                || !wxCopyFile(slot.target, slot.previous.Path(), true)) {
                PutBack(slots);
                return false;
            }
        }
        if (!RenameForRestore(slot.restored.Path(), slot.target)) {
            PutBack(slots);
            return false;
        }
        slot.restored.Release();
        slot.replaced = true;
    }
    return true;
}

// Reads the archive at zipPath into the restored files of the slots; false,
// with no table file touched, when the archive is not one of ours or not
// whole, or lacks a table that must be there.
bool ReadArchive(const wxString& zipPath, std::array<TableSlot, 7>& slots)
{
    wxFileInputStream file(zipPath);
    if (!file.IsOk())
        return false;
    wxZipInputStream zip(file);
    if (!zip.IsOk() || !zip.GetComment().Contains(kArchiveWord))
        return false;

    std::vector<char> buffer(kCopyChunk);
    std::array<bool, 7> found{};
    for (;;) {
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry)
            break;
        // A name with a folder part, another case or another name is not
        // a table of ours; a second entry of one name is ignored.
        const int index = entry->IsDir() ? -1 : TableIndex(entry->GetName());
        if (index < 0 || found[index])
            continue;
        if (!CopyEntryIntoFile(zip, *entry, slots[index].restored.File(), buffer))
            return false;
        found[index] = true;
    }
    if (zip.GetLastError() != wxSTREAM_EOF)
        return false;

    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].restored.Close())
            return false;
        if (!found[i]) {
            if (wxString(kTableFileNames[i]) != kOptionalTable)
                return false;
            continue;  // restored as an empty file, which loads as a new table
        }
        TDSTable table;
        if (!table.Exists(slots[i].restored.Path()))
            return false;
    }
    return true;
}

} // namespace

wxString GetArchiveComment()
{
    return wxString(kArchiveWord) + " " + GetVersion() + " " + GetOSName().Lower();
}

bool BackupDatabase(const wxString& zipPath)
{
    wxLogNull quiet;  // the result is the report; the streams would log too
    if (zipPath.empty() || IsInDatabaseAsTable(zipPath))
        return false;

    const wxString folder = GetDatabaseDir();
    wxDir dir(folder);
    if (!dir.IsOpened())
        return false;
    std::vector<wxString> names;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.table", wxDIR_FILES); more; more = dir.GetNext(&name))
        names.push_back(name);

    // Written under a temporary name beside the target, so that the target
    // is either the old file or a complete new archive.
    ScratchFile archive;
    if (!archive.Create(zipPath + "."))
        return false;
    {
        wxFileOutputStream out(archive.File());
        wxZipOutputStream zip(out);
        std::vector<char> buffer(kCopyChunk);
        for (const wxString& tableName : names) {
            if (!zip.PutNextEntry(tableName, wxDateTime::Now()))
                return false;
            if (!CopyFileIntoEntry(folder + tableName, zip, buffer))
                return false;
        }
        zip.SetComment(GetArchiveComment());
        if (!zip.Close() || !out.IsOk())
            return false;
    }
    if (!archive.Close() || !wxRenameFile(archive.Path(), zipPath, true))
        return false;
    archive.Release();
    return true;
}

bool RestoreDatabase(const wxString& zipPath)
{
    wxLogNull quiet;  // the zip stream logs damaged entries; the result says it
    const wxString folder = GetDatabaseDir();
    std::array<TableSlot, 7> slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].target = folder + kTableFileNames[i];
        if (!slots[i].restored.Create(slots[i].target + ".new"))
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
    return true;
}

void SetRestoreRenameForTesting(RestoreRenameFunction rename)
{
    gRestoreRename = rename;
}
