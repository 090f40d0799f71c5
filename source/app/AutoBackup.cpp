#include "app/AutoBackup.h"

#include "common/Paths.h"
#include "common/Translate.h"
#include "dbengine/archive/TableSnapshot.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/format/TDSFile.h"

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace
{
// Today's archive, named when the state of the tables was taken; empty
// when none is to be written.
wxString gDailyTarget;
// The same, from then until the archive is done with.
wxString gDailyPending;
// Told on the GUI thread when the daily archives may have changed.
std::function<void()> gArchivesChanged;

// From any thread: on the GUI thread, when the toolkit next handles its
// events, today's archive at `target` is no longer pending (it is in place,
// or it failed or never started), and whoever lists the archives hears of
// it. Only a name still pending for that very archive is dropped.
void PostDailyArchiveDone(const wxString& target)
{
    if (!wxTheApp)
        return;
    wxTheApp->CallAfter([target] {
        if (gDailyPending == target)
            gDailyPending.clear();
        if (gArchivesChanged)
            gArchivesChanged();
    });
}

// The path of today's archive when it is still to be written; empty when
// it exists already or the backup folder cannot be made.
wxString MissingDailyArchive()
{
    wxLogNull quiet;
    const wxString folder = GetBackupDir();  // made with its parents when missing
    if (!wxDirExists(folder))
        return wxString();
    const wxString today = folder + GetDailyBackupName(wxDateTime::Today());
    return wxFileExists(today) ? wxString() : today;
}
} // namespace

void PrepareDailyBackup()
{
    const wxString today = MissingDailyArchive();
    if (!today.empty() && !NewestDailyBackupBefore(GetBackupDir(), wxFileName(today).GetFullName()).empty())
        RecordBlockChecksums();
}

void SnapshotDailyBackup(wxString* refused)
{
    wxLogNull quiet;
    const wxString folder = GetBackupDir();
    if (!wxDirExists(folder)) {
        StopRecordingBlockChecksums();
        return;
    }
    // Archives that a process killed while writing them left half made.
    dsfile::RemoveStaleReplacementsIn(folder);
    gDailyTarget = MissingDailyArchive();
    gDailyPending = gDailyTarget;
    if (gDailyTarget.empty() || !SnapshotForBackup(refused)) {
        gDailyTarget.clear();
        gDailyPending.clear();
        StopRecordingBlockChecksums();
        PruneDailyBackups(folder, kDailyBackupsKept);
    }
}

void StartDailyBackup()
{
    if (gDailyTarget.empty())
        return;
    const wxString folder = GetBackupDir();
    const wxString target = gDailyTarget;
    gDailyTarget.clear();
    const wxString name = wxFileName(target).GetFullName();
    // The old archives go only once the new one is in place (or failed).
    // An archive that cannot start (no thread to be had) is not pending.
    if (!StartSnapshotBackup(target, NewestDailyBackupBefore(folder, name), [folder, target](bool) {
            PruneDailyBackups(folder, kDailyBackupsKept);
            PostDailyArchiveDone(target);
        })) {
        gDailyPending.clear();
        PruneDailyBackups(folder, kDailyBackupsKept);
        PostDailyArchiveDone(target);
    }
}

namespace
{
void StartOnFirstPaint(wxPaintEvent& event)
{
    event.Skip();
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    window->Unbind(wxEVT_PAINT, &StartOnFirstPaint);
    // Pending calls are made when the toolkit is idle, after the paint.
    window->CallAfter([] { StartDailyBackup(); });
}
} // namespace

void StartDailyBackupOnceDrawn(wxWindow* window)
{
    if (!gDailyTarget.empty())
        window->Bind(wxEVT_PAINT, &StartOnFirstPaint);
}

void FinishDailyBackup()
{
    // The state was taken for today's archive: it is written even when the
    // window never came to start it.
    StartDailyBackup();
    gDailyPending.clear();
    StopRecordingBlockChecksums();
    FinishSnapshotBackup();
}

void WaitForDailyBackup(wxWindow* parent)
{
    StartDailyBackup();
    if (!IsSnapshotBackupRunning()) {
        FinishDailyBackup();
        return;
    }
    wxBusyCursor busy;
    wxBusyInfo info(wxBusyInfoFlags().Parent(parent).Text(_("Записывается ежедневный архив базы данных. Подождите…")));
    FinishDailyBackup();
}

wxString PendingDailyBackup()
{
    return gDailyPending;
}

void SetDailyArchivesChangedHandler(const std::function<void()>& handler)
{
    gArchivesChanged = handler;
}

void AutoBackup()
{
    SnapshotDailyBackup();
    StartDailyBackup();
    FinishDailyBackup();
}

wxString GetDailyBackupName(const wxDateTime& day)
{
    return day.Format("%Y-%m-%d") + ".zip";
}

bool IsDailyBackupName(const wxString& name)
{
    static const char kPattern[] = "dddd-dd-dd.zip";
    if (name.length() != sizeof kPattern - 1)
        return false;
    for (size_t i = 0; i < name.length(); ++i) {
        const wxUniChar c = name[i];
        if (kPattern[i] == 'd' ? !(c >= '0' && c <= '9') : c != kPattern[i])
            return false;
    }
    return true;
}

namespace
{
// The daily archives of the folder by name, oldest first (dated names sort
// so); empty when the folder cannot be listed.
std::vector<wxString> DailyBackups(const wxString& folder)
{
    std::vector<wxString> archives;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return archives;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.zip", wxDIR_FILES); more; more = dir.GetNext(&name))
        if (IsDailyBackupName(name))
            archives.push_back(name);
    std::sort(archives.begin(), archives.end());
    return archives;
}
} // namespace

wxString NewestDailyBackupBefore(const wxString& folder, const wxString& name)
{
    wxLogNull quiet;
    const std::vector<wxString> archives = DailyBackups(folder);
    const auto after = std::lower_bound(archives.begin(), archives.end(), name);
    if (after == archives.begin())
        return wxString();
    return wxFileName::DirName(folder).GetPath(wxPATH_GET_SEPARATOR) + *(after - 1);
}

wxString NewestDailyBackup(const wxString& folder)
{
    wxLogNull quiet;
    const std::vector<wxString> archives = DailyBackups(folder);
    if (archives.empty())
        return wxString();
    return wxFileName::DirName(folder).GetPath(wxPATH_GET_SEPARATOR) + archives.back();
}

void PruneDailyBackups(const wxString& folder, size_t keep)
{
    wxLogNull quiet;
    const std::vector<wxString> archives = DailyBackups(folder);
    if (archives.size() <= keep)
        return;
    const wxString base = wxFileName::DirName(folder).GetPath(wxPATH_GET_SEPARATOR);
    for (size_t i = 0; i + keep < archives.size(); ++i)
        wxRemoveFile(base + archives[i]);  // one that stays is not retried
}

wxString GetOldDatabaseDir()
{
    wxFileName dir = wxFileName::DirName(wxStandardPaths::Get().GetDocumentsDir());
    dir.AppendDir(U8("Ольмирта"));
    dir.AppendDir("database");
    return dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

bool MigrateOldDatabase()
{
    const wxString target = GetDatabaseDir();
    if (wxFileExists(target + "account.table") || !IsNewDatabaseFolder())
        return false;
    wxLogNull quiet;
    const wxString source = GetOldDatabaseDir();
    // The copies are made in the pending folder and put in place together:
    // a crash half way must not leave an account table that makes the next
    // start take the adoption for done.
    if (!MakePendingFolder())
        return true;
    std::vector<wxString> copied;
    for (const char* name : kTableFileNames) {
        if (wxString(name) == "budget.table")
            continue;  // the older version had no budget
        // Each file on its own: one that cannot be copied leaves no partial
        // table file and does not stop the others.
        if (wxFileExists(source + name) && CopyFileSafely(source + name, GetPendingFolder() + name))
            copied.push_back(name);
    }
    if (copied.empty())
        RemovePendingFolder();
    else
        InstallPendingTables(copied);
    return true;
}
