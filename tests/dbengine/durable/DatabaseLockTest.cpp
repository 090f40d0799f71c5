// One database folder, one program: the folder's lock between real
// processes (the helper program, started as a program of its own), its
// counted holds in this process, and what a second process finds.
#include "dbengine/Backup.h"
#include "dbengine/BackupTestSupport.h"
#include "dbengine/Database.h"
#include "dbengine/durable/DatabaseLock.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/TableSet.h"
#include "support/ChildProcess.h"
#include "support/WxBaseEnvironment.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace backuptest;

namespace {

// The helper on this test's program folder.
std::vector<std::string> HelperCommand(const std::vector<std::string>& args)
{
    std::vector<std::string> command = {DATABASE_LOCK_HELPER,
                                        std::string(GetProgramDir().utf8_str())};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// What another process finds when it tries the lock now.
std::string StateSeenByAnotherProcess()
{
    ChildProcess helper;
    if (!helper.Start(HelperCommand({"state"})))
        return "not started";
    const std::string state = helper.ReadLine();
    helper.Wait();
    return state;
}

// Another process that has the database open (marked as closing when
// asked) until it is told to go.
class OtherCopy
{
public:
    explicit OtherCopy(bool closing = false)
    {
        m_started = m_process.Start(HelperCommand(closing ? std::vector<std::string>{"hold", "closing"}
                                                          : std::vector<std::string>{"hold"}));
        m_held = m_started && m_process.ReadLine() == "held";
    }
    bool Holds() const { return m_held; }
    // Ends it as a program ends; the exit status.
    int End() { return m_process.Wait(); }
    // Ends it as a crash does.
    void Kill()
    {
        m_process.Kill();
        m_process.Wait();
    }

private:
    ChildProcess m_process;
    bool m_started = false;
    bool m_held = false;
};

class DatabaseLockTest : public DatabaseTest
{
};

// The texts of the reasons, as the user reads them.
const wxString kBusy = wxString::FromUTF8("База данных открыта в другой копии программы. Перейдите в её "
                                          "окно или закройте её и запустите программу снова.");
const wxString kClosing = wxString::FromUTF8("Другая копия программы заканчивает работу с базой данных: "
                                             "дописывает ежедневный архив.");

} // namespace

// While this process has the database open, another is turned away before
// it reads anything; once it is closed, the other gets in.
TEST_F(DatabaseLockTest, AnotherProcessIsTurnedAwayWhileTheDatabaseIsOpen)
{
    EXPECT_EQ(StateSeenByAnotherProcess(), "busy");
    const auto before = FolderFiles(m_db);
    ChildProcess adder;
    ASSERT_TRUE(adder.Start(HelperCommand({"add", "1"})));
    // It keeps trying meanwhile, and stores nothing.
    ::usleep(300 * 1000);
    EXPECT_EQ(FolderFiles(m_db), before);
    const int operations = GetOperationCount();
    CloseDatabase();
    EXPECT_EQ(adder.ReadLine(), "added 1");
    EXPECT_EQ(adder.Wait(), 0);
    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(GetOperationCount(), operations + 1);
}

// While another process has the database, every entry point of this one
// that reads or changes the folder fails at once, with the reason, and
// changes nothing; the database this process had stays as it was.
TEST_F(DatabaseLockTest, EveryEntryPointFailsWhileAnotherProcessHoldsTheFolder)
{
    const wxString zip = m_dir.Path() + "saved.zip";
    ASSERT_TRUE(BackupDatabase(zip));
    const wxString made = m_dir.Path() + "made.zip";
    CloseDatabase();
    OtherCopy other;
    ASSERT_TRUE(other.Holds());
    const auto before = FolderFiles(m_db);

    struct EntryPoint
    {
        const char* name;
        std::function<bool()> call;
    };
    wxString recoveryFailure;
    const EntryPoint entries[] = {
        {"OpenDatabase", [] { return OpenDatabase(); }},
        {"RecoverDatabaseFolder", [&] { return RecoverDatabaseFolder(&recoveryFailure); }},
        {"BackupDatabase", [&] { return BackupDatabase(made); }},
        {"SnapshotForBackup", [] { return SnapshotForBackup(); }},
        {"RestoreDatabase",
         [&] {
             TRestoreReport report;
             const bool restored = RestoreDatabase(zip, {}, &report);
             EXPECT_EQ(int(report.refusal), int(TRestoreRefusal::Locked));
             return restored;
         }},
        {"ResetDatabase", [] { return ResetDatabase(); }},
        {"CreateDefaultDatabase", [] { return CreateDefaultDatabase(); }},
    };
    for (const EntryPoint& entry : entries) {
        EXPECT_FALSE(entry.call()) << entry.name;
        EXPECT_EQ(GetDatabaseLockFailure(), kBusy) << entry.name;
        EXPECT_FALSE(IsDatabaseOpen()) << entry.name;
        EXPECT_EQ(FolderFiles(m_db), before) << entry.name;
    }
    EXPECT_EQ(GetDatabaseOpenFailure(), kBusy);
    EXPECT_EQ(recoveryFailure, kBusy);
    EXPECT_FALSE(wxFileExists(made));
    EXPECT_FALSE(FinishSnapshotBackup());

    // Once it has gone, as a program ends or as a crash ends it, the
    // database opens here again: no lock outlives its process.
    EXPECT_EQ(other.End(), 0);
    ASSERT_TRUE(OpenDatabase());
    CloseDatabase();
    OtherCopy crashing;
    ASSERT_TRUE(crashing.Holds());
    EXPECT_FALSE(OpenDatabase());
    crashing.Kill();
    EXPECT_TRUE(OpenDatabase());
}

// A process whose work is ending marks the lock as closing: another finds
// that, and the mark goes with the process that next takes the lock.
TEST_F(DatabaseLockTest, TheClosingMarkIsSeenAndClearedByTheNextHolder)
{
    CloseDatabase();
    {
        OtherCopy closing(true);
        ASSERT_TRUE(closing.Holds());
        CDatabaseHold hold;
        EXPECT_EQ(hold.Take(), DatabaseLockState::Closing);
        EXPECT_EQ(GetDatabaseLockFailure(), kClosing);
        EXPECT_FALSE(hold.IsHeld());
        EXPECT_FALSE(OpenDatabase());
        EXPECT_EQ(GetDatabaseOpenFailure(), kClosing);
        EXPECT_EQ(closing.End(), 0);
    }
    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(GetDatabaseLockFailure(), wxString());
    EXPECT_EQ(StateSeenByAnotherProcess(), "busy") << "the old mark is gone";
    MarkDatabaseClosing();
    EXPECT_EQ(StateSeenByAnotherProcess(), "closing");
}

// The holds of one process are counted: the lock goes with the end of the
// last one, whichever that is. The archive written from a snapshot holds it
// from the snapshot to the end of its writer, also when the database is
// closed meanwhile.
TEST_F(DatabaseLockTest, TheLockGoesWithTheLastHoldOfTheProcess)
{
    CloseDatabase();
    EXPECT_EQ(StateSeenByAnotherProcess(), "taken");
    {
        CDatabaseHold first, second;
        ASSERT_EQ(first.Take(), DatabaseLockState::Taken);
        ASSERT_EQ(second.Take(), DatabaseLockState::Taken);
        EXPECT_EQ(first.Take(), DatabaseLockState::Taken) << "taking it twice is harmless";
        first.Release();
        EXPECT_EQ(StateSeenByAnotherProcess(), "busy");
        CDatabaseHold moved = std::move(second);
        EXPECT_FALSE(second.IsHeld());
        EXPECT_EQ(StateSeenByAnotherProcess(), "busy");
    }
    EXPECT_EQ(StateSeenByAnotherProcess(), "taken");

    ASSERT_TRUE(OpenDatabase());
    ASSERT_TRUE(SnapshotForBackup());
    CloseDatabase();
    EXPECT_EQ(StateSeenByAnotherProcess(), "busy") << "a snapshot taken, its archive not yet written";
    EXPECT_FALSE(FinishSnapshotBackup());
    EXPECT_EQ(StateSeenByAnotherProcess(), "taken");

    ASSERT_TRUE(OpenDatabase());
    ASSERT_TRUE(SnapshotForBackup());
    ASSERT_TRUE(StartSnapshotBackup(m_dir.Path() + "daily.zip"));
    CloseDatabase();
    EXPECT_TRUE(FinishSnapshotBackup());
    EXPECT_EQ(StateSeenByAnotherProcess(), "taken") << "released with the writer's end";
}

// A restore, the clearing and the default data close the database, put new
// tables in place and open it again: no other process gets in between.
TEST_F(DatabaseLockTest, ReplacementsKeepTheLockAcrossCloseSwapAndOpen)
{
    static std::vector<std::string> seen;
    seen.clear();
    SetRestoreCommitCheckForTesting([](const wxString&) {
        seen.push_back(StateSeenByAnotherProcess());
        return true;
    });
    const wxString zip = m_dir.Path() + "saved.zip";
    ASSERT_TRUE(BackupDatabase(zip));
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"restore", [&] { return RestoreDatabase(zip); }},
        {"clearing", [] { return ResetDatabase(); }},
        {"default data", [] {
             CloseDatabase();
             return CreateDefaultDatabase();
         }},
    };
    for (const auto& c : cases) {
        seen.clear();
        EXPECT_TRUE(c.second()) << c.first;
        ASSERT_FALSE(seen.empty()) << c.first;
        EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), std::set<std::string>{"busy"}) << c.first;
        ASSERT_TRUE(IsDatabaseOpen() || OpenDatabase()) << c.first;
    }
    SetRestoreCommitCheckForTesting(nullptr);
}

// The lock's descriptor reaches no program started from this process (a
// browser, the new copy of a restart): once this process lets go, a
// program it started does not keep the lock. A forked child shares the
// lock, and its end does not end it for its parent.
TEST_F(DatabaseLockTest, StartedProgramsDoNotInheritItAndForkedChildrenShareIt)
{
    ChildProcess sleeper;
    ASSERT_TRUE(sleeper.Start({"/bin/sleep", "30"}));
    CloseDatabase();
    EXPECT_EQ(StateSeenByAnotherProcess(), "taken");
    sleeper.Kill();

    ASSERT_TRUE(OpenDatabase());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CloseDatabase();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(StateSeenByAnotherProcess(), "busy");
}

// Copies of the program started at once on one database, each adding
// operations: one at a time gets in, and no id is stored twice.
TEST_F(DatabaseLockTest, AnyNumberOfCopiesStoreNoIdTwice)
{
    CloseDatabase();
    const int copies = 6, each = 20;
    std::vector<std::unique_ptr<ChildProcess>> adders;
    for (int i = 0; i < copies; ++i) {
        adders.push_back(std::make_unique<ChildProcess>());
        ASSERT_TRUE(adders.back()->Start(HelperCommand({"add", std::to_string(each)})));
    }
    for (auto& adder : adders) {
        EXPECT_EQ(adder->ReadLine(), "added " + std::to_string(each));
        EXPECT_EQ(adder->Wait(), 0);
    }
    ASSERT_TRUE(OpenDatabase());
    std::set<int> ids;
    int added = 0;
    for (int i = 0; i < GetOperationCount(); ++i) {
        const TOperation* operation = GetOperation(i);
        if (operation->COMMENTS.ToString().StartsWith("process"))
            ++added;
        EXPECT_TRUE(ids.insert(operation->UID).second) << "id " << operation->UID << " stored twice";
    }
    EXPECT_EQ(added, copies * each);
}

// Only a regular file of one name is taken for the lock file: a symbolic or
// a hard link to the journal, a folder, a FIFO, a link to a device are
// refused before anything is written, truncated or locked through them, with
// a message that names the file and says what to do. The journal stays
// whole, and once the thing is gone the database opens as before.
TEST_F(DatabaseLockTest, OnlyARegularFileOfOneNameIsTakenForTheLockFile)
{
    const wxString lock = m_db + kDatabaseLockName;
    const wxString journal = m_db + "operation.table";
    const std::string lockPath(lock.fn_str()), journalPath(journal.fn_str());
    const std::pair<const char*, std::function<int()>> kinds[] = {
        {"symbolic link to the journal", [&] { return ::symlink(journalPath.c_str(), lockPath.c_str()); }},
        {"symbolic link to nothing", [&] { return ::symlink((journalPath + ".gone").c_str(), lockPath.c_str()); }},
        {"symbolic link to /dev/null", [&] { return ::symlink("/dev/null", lockPath.c_str()); }},
        {"hard link to the journal", [&] { return ::link(journalPath.c_str(), lockPath.c_str()); }},
        {"folder", [&] { return ::mkdir(lockPath.c_str(), 0777); }},
        {"FIFO", [&] { return ::mkfifo(lockPath.c_str(), 0666); }},
    };
    const int operations = GetOperationCount();
    ASSERT_GT(operations, 0);
    const wxString refusal = wxString::Format(
        wxString::FromUTF8("%s должен быть обычным файлом блокировки, а на его месте ссылка на другой файл, "
                           "второе имя другого файла или не файл. Программа ничего через него не записала. "
                           "Переименуйте или удалите его (программа создаст новый) и запустите программу "
                           "снова."),
        lock);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.first);
        CloseDatabase();
        ASSERT_TRUE(wxRemoveFile(lock));
        ASSERT_EQ(kind.second(), 0);
        const auto before = FolderFiles(m_db);

        EXPECT_FALSE(OpenDatabase());
        EXPECT_EQ(GetDatabaseOpenFailure(), refusal);
        CDatabaseHold hold;
        EXPECT_EQ(hold.Take(), DatabaseLockState::Failed);
        EXPECT_EQ(GetDatabaseLockFailure(), refusal);
        EXPECT_EQ(FolderFiles(m_db), before) << "nothing written, truncated or created";
        struct stat found;
        ASSERT_EQ(::lstat(lockPath.c_str(), &found), 0);
        EXPECT_FALSE(S_ISREG(found.st_mode) && found.st_nlink == 1) << "left as it was";

        if (S_ISDIR(found.st_mode))
            ASSERT_EQ(::rmdir(lockPath.c_str()), 0);
        else
            ASSERT_EQ(::unlink(lockPath.c_str()), 0);
        ASSERT_TRUE(OpenDatabase());
        EXPECT_EQ(GetOperationCount(), operations);
    }
}

// A database folder the user may not write to, with no lock file in it yet,
// is refused with the reason that explains it ("permission denied"), not the
// "no such file" of the read-only second try.
TEST_F(DatabaseLockTest, AFolderThatCannotBeWrittenIsToldWithItsReason)
{
    CloseDatabase();
    const wxString lock = m_db + kDatabaseLockName;
    ASSERT_TRUE(wxRemoveFile(lock));
    const wxString expected = wxString::Format(wxString::FromUTF8("Не удалось заблокировать файл %s: %s"), lock,
                                               wxSysErrorMsgStr(EACCES));
    // Root may write anywhere: the try is made by a child that has given
    // that up. The folders above must let it through.
    for (wxFileName folder = wxFileName::DirName(m_db); folder.GetFullPath().StartsWith(m_dir.Path());
         folder.RemoveLastDir()) {
        ASSERT_EQ(::chmod(folder.GetFullPath().fn_str(), 0755), 0);
    }
    ASSERT_EQ(::chmod(m_db.fn_str(), 0555), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        CDatabaseHold hold;
        const bool refused = hold.Take() == DatabaseLockState::Failed;
        ::_exit(refused && GetDatabaseLockFailure() == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(::chmod(m_db.fn_str(), 0755), 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message, 2: could not give up root";
    EXPECT_FALSE(wxFileExists(lock));
}
