// The application object: start-up, shut-down and the services that every
// window may ask of it (the interface language and the shared HTML printer).
#pragma once

#include "dbengine/durable/DatabaseLock.h"

#include <wx/app.h>
#include <wx/string.h>

class wxHtmlEasyPrinting;
class wxLocale;

class appMain : public wxApp
{
public:
    // Creates the options table with its defaults; reads nothing yet.
    appMain();
    // Marks the database as closing, finishes the day's archive, writes the
    // application options when OnExit or a failed OnInit has not written
    // them already (never when another copy owns the database), and frees
    // the language, the help controller and the printer, in this order; the
    // program's hold on the database folder ends last.
    ~appMain() override;

    appMain(const appMain&) = delete;
    appMain& operator=(const appMain&) = delete;

    // The start-up sequence; false ends the program without an event loop.
    // An exception that breaks it off is shown in a message box and ends
    // the program the same way.
    bool OnInit() override;
    // An exception that nothing else caught: the same message box.
    void OnUnhandledException() override;
    // The end of the event loop: the application options are written, and a
    // failure to write them told.
    int OnExit() override;

    // Sets the interface language (a wxLanguage value, wxLANGUAGE_DEFAULT for
    // the system's). A language is taken only when both the toolkit's locale
    // and the program's catalogue load for it; otherwise the result is false
    // and the current language stays as it was.
    bool SetLanguage(int language);
    // The canonical name of the current language ("ru_RU"); empty when no
    // language has been set.
    wxString GetLocaleName() const;
    // The one HTML printer of the program, made on the first request.
    wxHtmlEasyPrinting* GetPrinter();

protected:
    // The archive picked in the restore dialog; empty when it was cancelled.
    virtual wxString AskArchivePath();

private:
    // The steps of the start-up, for OnInit.
    bool StartUp();
    // Sets the stored language `language` (a canonical name such as
    // "ru_RU"); when it cannot be set, warns in English, keeps the system
    // language and clears the option so that the next start asks.
    void UseStoredLanguage(const wxString& language);
    // Takes the database folder for this copy of the program, waiting for
    // a copy that is closing. False when another copy has it (it is told
    // in a message, and this copy writes no options at its end), the wait
    // was cancelled, or the lock could not be taken.
    bool TakeDatabase();
    // Tells the user that an unexpected error broke off the program.
    void ShowUnexpectedError(const wxString& detail);
    // Marks the database as closing, writes the application options
    // (destroying the options object; a copy turned away writes none) and
    // tells the user when that failed: while the application still runs, for
    // the destructor comes when no message box can be shown any more.
    void SaveOptionsAtEnd();
    // Restore asked for on the command line: the user logs on to the
    // current tables when they have a password, picks an archive, confirms,
    // and the database is restored from it (and left open), after a safety
    // archive of the current tables. False when the log-on, the dialog or
    // the question was declined, or the restore failed or was refused.
    bool RestoreFromArchive();
    // The log-on to the current user table before a restore at start; true
    // also when there is no user table that can be read. A user table that
    // was read but could not be held in memory is no reason to let anybody
    // in: the restore is refused with a message then.
    bool LogOnBeforeRestore();
    // The locale made for `language` with the program's catalogue, or null
    // when either does not load.
    static wxLocale* MakeLocale(int language);

    wxLocale* m_locale;             // the current language; null when none is set
    wxHtmlEasyPrinting* m_printer;  // the shared printer; null until first asked for
    CDatabaseHold m_database;       // the program's hold on the database folder, start to end
    bool m_saveOptions = true;      // false when another copy owns the database and its options
};

wxDECLARE_APP(appMain);
