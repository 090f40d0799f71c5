#include "app/appMain.h"

#include "accounts/NewRecord.h"
#include "app/appFrame.h"
#include "app/AutoBackup.h"
#include "app/ClosingCopyDialog.h"
#include "app/DatabaseCommands.h"
#include "app/LanguageChooser.h"
#include "app/StartupSteps.h"
#include "app/ToolkitAnimations.h"
#include "app/UpdateDialog.h"
#include "common/DialogButtons.h"
#include "common/Languages.h"
#include "common/LanguageSwitch.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "common/SharedPrinter.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/TableSet.h"
#include "journal/RecordEditors.h"
#include "users/CDialogLogon.h"

#include <wx/filedlg.h>
#include <wx/html/htmprint.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>

#include <clocale>
#include <exception>
#include <vector>

namespace {

const char kCatalog[] = "tamblin";

} // namespace

appMain::appMain() : m_locale(nullptr), m_printer(nullptr)
{
    // A release program shows no assertion boxes; informational log
    // messages are kept.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    COptions::Create();
    // The pages print through the application's printer.
    SetSharedPrinterSource([]() -> wxHtmlEasyPrinting* {
        appMain* app = dynamic_cast<appMain*>(wxApp::GetInstance());
        return app ? app->GetPrinter() : nullptr;
    });
    // The operation editor adds accounts and articles in place through
    // their editors.
    SetNewRecordEditor(&AddRecordInPlace);
    // The language settings page switches the language through the application.
    TLanguageSwitch language;
    language.Set = [](int wanted) {
        appMain* app = dynamic_cast<appMain*>(wxApp::GetInstance());
        return app && app->SetLanguage(wanted);
    };
    language.LocaleName = []() -> wxString {
        appMain* app = dynamic_cast<appMain*>(wxApp::GetInstance());
        return app ? app->GetLocaleName() : wxString();
    };
    SetLanguageSwitch(language);
}

appMain::~appMain()
{
    // Marked already when OnExit or OnInit wrote the options; again here
    // for an end that came another way.
    MarkDatabaseClosing();
    // The day's archive, still being written (or not even started, when
    // the window was never drawn), is finished before the process ends (a
    // process killed meanwhile leaves none, and the next start writes it).
    FinishDailyBackup();
    if (m_saveOptions)
        COptions::Destroy();
    else
        COptions::Discard();
    delete m_locale;
    m_locale = nullptr;
    DestroyHelpController();
    SetSharedPrinterSource(nullptr);
    SetNewRecordEditor(nullptr);
    SetLanguageSwitch(TLanguageSwitch());
    delete m_printer;
    m_printer = nullptr;
    m_database.Release();
}

bool appMain::OnInit()
{
    // Whatever breaks off the start-up ends in words the user can read, not
    // in the toolkit's "unhandled exception" on the console.
    bool started = false;
    try {
        started = StartUp();
    } catch (const std::exception& error) {
        ShowUnexpectedError(wxString::FromUTF8(error.what()));
    } catch (...) {
        ShowUnexpectedError(wxString());
    }
    // No event loop and no OnExit follow a start that ends here.
    if (!started)
        SaveOptionsAtEnd();
    return started;
}

int appMain::OnExit()
{
    SaveOptionsAtEnd();
    return wxApp::OnExit();
}

void appMain::SaveOptionsAtEnd()
{
    // The window is gone: a copy started from here on waits for this one's
    // end instead of being turned away.
    MarkDatabaseClosing();
    // A copy turned away (another one has the database) writes nothing.
    if (!m_saveOptions) {
        COptions::Discard();
        return;
    }
    COptions::Destroy();
    ReportOptionsSaveFailure(nullptr);
}

void appMain::OnUnhandledException()
{
    // Called inside the toolkit's catch: the error itself can be looked at.
    try {
        throw;
    } catch (const std::exception& error) {
        ShowUnexpectedError(wxString::FromUTF8(error.what()));
    } catch (...) {
        ShowUnexpectedError(wxString());
    }
}

void appMain::ShowUnexpectedError(const wxString& detail)
{
    if (!m_locale)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    ShowMessageBox(UnexpectedErrorMessage(detail), GetProgramTitle(), wxOK | wxICON_ERROR, nullptr);
}

bool appMain::StartUp()
{
    SetAppName("varnicott");
    // Before any window: a scroll bar's fade redraws the window around it
    // at sixty frames a second for a second after every pointer move.
    SetToolkitAnimations(false);
    COptions::LoadApplication();
    wxLocale::AddCatalogLookupPathPrefix(GetLocaleDir());

    // The system language is set only where it is seen: for the chooser (and
    // what is said before it), and when the stored language cannot be set. A
    // start with a language that loads goes straight to it, without loading
    // the system's catalogues first only to replace them.
    wxString language = COptions::GetString(OPT_LANGUAGE);
    if (language.empty()) {
        SetLanguage(wxLANGUAGE_DEFAULT);
        if (!m_locale)
            std::setlocale(LC_CTYPE, "C.UTF-8");
    } else {
        UseStoredLanguage(language);
    }

    // The help book is read when Help is first opened (ShowHelpBook).
    wxInitAllImageHandlers();

    wxString usage;
    StartCommand command = ParseCommandLine(argc, argv, usage);
    if (command == StartCommand::ShowUsage) {
        wxMessageOutput::Get()->Output(usage);
        return false;
    }
    // One database, one program: before anything reads the folder. A
    // second copy asks nothing (no language either) and goes.
    if (!TakeDatabase())
        return false;
    if (language.empty()) {
        language = ChooseLanguage();
        COptions::SetString(OPT_LANGUAGE, language);
        UseStoredLanguage(language);
    }
    // What a crash interrupted is finished before the folder is judged, or
    // saved before a restore; while it cannot be, the folder holds the files
    // that can finish it, and nothing may be made, copied or restored over
    // them.
    wxString unfinished;
    if (!RecoverDatabaseFolder(&unfinished)) {
        ShowMessageBox(DatabaseOpenFailureMessage(GetDatabaseDir(), unfinished), GetProgramTitle(),
                       wxOK | wxICON_ERROR, nullptr);
        return false;
    }
    if (command == StartCommand::Restore && !RestoreFromArchive())
        return false;

    // A table that vanished or emptied in a household's folder is told as a
    // damaged one is, below: the open makes it empty, so that the program
    // can run, and the archives keep the last whole state.
    std::vector<TDamagedTable> vanished;
    // A restore has opened the database on the restored tables already;
    // opening it a second time would only load them again.
    if (!IsDatabaseOpen()) {
        // Only a new folder takes an older version's tables and the default
        // data: in a household's folder whose account table has gone they
        // would be put in among its other tables.
        if (IsNewDatabaseFolder()) {
            MigrateOldDatabase();
            // The default data goes in whole or not at all: a start after a
            // crash while it was written finds no account table and makes it.
            if (IsDatabaseNew())
                CreateDefaultDatabase();
        } else {
            vanished = FindVanishedTables();
        }
        PrepareDailyBackup();
        // Nothing goes on without the tables: no backup of a database that
        // does not load, and no window over absent tables.
        if (!OpenDatabase()) {
            ShowMessageBox(DatabaseOpenFailureMessage(GetDatabaseDir(), GetDatabaseOpenFailure()),
                           GetProgramTitle(), wxOK | wxICON_ERROR, nullptr);
            return false;
        }
    }

    // A damaged table was kept aside (and replaced by an empty one, or cut
    // to its whole records): the user hears of it now, and today's daily
    // archive is not written over it (nor older archives pruned), since they
    // are what can restore it. Otherwise the state of the tables as opened
    // is taken for the archive, which is written once the window shows.
    std::vector<TDamagedTable> damaged = TakeDamagedTables();
    damaged.insert(damaged.begin(), vanished.begin(), vanished.end());
    const std::vector<TKeptIntent> kept = TakeKeptIntents();
    wxString halfDone;
    if (damaged.empty() && kept.empty()) {
        SnapshotDailyBackup(&halfDone);
    } else {
        FinishDailyBackup();
        const wxString backups = GetBackupDir();
        if (!damaged.empty())
            ShowMessageBox(DamagedTablesMessage(damaged, backups, NewestDailyBackup(backups)), GetProgramTitle(),
                           wxOK | wxICON_WARNING, nullptr);
        if (!kept.empty())
            ShowMessageBox(KeptChangesMessage(kept, backups, NewestDailyBackup(backups)), GetProgramTitle(),
                           wxOK | wxICON_WARNING, nullptr);
    }
    // A change that the open finished but whose entry stays (a disk that
    // refuses its removal): nothing is archived or changed until it goes.
    if (!halfDone.empty())
        ShowMessageBox(DailyArchiveRefusedMessage(halfDone), GetProgramTitle(), wxOK | wxICON_WARNING, nullptr);

    // Nobody gets past this point without logging on; the one user without a
    // password is let in without the dialog being built.
    if (!CDialogLogon::LogOnWithoutAsking()) {
        auto* logon = new CDialogLogon(nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize);
        const bool loggedOn = logon->Execute();
        logon->Destroy();
        if (!loggedOn) {
            // The day's archive is written all the same; the end of the
            // program waits for it.
            StartDailyBackup();
            return false;
        }
    }

    auto* frame = new appFrame(nullptr, wxID_ANY);
    SetTopWindow(frame);
    // The user works while the day's archive is written; it starts once the
    // window is drawn, so as not to slow its first paint.
    StartDailyBackupOnceDrawn(frame);
    // On the screen, at its place and size, before a dialog of the start is
    // centred over it.
    ShowAndWaitUntilDrawn(frame);
    frame->Raise();
    // Shown only when fourteen days have passed since the last time; not
    // built at all otherwise.
    if (TUpdateDialog::IsDueAtStart()) {
        TUpdateDialog update(frame, wxID_ANY);
        update.Run(true);
    }
    frame->ShowDueEvents();
    return true;
}

void appMain::UseStoredLanguage(const wxString& language)
{
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(language);
    if (!info || !SetLanguage(info->Language)) {
        if (!m_locale)
            SetLanguage(wxLANGUAGE_DEFAULT);
        // Cleared, as the settings' language page does, so that the next
        // start asks for a language instead of failing the same way again.
        COptions::SetString(OPT_LANGUAGE, wxString());
        ShowMessageBox(wxString::Format("Failed to set language to %s, using default system language",
                                        language),
                       "Failed to change language", wxOK | wxICON_WARNING, nullptr);
    }
    if (!m_locale) {
        // Without a locale the C library would read narrow text as ASCII.
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

bool appMain::TakeDatabase()
{
    DatabaseLockState state = m_database.Take();
    if (state == DatabaseLockState::Closing)
        state = WaitForClosingCopy(m_database);
    if (state == DatabaseLockState::Taken)
        return true;
    // The other copy writes the options at its end, and reads them at its
    // next start: this one leaves them alone.
    if (state != DatabaseLockState::Failed)
        m_saveOptions = false;
    // Closing still: the user cancelled the wait, and knows why.
    if (state != DatabaseLockState::Closing)
        ShowMessageBox(DatabaseOpenFailureMessage(GetDatabaseDir(), GetDatabaseLockFailure()),
                       GetProgramTitle(), wxOK | wxICON_ERROR, nullptr);
    return false;
}

wxString appMain::AskArchivePath()
{
    wxFileDialog dialog(nullptr, _("Восстановление из резервной копии"), GetBackupDir(),
                        wxEmptyString,
                        BackupFileWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

bool appMain::LogOnBeforeRestore()
{
    // No user table that can be read (a new installation, or the damage
    // the restore is to mend) guards nothing; one that could not be held
    // for want of memory guards all the same.
    int error = 0;
    switch (LoadUsersForLogon(&error)) {
    case TLogonUsers::NoneToAsk:
        return true;
    case TLogonUsers::NotChecked:
        ShowMessageBox(RestoreLogonUncheckedText(GetDatabaseDir() + "family.table", error),
                       _("Восстановление"), wxOK | wxICON_ERROR, nullptr);
        return false;
    case TLogonUsers::Loaded:
        break;
    }
    auto* logon = new CDialogLogon(nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    const bool loggedOn = logon->Execute();
    logon->Destroy();
    CloseDatabase();
    return loggedOn;
}

bool appMain::RestoreFromArchive()
{
    // The restore replaces the tables before the usual log-on: whoever asks
    // for it logs on to the tables it replaces first.
    if (!LogOnBeforeRestore())
        return false;
    wxString path = AskArchivePath();
    if (path.empty() || !AskRestoreFromFile(nullptr, path))
        return false;
    return RestoreAndReport(DatabaseCommandContext(), path);
}

wxLocale* appMain::MakeLocale(int language)
{
    auto* locale = new wxLocale;
    // The result of Init is not used: the locale's own state tells.
    locale->Init(language, wxLOCALE_LOAD_DEFAULT);
    if (locale->IsOk() && locale->AddCatalog(kCatalog))
        return locale;
    delete locale;
    return nullptr;
}

bool appMain::SetLanguage(int language)
{
    wxLogNull noLog;

    // With no language set yet there is nothing to keep in place.
    if (!m_locale) {
        m_locale = MakeLocale(language);
        return m_locale != nullptr;
    }
    // A probe first, so that a language that does not load leaves the
    // current one in place. Each locale restores its predecessor when it is
    // deleted, so the deletions below keep the toolkit's stack in order.
    wxLocale* probe = MakeLocale(language);
    if (!probe)
        return false;
    delete probe;

    delete m_locale;
    m_locale = MakeLocale(language);
    return m_locale != nullptr;
}

wxString appMain::GetLocaleName() const
{
    return m_locale ? m_locale->GetCanonicalName() : wxString();
}

wxHtmlEasyPrinting* appMain::GetPrinter()
{
    if (!m_printer)
        m_printer = new wxHtmlEasyPrinting("Printing", nullptr);
    return m_printer;
}
