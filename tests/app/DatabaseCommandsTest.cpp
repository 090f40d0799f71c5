// The database commands of the main window: the archive items of the restore
// menu, backup, restore and clearing with their questions and messages, and
// the command that restarts the program.
#include "app/appFrame.h"
#include "app/AutoBackup.h"
#include "app/DatabaseCommands.h"
#include "app/SafetyArchive.h"
#include "app/UpdateDialog.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "common/TempDir.h"
#include "dbengine/archive/TableSnapshot.h"
#include "dbengine/archive/ZipWriter.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/format/TDSFile.h"
#include "dbengine/TableSet.h"
#include "support/ArchiveEntries.h"
#include "support/ExpectFile.h"
#include "support/FailStep.h"
#include "support/FileContents.h"
#include "support/GuiTestMain.h"
#include "users/CSettingsDialog.h"

#include "support/FileFaults.h"
#include "support/ThreadFaults.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>
#include <wx/testing.h>
#include <wx/filedlg.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What happened, in order: questions, boxes and page reloads.
std::vector<std::string> gSteps;

// A message box that is expected, answered, and noted in gSteps by its kind.
class ExpectBox : public wxExpectModal<wxMessageDialog>
{
public:
    ExpectBox(const char* step, int answer) : wxExpectModal<wxMessageDialog>(answer), m_step(step)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        gSteps.push_back(m_step);
        m_texts.push_back(dialog->GetMessage());
        m_noDefault.push_back((dialog->GetMessageDialogStyle() & wxNO_DEFAULT) != 0);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    std::string m_step;

public:
    static std::vector<wxString> m_texts;
    // Whether each box had No as its default answer.
    static std::vector<bool> m_noDefault;
};
std::vector<wxString> ExpectBox::m_texts;
std::vector<bool> ExpectBox::m_noDefault;

using guitest::ExpectFile;

wxString Utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

void Touch(const wxString& path, const char* content = "x")
{
    wxFFile(path, "wb").Write(wxString(content));
}

// The archives saved before a restore or clearing, oldest first.
std::vector<wxString> SafetyArchives()
{
    return ListSafetyArchives(GetBackupDir());
}

// What the user is told about the safety archive at path.
wxString SavedText(const wxString& path)
{
    return Utf8("Прежние данные сохранены в ") + path +
           Utf8(": их можно вернуть через Сервис > База данных > Восстановление.");
}

// A backup archive of the current tables whose entries are stamped `when`,
// as one written at that time.
void WriteArchiveStamped(const wxString& path, const wxDateTime& when)
{
    std::vector<ziparchive::SourceFile> files;
    for (const char* name : kTableFileNames)
        files.push_back({name, GetDatabaseDir() + name});
    ziparchive::WriteSettings settings;
    settings.fixedTime = when;
    dsfile::ReplacementFile out;
    ASSERT_TRUE(out.Create(path));
    ASSERT_TRUE(ziparchive::WriteZipArchive(out, files, GetArchiveComment().utf8_string(), settings));
    ASSERT_TRUE(out.Commit());
}

// The bytes of every table file of the database folder.
std::map<wxString, std::string> TableBytes()
{
    std::map<wxString, std::string> bytes;
    for (const char* name : kTableFileNames)
        bytes[name] = ReadFileBytes(GetDatabaseDir() + name);
    return bytes;
}

class DatabaseCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSteps.clear();
        ExpectBox::m_texts.clear();
        ExpectBox::m_noDefault.clear();
        m_context.parent = nullptr;
        m_context.reloadPages = [] { gSteps.push_back("reload"); };
        ASSERT_TRUE(OpenDatabase());
        m_bare = Counts();
        CreateDefaultData();
        m_full = Counts();
        ASSERT_GT(m_full, m_bare);
    }
    void TearDown() override
    {
        CloseDatabase();
        guitest::DestroyAllTopLevels();
    }

    // Accounts, articles and groups of the open database.
    static std::vector<int> Counts()
    {
        return {GetAccountCount(), GetAccountGroupCount(), GetBillCount(), GetBillGroupCount()};
    }

    TempProgramDir m_dir;
    DatabaseCommandContext m_context;
    std::vector<int> m_bare, m_full;
};

TEST(ArchiveMenuTest, ArchivesOfTheBackupFolderOldestFirst)
{
    TempProgramDir dir;
    const wxString folder = GetBackupDir();
    for (const char* name : {"2026-12-03.zip", "2026-12-01.zip", "2026-12-02.zip", "photos.zip",
                             "B.zip", "Tom & Jerry.zip", "notes.txt", "archive.zip.bak", ".hidden.zip"})
        Touch(folder + name);
    wxFileName::Mkdir(folder + "folder.zip");

    std::vector<wxString> expected = {"2026-12-01", "2026-12-02", "2026-12-03", "B", "Tom & Jerry",
                                      "photos"};
    std::vector<wxString> paths = ListArchives(folder);
    ASSERT_EQ(expected.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(folder + expected[i] + ".zip", paths[i]);
        EXPECT_EQ(expected[i], ArchiveLabel(paths[i]));
    }
    EXPECT_EQ("a.b", ArchiveLabel("/x/y/a.b.zip"));

    wxMenu menu;
    menu.Append(wxID_OPEN, Utf8("Из файла..."));
    menu.AppendSeparator();
    std::map<int, wxString> items = AppendArchiveItems(&menu, folder);
    ASSERT_EQ(expected.size() + 2, menu.GetMenuItemCount());
    ASSERT_EQ(expected.size(), items.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        wxMenuItem* item = menu.FindItemByPosition(i + 2);
        EXPECT_EQ(expected[i], item->GetItemLabelText()) << "an & is shown, not taken as a mnemonic";
        EXPECT_EQ(Utf8("Восстановление базы из автоматической копии"), item->GetHelp());
        // The item's id leads to its archive, whatever its label says.
        EXPECT_EQ(paths[i], items.at(item->GetId()));
    }

    // An empty backup folder adds nothing.
    wxMenu empty;
    EXPECT_TRUE(AppendArchiveItems(&empty, dir.Path()).empty());
    EXPECT_EQ(0u, empty.GetMenuItemCount());
}

TEST_F(DatabaseCommandsTest, ClearingAnsweredNoChangesNothing)
{
    wxTEST_DIALOG(EXPECT_FALSE(ClearDatabaseWithQuestions(m_context)), ExpectBox("ask", wxNO));
    EXPECT_EQ(m_full, Counts());
    EXPECT_EQ(std::vector<std::string>{"ask"}, gSteps);
    EXPECT_TRUE(SafetyArchives().empty());
    EXPECT_EQ(Utf8("Вы действительно хотите очистить базу данных?\nВсе данные будут утеряны!"),
              ExpectBox::m_texts.at(0));
}

TEST_F(DatabaseCommandsTest, ClearingYesThenNoLeavesTheRowsOfNewTables)
{
    TBudget line;
    line.YEAR = 2026;
    line.ARTICLE = 1;
    line.Profit[0] = 100;
    ASSERT_TRUE(SetBudget(line));

    wxTEST_DIALOG(EXPECT_TRUE(ClearDatabaseWithQuestions(m_context)), ExpectBox("ask", wxYES),
                  ExpectBox("ask", wxNO));
    EXPECT_EQ(m_bare, Counts());
    EXPECT_EQ(-1, GetBudget(2026, 1).UID);
    // The pages are reloaded before the second question can repaint them.
    EXPECT_EQ((std::vector<std::string>{"ask", "reload", "ask"}), gSteps);
    // The data is kept in the backup folder first, and the user is told where.
    const std::vector<wxString> saved = SafetyArchives();
    ASSERT_EQ(1u, saved.size());
    EXPECT_TRUE(wxFileName(saved[0]).GetFullName().StartsWith("before-clear-")) << saved[0];
    EXPECT_EQ(Utf8("База данных очищена.\n\n") + SavedText(saved[0]) +
                  Utf8("\n\nСоздать стандартные счета и статьи?"),
              ExpectBox::m_texts.at(1));
    // What the next start reads is what is on the disk.
    CloseDatabase();
    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(m_bare, Counts());
    // And the cleared data, budget and all, comes back from that archive.
    ASSERT_TRUE(RestoreDatabase(saved[0]));
    EXPECT_EQ(m_full, Counts());
    EXPECT_EQ(100, GetBudget(2026, 1).Profit[0]);
}

TEST_F(DatabaseCommandsTest, ClearingYesTwiceCreatesTheDefaultData)
{
    wxTEST_DIALOG(EXPECT_TRUE(ClearDatabaseWithQuestions(m_context)), ExpectBox("ask", wxYES),
                  ExpectBox("ask", wxYES), ExpectBox("info", wxOK));
    EXPECT_EQ(m_full, Counts());
    EXPECT_EQ((std::vector<std::string>{"ask", "reload", "ask", "reload", "info"}), gSteps);
    EXPECT_EQ(Utf8("База данных создана."), ExpectBox::m_texts.at(2));
    // Enter pressed twice out of habit must not wipe the data: the question
    // that destroys it defaults to No; the offer of the standard accounts
    // destroys nothing and keeps Yes.
    EXPECT_EQ((std::vector<bool>{true, false, false}), ExpectBox::m_noDefault);
}

namespace
{
// What goes wrong as the new tables of a restore, the clearing or the
// default data are put in place, by the count of tables placed in the
// command (from 0): one is refused, as a failed rename would be, or from
// one on the database folder's currency table cannot be read, so that the
// database does not open on what was put in place.
struct TPlacing
{
    int refuseAt = -1;
    int unreadableFrom = -1;
};
TPlacing gPlacing;
int gPlaced = 0;

bool PlaceTable(const wxString&)
{
    const int placed = gPlaced++;
    if (placed == gPlacing.unreadableFrom)
        filefaults::Fail("read", "database/money.table");
    return placed != gPlacing.refuseAt;
}

// Sets the placing for a command while it lives.
class Placing
{
public:
    explicit Placing(const TPlacing& placing)
    {
        gPlacing = placing;
        gPlaced = 0;
        SetRestoreCommitCheckForTesting(&PlaceTable);
    }
    ~Placing()
    {
        SetRestoreCommitCheckForTesting(nullptr);
        filefaults::Clear();
    }
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;
};

// Why the database did not open, as the boxes word it.
wxString OpenFailure()
{
    return Utf8("Не удалось открыть базу данных в папке ") + GetDatabaseDir() + "\n\n" +
           GetDatabaseOpenFailure();
}
} // namespace

// Every way a restore can end is told as it is: an archive refused changes
// nothing; tables that cannot be put in place leave the database as it was
// (or, when putting the old ones back fails too, closed, with where its
// files are and what to do); tables put in place on which the database does
// not open are the database now, and the program restarts. Each box that
// follows the safety archive names it.
TEST_F(DatabaseCommandsTest, EveryEndOfARestoreIsToldAsItIs)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    const wxString archive = GetBackupDir() + "2026-12-01.zip";
    ASSERT_TRUE(BackupDatabase(archive));
    const wxString other = m_dir.Path() + "other.zip";
    Touch(other, "not a zip");
    const wxString failed = Utf8("Не удалось восстановить базу данных из резервной копии\n\n");
    const wxString notPlaced = Utf8("Таблицы из резервной копии не удалось поставить на место.");
    enum End { Unchanged, Closed, Replaced };
    const struct
    {
        const char* what;
        bool foreign;        // the archive is not one
        TPlacing placing;
        bool undoFails;      // the old account table cannot be put back
        End end;
    } cases[] = {
        {"archive refused", true, {}, false, Unchanged},
        {"tables not put in place", false, {6, -1}, false, Unchanged},
        {"neither put in place nor back", false, {6, -1}, true, Closed},
        {"put in place, not opened", false, {-1, 0}, false, Replaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!IsDatabaseOpen()) {
            ASSERT_TRUE(OpenDatabase());
        }
        if (IsAccountNameFree(Utf8("Сейф"))) {
            TAccount safe;
            safe.NAME = Utf8("Сейф");
            ASSERT_NE(AddAccount(false, safe), nullptr);
        }
        const auto before = TableBytes();
        const size_t savedBefore = SafetyArchives().size();
        ExpectBox::m_texts.clear();
        bool restored = false;
        {
            Placing placing(c.placing);
            if (c.undoFails)
                filefaults::Fail("rename", "account.table.previous", -1, 1);
            wxTEST_DIALOG(restored = RestoreFromDailyArchive(m_context, c.foreign ? other : archive),
                          ExpectBox("ask", wxYES), ExpectBox("error", wxOK));
            EXPECT_EQ(restored, c.end == Replaced);
            EXPECT_EQ(IsDatabaseOpen(), c.end == Unchanged);
            ASSERT_EQ(SafetyArchives().size(), savedBefore + (c.foreign ? 0 : 1));
            const wxString saved = c.foreign ? wxString() : SafetyArchives().back();
            const wxString savedBeforeText =
                Utf8("\n\nПеред восстановлением текущие данные сохранены в ") + saved + ".";
            // The words of a failure to open are those of the opening just tried.
            wxString expected;
            if (c.foreign)
                expected = failed + Utf8("Файл ") + other +
                           Utf8(" не является резервной копией этой программы. Выберите архив, который "
                                "записала программа: ежедневную копию или файл, сохранённый командой "
                                "«Резервное копирование».\n\nБаза данных не изменена.");
            else if (c.end == Unchanged)
                expected = failed + notPlaced + Utf8(" База данных не изменена.") + savedBeforeText;
            else if (c.end == Closed)
                expected = failed + notPlaced + "\n\n" + OpenFailure() + savedBeforeText;
            else
                expected = Utf8("Таблицы из резервной копии поставлены на место, но открыть базу данных не удалось.\n\n") +
                           OpenFailure() + "\n\n" + SavedText(saved);
            ASSERT_EQ(ExpectBox::m_texts.size(), 2u);
            EXPECT_EQ(ExpectBox::m_texts[1], expected);
        }
        // Without the faults the folder opens on the old tables, or on the
        // archive's when they were put in place.
        if (!IsDatabaseOpen()) {
            ASSERT_TRUE(OpenDatabase());
        }
        EXPECT_EQ(IsAccountNameFree(Utf8("Сейф")), c.end == Replaced);
        if (c.end != Replaced) {
            EXPECT_EQ(TableBytes(), before);
        }
    }
}

// A restore with each sync it makes failing alone in turn (of a table, of an
// archive, of a folder; the safety archive's included): the box says what
// the folder holds now and what the next start opens. "Сейф" is in the
// current tables and not in the archive's.
TEST_F(DatabaseCommandsTest, ARestoreFailingAtAnyOfItsSyncsIsToldAsItIs)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    const wxString archive = GetBackupDir() + "2026-12-01.zip";
    ASSERT_TRUE(BackupDatabase(archive));
    const std::string folder(wxFileName(m_dir.Path()).GetDirs().Last().utf8_str());
    const auto current = [] {
        if (!IsDatabaseOpen()) {
            ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
        }
        if (IsAccountNameFree(Utf8("Сейф"))) {
            TAccount safe;
            safe.NAME = Utf8("Сейф");
            ASSERT_NE(AddAccount(false, safe), nullptr);
        }
    };
    const auto restore = [&] {
        ExpectBox::m_texts.clear();
        bool restored = false;
        wxTEST_DIALOG(restored = RestoreFromDailyArchive(m_context, archive), ExpectBox("ask", wxYES),
                      ExpectBox("told", wxOK));
        return restored;
    };
    current();
    filefaults::FailWherePathHolds("fsync", folder, 0);
    ASSERT_TRUE(restore());
    const int syncs = filefaults::Seen();
    filefaults::Clear();
    ASSERT_GT(syncs, 20);

    // What the first words of each box claim: the archive's tables (now, at
    // the next start), and whether the database is open.
    const struct
    {
        const char* begins;
        bool archiveNow, archiveNext, open;
    } claims[] = {
        {"База данных успешно восстановлена", true, true, true},
        {"Таблицы из резервной копии поставлены на место, но открыть", false, true, false},
        {"Не удалось сохранить копию текущей базы данных", false, false, true},
        {"Не удалось восстановить базу данных из резервной копии", false, false, true},
    };
    std::set<std::string> told;
    for (int n = 0; n < syncs; ++n) {
        SCOPED_TRACE("sync " + std::to_string(n + 1) + " of " + std::to_string(syncs));
        current();
        filefaults::FailWherePathHolds("fsync", folder, 1, n);
        const bool restored = restore();
        EXPECT_EQ(filefaults::Failed(), 1);
        filefaults::Clear();
        ASSERT_EQ(ExpectBox::m_texts.size(), 2u);
        const wxString text = ExpectBox::m_texts[1];
        const auto claim = std::find_if(std::begin(claims), std::end(claims),
                                        [&](const auto& c) { return text.StartsWith(Utf8(c.begins)); });
        ASSERT_NE(claim, std::end(claims)) << text;
        told.insert(claim->begins);
        EXPECT_EQ(restored, claim->archiveNext) << text;
        // Not put in place and not put back either: closed, and said so.
        const bool closed = text.Contains(Utf8("не удалось поставить на место")) && !text.Contains(Utf8("не изменена"));
        EXPECT_EQ(IsDatabaseOpen(), claim->open && !closed) << text;
        if (IsDatabaseOpen()) {
            EXPECT_EQ(IsAccountNameFree(Utf8("Сейф")), claim->archiveNow) << text;
        }
        CloseDatabase();
        ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
        EXPECT_EQ(IsAccountNameFree(Utf8("Сейф")), claim->archiveNext) << text;
    }
    EXPECT_EQ(told.size(), 3u) << "success, the safety archive refused and the restore failed";
}

namespace
{
// A restore refused for `why`.
TRestoreReport Refusal(TRestoreRefusal why, const wxString& table = wxString(), int error = 0,
                       const wxString& detail = wxString())
{
    TRestoreReport report;
    report.refusal = why;
    report.table = table;
    report.systemError = error;
    report.detail = detail;
    return report;
}
} // namespace

// A refused restore says why, in words the user can act on, and that the
// database is as it was; from the menu as from the command line (which
// shares these words).
TEST_F(DatabaseCommandsTest, ARefusedRestoreSaysWhy)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    const wxString failed = Utf8("Не удалось восстановить базу данных из резервной копии\n\n");
    const wxString unchanged = Utf8("\n\nБаза данных не изменена.");
    const wxString plain = m_dir.Path() + "notes.zip";
    Touch(plain, "shopping list");
    const wxString unreadable = m_dir.Path() + "unreadable.zip";
    ASSERT_TRUE(BackupDatabase(unreadable));
    const auto told = [&](const wxString& path) {
        ExpectBox::m_texts.clear();
        wxTEST_DIALOG(EXPECT_FALSE(RestoreAndReport(m_context, path)), ExpectBox("error", wxOK));
        EXPECT_TRUE(IsDatabaseOpen());
        EXPECT_EQ(m_full, Counts());
        return ExpectBox::m_texts.size() == 1 ? ExpectBox::m_texts[0] : wxString();
    };
    EXPECT_EQ(told(plain), failed + RestoreRefusalText(Refusal(TRestoreRefusal::NotAnArchive), plain) +
                               unchanged);
    {
        FailStep fail("read", "unreadable.zip");
        EXPECT_EQ(told(unreadable),
                  failed + Utf8("Не удалось прочитать файл ") + unreadable + ": " + wxSysErrorMsgStr(EIO) +
                      Utf8(". Проверьте, что диск с ним подключён и файл доступен для чтения, и попробуйте снова.") +
                      unchanged);
    }

    // The words of each reason.
    const wxString path = "/media/stick/copy.zip";
    const wxString db = GetDatabaseDir();
    const wxString otherCopy = Utf8(" Восстановите базу данных из другой резервной копии.");
    const struct
    {
        TRestoreReport report;
        wxString text;
    } words[] = {
        {Refusal(TRestoreRefusal::Unreadable, "", ENOENT),
         Utf8("Не удалось прочитать файл ") + path + ": " + wxSysErrorMsgStr(ENOENT) +
             Utf8(". Проверьте, что диск с ним подключён и файл доступен для чтения, и попробуйте снова.")},
        {Refusal(TRestoreRefusal::NotAnArchive),
         Utf8("Файл ") + path + Utf8(" не является резервной копией этой программы. Выберите архив, который "
                                     "записала программа: ежедневную копию или файл, сохранённый командой "
                                     "«Резервное копирование».")},
        {Refusal(TRestoreRefusal::Damaged),
         Utf8("Архив ") + path + Utf8(" повреждён: он не прошёл проверку (обрезан или испорчен).") + otherCopy},
        {Refusal(TRestoreRefusal::Damaged, "operation.table"),
         Utf8("Архив ") + path + Utf8(" повреждён: таблица operation.table в нём не цела.") + otherCopy},
        {Refusal(TRestoreRefusal::MissingTable),
         Utf8("В архиве ") + path + Utf8(" нет таблиц базы данных.") + otherCopy},
        {Refusal(TRestoreRefusal::MissingTable, "bill.table"),
         Utf8("В архиве ") + path + Utf8(" нет таблицы bill.table: копия неполная.") + otherCopy},
        {Refusal(TRestoreRefusal::ForeignTable, "money.table"),
         Utf8("Таблица money.table в архиве ") + path +
             Utf8(" другого вида или другого формата: эта версия программы не может её восстановить.") + otherCopy},
        {Refusal(TRestoreRefusal::DiskFull),
         Utf8("На диске с папкой базы данных ") + db +
             Utf8(" не хватает места для таблиц из архива. Освободите место на диске и попробуйте снова.")},
        {Refusal(TRestoreRefusal::NotWritten, "", EACCES),
         Utf8("Не удалось записать таблицы из архива в папку базы данных ") + db + ": " + wxSysErrorMsgStr(EACCES) +
             Utf8(". Проверьте диск и права доступа к папке и попробуйте снова.")},
        {Refusal(TRestoreRefusal::NotWritten, "", 0, "what the table said"),
         Utf8("Не удалось записать таблицы из архива в папку базы данных ") + db +
             Utf8(". Проверьте диск и права доступа к папке и попробуйте снова.\n\nwhat the table said")},
        {Refusal(TRestoreRefusal::Unsettled, "", 0, "what the recovery said"),
         "what the recovery said"},
        {Refusal(TRestoreRefusal::Declined), ""},
    };
    for (const auto& w : words)
        EXPECT_EQ(RestoreRefusalText(w.report, path), w.text) << int(w.report.refusal);
}

// Every way the clearing can end is told as it is, and so is the making of
// the standard accounts and articles asked for after it: new tables that
// cannot be made or put in place leave the database as it was (or closed,
// with what to do, when the old ones cannot be put back either) and no
// restart follows; empty tables in place on which the database does not
// open are the database now. Each box names where the data was saved.
TEST_F(DatabaseCommandsTest, EveryEndOfAClearingIsToldAsItIs)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    const wxString notCleared =
        Utf8("Не удалось очистить базу данных: новые таблицы не удалось создать или поставить на место.");
    // The files a clearing puts in place; those of the default data follow.
    int clearingPlaces = 0;
    {
        Placing counting({});
        wxTEST_DIALOG(ClearDatabaseWithQuestions(m_context), ExpectBox("ask", wxYES), ExpectBox("ask", wxNO));
        clearingPlaces = gPlaced;
    }
    ASSERT_GE(clearingPlaces, 7);
    enum End { Unchanged, Closed, ClearedClosed, NoDefaults, DefaultsClosed };
    const struct
    {
        const char* what;
        const char* unwritable;  // writes fail where the path holds this
        TPlacing placing;        // counted from the default data's first file for the last two
        bool undoFails;
        End end;
    } cases[] = {
        {"new tables not made", "/pending/", {}, false, Unchanged},
        {"new tables not put in place", nullptr, {6, -1}, false, Unchanged},
        {"neither put in place nor back", nullptr, {6, -1}, true, Closed},
        {"cleared, not opened", nullptr, {-1, 0}, false, ClearedClosed},
        {"standard accounts not made", nullptr, {0, -1}, false, NoDefaults},
        {"standard accounts made, not opened", nullptr, {-1, 0}, false, DefaultsClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!IsDatabaseOpen()) {
            ASSERT_TRUE(OpenDatabase());
        }
        if (Counts() != m_full) {
            ASSERT_TRUE(CreateDefaultData());
        }
        const auto before = TableBytes();
        ExpectBox::m_texts.clear();
        gSteps.clear();
        bool cleared = false;
        const bool askedAgain = c.end == NoDefaults || c.end == DefaultsClosed;
        TPlacing placed = c.placing;
        if (askedAgain) {
            placed.refuseAt += placed.refuseAt >= 0 ? clearingPlaces : 0;
            placed.unreadableFrom += placed.unreadableFrom >= 0 ? clearingPlaces : 0;
        }
        {
            Placing placing(placed);
            if (c.unwritable)
                filefaults::FailWherePathHolds("write", c.unwritable);
            if (c.undoFails)
                filefaults::Fail("rename", "account.table.previous", -1, 1);
            if (askedAgain) {
                wxTEST_DIALOG(cleared = ClearDatabaseWithQuestions(m_context), ExpectBox("ask", wxYES),
                              ExpectBox("ask", wxYES), ExpectBox("error", wxOK));
            } else {
                wxTEST_DIALOG(cleared = ClearDatabaseWithQuestions(m_context), ExpectBox("ask", wxYES),
                              ExpectBox("error", wxOK));
            }
            const wxString told = ExpectBox::m_texts.back();
            const wxString saved = SafetyArchives().back();
            const wxString savedBefore = Utf8("\n\nПеред очисткой текущие данные сохранены в ") + saved + ".";
            switch (c.end) {
            case Unchanged:
                EXPECT_EQ(told, notCleared + Utf8(" База данных не изменена.") + savedBefore);
                break;
            case Closed:
                EXPECT_EQ(told, notCleared + "\n\n" + OpenFailure() + savedBefore);
                break;
            case ClearedClosed:
                EXPECT_EQ(told, Utf8("База данных очищена, но открыть её не удалось.\n\n") + OpenFailure() +
                                    "\n\n" + SavedText(saved));
                break;
            case NoDefaults:
                EXPECT_EQ(told, Utf8("Не удалось создать стандартные счета и статьи: база данных осталась пустой."));
                break;
            case DefaultsClosed:
                EXPECT_EQ(told, Utf8("Стандартные счета и статьи созданы, но открыть базу данных не удалось.\n\n") +
                                    OpenFailure());
                break;
            }
            EXPECT_EQ(IsDatabaseOpen(), c.end == Unchanged || c.end == NoDefaults);
        }
        EXPECT_EQ(cleared, c.end != Unchanged && c.end != Closed) << "a restart follows what was cleared";
        if (!IsDatabaseOpen()) {
            ASSERT_TRUE(OpenDatabase());
        }
        if (c.end == Unchanged || c.end == Closed) {
            EXPECT_EQ(TableBytes(), before);
        } else {
            EXPECT_EQ(Counts(), c.end == DefaultsClosed ? m_full : m_bare);
        }
    }
}

namespace
{
// Holds the daily archive's writer at its first read until released.
std::mutex gHoldMutex;
std::condition_variable gHoldChanged;
bool gHeld = false, gReleased = false;

void HoldWriter(const wxString&, uint64_t, size_t)
{
    std::unique_lock<std::mutex> lock(gHoldMutex);
    if (gReleased)
        return;
    gHeld = true;
    gHoldChanged.notify_all();
    gHoldChanged.wait(lock, [] { return gReleased; });
}

// Sets HoldWriter as the snapshot read hook while it lives; on leaving, even
// through a failed assertion, it lets a held writer go and removes the hook,
// so that later cases see neither.
class HoldingWriters
{
public:
    HoldingWriters() { SetSnapshotReadHookForTesting(HoldWriter); }
    ~HoldingWriters()
    {
        {
            std::lock_guard<std::mutex> lock(gHoldMutex);
            gReleased = true;
            gHoldChanged.notify_all();
        }
        SetSnapshotReadHookForTesting(nullptr);
    }
    HoldingWriters(const HoldingWriters&) = delete;
    HoldingWriters& operator=(const HoldingWriters&) = delete;
};
} // namespace

// The day's archive is being written when a restore or the clearing is
// asked for: the command waits until it is in place (with the busy cursor
// and message) and only then replaces the tables, so the archive holds the
// tables as they were opened.
TEST_F(DatabaseCommandsTest, RestoreAndClearingWaitForTheDailyArchive)
{
    const wxString chosen = m_dir.Path() + "chosen.zip";
    ASSERT_TRUE(BackupDatabase(chosen));
    for (const char* command : {"clear", "restore"}) {
        SCOPED_TRACE(command);
        const std::map<wxString, std::string> atOpen = TableBytes();
        {
            std::lock_guard<std::mutex> lock(gHoldMutex);
            gHeld = gReleased = false;
        }
        const HoldingWriters holding;
        SnapshotDailyBackup();
        const wxString today = PendingDailyBackup();
        ASSERT_FALSE(today.empty());
        StartDailyBackup();
        {
            std::unique_lock<std::mutex> lock(gHoldMutex);
            ASSERT_TRUE(gHoldChanged.wait_for(lock, std::chrono::seconds(30), [] { return gHeld; }));
        }
        std::thread release([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::lock_guard<std::mutex> lock(gHoldMutex);
            gReleased = true;
            gHoldChanged.notify_all();
        });
        if (std::string(command) == "clear") {
            wxTEST_DIALOG(EXPECT_TRUE(ClearDatabaseWithQuestions(m_context)), ExpectBox("ask", wxYES),
                          ExpectBox("ask", wxNO));
        } else {
            wxTEST_DIALOG(EXPECT_TRUE(RestoreFromChosenFile(m_context)),
                          ExpectFile(chosen), ExpectBox("ask", wxYES),
                          ExpectBox("info", wxOK));
        }
        // Joined before any assertion can leave the case with it running.
        release.join();
        EXPECT_FALSE(IsSnapshotBackupRunning());
        ASSERT_TRUE(wxFileExists(today)) << "the command did not wait for the archive";
        EXPECT_EQ(atOpen, ArchiveEntries(today));
        wxRemoveFile(today);
    }
}

// The day's archive starts once the main window has been drawn, not
// before; a state taken for it that no drawn window started (the window
// closed first) is written when the program ends, with the tables as they
// were taken whatever changed since.
TEST_F(DatabaseCommandsTest, TheDailyArchiveStartsOnceTheWindowIsDrawn)
{
    const std::map<wxString, std::string> atOpen = TableBytes();
    SnapshotDailyBackup();
    const wxString today = PendingDailyBackup();
    ASSERT_FALSE(today.empty());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    StartDailyBackupOnceDrawn(frame);
    guitest::Pump(300);
    EXPECT_FALSE(IsSnapshotBackupRunning() || wxFileExists(today)) << "started before the window was drawn";
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    guitest::PumpUntil([&today] { return wxFileExists(today); });
    EXPECT_TRUE(wxFileExists(today)) << "the drawn window did not start the archive";
    FinishDailyBackup();
    EXPECT_EQ(atOpen, ArchiveEntries(today));
    ASSERT_TRUE(wxRemoveFile(today));
    guitest::DestroyAllTopLevels();

    SnapshotDailyBackup();
    ASSERT_EQ(PendingDailyBackup(), today);
    frame = new wxFrame(nullptr, wxID_ANY, "main");
    StartDailyBackupOnceDrawn(frame);
    guitest::DestroyAllTopLevels();
    TOperation added;
    added.COMMENTS = "after the state was taken";
    ASSERT_TRUE(AddOperation(added));
    EXPECT_FALSE(wxFileExists(today));
    FinishDailyBackup();
    EXPECT_EQ(atOpen, ArchiveEntries(today));
}

TEST_F(DatabaseCommandsTest, RestoreFromADailyArchive)
{
    // Today's archive holds the data of the day's first start: the question
    // says when it was written, from the archive itself.
    const wxString archive = GetBackupDir() + "2026-12-01.zip";
    WriteArchiveStamped(archive, wxDateTime(1, wxDateTime::Dec, 2026, 9, 12, 30));
    const wxString question =
        Utf8("Вы действительно хотите восстановить базу данных на выбранную дату?\n"
             "Копия сделана 01.12.2026 09:12: изменений, внесённых позже, в ней нет.");
    wxTEST_DIALOG(ClearDatabaseWithQuestions(m_context), ExpectBox("ask", wxYES),
                  ExpectBox("ask", wxNO));
    ASSERT_EQ(m_bare, Counts());
    const size_t savedBefore = SafetyArchives().size();
    gSteps.clear();
    ExpectBox::m_texts.clear();

    // No: nothing happens.
    wxTEST_DIALOG(EXPECT_FALSE(RestoreFromDailyArchive(m_context, archive)),
                  ExpectBox("ask", wxNO));
    EXPECT_EQ(m_bare, Counts());
    EXPECT_EQ(question, ExpectBox::m_texts.at(0));
    EXPECT_EQ(savedBefore, SafetyArchives().size());

    // Yes: the current data saved, restored, pages reloaded before the
    // message, which says where the data was saved; restart asked for.
    gSteps.clear();
    ExpectBox::m_texts.clear();
    ExpectBox::m_noDefault.clear();
    wxTEST_DIALOG(EXPECT_TRUE(RestoreFromDailyArchive(m_context, archive)),
                  ExpectBox("ask", wxYES), ExpectBox("info", wxOK));
    EXPECT_EQ((std::vector<std::string>{"ask", "reload", "info"}), gSteps);
    EXPECT_EQ(m_full, Counts());
    EXPECT_EQ((std::vector<bool>{true, false}), ExpectBox::m_noDefault)
        << "the restore question defaults to No";
    const wxString saved = SafetyArchives().back();
    EXPECT_TRUE(wxFileName(saved).GetFullName().StartsWith("before-restore-")) << saved;
    EXPECT_EQ(Utf8("База данных успешно восстановлена из резервной копии.\n\n") + SavedText(saved),
              ExpectBox::m_texts.at(1));

    // An archive deleted since the menu was built: no question, the error
    // box says it is missing, no restart, and the database still open on
    // what it held; nothing was replaced, so nothing was saved.
    wxRemoveFile(archive);
    const size_t savedNow = SafetyArchives().size();
    gSteps.clear();
    ExpectBox::m_texts.clear();
    wxTEST_DIALOG(EXPECT_FALSE(RestoreFromDailyArchive(m_context, archive)), ExpectBox("error", wxOK));
    EXPECT_EQ((std::vector<std::string>{"error"}), gSteps);
    EXPECT_EQ(Utf8("Архив ") + archive + Utf8(" не найден: его удалили или переместили."),
              ExpectBox::m_texts.at(0));
    EXPECT_TRUE(IsDatabaseOpen());
    EXPECT_EQ(m_full, Counts());
    EXPECT_EQ(savedNow, SafetyArchives().size());

    // The data replaced by the restore comes back from its safety archive.
    ASSERT_TRUE(RestoreDatabase(saved));
    EXPECT_EQ(m_bare, Counts());
}

TEST_F(DatabaseCommandsTest, RestoreFromAChosenFileAsksFirst)
{
    const wxString archive = m_dir.Path() + "mine.zip";
    ASSERT_TRUE(BackupDatabase(archive));
    wxTEST_DIALOG(ClearDatabaseWithQuestions(m_context), ExpectBox("ask", wxYES),
                  ExpectBox("ask", wxNO));
    const size_t savedBefore = SafetyArchives().size();
    gSteps.clear();

    wxTEST_DIALOG(EXPECT_FALSE(RestoreFromChosenFile(m_context)),
                  ExpectFile(wxString(), wxID_CANCEL));
    EXPECT_TRUE(gSteps.empty());

    // No, the default answer: nothing changes.
    ExpectBox::m_texts.clear();
    ExpectBox::m_noDefault.clear();
    wxTEST_DIALOG(EXPECT_FALSE(RestoreFromChosenFile(m_context)), ExpectFile(archive),
                  ExpectBox("ask", wxNO));
    EXPECT_EQ(std::vector<std::string>{"ask"}, gSteps);
    EXPECT_EQ(Utf8("Восстановить базу данных из файла «") + archive +
                  Utf8("»? Текущие данные будут заменены."),
              ExpectBox::m_texts.at(0));
    EXPECT_EQ(std::vector<bool>{true}, ExpectBox::m_noDefault);
    EXPECT_EQ(m_bare, Counts());
    EXPECT_EQ(savedBefore, SafetyArchives().size());

    wxTEST_DIALOG(EXPECT_TRUE(RestoreFromChosenFile(m_context)), ExpectFile(archive),
                  ExpectBox("ask", wxYES), ExpectBox("info", wxOK));
    EXPECT_EQ(m_full, Counts());
    EXPECT_EQ(savedBefore + 1, SafetyArchives().size());

    // Not an archive of ours: the error box, the data as it was, and no
    // safety archive for a restore that replaced nothing.
    Touch(m_dir.Path() + "other.zip", "not a zip");
    gSteps.clear();
    wxTEST_DIALOG(EXPECT_FALSE(RestoreFromChosenFile(m_context)),
                  ExpectFile(m_dir.Path() + "other.zip"), ExpectBox("ask", wxYES),
                  ExpectBox("error", wxOK));
    EXPECT_EQ((std::vector<std::string>{"ask", "reload", "error"}), gSteps);
    EXPECT_TRUE(IsDatabaseOpen());
    EXPECT_EQ(m_full, Counts());
    EXPECT_EQ(savedBefore + 1, SafetyArchives().size());
}

TEST_F(DatabaseCommandsTest, BackupAsksBeforeReplacingAFile)
{
    const wxString target = m_dir.Path() + "copy.zip";
    wxTEST_DIALOG(BackupToChosenFile(nullptr), ExpectFile(target));
    EXPECT_TRUE(gSteps.empty());
    ASSERT_TRUE(wxFileExists(target));

    Touch(target, "keep me");
    wxTEST_DIALOG(BackupToChosenFile(nullptr), ExpectFile(target),
                  ExpectBox("replace?", wxNO));
    wxString kept;
    wxFFile(target).ReadAll(&kept);
    EXPECT_EQ("keep me", kept);

    wxTEST_DIALOG(BackupToChosenFile(nullptr), ExpectFile(target),
                  ExpectBox("replace?", wxYES));
    EXPECT_GT(wxFileName(target).GetSize(), 100u);

    // A name typed without an extension is written as a ".zip" archive, and
    // the question about replacing looks at that file.
    const wxString bare = m_dir.Path() + "december";
    wxTEST_DIALOG(BackupToChosenFile(nullptr), ExpectFile(bare));
    EXPECT_FALSE(wxFileExists(bare));
    ASSERT_TRUE(wxFileExists(bare + ".zip"));
    wxTEST_DIALOG(BackupToChosenFile(nullptr), ExpectFile(bare), ExpectBox("replace?", wxNO));
    EXPECT_EQ("/x/a.b", WithBackupExtension("/x/a.b"));
    EXPECT_EQ("/x.y/a.zip", WithBackupExtension("/x.y/a"));

    // A folder that does not exist: the error box.
    gSteps.clear();
    wxTEST_DIALOG(BackupToChosenFile(nullptr),
                  ExpectFile(m_dir.Path() + "missing/copy.zip"),
                  ExpectBox("error", wxOK));
    EXPECT_EQ(std::vector<std::string>{"error"}, gSteps);

    // A replacement that the system refuses: the error box, and the archive
    // that was there stays as it was.
    ASSERT_TRUE(FailStep::ShimLoaded());
    Touch(target, "keep me");
    {
        FailStep fail("rename", "copy.zip");
        wxTEST_DIALOG(BackupToChosenFile(nullptr), ExpectFile(target), ExpectBox("replace?", wxYES),
                      ExpectBox("error", wxOK));
    }
    wxFFile(target).ReadAll(&kept);
    EXPECT_EQ("keep me", kept);
}

std::vector<wxString> gStarted;
wxString gConfigAtStart;  // the configuration file when the new copy started

bool NoteStart(const std::vector<wxString>& command)
{
    gStarted = command;
    wxFFile(GetConfigFile()).ReadAll(&gConfigAtStart);
    return true;
}

// While a change is left half done (its sync and its undo refused), no
// archive is made of the half-done records: the backup, and the restore
// and the clearing, which would first save the current data, are refused
// with what happened and what to do, and nothing is written. Once the disk
// takes writes again, the backup settles the change and is made.
TEST_F(DatabaseCommandsTest, NothingIsArchivedWhileAChangeIsLeftHalfDone)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    const wxString archive = GetBackupDir() + "2026-12-01.zip";
    ASSERT_TRUE(BackupDatabase(archive));
    TAccount* account = GetAccount(GetAccountCount() - 1);
    const wxString name = account->NAME;
    filefaults::Fail("write", "account.table", 0);
    account->NAME = Utf8("Сейф");
    ASSERT_TRUE(UpdateAccount(account));
    const int writes = filefaults::Seen();
    filefaults::Clear();
    account->NAME = name;
    ASSERT_TRUE(UpdateAccount(account));
    const auto tables = TableBytes();

    filefaults::Scope scope;
    filefaults::Fail("fsync", "account.table");
    filefaults::Fail("write", "account.table", -1, writes);
    account->NAME = Utf8("Сейф");
    EXPECT_FALSE(UpdateAccount(account));
    account->NAME = name;
    const wxString unfinished = Utf8("Изменение файла ") + GetDatabaseDir() + "account.table" +
                                Utf8(", начатое ранее, не закончено");
    const wxString target = m_dir.Path() + "copy.zip";
    ExpectBox::m_texts.clear();
    wxTEST_DIALOG(BackupToChosenFile(nullptr), ExpectFile(target), ExpectBox("error", wxOK));
    ASSERT_EQ(ExpectBox::m_texts.size(), 1u);
    EXPECT_TRUE(ExpectBox::m_texts[0].StartsWith(Utf8("Не удалось создать резервную копию базы данных\n\n") +
                                                  unfinished))
        << ExpectBox::m_texts[0];
    EXPECT_FALSE(wxFileExists(target));
    const size_t saved = SafetyArchives().size();
    wxTEST_DIALOG(RestoreFromDailyArchive(m_context, archive), ExpectBox("ask", wxYES), ExpectBox("error", wxOK));
    wxTEST_DIALOG(ClearDatabaseWithQuestions(m_context), ExpectBox("ask", wxYES), ExpectBox("error", wxOK));
    ASSERT_EQ(ExpectBox::m_texts.size(), 5u);
    for (size_t box : {2u, 4u}) {
        EXPECT_NE(ExpectBox::m_texts[box].Find(unfinished), wxNOT_FOUND) << ExpectBox::m_texts[box];
        EXPECT_NE(ExpectBox::m_texts[box].Find(Utf8("Проверьте диск")), wxNOT_FOUND) << ExpectBox::m_texts[box];
    }
    EXPECT_EQ(SafetyArchives().size(), saved);
    EXPECT_TRUE(gStarted.empty());

    filefaults::Clear();
    wxTEST_DIALOG(BackupToChosenFile(nullptr), ExpectFile(target));
    EXPECT_TRUE(wxFileExists(target));
    EXPECT_EQ(TableBytes(), tables);
}

TEST(RestartTest, ArgumentsReachTheProgramAsTheyAre)
{
    TempProgramDir dir;
    // Through a shell this would touch "a" and run "b"; started directly it
    // is one file name.
    const wxString name = dir.Path() + "a b;c";
    ASSERT_TRUE(LaunchDetached({"/usr/bin/touch", name}));
    guitest::PumpUntil([&name] { return wxFileExists(name); });
    EXPECT_TRUE(wxFileExists(name));
    EXPECT_FALSE(wxFileExists(dir.Path() + "a"));
    EXPECT_FALSE(LaunchDetached({}));
}

TEST(RestartTest, AReplacedProgramFileIsStartedAgainFromItsPath)
{
    TempProgramDir dir;
    const wxString program = dir.Path() + "prog";
    // Replaced while running: the new file is at the path without the mark.
    EXPECT_EQ(program, RestartPath(program + " (deleted)"));
    EXPECT_EQ(program, RestartPath(program));
    // A file whose own name ends in the mark is started as it is.
    wxFFile(program + " (deleted)", "w").Write("x");
    EXPECT_EQ(program + " (deleted)", RestartPath(program + " (deleted)"));
}

// The main window's Database menu and Help entry, through its menu events.
class DatabaseMenuTest : public DatabaseCommandsTest
{
protected:
    void SetUp() override
    {
        DatabaseCommandsTest::SetUp();
        gStarted.clear();
        gConfigAtStart.clear();
        SetProcessLauncherForTesting(NoteStart);
    }
    void TearDown() override
    {
        SetProcessLauncherForTesting(nullptr);
        DatabaseCommandsTest::TearDown();
    }

    static void Command(wxFrame* frame, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    static wxMenu* RestoreMenu(wxFrame* frame)
    {
        wxMenuItem* item = frame->GetMenuBar()->FindItem(appid::RestoreMenu);
        return item ? item->GetSubMenu() : nullptr;
    }

    // The labels of the restore menu's items, "---" for a separator.
    static std::vector<wxString> RestoreLabels(wxFrame* frame)
    {
        std::vector<wxString> labels;
        for (wxMenuItem* item : RestoreMenu(frame)->GetMenuItems())
            labels.push_back(item->IsSeparator() ? wxString("---") : item->GetItemLabelText());
        return labels;
    }

    // The item of the restore menu with that label; null when there is none.
    static wxMenuItem* RestoreItem(wxFrame* frame, const wxString& label)
    {
        for (wxMenuItem* item : RestoreMenu(frame)->GetMenuItems())
            if (!item->IsSeparator() && item->GetItemLabelText() == label)
                return item;
        return nullptr;
    }
};

TEST_F(DatabaseMenuTest, RestoreMenuListsTheArchivesAndItsItemsAsk)
{
    ASSERT_TRUE(BackupDatabase(GetBackupDir() + "2026-12-02.zip"));
    ASSERT_TRUE(BackupDatabase(GetBackupDir() + "2026-12-01.zip"));
    auto* frame = new appFrame(nullptr, wxID_ANY);
    wxMenu* menu = RestoreMenu(frame);
    ASSERT_TRUE(menu);
    ASSERT_EQ(4u, menu->GetMenuItemCount());
    EXPECT_EQ(appid::RestoreFile, menu->FindItemByPosition(0)->GetId());
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ("2026-12-01", menu->FindItemByPosition(2)->GetItemLabelText());
    EXPECT_EQ("2026-12-02", menu->FindItemByPosition(3)->GetItemLabelText());

    wxTEST_DIALOG(Command(frame, menu->FindItemByPosition(2)->GetId()), ExpectBox("ask", wxNO));
    EXPECT_TRUE(gStarted.empty());
    // The label is only what the user reads: a renamed item still restores
    // its own archive.
    wxMenuItem* item = menu->FindItemByPosition(2);
    item->SetItemLabel("../../elsewhere");
    wxTEST_DIALOG(Command(frame, item->GetId()), ExpectBox("ask", wxYES),
                  ExpectBox("info", wxOK));
    EXPECT_EQ(1u, gStarted.size());
}

// The archives saved before a restore or clearing follow the daily ones,
// after a separator, by their time, labelled with it and their reason. The
// oldest of three can be restored: it makes room for the new one only once
// it has been read.
TEST_F(DatabaseMenuTest, SafetyArchivesFollowTheDailyOnes)
{
    const wxString folder = GetBackupDir();
    ASSERT_TRUE(BackupDatabase(folder + "2026-12-01.zip"));
    const wxString oldest = folder + "before-restore-2026-12-02-180000.zip";
    for (const wxString& name : {oldest, folder + "before-clear-2026-12-03-091500.zip",
                                 folder + "before-restore-2026-12-03-091500-2.zip"})
        ASSERT_TRUE(wxCopyFile(folder + "2026-12-01.zip", name));
    ASSERT_TRUE(ResetDatabase());
    ASSERT_EQ(m_bare, Counts());

    auto* frame = new appFrame(nullptr, wxID_ANY);
    wxMenu* menu = RestoreMenu(frame);
    ASSERT_TRUE(menu);
    EXPECT_EQ(RestoreLabels(frame), (std::vector<wxString>{Utf8("Из файла..."), "---", "2026-12-01", "---",
                                             Utf8("2026-12-02 18:00 перед восстановлением"),
                                             Utf8("2026-12-03 09:15 перед очисткой"),
                                             Utf8("2026-12-03 09:15 перед восстановлением")}));

    wxTEST_DIALOG(Command(frame, menu->FindItemByPosition(4)->GetId()), ExpectBox("ask", wxYES),
                  ExpectBox("info", wxOK));
    // (The window's pages chose account groups: the records alone count.)
    EXPECT_EQ(m_full[0], GetAccountCount());
    EXPECT_EQ(m_full[2], GetBillCount());
    EXPECT_EQ(1u, gStarted.size());
    const std::vector<wxString> kept = SafetyArchives();
    ASSERT_EQ(kSafetyArchivesKept, kept.size());
    EXPECT_EQ(folder + "before-clear-2026-12-03-091500.zip", kept[0]);
    EXPECT_EQ(folder + "before-restore-2026-12-03-091500-2.zip", kept[1]);
    // The newest holds the data the restore replaced.
    ASSERT_TRUE(RestoreDatabase(kept[2]));
    EXPECT_EQ(m_bare[0], GetAccountCount());
    EXPECT_EQ(m_bare[2], GetBillCount());
}

// The restore menu follows the backup folder while the program runs:
// today's archive is listed from the start, as it is being written; once
// it is in place the oldest daily archive, pruned after it, leaves the
// menu. A backup written into the backup folder joins it. An archive
// deleted meanwhile, when chosen, is said to be missing (no question, no
// restore) and leaves the menu.
TEST_F(DatabaseMenuTest, RestoreMenuFollowsTheBackupFolder)
{
    const wxString folder = GetBackupDir();
    std::vector<wxString> dated;
    for (size_t day = 1; day <= kDailyBackupsKept; ++day) {
        dated.push_back(wxString::Format("2020-01-%02d", int(day)));
        ASSERT_TRUE(BackupDatabase(folder + dated.back() + ".zip"));
    }
    SnapshotDailyBackup();
    const wxString today = PendingDailyBackup();
    ASSERT_FALSE(today.empty());
    const wxString todayLabel = ArchiveLabel(today);
    std::vector<wxString> expected = {Utf8("Из файла..."), "---"};
    expected.insert(expected.end(), dated.begin(), dated.end());
    expected.push_back(todayLabel);

    auto* frame = new appFrame(nullptr, wxID_ANY);
    EXPECT_EQ(RestoreLabels(frame), expected);
    StartDailyBackupOnceDrawn(frame);
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    expected.erase(expected.begin() + 2);  // the oldest is pruned
    for (int i = 0; i < 500 && RestoreLabels(frame) != expected; ++i)
        guitest::Pump(10);
    EXPECT_EQ(RestoreLabels(frame), expected);
    EXPECT_TRUE(wxFileExists(today));
    EXPECT_FALSE(wxFileExists(folder + dated[0] + ".zip"));
    EXPECT_TRUE(PendingDailyBackup().empty());

    wxTEST_DIALOG(Command(frame, appid::Backup), ExpectFile(folder + "mine.zip"));
    expected.push_back("mine");
    EXPECT_EQ(RestoreLabels(frame), expected);

    wxMenuItem* gone = RestoreItem(frame, dated[1]);
    ASSERT_TRUE(gone);
    const wxString path = folder + dated[1] + ".zip";
    ASSERT_TRUE(wxRemoveFile(path));
    gSteps.clear();
    wxTEST_DIALOG(Command(frame, gone->GetId()), ExpectBox("error", wxOK));
    EXPECT_EQ(std::vector<std::string>{"error"}, gSteps) << "no question about a missing archive";
    EXPECT_TRUE(ExpectBox::m_texts.at(0).Contains(path));
    EXPECT_TRUE(gStarted.empty());
    EXPECT_EQ(m_full, Counts());
    expected.erase(std::find(expected.begin(), expected.end(), dated[1]));
    EXPECT_EQ(RestoreLabels(frame), expected);
}

// The system refuses the daily archive's writer a thread: no archive is
// written, and none is pending (listed, or waited for by the commands or
// the end of the program); the old ones are pruned all the same.
TEST_F(DatabaseMenuTest, ADailyArchiveRefusedItsThreadIsNotListed)
{
    ASSERT_TRUE(threadfaults::StandInFront());
    const wxString folder = GetBackupDir();
    for (int day = 1; day <= int(kDailyBackupsKept) + 1; ++day)
        ASSERT_TRUE(BackupDatabase(folder + wxString::Format("2020-01-%02d.zip", day)));
    SnapshotDailyBackup();
    const wxString today = PendingDailyBackup();
    ASSERT_FALSE(today.empty());
    auto* frame = new appFrame(nullptr, wxID_ANY);
    ASSERT_TRUE(RestoreItem(frame, ArchiveLabel(today)));
    {
        threadfaults::Scope refusing;
        threadfaults::Refuse(1);
        StartDailyBackup();
        EXPECT_EQ(threadfaults::Refused(), 1);
    }
    EXPECT_FALSE(IsSnapshotBackupRunning());
    EXPECT_TRUE(PendingDailyBackup().empty());
    for (int i = 0; i < 100 && RestoreItem(frame, ArchiveLabel(today)); ++i)
        guitest::Pump(10);
    EXPECT_FALSE(RestoreItem(frame, ArchiveLabel(today)));
    EXPECT_FALSE(RestoreItem(frame, "2020-01-01")) << "the oldest was not pruned";
    EXPECT_EQ(RestoreMenu(frame)->GetMenuItemCount(), 2 + kDailyBackupsKept);
    FinishDailyBackup();
    EXPECT_FALSE(wxFileExists(today));
    // The next snapshot can be taken: nothing of the refused one is held.
    EXPECT_TRUE(SnapshotForBackup());
    FinishSnapshotBackup();
}

// Set in the child process of the test below: the folder that is a small
// disk of the child's own.
const char kSmallDiskVariable[] = "VARNICOTT_TEST_SMALL_DISK";

// Runs one test of this program in a child process with a mount namespace
// of its own, in which `dir` is a tmpfs of 256 KiB; the child finds the
// folder in kSmallDiskVariable. The child's exit status.
int RunWithSmallDisk(const char* test, const wxString& dir)
{
    const wxString command = wxString::Format(
        "%s='%s' unshare -rm sh -c 'mount -t tmpfs -o size=256k tmpfs \"$0\" && exec \"$1\" "
        "--gtest_filter=\"$2\"' '%s' '%s' '%s'",
        kSmallDiskVariable, dir, dir, wxStandardPaths::Get().GetExecutablePath(), test);
    return std::system(command.utf8_str());
}

// With the backup folder on a full disk, the current data cannot be saved
// first: the restore and the clearing are refused, with a message, and the
// table files stay byte for byte as they were.
TEST_F(DatabaseMenuTest, FullBackupDiskRefusesRestoreAndClearing)
{
    const char* disk = std::getenv(kSmallDiskVariable);
    if (!disk) {
        const wxString dir = m_dir.Path() + "small-disk";
        ASSERT_TRUE(wxFileName::Mkdir(dir));
        EXPECT_EQ(0, RunWithSmallDisk("DatabaseMenuTest.FullBackupDiskRefusesRestoreAndClearing", dir));
        return;
    }
    // The backup folder is the small disk.
    const wxString backup = GetBackupDir();
    ASSERT_TRUE(wxFileName::Rmdir(backup));
    ASSERT_EQ(0, ::symlink(disk, wxFileName::DirName(backup).GetPath().utf8_str()));
    const wxString archive = backup + "2026-12-01.zip";
    ASSERT_TRUE(BackupDatabase(archive));
    ASSERT_TRUE(ResetDatabase());
    {
        wxLogNull quiet;  // the write that finds the disk full
        wxFFile filler(backup + "filler", "wb");
        const std::string block(4096, 'f');
        while (filler.Write(block.data(), block.size()) == block.size()) {
        }
    }
    const std::map<wxString, std::string> tables = TableBytes();
    const std::set<wxString> files = [&] {
        wxArrayString found;
        wxDir::GetAllFiles(backup, &found, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        return std::set<wxString>(found.begin(), found.end());
    }();
    const wxString failed = Utf8("Не удалось сохранить копию текущей базы данных в папке ") + backup + ".\n";

    auto* frame = new appFrame(nullptr, wxID_ANY);
    wxMenuItem* item = RestoreMenu(frame)->FindItemByPosition(2);
    ASSERT_EQ("2026-12-01", item->GetItemLabelText());
    wxTEST_DIALOG(Command(frame, item->GetId()), ExpectBox("ask", wxYES), ExpectBox("error", wxOK));
    EXPECT_EQ(failed + Utf8("Восстановление отменено: без этой копии текущие данные были бы потеряны."),
              ExpectBox::m_texts.at(1));
    EXPECT_EQ(m_bare, Counts());

    wxTEST_DIALOG(Command(frame, appid::ClearDatabase), ExpectBox("ask", wxYES), ExpectBox("error", wxOK));
    EXPECT_EQ(failed + Utf8("Очистка отменена: без этой копии текущие данные были бы потеряны."),
              ExpectBox::m_texts.at(3));

    EXPECT_TRUE(gStarted.empty()) << "no restart";
    EXPECT_EQ(TableBytes(), tables);
    wxArrayString found;
    wxDir::GetAllFiles(backup, &found, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(std::set<wxString>(found.begin(), found.end()), files) << "no partial archive left";
}

TEST_F(DatabaseMenuTest, ClearingSavesTheOptionsThenRestartsAndCloses)
{
    auto* frame = new appFrame(nullptr, wxID_ANY);
    frame->SetSize(30, 40, 640, 480);
    COptions::SetString(OPT_LANGUAGE, "ru_RU");
    wxTEST_DIALOG(Command(frame, appid::ClearDatabase), ExpectBox("ask", wxYES),
                  ExpectBox("ask", wxNO));
    EXPECT_EQ(m_bare, Counts());
    ASSERT_EQ(1u, gStarted.size());
    EXPECT_EQ(wxStandardPaths::Get().GetExecutablePath(), gStarted[0]);
    // The new copy finds the layout and the application options on the disk.
    EXPECT_NE(wxNOT_FOUND, gConfigAtStart.Find("Width=640")) << gConfigAtStart;
    EXPECT_NE(wxNOT_FOUND, gConfigAtStart.Find("Language=ru_RU")) << gConfigAtStart;
    // And this window goes away.
    guitest::Pump(100);
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

// A configuration that cannot be written (here a folder stands where the
// file belongs) is told by the commands that save it, in words that name
// the file and the reason: the update dialog's date, the settings' OK, the
// restart. One trouble is told once, and again after a save succeeded.
TEST_F(DatabaseMenuTest, AConfigurationThatCannotBeWrittenIsToldOnce)
{
    const wxString path = GetConfigFile();
    ASSERT_TRUE(wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString failure = wxString::Format(Utf8("Не удалось сохранить настройки в файл %s: %s"), path,
                                              wxSysErrorMsgStr(EISDIR));
    auto* frame = new appFrame(nullptr, wxID_ANY);
    wxTEST_DIALOG(Command(frame, appid::CheckUpdate), ExpectBox("error", wxOK),
                  wxExpectDismissableModal<TUpdateDialog>(wxID_CANCEL));
    wxTEST_DIALOG(Command(frame, wxID_PREFERENCES), wxExpectDismissableModal<CSettingsDialog>(wxID_OK));
    EXPECT_EQ(std::vector<wxString>{failure}, ExpectBox::m_texts);

    ASSERT_TRUE(wxFileName::Rmdir(path));
    wxTEST_DIALOG(Command(frame, wxID_PREFERENCES), wxExpectDismissableModal<CSettingsDialog>(wxID_OK));
    EXPECT_TRUE(wxFileExists(path)) << "the settings are stored at OK";

    ASSERT_TRUE(wxRemoveFile(path));
    ASSERT_TRUE(wxFileName::Mkdir(path));
    ExpectBox::m_texts.clear();
    wxTEST_DIALOG(Command(frame, appid::ClearDatabase), ExpectBox("ask", wxYES), ExpectBox("ask", wxNO),
                  ExpectBox("error", wxOK));
    ASSERT_EQ(3u, ExpectBox::m_texts.size());
    EXPECT_EQ(failure, ExpectBox::m_texts[2]);
    EXPECT_EQ(1u, gStarted.size());
    guitest::Pump(100);
    EXPECT_TRUE(wxTopLevelWindows.empty());
    ASSERT_TRUE(wxFileName::Rmdir(path));
}

TEST_F(DatabaseMenuTest, HelpMenuShowsTheUpdateDialogWhateverTheDate)
{
    const wxString today = wxDateTime::Today().Format("%Y-%m-%d");
    const wxString lately = (wxDateTime::Today() - wxDateSpan::Days(3)).Format("%Y-%m-%d");
    COptions::SetString(OPT_LASTUPDATE, lately);
    auto* frame = new appFrame(nullptr, wxID_ANY);
    wxTEST_DIALOG(Command(frame, appid::CheckUpdate),
                  wxExpectDismissableModal<TUpdateDialog>(wxID_CANCEL));
    EXPECT_EQ(today, COptions::GetString(OPT_LASTUPDATE));
}

TEST(RestartTest, StartsTheProgramsOwnExecutableWithoutArguments)
{
    SetProcessLauncherForTesting([](const std::vector<wxString>& command) {
        gStarted = command;
        return true;
    });
    EXPECT_TRUE(StartNewInstance());
    SetProcessLauncherForTesting(nullptr);
    ASSERT_EQ(1u, gStarted.size());
    EXPECT_EQ(wxStandardPaths::Get().GetExecutablePath(), gStarted[0]);
    EXPECT_TRUE(wxFileName(gStarted[0]).IsAbsolute());
}

} // namespace
