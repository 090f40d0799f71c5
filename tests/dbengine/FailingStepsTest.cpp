// What a failing disk does to the changes that span two tables and to the
// replacement of the table files. A step that fails is undone and reported;
// when even the undo fails, the change's intent and files stay, nothing
// else is changed and nothing is opened until a later try finishes it. An
// intent never meets tables it was not written for.
//
// The disk fails through the stand-ins of FileFaults.h: a chosen rename or
// write returns EIO.

#include "BackupTestSupport.h"
#include "support/FileFaults.h"

#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/FolderSwap.h"
#include "dbengine/IntentFile.h"
#include "dbengine/RecordChange.h"
#include "dbengine/TableChanges.h"

#include <functional>
#include <map>

using namespace backuptest;

namespace
{
const wxDateTime kDue(1, wxDateTime::Apr, 2026);

bool RefuseOperations(const wxString& target)
{
    return !target.EndsWith("operation.table");
}

class FailingSteps : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_cash = GetAccount(GetAccountCount() - 1)->UID;
        m_food = GetBill(GetBillCount() - 1)->UID;
    }

    void TearDown() override
    {
        filefaults::Clear();
        SetRestoreCommitCheckForTesting(nullptr);
        DatabaseTest::TearDown();
    }

    wxString Archive() const { return m_dir.Path() + "before.zip"; }

    // A weekly payment of food from cash, due on kDue, ending by `condition`
    // ('C' after 12 more, 'S' after 1229567.00 more), with `linked`
    // operations booked from it already. Its UID.
    int AddDueEvent(char condition, int linked)
    {
        TEvent event;
        event.NAME = wxString::Format("Loan %c", condition);
        event.TYPE = -1;
        event.SOURCE = m_cash;
        event.DEST = m_food;
        event.SUMM = 5000;
        event.PERIOD = 'D';
        event.MASK[0] = 7;
        event.CONDITION = condition;
        event.COND0 = 12;
        event.COND3 = 122956700;
        event.LAST = kDue - wxDateSpan::Week();
        event.NEXT = kDue;
        const TEvent* stored = AddEvent(event);
        EXPECT_TRUE(stored);
        const int uid = stored ? stored->UID : 0;
        for (int i = 0; i < linked; ++i)
            EXPECT_TRUE(AddOperation(Booking(uid)));
        return uid;
    }

    // A postponed copy of the event, due a day after it. Its UID.
    int AddCopy(int eventUid)
    {
        TEvent copy = *FindEvent(eventUid);
        copy.NAME += ", postponed";
        copy.PERIOD = 'O';
        copy.CONDITION = 'N';
        copy.NEXT = kDue + wxDateSpan::Day();
        copy.STATUS = eventUid;
        const TEvent* stored = AddEvent(copy);
        EXPECT_TRUE(stored);
        return stored ? stored->UID : 0;
    }

    // The operation that carrying out the event books.
    TOperation Booking(int eventUid) const
    {
        TOperation op;
        op.TYPE = -1;
        op.SOURCE = m_cash;
        op.DEST = m_food;
        op.SRCSUM = op.DSTSUM = 5000;
        op.DATE = kDue;
        op.EVENT = eventUid;
        return op;
    }

    // The event after one occurrence: counted down and a week on.
    static TEvent Advanced(const TEvent& event)
    {
        TEvent after = event;
        --after.COND0;
        after.COND3 -= 5000;
        after.LAST = event.NEXT;
        after.NEXT = event.NEXT + wxDateSpan::Week();
        return after;
    }

    // The records as the next start finds them.
    wxString Reopened()
    {
        CloseDatabase();
        return OpenDatabase() ? DumpRecords() : "unopened: " + GetDatabaseOpenFailure();
    }

    bool ChangeIntentLeft() const { return wxFileExists(m_db + kChangeIntentName); }

    // The writes to files whose path ends with `suffix` that `change` makes.
    static int WritesOf(const char* suffix, const std::function<void()>& change)
    {
        filefaults::Clear();
        filefaults::Fail("write", suffix, 0);
        change();
        const int seen = filefaults::Seen();
        filefaults::Clear();
        return seen;
    }

    int m_cash = 0;
    int m_food = 0;
};

// Each change, failing at its last step, undoes what it had written and
// says so: the records in memory and on the disk are as before, and no
// intent is left that a later start would act on.
TEST_F(FailingSteps, AStepThatFailsIsUndoneAndReported)
{
    struct Case
    {
        const char* Name;
        // Adds the records the change needs and makes the disk fail.
        std::function<void()> Prepare;
        // Makes the change; true when it says it was made.
        std::function<bool()> Change;
    };
    int event = 0;
    int copy = 0;
    const Case cases[] = {
        {"carry out a sum event: its update fails after the operation is written",
         [&] {
             event = AddDueEvent('S', 1);
             filefaults::Fail("write", "event.table");
         },
         [&] {
             TEvent* counted = FindEvent(event);
             return BookEventOperation(Booking(event), counted, Advanced(*counted)) != nullptr;
         }},
        {"carry out a postponed copy: the copy's deletion fails after the count",
         [&] {
             event = AddDueEvent('C', 2);
             copy = AddCopy(event);
             const int update = WritesOf("event.table", [&] { UpdateEvent(FindEvent(event)); });
             filefaults::Fail("write", "event.table", 1, update);
         },
         [&] {
             TEvent* parent = FindEvent(event);
             TEvent counted = *parent;
             --counted.COND0;
             return BookEventOperation(Booking(copy), parent, counted, FindEvent(copy)) != nullptr;
         }},
        {"postpone: the event's update fails after the copy is written",
         [&] {
             event = AddDueEvent('C', 0);
             TEvent* scratch = nullptr;
             const int add = WritesOf("event.table", [&] { scratch = AddEvent(TEvent()); });
             ASSERT_TRUE(scratch && DeleteEvent(scratch));
             filefaults::Fail("write", "event.table", 1, add);
         },
         [&] {
             TEvent* parent = FindEvent(event);
             TEvent postponed = *parent;
             postponed.STATUS = event;
             return PostponeEvent(postponed, parent, Advanced(*parent)) != nullptr;
         }},
        {"delete an event: its deletion fails after its operations are unlinked",
         [&] {
             event = AddDueEvent('C', 3);
             filefaults::Fail("write", "event.table");
         },
         [&] { return DeleteEvent(FindEvent(event)); }},
        {"delete an article: its deletion fails after its budget lines went",
         [&] {
             for (int year : {2025, 2026}) {
                 TBudget line = GetBudget(year, m_food);
                 line.Profit[0] = year;
                 ASSERT_TRUE(SetBudget(line));
             }
             filefaults::Fail("write", "bill.table");
         },
         [&] { return DeleteBillWithBudget(FindBill(m_food)); }},
        {"delete an article: its first budget line cannot go",
         [&] { filefaults::Fail("write", "budget.table"); },
         [&] { return DeleteBillWithBudget(FindBill(m_food)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Prepare();
        const wxString before = DumpRecords();
        EXPECT_FALSE(c.Change());
        EXPECT_GT(filefaults::Failed(), 0) << "the disk never failed";
        filefaults::Clear();
        EXPECT_EQ(DumpRecords(), before);
        EXPECT_FALSE(ChangeIntentLeft());
        EXPECT_EQ(Reopened(), before);
    }
}

// A change of one byte of a record (an account dropped into the next group)
// cannot be torn: it is written in place and synced, without a redo entry,
// and a write or sync that fails is undone and reported as for any change.
// A change of more bytes still goes through its entry.
TEST_F(FailingSteps, AOneByteChangeIsWrittenInPlaceAndUndoneWhenItFails)
{
    TAccount made;
    made.NAME = "First";
    const int first = AddAccount(true, made)->UID;
    made.NAME = "Second";
    const int second = AddAccount(true, made)->UID;
    ASSERT_EQ(first & ~0xff, second & ~0xff);
    TAccount* cash = FindAccount(m_cash);
    cash->GROUP = first;
    ASSERT_TRUE(UpdateAccount(cash));

    // The writes of its redo entry and the syncs that a change makes.
    const auto steps = [&](const std::function<bool()>& change, int* entryWrites, int* syncs) {
        filefaults::Clear();
        filefaults::FailWherePathHolds("write", kRedoIntentName, 0);
        EXPECT_TRUE(change());
        *entryWrites = filefaults::Seen();
        filefaults::Clear();
        filefaults::Fail("fsync", "", 0);
        EXPECT_TRUE(change());
        *syncs = filefaults::Seen();
        filefaults::Clear();
    };
    int group = first;
    const auto move = [&] {
        cash = FindAccount(m_cash);
        group = group == first ? second : first;
        cash->GROUP = group;
        return UpdateAccount(cash);
    };
    int entryWrites = -1, syncs = -1;
    steps(move, &entryWrites, &syncs);
    EXPECT_EQ(entryWrites, 0);
    EXPECT_EQ(syncs, 1) << "the table alone";
    int64_t credit = 0;
    steps([&] {
              cash = FindAccount(m_cash);
              credit = credit == 0 ? 12345678 : 0;
              cash->CREDIT = credit;
              return UpdateAccount(cash);
          },
          &entryWrites, &syncs);
    EXPECT_GT(entryWrites, 0) << "several bytes: the entry first";
    EXPECT_GT(syncs, 1);

    // The caller puts the record in memory back when the change fails (as
    // the accounts page does); the file must hold it as before.
    for (const char* call : {"write", "fsync"}) {
        SCOPED_TRACE(call);
        const wxString before = DumpRecords();
        const int was = FindAccount(m_cash)->GROUP;
        filefaults::Fail(call, "account.table", 1);
        EXPECT_FALSE(move());
        EXPECT_EQ(filefaults::Failed(), 1);
        filefaults::Clear();
        FindAccount(m_cash)->GROUP = group = was;
        EXPECT_FALSE(wxFileExists(m_db + kRedoIntentName));
        EXPECT_EQ(Reopened(), before);
    }
}

// The three deletions that move the file's last record into the gap, each
// with every file call it makes failing alone in turn (a write, a read, a
// sync of a file or of the folder, a rename, a deletion): a deletion
// reported failed leaves every record as it was, in memory and at the next
// start; one reported done is done in both. Either way a later edit of the
// records it touched stores what memory shows.
TEST_F(FailingSteps, EveryCallOfADeletionThatFailsLeavesWhatTheUserWasTold)
{
    const int event = AddDueEvent('C', 2);
    AddDueEvent('N', 0);  // the event table's last record, moved by the deletion
    for (int year : {2025, 2026}) {
        TBudget line = GetBudget(year, m_food);
        line.Profit[0] = year;
        ASSERT_TRUE(SetBudget(line));
    }
    TBill other;
    other.NAME = "Books";
    other.TYPE = 4;
    const int books = AddBill(false, other)->UID;  // the bill table's last record
    TBudget line = GetBudget(2026, books);
    line.Depense[11] = 300;
    ASSERT_TRUE(SetBudget(line));  // the budget table's last record
    const int middle = GetOperation(5)->UID;
    const int lastOperation = GetOperation(GetOperationCount() - 1)->UID;

    // Changes every record that the deletions touch, as far as memory has
    // it; each edit must reach the disk.
    const auto editAll = [&](const wxString& mark) {
        for (int uid : {middle, lastOperation}) {
            if (TOperation* op = FindOperation(uid)) {
                op->COMMENTS = mark;
                EXPECT_TRUE(UpdateOperation(op)) << uid;
            }
        }
        for (int i = 0; i < GetEventCount(); ++i) {
            GetEvent(i)->NAME = mark;
            EXPECT_TRUE(UpdateEvent(GetEvent(i)));
        }
        for (int uid : {m_food, books}) {
            if (TBill* bill = FindBill(uid)) {
                bill->NAME = mark + wxString::Format(" %d", uid);
                EXPECT_TRUE(UpdateBill(bill));
            }
            for (int year : {2025, 2026}) {
                TBudget plan = GetBudget(year, uid);
                if (plan.UID >= 0) {
                    plan.Depense[0] += 1;
                    EXPECT_TRUE(SetBudget(plan));
                }
            }
        }
    };
    struct Case
    {
        const char* Name;
        std::function<bool()> Delete;
    };
    const Case cases[] = {
        {"delete an operation", [&] { return DeleteOperation(FindOperation(middle)); }},
        {"delete an event with its operations", [&] { return DeleteEvent(FindEvent(event)); }},
        {"delete an article with its budget lines", [&] { return DeleteBillWithBudget(FindBill(m_food)); }},
    };
    CloseDatabase();
    const std::map<wxString, Bytes> files = FolderFiles(m_db);
    // The database folder as it was before each try.
    const auto reset = [&] {
        CloseDatabase();
        for (const auto& file : FolderFiles(m_db))
            ASSERT_TRUE(wxRemoveFile(m_db + file.first));
        for (const auto& file : files)
            WriteBytes(m_db + file.first, file.second);
        ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
    };
    const std::string folder(m_db.BeforeLast('/').utf8_str());
    for (const Case& c : cases) {
        reset();
        const wxString before = DumpRecords();
        ASSERT_TRUE(c.Delete()) << c.Name;
        const wxString after = DumpRecords();
        ASSERT_EQ(Reopened(), after) << c.Name;
        for (const char* call : {"write", "read", "fsync", "rename", "unlink"}) {
            reset();
            filefaults::FailWherePathHolds(call, folder, 0);
            ASSERT_TRUE(c.Delete());
            const int calls = filefaults::Seen();
            filefaults::Clear();
            // Every deletion writes, reads and syncs; not all rename or delete.
            if (std::string(call) == "write" || std::string(call) == "read" || std::string(call) == "fsync") {
                EXPECT_GT(calls, 0) << c.Name << ": no " << call;
            }
            for (int n = 0; n < calls; ++n) {
                SCOPED_TRACE(wxString::Format("%s: %s %d of %d fails", c.Name, call, n + 1, calls).ToStdString());
                reset();
                filefaults::FailWherePathHolds(call, folder, 1, n);
                const bool done = c.Delete();
                EXPECT_EQ(filefaults::Failed(), 1);
                filefaults::Clear();
                EXPECT_EQ(DumpRecords(), done ? after : before);
                EXPECT_EQ(Reopened(), done ? after : before);
                editAll(wxString::Format("edited %d", n));
                const wxString edited = DumpRecords();
                EXPECT_EQ(Reopened(), edited);
            }
        }
    }
}

// When neither the last step nor the undo can be written, the change stays
// with its intent: no other change is made over its half-written records,
// and no start opens them, until the disk takes writes again; the change is
// then finished.
TEST_F(FailingSteps, AChangeNeitherMadeNorUndoneWaitsForTheDisk)
{
    const int event = AddDueEvent('C', 0);
    TOperation* probe = nullptr;
    const int add = WritesOf("operation.table", [&] { probe = AddOperation(Booking(0)); });
    ASSERT_TRUE(probe && DeleteOperation(probe));
    const auto book = [&] {
        TEvent* counted = FindEvent(event);
        return BookEventOperation(Booking(event), counted, Advanced(*counted)) != nullptr;
    };
    const auto failDisk = [&] {
        filefaults::Fail("write", "event.table");                     // the event's update
        filefaults::Fail("write", "operation.table", -1, add);      // the booking's undo
    };

    // Settled by the next change of this run.
    const int operations = GetOperationCount();
    failDisk();
    EXPECT_FALSE(book());
    EXPECT_TRUE(ChangeIntentLeft());
    EXPECT_FALSE(UpdateAccount(FindAccount(m_cash)));
    EXPECT_EQ(AddOperation(Booking(0)), nullptr);
    EXPECT_FALSE(SetBudget(GetBudget(2030, m_food)));
    filefaults::Clear();
    EXPECT_TRUE(UpdateAccount(FindAccount(m_cash)));
    EXPECT_FALSE(ChangeIntentLeft());
    EXPECT_EQ(GetOperationCount(), operations + 1);
    EXPECT_EQ(FindEvent(event)->COND0, 11);
    const wxString once = DumpRecords();
    EXPECT_EQ(Reopened(), once);

    // Settled by the next start.
    failDisk();
    EXPECT_FALSE(book());
    EXPECT_TRUE(ChangeIntentLeft());
    CloseDatabase();
    EXPECT_FALSE(OpenDatabase());
    EXPECT_TRUE(GetDatabaseOpenFailure().Contains(m_db + kChangeIntentName)) << GetDatabaseOpenFailure();
    filefaults::Clear();
    ASSERT_TRUE(OpenDatabase());
    EXPECT_FALSE(ChangeIntentLeft());
    EXPECT_EQ(GetOperationCount(), operations + 2);
    EXPECT_EQ(FindEvent(event)->COND0, 10);
    EXPECT_EQ(FindEvent(event)->NEXT, kDue + wxDateSpan::Weeks(2));
}

// A restore replaces the change intent with the tables: an intent of the
// old tables is not acted on over the restored ones. Undone, the restore
// gives the old tables their intent back, and it is finished over them.
TEST_F(FailingSteps, AnIntentNeverMeetsTablesItWasNotWrittenFor)
{
    TBudget line = GetBudget(2025, m_food);
    line.Depense[11] = 300;
    ASSERT_TRUE(SetBudget(line));
    ASSERT_TRUE(BackupDatabase(Archive()));
    const wxString archived = DumpRecords();
    ChangeSomething();
    // What a run killed while deleting the article, or an event, leaves.
    const auto killedRun = [&] {
        ASSERT_TRUE(CIntentFile(kChangeIntentName)
                        .Write({wxString::Format("delete-budget %d", m_food),
                                wxString::Format("delete-bill %d", m_food)}));
        ASSERT_TRUE(CIntentFile(kOldEventIntentName).Write({"unlink 1", "delete 1"}));
    };

    killedRun();
    ASSERT_TRUE(RestoreDatabase(Archive()));
    EXPECT_EQ(DumpRecords(), archived);
    EXPECT_FALSE(wxFileExists(m_db + kChangeIntentName));
    EXPECT_FALSE(wxFileExists(m_db + kOldEventIntentName));

    killedRun();
    SetRestoreCommitCheckForTesting(&RefuseOperations);
    EXPECT_FALSE(RestoreDatabase(Archive()));
    ASSERT_TRUE(IsDatabaseOpen());
    EXPECT_EQ(FindBill(m_food), nullptr);
    EXPECT_EQ(FindEvent(1), nullptr);
    for (int year : {2025, 2026})
        EXPECT_EQ(GetBudget(year, m_food).UID, -1) << year;
}

// The intent of an event change as the builds before this one wrote it
// (under its old name, the remaining sum as a decimal number) is finished.
TEST_F(FailingSteps, AnEventIntentOfAnEarlierBuildIsFinished)
{
    for (double sum : {5000.0, 1500000.0}) {
        const int event = AddDueEvent('S', 0);
        const int booked = AddOperation(Booking(event))->UID;
        const wxString update = wxString::Format("update %d 4 ", event) + wxString::FromCDouble(sum) + " "
                                + wxString::Format("%lld -", (long long)kDue.GetValue().GetValue());
        ASSERT_TRUE(
            CIntentFile(kOldEventIntentName).Write({wxString::Format("if-operation %d", booked), update}));
        CloseDatabase();
        ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
        EXPECT_FALSE(wxFileExists(m_db + kOldEventIntentName));
        const TEvent* finished = FindEvent(event);
        EXPECT_EQ(finished->COND0, 4);
        EXPECT_EQ(finished->COND3, sum);
        EXPECT_EQ(finished->LAST, kDue);
        EXPECT_FALSE(finished->NEXT.IsValid());
    }
}

// An intent is on the disk as written, or the one before stays; what the
// disk gives back garbled is told apart from what it does not give back.
TEST_F(FailingSteps, AnIntentIsWrittenWholeOrNotAtAll)
{
    const CIntentFile intent("test.intent");
    std::vector<wxString> lines;
    EXPECT_EQ(intent.Read(lines), CIntentFile::INTENT_NONE);
    const std::vector<wxString> first = {"one", wxString::FromUTF8("два three")};
    ASSERT_TRUE(intent.Write(first));
    EXPECT_EQ(intent.Read(lines), CIntentFile::INTENT_READ);
    EXPECT_EQ(lines, first);

    filefaults::Fail("rename", "test.intent");
    EXPECT_FALSE(intent.Write({"second"}));
    filefaults::Clear();
    EXPECT_EQ(intent.Read(lines), CIntentFile::INTENT_READ);
    EXPECT_EQ(lines, first);

    filefaults::Fail("unlink", "test.intent");
    EXPECT_FALSE(intent.Remove());
    EXPECT_TRUE(intent.Exists());
    filefaults::Clear();

    WriteBytes(intent.GetPath(), "update 1 \xff\xfe\n");
    EXPECT_EQ(intent.Read(lines), CIntentFile::INTENT_GARBLED);
    ASSERT_TRUE(wxRemoveFile(intent.GetPath()));
    ASSERT_TRUE(wxMkdir(intent.GetPath()));
    EXPECT_EQ(intent.Read(lines), CIntentFile::INTENT_UNREADABLE);
    ASSERT_TRUE(wxRmdir(intent.GetPath()));
    EXPECT_TRUE(intent.Remove());
    EXPECT_EQ(intent.Read(lines), CIntentFile::INTENT_NONE);
}

// A restore refused at its last table undoes the others; when a rename of
// that undo fails, the old account table is kept in the pending folder with
// the intent, the database is not opened on the mix, nothing new is put in
// the pending folder's place, and the next opening that can finishes the
// undo.
TEST_F(FailingSteps, AnUndoThatFailsKeepsTheOldTablesAndOpensNothing)
{
    ASSERT_TRUE(BackupDatabase(Archive()));
    ChangeSomething();
    const wxString current = DumpRecords();
    const std::string accounts = ReadFileBytes(m_db + "account.table");
    const wxString kept = GetPendingFolder() + "account.table.previous";

    SetRestoreCommitCheckForTesting(&RefuseOperations);
    // The first rename of that name puts the table aside, the second would
    // bring it back.
    filefaults::Fail("rename", "account.table.previous", -1, 1);
    EXPECT_FALSE(RestoreDatabase(Archive()));
    SetRestoreCommitCheckForTesting(nullptr);
    EXPECT_GT(filefaults::Failed(), 0);
    EXPECT_FALSE(IsDatabaseOpen());
    EXPECT_TRUE(wxFileExists(m_db + "pending.intent"));
    EXPECT_EQ(ReadFileBytes(kept), accounts);

    EXPECT_FALSE(OpenDatabase());
    EXPECT_TRUE(GetDatabaseOpenFailure().Contains(GetPendingFolder())) << GetDatabaseOpenFailure();
    EXPECT_FALSE(RecoverDatabaseFolder());
    // What a start or the user could do next must not touch the kept files.
    EXPECT_FALSE(CreateDefaultDatabase());
    EXPECT_FALSE(RestoreDatabase(Archive()));
    EXPECT_FALSE(ResetDatabase());
    EXPECT_EQ(ReadFileBytes(kept), accounts);
    EXPECT_TRUE(wxFileExists(m_db + "pending.intent"));

    filefaults::Clear();
    ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
    EXPECT_EQ(DumpRecords(), current);
    EXPECT_FALSE(wxDirExists(GetPendingFolder()));
    EXPECT_FALSE(wxFileExists(m_db + "pending.intent"));
}

// A restore whose every table went in is a restore done, even when its
// intent could not be removed at once: it is reported as done, and the
// opening that follows removes the intent and the kept old tables.
TEST_F(FailingSteps, ARestoreDoneIsNotReportedFailedForItsIntent)
{
    ASSERT_TRUE(BackupDatabase(Archive()));
    const wxString archived = DumpRecords();
    ChangeSomething();

    filefaults::Fail("unlink", "pending.intent", 1);
    EXPECT_TRUE(RestoreDatabase(Archive()));
    EXPECT_EQ(filefaults::Failed(), 1);
    ASSERT_TRUE(IsDatabaseOpen()) << GetDatabaseOpenFailure();
    EXPECT_EQ(DumpRecords(), archived);
    EXPECT_FALSE(wxFileExists(m_db + "pending.intent"));
    EXPECT_FALSE(wxDirExists(GetPendingFolder()));
}
} // namespace
