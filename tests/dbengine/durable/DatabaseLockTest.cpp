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

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
