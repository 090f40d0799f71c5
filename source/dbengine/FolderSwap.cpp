#include "dbengine/FolderSwap.h"

#include "common/Paths.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/DefaultData.h"
#include "dbengine/TDSFile.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include <algorithm>
#include <cstring>

namespace {

const char kPendingName[] = "pending";
// Beside the pending folder: "forward" or "back" on its first line, then
// the bare names of the files being replaced, one a line.
const char kIntentName[] = "pending.intent";
const char kForward[] = "forward";
const char kBack[] = "back";
// The second name of a replaced file in the pending folder, kept until the
// change is complete so that it can be undone.
const char kPreviousSuffix[] = ".previous";

RestoreCommitCheck gCommitCheck = nullptr;

wxString IntentPath()
{
    return GetDatabaseDir() + kIntentName;
}

wxString Pending(const wxString& name)
{
    return GetPendingFolder() + name;
}

wxString Target(const wxString& name)
{
    return GetDatabaseDir() + name;
}

wxString Previous(const wxString& name)
{
    return Pending(name) + kPreviousSuffix;
}

// Writes the intent in one replacement, on the disk before it counts.
bool WriteIntent(const char* direction, const std::vector<wxString>& names)
{
    std::string text = std::string(direction) + "\n";
    for (const wxString& name : names)
        text += std::string(name.utf8_str()) + "\n";
    dsfile::ReplacementFile file;
    return file.Create(IntentPath()) && file.Write(text.data(), text.size()) && file.Commit();
}

// Reads the intent; false when there is none or it cannot be understood.
bool ReadIntent(wxString& direction, std::vector<wxString>& names)
{
    if (!wxFileExists(IntentPath()))
        return false;
    wxTextFile file;
    if (!file.Open(IntentPath(), wxConvUTF8) || file.GetLineCount() == 0)
        return false;
    direction = file.GetLine(0);
    if (direction != kForward && direction != kBack)
        return false;
    names.clear();
    for (size_t i = 1; i < file.GetLineCount(); ++i) {
        const wxString name = file.GetLine(i);
        // Bare names of files of this folder only: nothing else is moved.
        if (name.empty())
            continue;
        if (name.Contains("/") || name.Contains("\\") || name == "." || name == "..")
            return false;
        names.push_back(name);
    }
    return true;
}

bool RemoveIntent()
{
    const bool removed = dsfile::Remove(IntentPath());
    dsfile::SyncFolder(GetDatabaseDir());
    return removed;
}

// The forward step for one file: the table file becomes the previous one,
// the pending file the table file. Done again after a crash, it goes on
// where it stopped.
bool MoveForward(const wxString& name)
{
    if (!wxFileExists(Pending(name)))
        return true;  // moved already
    if (wxFileExists(Target(name)) && !wxFileExists(Previous(name)) &&
        !dsfile::Rename(Target(name), Previous(name)))
        return false;
    return dsfile::Rename(Pending(name), Target(name));
}

// Undoes the forward steps, last first: each previous file goes back; a
// table file that had no previous one and whose pending file has moved was
// new, and goes.
void MoveBack(const std::vector<wxString>& names)
{
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (wxFileExists(Previous(*it)))
            dsfile::Rename(Previous(*it), Target(*it));
        else if (!wxFileExists(Pending(*it)))
            dsfile::Remove(Target(*it));
    }
}

// Removes the "*.previous-N" second names that restores of earlier builds
// could leave beside the table files.
void RemoveOldSecondNames()
{
    wxDir dir(GetDatabaseDir());
    if (!dir.IsOpened())
        return;
    std::vector<wxString> found;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.table.previous-*", wxDIR_FILES); more; more = dir.GetNext(&name)) {
        const wxString number = name.AfterLast('-');
        if (!number.empty() && number.find_first_not_of("0123456789") == wxString::npos)
            found.push_back(name);
    }
    for (const wxString& file : found)
        dsfile::Remove(GetDatabaseDir() + file);
}

// Makes the pending folder and copies the named table files of the database
// folder into it (those that exist).
bool CopyIntoPending(const std::vector<wxString>& names)
{
    if (!MakePendingFolder())
        return false;
    for (const wxString& name : names)
        if (wxFileExists(Target(name)) && !CopyFileSafely(Target(name), Pending(name)))
            return false;
    return true;
}

}  // namespace

wxString GetPendingFolder()
{
    return GetDatabaseDir() + kPendingName + wxFileName::GetPathSeparator();
}

void RemovePendingFolder()
{
    const wxString folder = GetPendingFolder();
    if (!wxDirExists(folder))
        return;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    for (const wxString& file : files)
        dsfile::Remove(file);
    wxRmdir(folder);
}

bool MakePendingFolder()
{
    wxLogNull quiet;
    RemovePendingFolder();
    const wxString folder = GetPendingFolder();
    return wxDirExists(folder) || wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
}

bool LoadTablesIn(const wxString& folder, int* users)
{
    CFamilyTable family(folder);
    CMoneyTable money(folder);
    CBillTable bills(folder);
    CAccountTable accounts(folder);
    CEventTable events(folder);
    COperationTable operations(folder);
    CBudgetTable budget(folder);
    const bool loaded = family.Load() && money.Load() && bills.Load() && accounts.Load() &&
                        events.Load() && operations.Load() && budget.Load();
    if (users)
        *users = family.GetCount();
    return loaded;
}

bool InstallPendingTables(const std::vector<wxString>& names)
{
    wxLogNull quiet;
    // Every new file on the disk before the intent makes them count.
    for (const wxString& name : names)
        if (!wxFileExists(Pending(name)) || !dsfile::SyncPath(Pending(name)))
            return false;
    dsfile::SyncFolder(GetPendingFolder());
    if (!WriteIntent(kForward, names))
        return false;
    bool moved = true;
    for (const wxString& name : names) {
        if ((gCommitCheck && !gCommitCheck(Target(name))) || !MoveForward(name)) {
            moved = false;
            break;
        }
    }
    if (!moved) {
        // Said first, so that a crash while undoing goes on undoing.
        WriteIntent(kBack, names);
        MoveBack(names);
    }
    RemoveIntent();
    RemovePendingFolder();
    return moved;
}

void RecoverDatabaseFolder()
{
    wxLogNull quiet;
    wxString direction;
    std::vector<wxString> names;
    if (ReadIntent(direction, names)) {
        bool done = true;
        if (direction == kForward) {
            for (const wxString& name : names)
                done = MoveForward(name) && done;
        } else {
            MoveBack(names);
        }
        // A step that failed is tried again at the next opening.
        if (!done)
            return;
        RemoveIntent();
    } else if (wxFileExists(IntentPath())) {
        // Not written by this program: nothing is moved on its word, and
        // the pending files stay for the user.
        return;
    }
    RemovePendingFolder();
    RemoveOldSecondNames();
    dsfile::RemoveStaleReplacementsIn(GetDatabaseDir());
}

bool ResetDatabase()
{
    CloseDatabase();
    bool done = MakePendingFolder() && LoadTablesIn(GetPendingFolder());
    if (done) {
        std::vector<wxString> names(kTableFileNames, kTableFileNames + kTableFileCount);
        done = InstallPendingTables(names);
    }
    RemovePendingFolder();
    OpenDatabase();
    return done;
}

bool CreateDefaultDatabase()
{
    const std::vector<wxString> names = {"account.table", "bill.table"};
    bool done = CopyIntoPending(names);
    if (done) {
        CAccountTable accounts(GetPendingFolder());
        CBillTable bills(GetPendingFolder());
        done = accounts.Load() && bills.Load() && FillDefaultData(accounts, bills);
    }
    done = done && InstallPendingTables(names);
    RemovePendingFolder();
    return done;
}

void SetRestoreCommitCheckForTesting(RestoreCommitCheck check)
{
    gCommitCheck = check;
}
