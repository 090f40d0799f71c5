#include "app/DatabaseCommands.h"

#include "app/AutoBackup.h"
#include "app/SafetyArchive.h"
#include "app/StartupSteps.h"
#include "common/DialogButtons.h"
#include "common/Paths.h"
#include "common/SaveDialog.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/DefaultData.h"
#include "dbengine/durable/DatabaseLock.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/TableSet.h"

#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/control.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

ProcessLauncher gLauncher = LaunchDetached;

// Why the database is not open, as the start-up words it.
wxString OpenFailureText()
{
    return DatabaseOpenFailureMessage(GetDatabaseDir(), GetDatabaseOpenFailure());
}

// Where the data as it was before a replacement that did not happen is
// kept; empty when nothing was saved.
wxString SavedBeforeText(SafetyReason reason, const wxString& saved)
{
    if (saved.empty())
        return wxString();
    return "\n\n" + wxString::Format(reason == SafetyReason::Restore
                                         ? _("Перед восстановлением текущие данные сохранены в %s.")
                                         : _("Перед очисткой текущие данные сохранены в %s."),
                                     saved);
}

// Where the replaced data is kept, after a replacement; empty when nothing
// was saved.
wxString SavedText(const wxString& saved)
{
    return saved.empty() ? wxString() : "\n\n" + SafetyArchiveSavedText(saved);
}

// A Yes/No question. A question whose Yes destroys data has No as its
// default answer, so that Enter pressed out of habit changes nothing.
enum class YesIs { Harmless, Destructive };

bool AskYesNo(wxWindow* parent, const wxString& text, const wxString& title, YesIs yes)
{
    const long defaultAnswer = yes == YesIs::Destructive ? wxNO_DEFAULT : wxYES_DEFAULT;
    return ShowMessageBox(text, title, wxYES_NO | defaultAnswer | wxICON_QUESTION, parent) == wxYES;
}

// The date and time of a question: the day as every list of the program
// writes it, and the time.
wxString QuestionTime(const wxDateTime& when)
{
    return when.Format("%d.%m.%Y %H:%M");
}

} // namespace

wxString BackupFileWildcard()
{
    return _("Файлы резервных копий ( *.zip )|*.zip|Все файлы ( *.* )|*.*");
}

std::vector<wxString> ListArchives(const wxString& backupDir)
{
    wxArrayString found;
    if (wxDirExists(backupDir))
        wxDir::GetAllFiles(backupDir, &found, "*.zip", wxDIR_FILES);
    std::vector<wxString> paths(found.begin(), found.end());
    std::sort(paths.begin(), paths.end(),
              [](const wxString& a, const wxString& b) { return a.Cmp(b) < 0; });
    return paths;
}

wxString WithBackupExtension(const wxString& path)
{
    return WithDefaultExtension(path, "zip");
}

wxString ArchiveLabel(const wxString& path)
{
    return wxFileName(path).GetName();
}

std::map<int, wxString> AppendArchiveItems(wxMenu* menu, const wxString& backupDir)
{
    std::map<int, wxString> items;
    const auto append = [&](const wxString& path, const wxString& label) {
        int id = wxNewId();
        // A menu label takes "&" for the mnemonic mark: double it so that a
        // name with "&" shows as it is.
        menu->Append(id, wxControl::EscapeMnemonics(label),
                     _("Восстановление базы из автоматической копии"));
        items[id] = path;
    };
    std::vector<wxString> archives = ListArchives(backupDir);
    // Today's archive, being written while the program is used, is listed
    // as if it were there already.
    const wxString pending = PendingDailyBackup();
    if (!pending.empty() && wxFileName(pending).GetPath() == wxFileName::DirName(backupDir).GetPath()
        && std::find(archives.begin(), archives.end(), pending) == archives.end()) {
        archives.push_back(pending);
        std::sort(archives.begin(), archives.end(),
                  [](const wxString& a, const wxString& b) { return a.Cmp(b) < 0; });
    }
    for (const wxString& path : archives)
        if (!ParseSafetyArchiveName(wxFileName(path).GetFullName()))
            append(path, ArchiveLabel(path));
    const std::vector<wxString> safety = ListSafetyArchives(backupDir);
    if (!safety.empty() && !items.empty())
        menu->AppendSeparator();
    for (const wxString& path : safety) {
        SafetyArchiveInfo info;
        ParseSafetyArchiveName(wxFileName(path).GetFullName(), &info);
        append(path, SafetyArchiveLabel(info));
    }
    return items;
}

wxDateTime ArchiveWrittenAt(const wxString& path)
{
    wxLogNull quiet;
    {
        wxFileInputStream file(path);
        if (file.IsOk()) {
            wxZipInputStream zip(file);
            std::unique_ptr<wxZipEntry> entry(zip.IsOk() ? zip.GetNextEntry() : nullptr);
            if (entry && entry->GetDateTime().IsValid())
                return entry->GetDateTime();
        }
    }
    if (!wxFileExists(path))
        return wxDateTime();
    return wxFileName(path).GetModificationTime();
}

wxString DailyRestoreQuestion(const wxString& path)
{
    wxString text = _("Вы действительно хотите восстановить базу данных на выбранную дату?");
    const wxDateTime written = ArchiveWrittenAt(path);
    if (written.IsValid())
        text += "\n" + wxString::Format(_("Копия сделана %s: изменений, внесённых позже, в ней нет."),
                                         QuestionTime(written));
    return text;
}

wxString FileRestoreQuestion(const wxString& path)
{
    return wxString::Format(_("Восстановить базу данных из файла «%s»? Текущие данные будут заменены."),
                            path);
}

void BackupToChosenFile(wxWindow* parent)
{
    const wxString path = AskSavePath(parent, {_("Создание резервной копии"), _("Резервное копирование"),
                                               GetDailyBackupName(wxDateTime::Today()), BackupFileWildcard(), {"zip"}});
    if (path.empty())
        return;
    WaitForDailyBackup(parent);
    wxString unfinished;
    if (!BackupDatabase(path, wxString(), &unfinished)) {
        wxString text = _("Не удалось создать резервную копию базы данных");
        if (!unfinished.empty())
            text += "\n\n" + unfinished;
        ShowMessageBox(text, _("Резервное копирование"), wxOK | wxICON_ERROR);
        return;
    }
    SetStatusMessage(parent, wxString::Format(_("Резервная копия записана в файл %s"), path));
}

bool AskRestoreFromFile(wxWindow* parent, const wxString& path)
{
    return AskYesNo(parent, FileRestoreQuestion(path), _("Восстановление базы данных"),
                    YesIs::Destructive);
}

wxString RestoreRefusalText(const TRestoreReport& report, const wxString& path)
{
    const wxString reason = report.systemError ? wxSysErrorMsgStr(report.systemError) : wxString();
    const wxString otherCopy = _("Восстановите базу данных из другой резервной копии.");
    switch (report.refusal) {
    case TRestoreRefusal::None:
    case TRestoreRefusal::Declined:
        return wxString();
    case TRestoreRefusal::Locked:
        return GetDatabaseLockFailure();
    case TRestoreRefusal::Unsettled:
        return report.detail;
    case TRestoreRefusal::Unreadable:
        return wxString::Format(_("Не удалось прочитать файл %s: %s."), path, reason) + " " +
               _("Проверьте, что диск с ним подключён и файл доступен для чтения, и попробуйте снова.");
    case TRestoreRefusal::NotAnArchive:
        return wxString::Format(_("Файл %s не является резервной копией этой программы."), path) + " " +
               _("Выберите архив, который записала программа: ежедневную копию или файл, сохранённый "
                 "командой «Резервное копирование».");
    case TRestoreRefusal::Damaged:
        return (report.table.empty()
                    ? wxString::Format(_("Архив %s повреждён: он не прошёл проверку (обрезан или испорчен)."), path)
                    : wxString::Format(_("Архив %s повреждён: таблица %s в нём не цела."), path, report.table)) +
               " " + otherCopy;
    case TRestoreRefusal::MissingTable:
        return (report.table.empty()
                    ? wxString::Format(_("В архиве %s нет таблиц базы данных."), path)
                    : wxString::Format(_("В архиве %s нет таблицы %s: копия неполная."), path, report.table)) +
               " " + otherCopy;
    case TRestoreRefusal::ForeignTable:
        return wxString::Format(_("Таблица %s в архиве %s другого вида или другого формата: эта версия "
                                  "программы не может её восстановить."),
                                report.table, path) +
               " " + otherCopy;
    case TRestoreRefusal::DiskFull:
        return wxString::Format(_("На диске с папкой базы данных %s не хватает места для таблиц из архива."),
                                GetDatabaseDir()) +
               " " + _("Освободите место на диске и попробуйте снова.");
    case TRestoreRefusal::NotWritten: {
        wxString text = reason.empty()
                            ? wxString::Format(_("Не удалось записать таблицы из архива в папку базы данных %s."),
                                               GetDatabaseDir())
                            : wxString::Format(_("Не удалось записать таблицы из архива в папку базы данных %s: %s."),
                                               GetDatabaseDir(), reason);
        text += " " + _("Проверьте диск и права доступа к папке и попробуйте снова.");
        if (!report.detail.empty())
            text += "\n\n" + report.detail;
        return text;
    }
    }
    return wxString();
}

wxString RestoreLogonUncheckedText(const wxString& path, int error)
{
    return wxString::Format(_("Не удалось прочитать таблицу пользователей %s, чтобы спросить пароль: %s."), path,
                            wxSysErrorMsgStr(error ? error : ENOMEM)) +
           "\n\n" + _("Восстановление отменено, база данных не изменена. Закройте другие программы и "
                        "попробуйте снова.");
}

bool RestoreAndReport(const DatabaseCommandContext& context, const wxString& path)
{
    // The day's archive of the tables as they were opened is finished first.
    WaitForDailyBackup(context.parent);
    const bool wasOpen = IsDatabaseOpen();
    // The current tables go into a safety archive only once the archive to
    // restore has passed its checks: an archive that is refused replaces
    // nothing and needs none.
    wxString saved;
    bool savedOk = true;
    TRestoreReport report;
    RestoreDatabase(
        path,
        [&] {
            savedOk = WriteSafetyArchive(SafetyReason::Restore, &saved);
            return savedOk;
        },
        &report);
    TRestoreOutcome& outcome = report.outcome;
    // A failed restore leaves the old tables; a database that was open is
    // open again, for the pages to show (on the new tables, when a second
    // try opens what the restore put in place).
    if (wasOpen && !IsDatabaseOpen() && OpenDatabase() && outcome == TRestoreOutcome::NotOpened)
        outcome = TRestoreOutcome::Restored;
    // The archive just read may have been the oldest safety archive: only
    // now may it go.
    PruneSafetyArchives(GetBackupDir());
    // Whatever happened, a restore may have closed the database and freed
    // every record the pages point into.
    if (context.reloadPages)
        context.reloadPages();
    if (!savedOk) {
        ShowMessageBox(SafetyArchiveFailedText(SafetyReason::Restore), _("Восстановление"),
                       wxOK | wxICON_ERROR);
        return false;
    }
    const wxString failed = _("Не удалось восстановить базу данных из резервной копии");
    switch (outcome) {
    case TRestoreOutcome::Restored:
        ShowMessageBox(_("База данных успешно восстановлена из резервной копии.") + SavedText(saved),
                       _("Восстановление"), wxOK | wxICON_INFORMATION);
        return true;
    case TRestoreOutcome::Refused: {
        const wxString why = RestoreRefusalText(report, path);
        ShowMessageBox(failed + "\n\n" + (why.empty() ? wxString() : why + "\n\n") + _("База данных не изменена."),
                       _("Восстановление"), wxOK | wxICON_ERROR);
        return false;
    }
    case TRestoreOutcome::NotReplaced: {
        // The old tables are back; or, when putting them back failed too,
        // the database stays closed and the user hears why and what to do.
        const wxString notPlaced = _("Таблицы из резервной копии не удалось поставить на место.");
        const wxString what = IsDatabaseOpen() ? notPlaced + " " + _("База данных не изменена.")
                                               : notPlaced + "\n\n" + OpenFailureText();
        ShowMessageBox(failed + "\n\n" + what + SavedBeforeText(SafetyReason::Restore, saved),
                       _("Восстановление"), wxOK | wxICON_ERROR);
        return false;
    }
    case TRestoreOutcome::NotOpened:
        // The archive's tables are the database now, and the next start
        // uses them: the program restarts as after a restore.
        ShowMessageBox(_("Таблицы из резервной копии поставлены на место, но открыть базу данных не удалось.") +
                           "\n\n" + OpenFailureText() + SavedText(saved),
                       _("Восстановление"), wxOK | wxICON_ERROR);
        return true;
    }
    return false;
}

bool RestoreFromChosenFile(const DatabaseCommandContext& context)
{
    wxFileDialog dialog(context.parent, _("Восстановление из резервной копии"), wxString(),
                        wxString(), BackupFileWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxString path = dialog.GetPath();
    if (!AskRestoreFromFile(context.parent, path))
        return false;
    return RestoreAndReport(context, path);
}

bool RestoreFromDailyArchive(const DatabaseCommandContext& context, const wxString& path)
{
    // The archive chosen may be today's, still being written.
    WaitForDailyBackup(context.parent);
    // The menu was built before: the archive may have been pruned, deleted
    // or never written since.
    if (!wxFileExists(path)) {
        ShowMessageBox(wxString::Format(_("Архив %s не найден: его удалили или переместили."), path),
                       _("Восстановление"), wxOK | wxICON_ERROR, context.parent);
        return false;
    }
    if (!AskYesNo(context.parent, DailyRestoreQuestion(path), _("Восстановление базы данных"),
                  YesIs::Destructive))
        return false;
    return RestoreAndReport(context, path);
}

bool ClearDatabaseWithQuestions(const DatabaseCommandContext& context)
{
    const wxString title = _("Очистка базы данных");
    if (!AskYesNo(context.parent,
                  _("Вы действительно хотите очистить базу данных?") + "\n" +
                      _("Все данные будут утеряны!"),
                  title, YesIs::Destructive))
        return false;

    // The data about to go is kept first; without that copy nothing goes.
    WaitForDailyBackup(context.parent);
    wxString saved;
    if (!WriteSafetyArchive(SafetyReason::Clear, &saved)) {
        ShowMessageBox(SafetyArchiveFailedText(SafetyReason::Clear), title, wxOK | wxICON_ERROR,
                       context.parent);
        return false;
    }
    PruneSafetyArchives(GetBackupDir());

    // Seven empty tables, with the rows every new table file gets, replace
    // the old ones at once: a crash leaves the old database or the empty one.
    const bool cleared = ResetDatabase();
    const bool opened = IsDatabaseOpen();
    if (context.reloadPages)
        context.reloadPages();
    if (!cleared) {
        // The old tables stay (or, when putting them back failed, wait to
        // be put back at the next opening, and the user hears what to do).
        const wxString notCleared =
            _("Не удалось очистить базу данных: новые таблицы не удалось создать или поставить на место.");
        const wxString what =
            opened ? notCleared + " " + _("База данных не изменена.") : notCleared + "\n\n" + OpenFailureText();
        ShowMessageBox(what + SavedBeforeText(SafetyReason::Clear, saved), title, wxOK | wxICON_ERROR,
                       context.parent);
        return false;
    }
    if (!opened) {
        // The empty tables are the database now; the restart that follows
        // opens them again, or ends with the reason.
        ShowMessageBox(_("База данных очищена, но открыть её не удалось.") + "\n\n" + OpenFailureText() +
                           SavedText(saved),
                       title, wxOK | wxICON_ERROR, context.parent);
        return true;
    }

    wxString done = _("База данных очищена.") + "\n";
    if (!saved.empty())
        done += "\n" + SafetyArchiveSavedText(saved) + "\n\n";
    if (AskYesNo(context.parent, done + _("Создать стандартные счета и статьи?"), title,
                 YesIs::Harmless)) {
        // The database is closed and opened around it: the pages reload
        // whatever the outcome.
        CloseDatabase();
        const bool created = CreateDefaultDatabase();
        const bool reopened = OpenDatabase();
        if (context.reloadPages)
            context.reloadPages();
        if (!created)
            ShowMessageBox(_("Не удалось создать стандартные счета и статьи: база данных осталась пустой.") +
                               (reopened ? wxString() : "\n\n" + OpenFailureText()),
                           title, wxOK | wxICON_ERROR);
        else if (!reopened)
            ShowMessageBox(_("Стандартные счета и статьи созданы, но открыть базу данных не удалось.") +
                               "\n\n" + OpenFailureText(),
                           title, wxOK | wxICON_ERROR);
        else
            ShowMessageBox(_("База данных создана."), title, wxOK | wxICON_INFORMATION);
    }
    return true;
}

bool LaunchDetached(const std::vector<wxString>& command)
{
    if (command.empty())
        return false;
    // The argument vector form runs the program directly, without a shell.
    std::vector<const wchar_t*> argv;
    for (const wxString& part : command)
        argv.push_back(part.wc_str());
    argv.push_back(nullptr);
    return wxExecute(argv.data(), wxEXEC_ASYNC) > 0;
}

wxString RestartPath(const wxString& reported)
{
    // When the program file was replaced while the program ran (an update
    // of the installed package, a rebuild), the system reports the old,
    // deleted file with this mark; the new file sits at the same path.
    const wxString mark = " (deleted)";
    wxString path;
    if (!wxFileExists(reported) && reported.EndsWith(mark, &path))
        return path;
    return reported;
}

std::vector<wxString> RestartCommand()
{
    return {RestartPath(wxStandardPaths::Get().GetExecutablePath())};
}

bool StartNewInstance()
{
    // This copy keeps the database until its end (the options and the day's
    // archive are still to be written); the new one, finding it marked as
    // closing, waits for that instead of being turned away.
    MarkDatabaseClosing();
    return gLauncher(RestartCommand());
}

void SetProcessLauncherForTesting(ProcessLauncher launcher)
{
    gLauncher = launcher ? launcher : LaunchDetached;
}
