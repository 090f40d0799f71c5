/*
 * Turns the start-up's inputs and findings into a decision or a finished text, and leaves showing
 * the text and acting on it to the caller. The command line becomes one StartCommand, a look at
 * the disk tells whether the account table exists, and the remaining functions build translated
 * messages from lists and strings passed in. The functions call none of each other and share no
 * changing state, so they can be called in any order. Parsing does replace wxWidgets' global
 * message output for a moment, and puts it back before it returns.
 */
#include "app/StartupSteps.h"

#include "common/Paths.h"
#include "common/Translate.h"
#include "dbengine/Database.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/log.h>

namespace {

// The switch table; its descriptions are shown untranslated in the usage text.
const wxCmdLineEntryDesc kSwitches[] = {
    {wxCMD_LINE_SWITCH, "?", "help", "displays help on the command line parameters",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "r", "restore", "restore database from backup archive",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// Collects the parser's error report instead of letting it reach stderr or
// a message box on its own, so that the caller shows it with the usage.
class CollectMessages : public wxMessageOutput
{
public:
    wxString text;

protected:
    // Appends, so that several reports in one parse are all kept in order.
    void Output(const wxString& str) override { text += str; }
};

} // namespace

// Works in three steps: parse with the output diverted, choose the usage text on an error or a
// help request, otherwise choose between restoring and running. Help wins over the restore switch:
// "-r -?" gives ShowUsage.
StartCommand ParseCommandLine(int argc, wxChar** argv, wxString& usage)
{
    wxCmdLineParser parser(kSwitches, argc, argv);

    CollectMessages errors;
    // The global output now points at a local object, so the previous one must be set back before
    // `errors` goes out of scope.
    wxMessageOutput* previous = wxMessageOutput::Set(&errors);
    int result;
    {
        // Log messages are silenced only inside this block; the error report takes the other way,
        // through wxMessageOutput.
        wxLogNull noLog;
        // With false, Parse does not print the usage itself; it is added below, after the error
        // report.
        result = parser.Parse(false);
    }
    wxMessageOutput::Set(previous);

    // The help entry has no wxCMD_LINE_OPTION_HELP flag, so Parse returns 0 for it like for any
    // valid switch, and it has to be looked up separately.
    if (result != 0 || parser.Found("?")) {
        usage = errors.text;
        // Keeps the report and the usage on separate lines; for plain help the report is empty and
        // no blank line is put first.
        if (!usage.empty() && !usage.EndsWith("\n"))
            usage += "\n";
        usage += parser.GetUsageString();
        return StartCommand::ShowUsage;
    }
    usage.clear();
    return parser.Found("r") ? StartCommand::Restore : StartCommand::Run;
}

bool IsDatabaseNew()
{
    // Only presence counts: an account table of zero length still makes the database not new. The
    // name is joined directly, so the folder must end with a separator.
    return !wxFileExists(GetDatabaseDir() + "account.table");
}


wxString DamagedTablesMessage(const std::vector<TDamagedTable>& tables, const wxString& backupDir,
                              const wxString& newestArchive)
{
    if (tables.empty())
        return wxString();
    wxString text;
    bool replaced = false;
    for (const TDamagedTable& table : tables) {
        if (!text.empty())
            text += "\n\n";
        // Zero or more kept records mark a table cut short, even when none survived; a negative
        // count marks a replaced one, and only then is `found` consulted.
        if (table.keptRecords >= 0) {
            text += wxString::Format(_("Файл %s записан не до конца (так бывает после отключения питания): "
                                       "изменение, которое в него записывалось, потеряно, остальные записи "
                                       "сохранены. Файл в том виде, в каком он был найден, сохранён как %s."),
                                     table.path, table.keptAs);
            // Skips setting `replaced`. With one table cut short and one missing, the text has two
            // paragraphs and then the archive advice once; with only the first, no advice.
            continue;
        }
        replaced = true;
        switch (table.found) {
        case TTableFound::Missing:
            text += wxString::Format(_("Файл %s не найден: на его месте создана пустая таблица."), table.path);
            break;
        case TTableFound::Empty:
            text += wxString::Format(_("Файл %s оказался пустым: на его месте создана пустая таблица."),
                                     table.path);
            break;
        case TTableFound::Damaged:
            text += wxString::Format(_("Файл %s повреждён и заменён пустой таблицей. Повреждённый файл "
                                       "сохранён как %s."),
                                     table.path, table.keptAs);
            break;
        }
    }
    // An archive brings back a table that was lost, not one that lost only
    // the change in flight: restored, it would lose the day's other changes.
    if (replaced) {
        text += "\n\n";
        if (!newestArchive.empty())
            text += wxString::Format(_("Данные можно восстановить из последней ежедневной резервной копии %s: "
                                       "Сервис > База данных > Восстановление."),
                                     newestArchive);
        else
            text += wxString::Format(_("Данные можно восстановить из ежедневной резервной копии в папке %s: "
                                       "Сервис > База данных > Восстановление."),
                                     backupDir);
    }
    return text;
}

wxString KeptChangesMessage(const std::vector<TKeptIntent>& kept, const wxString& backupDir,
                            const wxString& newestArchive)
{
    if (kept.empty())
        return wxString();
    wxString text = _("Изменение базы данных было прервано и не закончено, а подтвердить, что его описание "
                      "относится к этим таблицам, не удалось: оно повреждено, устарело или взято из другой "
                      "папки. Изменение не выполнено, таблицы оставлены такими, какими были найдены.");
    // Together with the newline that starts each entry, this leaves a blank line before the first
    // description; the later ones follow on consecutive lines.
    text += "\n";
    for (const TKeptIntent& intent : kept)
        text += "\n" + wxString::Format(_("Описание %s сохранено как %s."), intent.path, intent.keptAs);
    text += "\n\n";
    if (!newestArchive.empty())
        text += wxString::Format(_("Последняя ежедневная резервная копия: %s. Если данные выглядят неверно, "
                                   "восстановите их из неё: Сервис > База данных > Восстановление."),
                                 newestArchive);
    else
        text += wxString::Format(_("Ежедневные резервные копии находятся в папке %s. Если данные выглядят "
                                   "неверно, восстановите их из последней: Сервис > База данных > "
                                   "Восстановление."),
                                 backupDir);
    return text;
}

wxString DailyArchiveRefusedMessage(const wxString& unfinished)
{
    return _("Ежедневная резервная копия не создана: в ней были бы записи, изменённые не до конца.") + "\n\n"
           + unfinished;
}

wxString DatabaseOpenFailureMessage(const wxString& folder, const wxString& reason)
{
    wxString text = wxString::Format(_("Не удалось открыть базу данных в папке %s"), folder);
    // Appended after formatting, so a percent sign in the reason is shown as it is and not read as
    // a format.
    if (!reason.empty())
        text += "\n\n" + reason;
    return text;
}

wxString UnexpectedErrorMessage(const wxString& detail)
{
    wxString text = _("Работа программы прервана из-за непредвиденной ошибки.");
    if (!detail.empty())
        text += "\n\n" + detail;
    return text;
}
