#include "dbengine/durable/FolderSwap.h"

#include "common/Paths.h"
#include "common/Translate.h"
#include "dbengine/durable/DatabaseLock.h"
#include "dbengine/durable/IntentFile.h"
#include "dbengine/durable/RecordChange.h"
#include "dbengine/format/TDSFile.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

const char kPendingName[] = "pending";
// Beside the pending folder: "forward" or "back" on its first line, then one
// line per file being replaced: its bare name, or "fresh " and the name when
// the folder had no file of that name before the change (an intent of an
// earlier build has no such lines, and every name it lists counts as having
// had a file).
const CIntentFile kIntent("pending.intent");
const char kForward[] = "forward";
const char kBack[] = "back";
const char kFresh[] = "fresh ";
// The second name of a replaced file in the pending folder, kept until the
// change is complete so that it can be undone.
const char kPreviousSuffix[] = ".previous";

RestoreCommitCheck gCommitCheck = nullptr;

// The intents that describe changes of the tables' records: replaced
// together with the tables.
const char* const kIntentsOfTables[] = {kChangeIntentName, kOldEventIntentName, kRedoIntentName};

// One file of a replacement.
struct TSwapFile
{
    wxString Name;       // bare name in the database folder
    bool Fresh = false;  // the folder had no file of that name before
};

// What the intent file says.
enum TSwapIntent
{
    SWAP_NONE,        // there is none: no replacement is under way
    SWAP_READ,        // one of ours, read
    SWAP_UNREADABLE,  // there is one, but the disk does not give it back
    SWAP_FOREIGN      // there is one that this program did not write
};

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

// A plain file there (a folder in a table's place is no table to move).
bool Exists(const wxString& path)
{
    return wxFileExists(path);
}

// Writes the intent, on the disk before it counts.
bool WriteIntent(const char* direction, const std::vector<TSwapFile>& files)
{
    std::vector<wxString> lines = {direction};
    for (const TSwapFile& file : files)
        lines.push_back(file.Fresh ? kFresh + file.Name : file.Name);
    return kIntent.Write(lines);
}

bool IsBareName(const wxString& name)
{
    return !name.empty() && !name.Contains("/") && !name.Contains("\\") && name != "." && name != "..";
}

TSwapIntent ReadIntent(wxString& direction, std::vector<TSwapFile>& files)
{
    std::vector<wxString> lines;
    switch (kIntent.Read(lines)) {
    case CIntentFile::INTENT_NONE:
        return SWAP_NONE;
    case CIntentFile::INTENT_UNREADABLE:
        return SWAP_UNREADABLE;
    case CIntentFile::INTENT_GARBLED:
        return SWAP_FOREIGN;
    case CIntentFile::INTENT_READ:
    case CIntentFile::INTENT_UNCHECKED:
        // One of the previous build's form is followed too: it moves only
        // the files that a replacement of this folder left in its pending
        // folder, which nothing else leaves there (every other writer
        // empties it first), and only those still to be moved.
        break;
    }
    if (lines.empty() || (lines[0] != kForward && lines[0] != kBack))
        return SWAP_FOREIGN;
    direction = lines[0];
    files.clear();
    for (size_t i = 1; i < lines.size(); ++i) {
        TSwapFile file;
        file.Fresh = lines[i].StartsWith(kFresh, &file.Name);
        if (!file.Fresh)
            file.Name = lines[i];
        // Bare names of files of this folder only: nothing else is moved.
        if (!IsBareName(file.Name))
            return SWAP_FOREIGN;
        files.push_back(file);
    }
    return SWAP_READ;
}

// The forward step for one file: the table file becomes the previous one,
// the pending file the table file. Done again after a crash, it goes on
// where it stopped. `failed` receives the path of a move that failed.
bool MoveForward(const TSwapFile& file, wxString* failed)
{
    const wxString& name = file.Name;
    if (!Exists(Pending(name)))
        return true;  // moved already
    if (Exists(Target(name)) && !Exists(Previous(name)) && !dsfile::Rename(Target(name), Previous(name))) {
        *failed = Target(name);
        return false;
    }
    if (!dsfile::Rename(Pending(name), Target(name))) {
        *failed = Pending(name);
        return false;
    }
    return true;
}

// Undoes the forward steps, last first, each file back to where it was
// before: the new file returns to the pending folder and the previous one to
// its place. Every state that the forward steps or an earlier undo left can
// be undone again, so a crash while undoing is no harm; a file that keeps
// its pending twin was never moved. False at the first move that fails
// (its path in `failed`); the files are then kept where they are.
bool MoveBack(const std::vector<TSwapFile>& files, wxString* failed)
{
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        const wxString& name = it->Name;
        const bool moved = Exists(Target(name)) && !Exists(Pending(name));
        if (Exists(Previous(name))) {
            if (moved && !dsfile::Rename(Target(name), Pending(name))) {
                *failed = Target(name);
                return false;
            }
            if (!dsfile::Rename(Previous(name), Target(name))) {
                *failed = Previous(name);
                return false;
            }
        } else if (it->Fresh && moved && !dsfile::Rename(Target(name), Pending(name))) {
            // Without a previous file the one in place is the new one only
            // when the folder had none before; otherwise it is the old one,
            // put back already.
            *failed = Target(name);
            return false;
        }
    }
    return true;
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

// Puts an empty file in the pending folder; on the disk when true.
bool MakeEmptyPendingFile(const wxString& name)
{
    dsfile::ReplacementFile file;
    return file.Create(Pending(name)) && file.Commit();
}

// Why the replacement cannot be finished, and what the user can do.
wxString RecoveryFailure(const wxString& path)
{
    return wxString::Format(_("Замена файлов базы данных, начатая ранее, не закончена: действие с "
                              "файлом %s не удалось."),
                            path)
           + "\n"
           + wxString::Format(_("Прежние и новые файлы таблиц сохранены в папке %s; не удаляйте и не "
                                "перемещайте их. Проверьте диск и права доступа к папке базы данных "
                                "и запустите программу снова: она закончит начатое."),
                              GetPendingFolder());
}

// True while an intent of ours (or one the disk does not give back) names
// files of the pending folder.
bool SwapUnderWay()
{
    wxString direction;
    std::vector<TSwapFile> files;
    const TSwapIntent intent = ReadIntent(direction, files);
    return intent == SWAP_READ || intent == SWAP_UNREADABLE;
}

// True while an intent of ours stands that puts the new files in place:
// whatever this run could not do, the next opening carries the replacement
// forward.
bool SwapGoesForward()
{
    wxString direction;
    std::vector<TSwapFile> files;
    return ReadIntent(direction, files) == SWAP_READ && direction == kForward;
}

// After a write of the forward intent that failed: an intent that reached
// its place all the same (its folder's sync failed, or what was read back)
// is taken back, so that nothing has begun. True when it cannot be taken
// back and stands as written: the replacement has begun then, and goes on
// as the next opening would carry it on.
bool ForwardIntentStays()
{
    if (kIntent.Exists())
        kIntent.Remove();
    return SwapGoesForward();
}

// Moves the pending folder aside, beside it, with the intent kept aside:
// it may hold the only copy of tables that a replacement had moved out of
// their place, and the next replacement would empty it.
void KeepPendingFolderAside()
{
    const wxString folder = GetDatabaseDir() + kPendingName;
    if (wxDirExists(folder))
        dsfile::MoveFolderAside(folder, "unconfirmed");
}

}  // namespace

wxString GetPendingFolder()
{
    return GetDatabaseDir() + kPendingName + wxFileName::GetPathSeparator();
}

void RemovePendingFolder()
{
    const wxString folder = GetPendingFolder();
    // The files of a replacement that is not finished are all that can
    // finish or undo it.
    if (!wxDirExists(folder) || SwapUnderWay())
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
    // A replacement that a crash or a failing disk left unfinished is
    // finished first; while it cannot be, its files stay and nothing new
    // begins.
    if (SwapUnderWay() && !RecoverDatabaseFolder())
        return false;
    RemovePendingFolder();
    const wxString folder = GetPendingFolder();
    return wxDirExists(folder) || wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
}

bool InstallPendingTables(const std::vector<wxString>& names, bool keepChangeIntent)
{
    wxLogNull quiet;
    if (SwapUnderWay())
        return false;
    std::vector<TSwapFile> files;
    // Every new file on the disk before the intent makes them count.
    for (const wxString& name : names) {
        if (!wxFileExists(Pending(name)) || !dsfile::SyncPath(Pending(name)))
            return false;
        files.push_back({name, !Exists(Target(name))});
    }
    // New tables of other contents take the place of the change intent
    // too: an empty one, which says that nothing is left to finish, so that
    // an intent written for the old tables never meets the new ones. Undone,
    // the old intent comes back with the old tables.
    if (!keepChangeIntent) {
        for (const char* name : kIntentsOfTables) {
            if (!MakeEmptyPendingFile(name))
                return false;
            files.push_back({name, !Exists(Target(name))});
        }
    }
    // The pending folder's entries too: an intent on the disk whose files
    // are not would finish as a mix of old and new tables.
    if (!dsfile::SyncFolder(GetPendingFolder()))
        return false;
    if (!WriteIntent(kForward, files) && !ForwardIntentStays())
        return false;
    bool moved = true;
    wxString failed;
    for (const TSwapFile& file : files) {
        if ((gCommitCheck && !gCommitCheck(Target(file.Name))) || !MoveForward(file, &failed)) {
            moved = false;
            break;
        }
    }
    if (!moved) {
        // Said first, so that a crash while undoing goes on undoing. Should
        // the intent not change, the undo is still safe: the forward steps
        // can be taken again from wherever it stops.
        WriteIntent(kBack, files);
        // An undo that fails keeps the intent and every file of the pending
        // folder: the next opening tries again, and opens nothing before.
        // It goes forward instead where the intent could not be turned.
        if (!MoveBack(files, &failed))
            return SwapGoesForward();
    }
    // Once every file went forward the new tables are in place: an intent
    // that cannot be removed only says so again at the next opening, which
    // finds nothing left to move and removes it; the pending folder stays
    // while it is there. After an undo, one that could not be turned moves
    // the new tables in again at the next opening.
    if (!kIntent.Remove() && !moved)
        return SwapGoesForward();
    // The empty change intents put in place said only that nothing is left
    // to finish; without them that is said all the same.
    if (moved && !keepChangeIntent) {
        for (const char* name : kIntentsOfTables)
            dsfile::Remove(Target(name));
        // What this run owed to the tables replaced is owed no more.
        std::vector<wxString> replaced;
        for (const wxString& name : names)
            replaced.push_back(Target(name));
        RecordTablesReplaced(replaced);
    }
    RemovePendingFolder();
    return moved;
}

bool RecoverDatabaseFolder(wxString* failure)
{
    wxLogNull quiet;
    CDatabaseHold hold;
    if (hold.Take() != DatabaseLockState::Taken) {
        if (failure)
            *failure = GetDatabaseLockFailure();
        return false;
    }
    wxString direction;
    std::vector<TSwapFile> files;
    wxString failed;
    switch (ReadIntent(direction, files)) {
    case SWAP_NONE:
        break;
    case SWAP_UNREADABLE:
        failed = kIntent.GetPath();
        break;
    case SWAP_FOREIGN:
        // Not written by this program, or not whole: nothing is moved on its
        // word, the pending files stay for the user, and the intent is kept
        // aside (the start tells the user).
        if (!kIntent.KeepAside()) {
            if (failure)
                *failure = kIntent.KeepAsideFailure();
            return false;
        }
        KeepPendingFolderAside();
        return true;
    case SWAP_READ: {
        // Never a mix of old and new tables: a step that fails stops the
        // recovery with every file kept, to be tried again.
        bool done = true;
        if (direction == kForward) {
            for (const TSwapFile& file : files)
                if (!(done = MoveForward(file, &failed)))
                    break;
        } else {
            done = MoveBack(files, &failed);
        }
        if (done && !kIntent.Remove())
            failed = kIntent.GetPath();
        break;
    }
    }
    if (!failed.empty()) {
        if (failure)
            *failure = RecoveryFailure(failed);
        return false;
    }
    RemovePendingFolder();
    RemoveOldSecondNames();
    dsfile::RemoveStaleReplacementsIn(GetDatabaseDir());
    return true;
}

void SetRestoreCommitCheckForTesting(RestoreCommitCheck check)
{
    gCommitCheck = check;
}
