#include "app/SafetyArchive.h"

#include "app/AutoBackup.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <tuple>

namespace {

// The name's beginning for each reason; the time follows.
const char kRestorePrefix[] = "before-restore-";
const char kClearPrefix[] = "before-clear-";
const char kExtension[] = ".zip";
// The time in a name: "YYYY-MM-DD-HHMMSS".
const char kTimePattern[] = "dddd-dd-dd-dddddd";
constexpr size_t kTimeLength = sizeof kTimePattern - 1;
// Safety archives of one second get "-2", "-3" … up to this.
constexpr unsigned kMaxSerial = 999;

// The digits of text[from, from + count) as a number; the caller checked
// that they are digits.
int Number(const wxString& text, size_t from, size_t count)
{
    int value = 0;
    for (size_t i = from; i < from + count; ++i)
        value = value * 10 + int(text[i].GetValue() - '0');
    return value;
}

bool MatchesTimePattern(const wxString& text)
{
    if (text.length() != kTimeLength)
        return false;
    for (size_t i = 0; i < kTimeLength; ++i) {
        const wxUniChar c = text[i];
        if (kTimePattern[i] == 'd' ? !(c >= '0' && c <= '9') : c != kTimePattern[i])
            return false;
    }
    return true;
}

wxString FolderPath(const wxString& folder)
{
    return wxFileName::DirName(folder).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

// True when the database folder holds one of the table files.
bool HasTableFiles()
{
    const wxString folder = GetDatabaseDir();
    for (const char* name : kTableFileNames)
        if (wxFileExists(folder + name))
            return true;
    return false;
}

} // namespace

wxString SafetyArchiveName(SafetyReason reason, const wxDateTime& when, unsigned serial)
{
    wxString name = reason == SafetyReason::Restore ? kRestorePrefix : kClearPrefix;
    name += when.Format("%Y-%m-%d-%H%M%S");
    if (serial > 0)
        name += wxString::Format("-%u", serial);
    return name + kExtension;
}

bool ParseSafetyArchiveName(const wxString& name, SafetyArchiveInfo* info)
{
    SafetyArchiveInfo parsed;
    wxString rest;
    if (name.StartsWith(kRestorePrefix, &rest))
        parsed.reason = SafetyReason::Restore;
    else if (name.StartsWith(kClearPrefix, &rest))
        parsed.reason = SafetyReason::Clear;
    else
        return false;
    if (!rest.EndsWith(kExtension, &rest) || rest.length() < kTimeLength)
        return false;
    const wxString time = rest.Left(kTimeLength);
    const wxString tail = rest.Mid(kTimeLength);
    if (!MatchesTimePattern(time))
        return false;
    if (!tail.empty()) {
        // "-N": N from 2 on, written without leading zeros.
        unsigned long serial = 0;
        if (tail.length() < 2 || tail[0] != '-' || tail[1] == '0' ||
            tail.find_first_not_of("0123456789", 1) != wxString::npos ||
            !tail.Mid(1).ToULong(&serial) || serial < 2 || serial > kMaxSerial)
            return false;
        parsed.serial = unsigned(serial);
    }
    const int year = Number(time, 0, 4), month = Number(time, 5, 2), day = Number(time, 8, 2);
    const int hour = Number(time, 11, 2), minute = Number(time, 13, 2), second = Number(time, 15, 2);
    if (year < 1970 || month < 1 || month > 12 || day < 1 ||
        day > wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    parsed.written = wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year,
                                wxDateTime::wxDateTime_t(hour), wxDateTime::wxDateTime_t(minute),
                                wxDateTime::wxDateTime_t(second));
    if (!parsed.written.IsValid())
        return false;
    if (info)
        *info = parsed;
    return true;
}

std::vector<wxString> ListSafetyArchives(const wxString& backupDir)
{
    wxLogNull quiet;
    struct Found
    {
        SafetyArchiveInfo info;
        wxString path;
    };
    std::vector<Found> found;
    wxDir dir(backupDir);
    if (dir.IsOpened()) {
        const wxString base = FolderPath(backupDir);
        wxString name;
        SafetyArchiveInfo info;
        for (bool more = dir.GetFirst(&name, "*.zip", wxDIR_FILES); more; more = dir.GetNext(&name))
            if (ParseSafetyArchiveName(name, &info))
                found.push_back({info, base + name});
    }
    // By time, then by the serial of one second; the reason does not order.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::make_tuple(a.info.written.GetValue(), a.info.serial, a.path) <
               std::make_tuple(b.info.written.GetValue(), b.info.serial, b.path);
    });
    std::vector<wxString> paths;
    for (const Found& archive : found)
        paths.push_back(archive.path);
    return paths;
}

bool WriteSafetyArchive(SafetyReason reason, wxString* path)
{
    wxLogNull quiet;
    path->clear();
    if (!HasTableFiles())
        return true;
    const wxString folder = GetBackupDir();  // made with its parents when missing
    if (!wxDirExists(folder))
        return false;
    const wxDateTime now = wxDateTime::Now();
    // A serial above every one of this second, whatever its reason: the
    // archives are ordered by time and serial, and a name freed by the
    // pruning and taken again would be the oldest of its second, and the
    // first one pruned next.
    const wxString second = now.Format("%Y%m%d%H%M%S");
    unsigned first = 0;
    SafetyArchiveInfo info;
    for (const wxString& archive : ListSafetyArchives(folder))
        if (ParseSafetyArchiveName(wxFileName(archive).GetFullName(), &info) &&
            info.written.Format("%Y%m%d%H%M%S") == second)
            first = std::max(first, info.serial == 0 ? 2u : info.serial + 1);
    wxString target;
    for (unsigned serial = first; serial <= kMaxSerial; serial = serial == 0 ? 2 : serial + 1) {
        const wxString candidate = folder + SafetyArchiveName(reason, now, serial);
        if (!wxFileExists(candidate)) {
            target = candidate;
            break;
        }
    }
    if (target.empty())
        return false;
    // The newest daily archive (today's included) lends the blocks that did
    // not change since it was written.
    const wxString tomorrow = GetDailyBackupName(wxDateTime::Today() + wxDateSpan::Day());
    if (!BackupDatabase(target, NewestDailyBackupBefore(folder, tomorrow)))
        return false;
    *path = target;
    return true;
}

void PruneSafetyArchives(const wxString& backupDir, size_t keep)
{
    wxLogNull quiet;
    const std::vector<wxString> archives = ListSafetyArchives(backupDir);
    for (size_t i = 0; i + keep < archives.size(); ++i)
        wxRemoveFile(archives[i]);  // one that stays is not retried
}

wxString SafetyArchiveLabel(const SafetyArchiveInfo& info)
{
    const wxString when = info.written.Format("%Y-%m-%d %H:%M");
    if (info.reason == SafetyReason::Restore) {
        // TRANSLATORS: a menu item of the restore submenu; %s is the date
        // and time "2026-03-05 14:30" of the copy.
        return wxString::Format(_("%s перед восстановлением"), when);
    }
    // TRANSLATORS: a menu item of the restore submenu; %s is the date and
    // time "2026-03-05 14:30" of the copy.
    return wxString::Format(_("%s перед очисткой"), when);
}

wxString SafetyArchiveSavedText(const wxString& path)
{
    return wxString::Format(_("Прежние данные сохранены в %s: их можно вернуть через "
                              "Сервис > База данных > Восстановление."),
                            path);
}

wxString SafetyArchiveFailedText(SafetyReason reason)
{
    const wxString failed =
        wxString::Format(_("Не удалось сохранить копию текущей базы данных в папке %s."), GetBackupDir());
    const wxString refused = reason == SafetyReason::Restore
                                 ? _("Восстановление отменено: без этой копии текущие данные были бы потеряны.")
                                 : _("Очистка отменена: без этой копии текущие данные были бы потеряны.");
    // No copy is made of records that a change left half done: the reason,
    // when that is it, and what to do.
    return ChangeFailureText(failed + "\n" + refused);
}
