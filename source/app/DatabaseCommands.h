// The main window's commands on the database as a whole: backup to a chosen
// file, restore from a chosen file or from a daily archive, clearing, and the
// restart of the program that follows a successful restore and every
// clearing. The window binds its menu items to these; they need nothing of it
// but a parent for their dialogs and a way to reload its pages.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <vector>

class wxMenu;
class wxWindow;
struct TRestoreReport;

// The wildcard of the backup and restore file dialogs.
wxString BackupFileWildcard();

// Full paths of the archives in the folder: files matching "*.zip" (no
// subfolders, no hidden files), sorted ascending by case-sensitive comparison,
// which puts archives named by date oldest first.
std::vector<wxString> ListArchives(const wxString& backupDir);

// The path a backup is written to: a name typed without an extension gets
// ".zip", so that the archive shows up in the restore dialog, which lists
// "*.zip" files first.
wxString WithBackupExtension(const wxString& path);

// The menu label of an archive: its file name without folder and without the
// last extension ("2026-12-01" for ".../2026-12-01.zip").
wxString ArchiveLabel(const wxString& path);

// Appends one item per archive of the folder to the restore submenu, each
// with a fresh id; returns the id of every item with the path of its archive.
// The daily archives (and any other "*.zip" of the folder) come first, by
// name; the archives saved before a restore or clearing follow after a
// separator, oldest first, labelled with their time and reason. The main
// window builds its items again whenever the archives change.
std::map<int, wxString> AppendArchiveItems(wxMenu* menu, const wxString& backupDir);

// When the archive was written: the time stamp of its first entry (the
// moment the backup began), or the file's modification time when the
// archive has no readable entry; invalid when neither can be read.
wxDateTime ArchiveWrittenAt(const wxString& path);

// The question before a restore from a daily archive; it names when the
// archive was written, since work done after that is not in it.
wxString DailyRestoreQuestion(const wxString& path);

// The question before a restore from a chosen file.
wxString FileRestoreQuestion(const wxString& path);

// What a command needs of the main window.
struct DatabaseCommandContext
{
    // Parent of the questions and file dialogs.
    wxWindow* parent = nullptr;
    // Called after the database was closed and opened again, before any
    // message box can repaint the window: every page drops what it held of
    // the old records and shows the new ones.
    std::function<void()> reloadPages;
};

// The backup command: a save-file dialog, a question before an existing file
// is replaced, the archive, an error box on failure.
void BackupToChosenFile(wxWindow* parent);

// The restore commands. Each asks first (No is the default answer), then
// saves the current database as a safety archive (see SafetyArchive.h) and
// restores. A daily archive that is no longer there (deleted since the
// menu was built) is not asked about: an error box says it is missing.
// Each returns true when the archive's tables were put in place and the
// program must restart; the box says where the data as it was is kept
// (and, when the database did not open on the new tables, why). When the
// safety archive cannot be written, the restore is refused with an error
// box and nothing changes; a refused archive is told with the reason
// (RestoreRefusalText); when the tables could not be put in place, the
// error box says whether the database is as it was (and open again) or,
// when putting the old tables back failed, why it is closed and what to
// do. False then.
bool RestoreFromChosenFile(const DatabaseCommandContext& context);
bool RestoreFromDailyArchive(const DatabaseCommandContext& context, const wxString& path);

// Asks whether the database is to be replaced from the chosen file; true
// for Yes.
bool AskRestoreFromFile(wxWindow* parent, const wxString& path);

// Why the archive at `path` was refused, in words the user can act on, as
// the restore's error box says it after its first line; empty for a restore
// that was not refused, or one that beforeReplace declined.
wxString RestoreRefusalText(const TRestoreReport& report, const wxString& path);

// Why a restore asked for on the command line is refused when the user
// table at `path` could not be read into memory to ask for its password
// (`error`, the system's reason).
wxString RestoreLogonUncheckedText(const wxString& path, int error);

// What the restore commands do after their question, also used by the
// restore asked for on the command line: the safety archive, the restore
// and the boxes that report the outcome (without a parent window). The
// pages are reloaded after the restore whatever happened. A database that
// was closed before stays closed after a failure.
bool RestoreAndReport(const DatabaseCommandContext& context, const wxString& path);

// The clearing command with its two questions. Returns true when the user
// confirmed it and the database was cleared (the program must restart),
// false when the first answer was not Yes, the safety archive could not be
// written or the empty tables could not be put in place (an error box says
// so, and where the data was saved), with nothing changed. Every failure
// after it, also of the standard accounts and articles asked for, is told.
bool ClearDatabaseWithQuestions(const DatabaseCommandContext& context);

// Starts a new process of the program: the running executable's full path,
// no arguments, no shell, not waited for. False when it could not start.
// The database is marked as closing first: this copy keeps it until it
// ends, and the new one waits for that.
bool StartNewInstance();

// The command that StartNewInstance runs: the executable path alone.
std::vector<wxString> RestartCommand();

// The program file to start again, from the path the system reports for the
// running program: a file that was replaced while the program ran is
// reported with the mark " (deleted)", and the new file is started instead.
wxString RestartPath(const wxString& reported);

// Starts the program of command[0] with the rest as its arguments, directly
// (no shell reads them), without waiting. False when it could not start.
bool LaunchDetached(const std::vector<wxString>& command);

// Lets a test see the command instead of starting a process; null restores
// the real launcher.
using ProcessLauncher = bool (*)(const std::vector<wxString>& command);
void SetProcessLauncherForTesting(ProcessLauncher launcher);
