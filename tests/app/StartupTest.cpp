// The whole start-up and shut-down of the program, run in a folder of its
// own by the start-up harness (one process per start), with a prepared
// resources folder: the built catalogues, help book and bitmaps, and a
// configuration written by the test.
#include "common/MD5.h"
#include "common/Paths.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/durable/DatabaseLock.h"
#include "dbengine/TableFiles.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <ostream>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// Shows texts readably in failure messages.
void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str().data() << '"';
}

namespace {

const char* const kTables[] = {"account.table", "bill.table",   "budget.table",   "event.table",
                               "family.table",  "money.table", "operation.table"};

void WriteFile(const wxString& path, const wxString& text)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened()) << path;
    file.Write(text, wxConvUTF8);
}

// What the harness reported: every value of each key, in order.
struct HarnessRun
{
    int status = -1;
    std::multimap<std::string, wxString> values;
    wxString stderrText;

    wxString Get(const std::string& key) const
    {
        auto it = values.find(key);
        return it == values.end() ? wxString() : it->second;
    }
    std::vector<wxString> All(const std::string& key) const
    {
        std::vector<wxString> all;
        auto range = values.equal_range(key);
        for (auto it = range.first; it != range.second; ++it)
            all.push_back(it->second);
        return all;
    }
    // Takes the "key=value" lines of a report.
    void Read(const wxString& text)
    {
        for (const wxString& line : wxSplit(text, '\n', 0)) {
            int eq = line.Find('=');
            if (eq != wxNOT_FOUND)
                values.emplace(line.Left(eq).ToStdString(), line.Mid(eq + 1));
        }
    }
};

struct StartupTest : ::testing::Test
{
    wxString root;  // stands for the program's folder
    wxString wrapper;  // a command the harness runs under, when not empty

    void SetUp() override
    {
        wxString base = wxFileName::CreateTempFileName("varnicott-start");
        wxRemoveFile(base);
        root = base + wxFILE_SEP_PATH;
        ASSERT_TRUE(wxFileName::Mkdir(root + "resources", 0777, wxPATH_MKDIR_FULL));
        for (const char* dir : {"locale", "help", "bitmaps"}) {
            wxString from = wxString(VARNICOTT_BUILD_RESOURCES) + "/" + dir;
            wxString to = root + "resources/" + dir;
            ASSERT_EQ(std::system(("cp -r '" + from + "' '" + to + "'").utf8_str()), 0);
        }
    }
    void TearDown() override { wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE); }

    wxString ConfigPath() const { return root + "resources/config/config"; }
    wxString DatabaseDir() const { return root + "resources/database/"; }
    wxString BackupDir() const { return root + "resources/backup/"; }

    void WriteConfig(const wxString& application)
    {
        wxFileName::Mkdir(root + "resources/config", 0777, wxPATH_MKDIR_FULL);
        WriteFile(ConfigPath(), "[Application]\n" + application);
    }

    static wxString Today() { return wxDateTime::Today().Format("%Y-%m-%d"); }

    HarnessRun Start(const wxString& harnessArgs, const wxString& programArgs = wxString())
    {
        HarnessRun run;
        wxString out = root + "harness.out", err = root + "harness.err";
        wxString command = wxString::Format("%s '%s' --root '%s' %s -- %s >'%s' 2>'%s'", wrapper,
                                            VARNICOTT_STARTUP_HARNESS, root, harnessArgs,
                                            programArgs, out, err);
        run.status = std::system(command.utf8_str());
        run.Read(ReadUtf8File(out));
        run.stderrText = ReadUtf8File(err);
        return run;
    }

    // The report of the copy that a restart started, once it has ended
    // (within a minute).
    HarnessRun RestartedRun() const
    {
        HarnessRun run;
        const wxString out = root + "restarted.out";
        for (int i = 0; i < 600; ++i) {
            run = HarnessRun();
            run.Read(ReadUtf8File(out));
            if (run.Get("ended") == "yes")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Its lock on the database is let go when the process ends, after
        // the report: an open of the folder waits for that.
        const long pid = std::atol(run.Get("pid").utf8_str());
        for (int i = 0; pid > 0 && i < 600 && ProcessLives(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return run;
    }
    // True while the process runs; one that ended and that no parent has
    // reaped yet (its parent, the copy that restarted, is gone) counts as
    // ended.
    static bool ProcessLives(long pid)
    {
        if (kill(static_cast<pid_t>(pid), 0) != 0)
            return errno != ESRCH;
        const std::string stat = ReadFileBytes(wxString::Format("/proc/%ld/stat", pid));
        const size_t close = stat.rfind(')');
        return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
    }

    // A first start in Russian, then its database opened in this process;
    // CloseStartedDatabase closes it again.
    void FirstStartAndOpen()
    {
        WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
        ASSERT_EQ(Start("").Get("started"), "yes");
        SetProgramDirForTesting(root);
        ASSERT_TRUE(OpenDatabase());
    }
    static void CloseStartedDatabase()
    {
        CloseDatabase();
        SetProgramDirForTesting(wxString());
    }
    // An account "Сейф" in the open database, to tell one state from another.
    static void AddSafe()
    {
        TAccount* safe = AddAccount(false);
        ASSERT_NE(safe, nullptr);
        safe->NAME = L"Сейф";
        ASSERT_TRUE(UpdateAccount(safe));
    }

    // The archives saved before a restore or clearing, by name.
    std::vector<wxString> SafetyArchives() const
    {
        wxArrayString found;
        if (wxDirExists(BackupDir()))
            wxDir::GetAllFiles(BackupDir(), &found, "before-*.zip", wxDIR_FILES);
        std::vector<wxString> paths(found.begin(), found.end());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // The bytes of every table file.
    std::map<std::string, std::string> TableBytes() const
    {
        std::map<std::string, std::string> bytes;
        for (const char* table : kTables)
            bytes[table] = ReadFileBytes(DatabaseDir() + table);
        return bytes;
    }

    int TableFileCount() const
    {
        int count = 0;
        for (const char* table : kTables)
            if (wxFileExists(DatabaseDir() + table))
                ++count;
        return count;
    }
};

// The menu lines the harness reports: menu path, label with mnemonic, help text.
std::vector<wxString> RussianMenus()
{
    return {
        L"Файл > Печать|Печать",
        L"Файл > ---",
        L"Файл > Выход|Выйти из программы",
        L"Сервис > Инструменты|",
        L"Сервис > Инструменты > Депозитный калькулятор|Расчет прибыльности банковских вкладов",
        L"Сервис > Инструменты > Кредитный калькулятор|Расчет выплат по кредитам",
        L"Сервис > ---",
        L"Сервис > База данных|",
        L"Сервис > База данных > Резервное копирование|Создание резервной копии базы данных",
        L"Сервис > База данных > Восстановление|",
        L"Сервис > База данных > Восстановление > Из файла...|"
        L"Восстановление базы из ранее созданной резервной копии",
        L"Сервис > База данных > Восстановление > ---",
        // The daily archive written at this start, listed as the window is built.
        wxString(L"Сервис > База данных > Восстановление > ") +
            wxDateTime::Today().Format("%Y-%m-%d") +
            L"|Восстановление базы из автоматической копии",
        L"Сервис > База данных > ---",
        L"Сервис > База данных > Очистить|Очистка базы данных",
        L"Сервис > ---",
        L"Сервис > Настройки|Установка параметров программы",
        L"Помощь > Справка|Справка о работе с программой",
        L"Помощь > ---",
        L"Помощь > Проверить наличие обновлений...|Проверка и установка новой версии программы",
        L"Помощь > ---",
        L"Помощь > О программе|Показать информацию о программе",
    };
}

} // namespace

// A configuration that holds a language starts straight to the main window
// in that language; a clean exit stores the window layout and the language.
TEST_F(StartupTest, StoredLanguageStartsStraightToTheMainWindow)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    HarnessRun run = Start("");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(run.Get("chooser.title"), "");
    EXPECT_EQ(run.Get("message"), "");
    ASSERT_EQ(run.Get("started"), "yes") << run.stderrText;
    // Checked for updates today: no update dialog at this start.
    EXPECT_EQ(run.Get("dialog"), "");
    EXPECT_EQ(run.Get("frame.title"), L"Вердимора");
    EXPECT_EQ(run.Get("frame.shown"), "yes");
    EXPECT_EQ(run.Get("frame.statusfields"), "1");
    EXPECT_EQ(run.Get("locale.before"), "");
    EXPECT_EQ(run.Get("locale"), "ru_RU");
    EXPECT_EQ(run.Get("printer.shared"), "yes");
    EXPECT_EQ(run.All("menubar"), (std::vector<wxString>{L"Файл", L"Сервис", L"Помощь"}));
    EXPECT_EQ(run.All("menu"), RussianMenus());
    EXPECT_EQ(run.Get("closed"), "yes");
    EXPECT_EQ(run.Get("ended"), "yes");
    // The help book waits for the Help menu.
    EXPECT_EQ(run.Get("help.books.start"), "0");
    EXPECT_EQ(run.Get("help.books.opened"), "1");
    EXPECT_EQ(run.Get("help.shown"), "yes");
    EXPECT_EQ(run.Get("help.title"), L"Справка: Вердимора");

    EXPECT_EQ(TableFileCount(), 7);
    EXPECT_EQ(run.Get("user"), "1");
    // The toolkit's fades are off: they kept a core busy after every click.
    EXPECT_EQ(run.Get("animations"), "off");
    EXPECT_TRUE(wxFileExists(BackupDir() + Today() + ".zip"));
    // A fresh database holds the default data, named in the chosen language.
    SetProgramDirForTesting(root);
    ASSERT_TRUE(OpenDatabase());
    EXPECT_FALSE(IsAccountNameFree(L"Кошелёк"));
    CloseDatabase();
    SetProgramDirForTesting(wxString());

    wxString config = ReadUtf8File(ConfigPath());
    EXPECT_NE(config.Find("Language=ru_RU"), wxNOT_FOUND) << config;
    EXPECT_NE(config.Find("Top="), wxNOT_FOUND) << config;
    EXPECT_NE(config.Find("Left="), wxNOT_FOUND) << config;
    EXPECT_NE(config.Find("Width="), wxNOT_FOUND) << config;
    EXPECT_NE(config.Find("Height="), wxNOT_FOUND) << config;
}

// The first start asks for the language with "Deutsch" preselected; taking
// it stores "de_DE" and the menus speak German.
TEST_F(StartupTest, EmptyConfigurationShowsTheChooserWithDeutsch)
{
    HarnessRun run = Start("");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(run.Get("chooser.selection"), "0");
    EXPECT_EQ(run.Get("chooser.cancel"), "no");
    ASSERT_EQ(run.Get("started"), "yes") << run.stderrText;
    EXPECT_EQ(run.Get("locale"), "de_DE");
    EXPECT_EQ(run.Get("japanese"), "refused");
    EXPECT_EQ(run.Get("locale.after"), "de_DE");
    EXPECT_EQ(run.Get("translated"), "Hilfethemen");
    EXPECT_EQ(run.All("menubar"), (std::vector<wxString>{"Datei", "Extras", "Hilfe"}));
    std::vector<wxString> menus = run.All("menu");
    ASSERT_EQ(menus.size(), RussianMenus().size());
    EXPECT_EQ(menus[0], "Datei > Drucken|Drucken");
    EXPECT_EQ(menus[2], "Datei > Beenden|Programm beenden");
    EXPECT_EQ(menus[9], L"Extras > Datenbank > Wiederherstellung|");
    EXPECT_EQ(menus[16], "Extras > Einstellungen|Programmeinstellungen festlegen");
    EXPECT_EQ(menus[21], L"Hilfe > Über das Programm|Informationen über das Programm anzeigen");
    // The help window's title in German too, not the help book's Russian.
    EXPECT_EQ(run.Get("help.title"), "Hilfe: Verdimora");
    EXPECT_NE(ReadUtf8File(ConfigPath()).Find("Language=de_DE"), wxNOT_FOUND);
    // Never checked for updates: the update dialog shows, and its date is stored.
    EXPECT_EQ(run.Get("dialog"), "Programmaktualisierung");
    EXPECT_NE(ReadUtf8File(ConfigPath()).Find("LastUpdate=" + Today()), wxNOT_FOUND);
}

TEST_F(StartupTest, ChoosingRussianStoresRuRu)
{
    HarnessRun run = Start("--choose 4");
    ASSERT_EQ(run.Get("started"), "yes") << run.stderrText;
    EXPECT_EQ(run.Get("locale"), "ru_RU");
    EXPECT_NE(ReadUtf8File(ConfigPath()).Find("Language=ru_RU"), wxNOT_FOUND);
}

// A language text that names no language gives the English warning with
// that text, and the start goes on.
TEST_F(StartupTest, UnknownStoredLanguageWarnsInEnglishAndStarts)
{
    WriteConfig("Language=xx_Nowhere\nLastUpdate=" + Today() + "\n");
    HarnessRun run = Start("");
    EXPECT_EQ(run.Get("message"),
              "Failed to set language to xx_Nowhere, using default system language");
    EXPECT_EQ(run.Get("message.title"), "Failed to change language");
    EXPECT_EQ(run.Get("started"), "yes") << run.stderrText;
    EXPECT_EQ(run.Get("frame.title"), L"Вердимора");
    // The failed value is cleared, so the next start asks instead of
    // failing the same way again.
    EXPECT_NE(ReadUtf8File(ConfigPath()).Find("Language=\n"), wxNOT_FOUND) << ReadUtf8File(ConfigPath());
    EXPECT_NE(Start("").Get("chooser.selection"), "");
}

// Asking for the usage, or a switch the program does not know, prints the
// usage and ends before the database is touched.
TEST_F(StartupTest, UsageEndsWithoutCreatingTheDatabase)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    for (const char* args : {"-?", "--help", "-x"}) {
        HarnessRun run = Start("", args);
        EXPECT_EQ(run.status, 0) << args;
        EXPECT_EQ(run.Get("started"), "no") << args;
        EXPECT_NE(run.stderrText.Find("restore database from backup archive"), wxNOT_FOUND)
            << args << ": " << run.stderrText;
        EXPECT_EQ(TableFileCount(), 0) << args;
        EXPECT_FALSE(wxDirExists(DatabaseDir())) << args;
        EXPECT_FALSE(wxDirExists(BackupDir()) && wxDir(BackupDir()).HasFiles()) << args;
    }
}

// A restore asked for on the command line whose file dialog is cancelled
// ends the program without a message and without a database.
TEST_F(StartupTest, CancelledRestoreEndsQuietly)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    HarnessRun run = Start("", "-r");
    EXPECT_EQ(run.Get("filedialog.title"), L"Восстановление из резервной копии");
    EXPECT_EQ(run.Get("started"), "no");
    EXPECT_EQ(run.Get("message"), "");
    EXPECT_EQ(TableFileCount(), 0);
}

// A database that does not load stops the start with a message, before
// anything could write to its files.
TEST_F(StartupTest, DatabaseThatDoesNotOpenEndsWithAMessage)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    ASSERT_EQ(Start("").Get("started"), "yes");
    ASSERT_EQ(TableFileCount(), 7);

    // A folder where the currency table belongs cannot be loaded.
    ASSERT_TRUE(wxRemoveFile(DatabaseDir() + "money.table"));
    ASSERT_TRUE(wxFileName::Mkdir(DatabaseDir() + "money.table"));
    std::map<std::string, std::string> before;
    for (const char* table : kTables)
        before[table] = ReadFileBytes(DatabaseDir() + table);

    HarnessRun run = Start("");
    EXPECT_EQ(run.Get("started"), "no");
    // The reason names the file; the folder is not replaced by a table.
    EXPECT_TRUE(run.Get("message").StartsWith(wxString(L"Не удалось открыть базу данных в папке ") +
                                              DatabaseDir() + L"\\n\\nНе удалось прочитать файл " +
                                              DatabaseDir() + "money.table: "))
        << run.Get("message");
    EXPECT_TRUE(wxDirExists(DatabaseDir() + "money.table"));
    EXPECT_EQ(run.Get("message.title"), L"Вердимора");
    for (const char* table : kTables)
        EXPECT_EQ(ReadFileBytes(DatabaseDir() + table), before[table]) << table;
}

// A damaged table is kept aside and replaced by an empty one; the user is
// told which file, where it was kept and which daily archive can restore
// it, and the archives are left as they are for that.
TEST_F(StartupTest, DamagedTableIsReportedAndTheArchivesKept)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    ASSERT_EQ(Start("").Get("started"), "yes");
    const wxString archive = BackupDir() + Today() + ".zip";
    ASSERT_TRUE(wxFileExists(archive));
    // Yesterday's and an older one; a first start today would write one.
    const wxString newest = BackupDir() + (wxDateTime::Today() - wxDateSpan::Day()).Format("%Y-%m-%d") + ".zip";
    ASSERT_TRUE(wxCopyFile(archive, BackupDir() + "2001-01-01.zip"));
    ASSERT_TRUE(wxRenameFile(archive, newest));
    // The magic, but 2^31-1 records in a file of 18 bytes.
    const std::string damaged("DSTABLE\0d\0\0\0\0\0\xFF\xFF\xFF\x7F", 18);
    {
        wxFFile file(DatabaseDir() + "operation.table", "wb");
        ASSERT_TRUE(file.Write(damaged.data(), damaged.size()));
    }

    HarnessRun run = Start("");
    EXPECT_EQ(run.Get("started"), "yes") << run.stderrText;
    const wxString message = run.Get("message");
    EXPECT_TRUE(message.StartsWith(L"Файл " + DatabaseDir() + L"operation.table повреждён")) << message;
    EXPECT_TRUE(message.EndsWith(L"Данные можно восстановить из последней ежедневной резервной копии " + newest
                                 + L": Сервис > База данных > Восстановление."))
        << message;
    wxArrayString kept;
    wxDir::GetAllFiles(DatabaseDir(), &kept, "operation.table.damaged-*");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(message.Find(kept[0]), wxNOT_FOUND) << message;
    EXPECT_EQ(ReadFileBytes(kept[0]), damaged);
    EXPECT_FALSE(wxFileExists(archive));
    EXPECT_TRUE(wxFileExists(BackupDir() + "2001-01-01.zip"));
}

// A table that vanished or emptied in a household's folder is not taken for
// a new database: the open makes it empty so that the program runs, the
// user is told which file and which daily archive can bring it back, and no
// archive is written of that state (nor old ones pruned). A missing account
// table brings no default data among the household's articles. A folder
// with only the default data's two tables is a new database still, made
// without a word.
TEST_F(StartupTest, AVanishedOrEmptiedTableIsToldAndTheArchivesKept)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    ASSERT_EQ(Start("").Get("started"), "yes");
    const wxString archive = BackupDir() + Today() + ".zip";
    const wxString newest = BackupDir() + (wxDateTime::Today() - wxDateSpan::Day()).Format("%Y-%m-%d") + ".zip";
    ASSERT_TRUE(wxRenameFile(archive, newest));
    const wxString folder = root + "household/";
    ASSERT_EQ(std::system(("cp -r '" + DatabaseDir() + "' '" + folder + "'").utf8_str()), 0);
    const auto household = [&] {
        ASSERT_EQ(std::system(("rm -rf '" + DatabaseDir() + "' && cp -r '" + folder + "' '" + DatabaseDir() + "'")
                                  .utf8_str()),
                  0);
    };
    const struct
    {
        const char* table;
        bool empty;
        const wchar_t* told;
    } cases[] = {
        {"operation.table", false, L" не найден: на его месте создана пустая таблица."},
        {"operation.table", true, L" оказался пустым: на его месте создана пустая таблица."},
        {"account.table", false, L" не найден: на его месте создана пустая таблица."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.empty ? " empty" : " missing"));
        household();
        const wxString path = DatabaseDir() + c.table;
        const std::string articles = ReadFileBytes(DatabaseDir() + "bill.table");
        if (c.empty)
            WriteFile(path, "");
        else
            ASSERT_TRUE(wxRemoveFile(path));

        HarnessRun run = Start("");
        EXPECT_EQ(run.Get("started"), "yes") << run.stderrText;
        EXPECT_EQ(run.Get("message"), L"Файл " + path + c.told + L"\\n\\nДанные можно восстановить из последней "
                                          L"ежедневной резервной копии " + newest +
                                          L": Сервис > База данных > Восстановление.");
        EXPECT_FALSE(wxFileExists(archive)) << "no archive of the state with a table lost";
        EXPECT_TRUE(wxFileExists(newest));
        EXPECT_EQ(ReadFileBytes(DatabaseDir() + "bill.table"), articles) << "no default data added";
        SetProgramDirForTesting(root);
        ASSERT_TRUE(OpenDatabase());
        if (wxString(c.table) == "operation.table") {
            EXPECT_EQ(GetOperationCount(), 0);
        } else {
            EXPECT_EQ(GetAccountCount(), 1) << "the root alone";
        }
        CloseStartedDatabase();
    }

    // The default data of a first start that ended before its open.
    household();
    for (const char* table : kTables) {
        if (wxString(table) != "account.table" && wxString(table) != "bill.table") {
            ASSERT_TRUE(wxRemoveFile(DatabaseDir() + table));
        }
    }
    HarnessRun run = Start("");
    EXPECT_EQ(run.Get("started"), "yes") << run.stderrText;
    EXPECT_EQ(run.Get("message"), "");
    EXPECT_TRUE(wxFileExists(archive));
    EXPECT_EQ(TableFileCount(), 7);
}

// The description of an unfinished change that does not prove itself (here
// one cut short) changes no table: it is kept aside, the user is told that
// the tables are as they were found and which daily archive holds the last
// state saved whole, and the day's archive is not written over it.
TEST_F(StartupTest, AnUnfinishedChangeThatCannotBeConfirmedIsToldAndTheArchivesKept)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    ASSERT_EQ(Start("").Get("started"), "yes");
    const wxString archive = BackupDir() + Today() + ".zip";
    const wxString newest = BackupDir() + (wxDateTime::Today() - wxDateSpan::Day()).Format("%Y-%m-%d") + ".zip";
    ASSERT_TRUE(wxRenameFile(archive, newest));
    const std::map<std::string, std::string> tables = TableBytes();
    const std::string entry = "intent 60 0123456789ABCDEF0123456789ABCDEF\nrecords operation.table 0 0 2604\nrun 0 00";
    {
        wxFFile file(DatabaseDir() + "redo.intent", "wb");
        ASSERT_TRUE(file.Write(entry.data(), entry.size()));
    }

    HarnessRun run = Start("");
    EXPECT_EQ(run.Get("started"), "yes") << run.stderrText;
    const wxString message = run.Get("message");
    EXPECT_TRUE(message.StartsWith(L"Изменение базы данных было прервано и не закончено")) << message;
    EXPECT_NE(message.Find(L"таблицы оставлены такими, какими были найдены"), wxNOT_FOUND) << message;
    EXPECT_NE(message.Find(L"Последняя ежедневная резервная копия: " + newest), wxNOT_FOUND) << message;
    wxArrayString kept;
    wxDir::GetAllFiles(DatabaseDir(), &kept, "redo.intent.unconfirmed-*");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(message.Find(kept[0]), wxNOT_FOUND) << message;
    EXPECT_EQ(ReadFileBytes(kept[0]), entry);
    EXPECT_FALSE(wxFileExists(DatabaseDir() + "redo.intent"));
    EXPECT_EQ(TableBytes(), tables);
    EXPECT_FALSE(wxFileExists(archive));
}

// A power cut that kept the count of an appended operation and lost its
// record leaves the header counting one record more than the file holds
// whole: the journal opens with every whole operation, the file as found
// is kept, and the user is told that the change being written is lost.
TEST_F(StartupTest, ATornAppendKeepsTheJournal)
{
    FirstStartAndOpen();
    for (int i = 0; i < 11; ++i) {
        TOperation op;
        op.SRCSUM = op.DSTSUM = 100 + i;
        ASSERT_TRUE(AddOperation(op));
    }
    CloseStartedDatabase();
    const wxString path = DatabaseDir() + "operation.table";
    std::string bytes = ReadFileBytes(path);
    const size_t record = 2604;
    // Cut inside the eleventh record, the header still counting eleven.
    bytes.resize(bytes.size() - record / 2);
    {
        wxFFile file(path, "wb");
        ASSERT_TRUE(file.Write(bytes.data(), bytes.size()));
    }

    HarnessRun run = Start("");
    EXPECT_EQ(run.Get("started"), "yes") << run.stderrText;
    const wxString message = run.Get("message");
    EXPECT_TRUE(message.StartsWith(L"Файл " + path + L" записан не до конца")) << message;
    EXPECT_EQ(message.Find(L"Данные можно восстановить"), wxNOT_FOUND) << message;
    wxArrayString kept;
    wxDir::GetAllFiles(DatabaseDir(), &kept, "operation.table.damaged-*");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(message.Find(kept[0]), wxNOT_FOUND) << message;
    EXPECT_EQ(ReadFileBytes(kept[0]), bytes);
    SetProgramDirForTesting(root);
    ASSERT_TRUE(OpenDatabase());
    ASSERT_EQ(GetOperationCount(), 10);
    EXPECT_EQ(GetOperation(9)->SRCSUM, 109);
    CloseStartedDatabase();
}

// An exception that breaks off the start-up ends in a message box of the
// program, with the error's text when it has one.
TEST_F(StartupTest, ExceptionDuringStartUpEndsWithAMessage)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"std", L"Работа программы прервана из-за непредвиденной ошибки.\\n\\nout of test memory"},
        {"other", L"Работа программы прервана из-за непредвиденной ошибки."},
    };
    for (const auto& c : cases) {
        HarnessRun run = Start(wxString("--throw ") + c.first, "-r");
        EXPECT_EQ(run.Get("started"), "no") << c.first;
        EXPECT_EQ(run.Get("message"), c.second) << c.first;
        EXPECT_EQ(run.Get("message.title"), L"Вердимора") << c.first;
        EXPECT_EQ(run.Get("ended"), "yes") << c.first << run.stderrText;
    }
}

// A user with a password is asked for it in the log-on dialog; a dialog
// closed without the password lets nobody in, and the program ends.
TEST_F(StartupTest, UserWithAPasswordIsAskedAndNotLetInWithoutIt)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    ASSERT_EQ(Start("").Get("started"), "yes");
    SetProgramDirForTesting(root);
    ASSERT_TRUE(OpenDatabase());
    ASSERT_EQ(GetUserCount(), 1);
    GetUser(0)->PASSWD = GetMD5Hex("secret");
    ASSERT_TRUE(UpdateUser(GetUser(0)));
    CloseDatabase();
    SetProgramDirForTesting(wxString());

    HarnessRun run = Start("");
    EXPECT_EQ(run.Get("dialog"), L"Вердимора");
    EXPECT_EQ(run.Get("started"), "no");
    EXPECT_EQ(run.Get("frame"), "");
}

// A restore asked for on the command line brings back the archive's tables
// and the start goes on on them, without default data added over them.
TEST_F(StartupTest, RestoreAtStartBringsBackTheArchive)
{
    FirstStartAndOpen();
    const wxString archive = root + "saved.zip";
    AddSafe();
    const int accounts = GetAccountCount();
    ASSERT_TRUE(BackupDatabase(archive));
    CloseDatabase();
    ASSERT_TRUE(wxFileName::Rmdir(DatabaseDir(), wxPATH_RMDIR_RECURSIVE));

    HarnessRun run = Start("--yes --archive '" + archive + "'", "-r");
    EXPECT_EQ(run.Get("filedialog.title"), L"Восстановление из резервной копии");
    EXPECT_EQ(run.Get("filedialog.dir"), BackupDir());
    // Asked first; with no tables before it, nothing was saved.
    EXPECT_EQ(run.All("message"),
              (std::vector<wxString>{L"Восстановить базу данных из файла «" + archive +
                                         L"»? Текущие данные будут заменены.",
                                     L"База данных успешно восстановлена из резервной копии."}));
    EXPECT_EQ(run.All("message.title"),
              (std::vector<wxString>{L"Восстановление базы данных", L"Восстановление"}));
    EXPECT_EQ(run.Get("message.default"), "no");
    EXPECT_EQ(run.Get("started"), "yes") << run.stderrText;
    EXPECT_TRUE(SafetyArchives().empty());

    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(GetAccountCount(), accounts);
    EXPECT_FALSE(IsAccountNameFree(L"Сейф"));
    CloseStartedDatabase();
}

// A restore asked for on the command line replaces the tables before the
// start's own log-on: whoever asks for it logs on to the tables it replaces
// first, when they have a password, also with the temporary folder full (the
// user table is read where it is). A user table that cannot be read guards
// nothing. The replaced tables are saved, and the user is told where.
TEST_F(StartupTest, RestoreAtStartLogsOnToTheTablesItReplaces)
{
    FirstStartAndOpen();
    const wxString archive = root + "no-password.zip";
    ASSERT_TRUE(BackupDatabase(archive));
    GetUser(0)->PASSWD = GetMD5Hex("secret");
    ASSERT_TRUE(UpdateUser(GetUser(0)));
    AddSafe();
    CloseStartedDatabase();
    const std::map<std::string, std::string> before = TableBytes();
    const wxString question =
        L"Восстановить базу данных из файла «" + archive + L"»? Текущие данные будут заменены.";

    // Without the password: the log-on dialog, nothing else, and the end.
    HarnessRun refused = Start("--yes --archive '" + archive + "'", "-r");
    EXPECT_EQ(refused.Get("dialog"), L"Вердимора");
    EXPECT_EQ(refused.Get("filedialog.title"), "");
    EXPECT_EQ(refused.Get("message"), "");
    EXPECT_EQ(refused.Get("started"), "no");
    EXPECT_EQ(TableBytes(), before);
    EXPECT_TRUE(SafetyArchives().empty());

    // The same with a temporary folder that is full.
    ASSERT_TRUE(wxFileName::Mkdir(root + "tmp"));
    wrapper = "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs \"$0\" && "
              "(cat /dev/zero >\"$0/filler\") 2>/dev/null; TMPDIR=\"$0\" exec \"$@\"' '" + root + "tmp'";
    HarnessRun fullTemporary = Start("--yes --archive '" + archive + "'", "-r");
    wrapper.clear();
    EXPECT_EQ(fullTemporary.Get("dialog"), L"Вердимора") << fullTemporary.stderrText;
    EXPECT_EQ(fullTemporary.Get("filedialog.title"), "");
    EXPECT_EQ(fullTemporary.Get("started"), "no");
    EXPECT_EQ(TableBytes(), before);

    // Logged on, the question answered No: nothing changes.
    HarnessRun declined = Start("--password secret --archive '" + archive + "'", "-r");
    EXPECT_EQ(declined.Get("filedialog.title"), L"Восстановление из резервной копии");
    EXPECT_EQ(declined.All("message"), std::vector<wxString>{question});
    EXPECT_EQ(declined.Get("message.default"), "no");
    EXPECT_EQ(declined.Get("started"), "no");
    EXPECT_EQ(TableBytes(), before);
    EXPECT_TRUE(SafetyArchives().empty());

    // Logged on and Yes: restored, after the tables were saved.
    HarnessRun run = Start("--password secret --yes --archive '" + archive + "'", "-r");
    const std::vector<wxString> saved = SafetyArchives();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(wxFileName(saved[0]).GetFullName().StartsWith("before-restore-")) << saved[0];
    EXPECT_EQ(run.All("message"),
              (std::vector<wxString>{question, L"База данных успешно восстановлена из резервной копии.\\n\\n"
                                               L"Прежние данные сохранены в " + saved[0] +
                                               L": их можно вернуть через Сервис > База данных > "
                                               L"Восстановление."}));
    EXPECT_EQ(run.Get("started"), "yes") << run.stderrText;
    EXPECT_EQ(run.All("dialog").size(), 1u) << "the restored tables have no password";
    SetProgramDirForTesting(root);
    ASSERT_TRUE(OpenDatabase());
    EXPECT_TRUE(IsAccountNameFree(L"Сейф"));
    EXPECT_EQ(GetUser(0)->PASSWD, GetMD5Hex(wxString()));
    // The safety archive brings the replaced tables back, password and all.
    ASSERT_TRUE(RestoreDatabase(saved[0]));
    EXPECT_FALSE(IsAccountNameFree(L"Сейф"));
    EXPECT_EQ(GetUser(0)->PASSWD, GetMD5Hex("secret"));
    CloseStartedDatabase();

    // No copy of the user table in memory: it is read where it is, and its
    // password asked for.
    const std::map<std::string, std::string> restoredBack = TableBytes();
    HarnessRun noCopy = Start("--fail memfd varnicott-table --yes --archive '" + archive + "'", "-r");
    EXPECT_EQ(noCopy.Get("dialog"), L"Вердимора") << noCopy.stderrText;
    EXPECT_EQ(noCopy.Get("filedialog.title"), "");
    EXPECT_EQ(noCopy.Get("started"), "no");
    EXPECT_EQ(TableBytes(), restoredBack);

    // A user table of an older version, which has to be converted in memory
    // to be read, with a write into that copy failing: the restore is
    // refused with the reason, nothing else is asked, nothing changes.
    {
        using tabletest::OldField;
        tabletest::Bytes user;
        tabletest::Put32(user, 1);
        tabletest::PutText(user, "Anna", 192);
        tabletest::PutText(user, GetMD5Hex("secret").utf8_string(), 128);
        const std::vector<OldField> fields = {{1, 4, "UID"}, {0, 192, "NAME"}, {0, 128, "PASSWD"}};
        tabletest::WriteFile(std::string((DatabaseDir() + "family.table").utf8_str()),
                             tabletest::OldTableFile('c', fields, {user}));
    }
    const std::map<std::string, std::string> older = TableBytes();
    HarnessRun unchecked = Start("--fail write memfd:varnicott-table --yes --archive '" + archive + "'", "-r");
    EXPECT_EQ(unchecked.Get("dialog"), "");
    EXPECT_EQ(unchecked.Get("filedialog.title"), "");
    ASSERT_EQ(unchecked.All("message").size(), 1u) << unchecked.stderrText;
    const wxString refusal = unchecked.Get("message");
    EXPECT_TRUE(refusal.StartsWith(L"Не удалось прочитать таблицу пользователей " + DatabaseDir() +
                                   L"family.table, чтобы спросить пароль: "))
        << refusal;
    EXPECT_TRUE(refusal.EndsWith(L"\\n\\nВосстановление отменено, база данных не изменена. Закройте другие "
                                 L"программы и попробуйте снова."))
        << refusal;
    EXPECT_EQ(unchecked.Get("message.title"), L"Восстановление");
    EXPECT_EQ(unchecked.Get("started"), "no");
    EXPECT_EQ(TableBytes(), older);
    // Without the failure it is read in memory and its password asked for.
    HarnessRun asked = Start("--yes --archive '" + archive + "'", "-r");
    EXPECT_EQ(asked.Get("dialog"), L"Вердимора");
    EXPECT_EQ(asked.Get("started"), "no");
    EXPECT_EQ(TableBytes(), older);

    // A user table that does not read as one: no log-on, and the damaged
    // file is saved as it was.
    WriteFile(DatabaseDir() + "family.table", "plain text");
    HarnessRun damaged = Start("--yes --archive '" + archive + "'", "-r");
    EXPECT_EQ(damaged.Get("dialog"), "");
    EXPECT_EQ(damaged.Get("started"), "yes") << damaged.stderrText;
    ASSERT_EQ(SafetyArchives().size(), 2u);
}

// With the backup folder on a full disk the tables cannot be saved first:
// the restore at start is refused with a message, the program ends, and
// the table files stay as they were.
TEST_F(StartupTest, RestoreAtStartOnAFullBackupDiskIsRefused)
{
    FirstStartAndOpen();
    const wxString archive = root + "saved.zip";
    ASSERT_TRUE(BackupDatabase(archive));
    CloseStartedDatabase();
    const std::map<std::string, std::string> before = TableBytes();

    // A tmpfs of its own on the backup folder, filled up.
    wrapper = "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs \"$0\" && "
              "(cat /dev/zero >\"$0/filler\") 2>/dev/null; exec \"$@\"' '" + BackupDir() + "'";
    HarnessRun run = Start("--yes --archive '" + archive + "'", "-r");
    EXPECT_EQ(run.All("message"),
              (std::vector<wxString>{L"Восстановить базу данных из файла «" + archive +
                                         L"»? Текущие данные будут заменены.",
                                     L"Не удалось сохранить копию текущей базы данных в папке " + BackupDir() +
                                         L".\\nВосстановление отменено: без этой копии текущие данные были "
                                         L"бы потеряны."}))
        << run.stderrText;
    EXPECT_EQ(run.Get("started"), "no");
    EXPECT_EQ(TableBytes(), before);
}

TEST_F(StartupTest, FailedRestoreAtStartEndsWithAMessage)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    const wxString archive = root + "not-an-archive.zip";
    WriteFile(archive, "plain text");
    HarnessRun run = Start("--yes --archive '" + archive + "'", "--restore");
    EXPECT_EQ(run.Get("message"), L"Восстановить базу данных из файла «" + archive +
                                      L"»? Текущие данные будут заменены.");
    EXPECT_EQ(run.All("message").at(1),
              L"Не удалось восстановить базу данных из резервной копии\\n\\nФайл " + archive +
                  L" не является резервной копией этой программы. Выберите архив, который записала программа: "
                  L"ежедневную копию или файл, сохранённый командой «Резервное копирование».\\n\\n"
                  L"База данных не изменена.");
    EXPECT_EQ(run.All("message.title").at(1), L"Восстановление");
    EXPECT_EQ(run.Get("started"), "no");
    EXPECT_EQ(TableFileCount(), 0);
}

// A replacement of the table files left unfinished, which this start cannot
// finish either (here its intent does not read), ends the start with the
// reason, where the files are and what to do, before anything is made,
// copied or restored over the folder: also a restore asked for on the
// command line waits.
TEST_F(StartupTest, UnfinishedReplacementEndsTheStartWithWhatToDo)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    ASSERT_EQ(Start("").Get("started"), "yes");
    const wxString archive = BackupDir() + Today() + ".zip";
    ASSERT_TRUE(wxFileExists(archive));
    ASSERT_TRUE(wxFileName::Mkdir(DatabaseDir() + "pending.intent"));
    const auto before = TableBytes();
    for (const char* programArgs : {"", "--restore"}) {
        HarnessRun run = Start("--yes --archive '" + archive + "'", programArgs);
        EXPECT_EQ(run.Get("started"), "no") << programArgs;
        EXPECT_EQ(run.All("message").size(), 1u) << programArgs;
        EXPECT_EQ(run.Get("message"),
                  L"Не удалось открыть базу данных в папке " + DatabaseDir()
                      + L"\\n\\nЗамена файлов базы данных, начатая ранее, не закончена: действие с файлом "
                      + DatabaseDir() + L"pending.intent не удалось.\\nПрежние и новые файлы таблиц "
                      + L"сохранены в папке " + DatabaseDir() + L"pending/; не удаляйте и не перемещайте их. "
                      + L"Проверьте диск и права доступа к папке базы данных и запустите программу снова: "
                      + L"она закончит начатое.")
            << programArgs;
        EXPECT_EQ(TableBytes(), before) << programArgs;
    }
}

// A configuration folder that cannot be written: the program ends as usual
// and tells, once and before it ends, that the settings were not saved,
// naming the file and the reason; also when the start itself ends early.
TEST_F(StartupTest, ASaveOfTheSettingsThatFailsAtTheEndIsTold)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    const wxString before = ReadUtf8File(ConfigPath());
    wrapper = "unshare -rm sh -c 'mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && "
              "exec \"$@\"' '" + root + "resources/config'";
    for (const char* programArgs : {"", "-?"}) {
        SCOPED_TRACE(programArgs);
        HarnessRun run = Start("", programArgs);
        EXPECT_EQ(run.status, 0) << run.stderrText;
        EXPECT_EQ(run.Get("started"), *programArgs ? "no" : "yes") << run.stderrText;
        const std::vector<wxString> messages = run.All("message");
        ASSERT_EQ(messages.size(), 1u) << run.stderrText;
        EXPECT_TRUE(messages[0].StartsWith(L"Не удалось сохранить настройки в файл " + ConfigPath() + ": "))
            << messages[0];
        EXPECT_GT(messages[0].length(), (L"Не удалось сохранить настройки в файл " + ConfigPath() + ": ").length());
        EXPECT_EQ(run.Get("ended"), "yes");
        EXPECT_EQ(ReadUtf8File(ConfigPath()), before);
    }
}

// The About box shows the title and the version line in the current language.
TEST_F(StartupTest, AboutBoxTexts)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    HarnessRun run = Start("--about");
    ASSERT_EQ(run.Get("started"), "yes") << run.stderrText;
    EXPECT_EQ(run.Get("about.title"), L"О программе");
    EXPECT_EQ(run.All("about.line"),
              (std::vector<wxString>{L"Вердимора", L"версия 3.1.6 для Linux"}));
}

namespace {

// What a start says while it waits for a copy that is closing.
const wchar_t kWaitText[] = L"Другая копия программы заканчивает работу с базой данных: дописывает "
                            L"ежедневный архив.\\n\\nПрограмма запустится, как только она закончит.";

} // namespace

// A second copy started while the first has the database says so, in the
// language of the configuration (or the system's, asking nothing, when none
// is stored yet), and ends without touching a table or the configuration.
TEST_F(StartupTest, SecondCopyIsTurnedAwayInItsLanguageAndChangesNothing)
{
    WriteConfig("Language=de_DE\nLastUpdate=" + Today() + "\n");
    ASSERT_EQ(Start("").Get("started"), "yes");
    SetProgramDirForTesting(root);
    CDatabaseHold first;  // the first copy's
    ASSERT_EQ(first.Take(), DatabaseLockState::Taken);
    const std::map<std::string, std::string> tables = TableBytes();
    struct Case
    {
        const char* language;
        const wchar_t* title;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"de_DE", L"Verdimora",
         L"Die Datenbank im Ordner %s konnte nicht geöffnet werden\\n\\nDie Datenbank ist in einer anderen "
         L"Kopie des Programms geöffnet. Wechseln Sie zu deren Fenster oder schließen Sie sie und starten "
         L"Sie das Programm erneut."},
        {"", L"Вердимора",
         L"Не удалось открыть базу данных в папке %s\\n\\nБаза данных открыта в другой копии программы. "
         L"Перейдите в её окно или закройте её и запустите программу снова."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        WriteConfig(wxString("Language=") + c.language + "\nLastUpdate=" + Today() + "\n");
        const std::string config = ReadFileBytes(ConfigPath());
        HarnessRun run = Start("");
        EXPECT_EQ(run.status, 0) << run.stderrText;
        EXPECT_EQ(run.Get("started"), "no");
        EXPECT_EQ(run.All("message"), std::vector<wxString>{wxString::Format(c.message, DatabaseDir())});
        EXPECT_EQ(run.Get("message.title"), c.title);
        EXPECT_EQ(run.Get("chooser.title"), "");
        EXPECT_EQ(run.Get("ended"), "yes");
        EXPECT_EQ(ReadFileBytes(ConfigPath()), config);
        EXPECT_EQ(TableBytes(), tables);
    }
    first.Release();
    SetProgramDirForTesting(wxString());
}

// A copy whose window has closed may still write the day's archive: a start
// meanwhile waits for it, with a message, and starts once it is gone; Cancel
// ends the start instead, writing nothing.
TEST_F(StartupTest, StartWaitsForACopyThatIsClosing)
{
    WriteConfig("Language=ru_RU\nLastUpdate=" + Today() + "\n");
    ASSERT_EQ(Start("").Get("started"), "yes");
    // Its window closed, that start marked the lock as closing before it
    // finished the day's archive; the mark stays in the file.
    EXPECT_EQ(ReadFileBytes(DatabaseDir() + kDatabaseLockName), "closing\n");
    SetProgramDirForTesting(root);
    const std::string config = ReadFileBytes(ConfigPath());
    CDatabaseHold closing;  // the closing copy's
    ASSERT_EQ(closing.Take(), DatabaseLockState::Taken);
    MarkDatabaseClosing();

    HarnessRun cancelled = Start("--cancel-wait");
    EXPECT_EQ(cancelled.Get("wait"), kWaitText);
    EXPECT_EQ(cancelled.Get("message"), "");
    EXPECT_EQ(cancelled.Get("started"), "no");
    EXPECT_EQ(ReadFileBytes(ConfigPath()), config);

    std::thread end([&closing] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        closing.Release();
    });
    HarnessRun run = Start("");
    end.join();
    EXPECT_EQ(run.Get("wait"), kWaitText);
    EXPECT_EQ(run.Get("message"), "");
    EXPECT_EQ(run.Get("started"), "yes") << run.stderrText;
    EXPECT_EQ(run.Get("frame.shown"), "yes");
    SetProgramDirForTesting(wxString());
}

// The program restarts after a restore and after a clearing: the old copy
// keeps the database until its end (here it lingers, as a day's archive
// would keep it), and the new one waits for that and then starts on the
// restored or cleared tables.
TEST_F(StartupTest, RestartsAfterARestoreAndAClearingStartTheNewCopy)
{
    for (const char* command : {"restore", "clear"}) {
        SCOPED_TRACE(command);
        FirstStartAndOpen();
        AddSafe();
        CloseStartedDatabase();
        if (wxFileExists(root + "restarted.out"))
            wxRemoveFile(root + "restarted.out");

        HarnessRun run = Start(wxString("--yes --linger 3000 --command ") + command);
        EXPECT_EQ(run.Get("command"), command) << run.stderrText;
        EXPECT_EQ(run.Get("restart"), "alone");
        EXPECT_EQ(run.Get("closed"), "yes");
        EXPECT_EQ(run.Get("ended"), "yes");

        HarnessRun restarted = RestartedRun();
        EXPECT_EQ(restarted.Get("wait"), kWaitText);
        EXPECT_EQ(restarted.Get("message"), "");
        EXPECT_EQ(restarted.Get("started"), "yes") << ReadUtf8File(root + "restarted.out");
        EXPECT_EQ(restarted.Get("frame.shown"), "yes");
        EXPECT_EQ(restarted.Get("ended"), "yes");

        SetProgramDirForTesting(root);
        ASSERT_TRUE(OpenDatabase());
        EXPECT_TRUE(IsAccountNameFree(L"Сейф"));
        EXPECT_FALSE(IsAccountNameFree(L"Кошелёк"));
        CloseStartedDatabase();
    }
}
