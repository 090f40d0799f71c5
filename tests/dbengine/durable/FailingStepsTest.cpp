// What a failing disk does to the changes that span two tables and to the
// replacement of the table files. A step that fails is undone and reported;
// when even the undo fails, the change's intent and files stay, nothing
// else is changed and nothing is opened until a later try finishes it. An
// intent never meets tables it was not written for.
//
// The disk fails through the stand-ins of FileFaults.h: a chosen rename or
// write returns EIO.

#include "dbengine/BackupTestSupport.h"
#include "support/FileFaults.h"

#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/durable/IntentFile.h"
#include "dbengine/durable/RecordChange.h"
#include "dbengine/TableChanges.h"
#include "dbengine/TableSet.h"

#include <wx/filename.h>

#include <wx/log.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>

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

    // The database folder's files as they are now, to go back to.
    void SaveFolder()
    {
        CloseDatabase();
        m_saved = FolderFiles(m_db);
        ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
    }
    // The folder as SaveFolder found it, and the database open on it.
    void ResetFolder()
    {
        CloseDatabase();
        for (const auto& file : FolderFiles(m_db))
            ASSERT_TRUE(wxRemoveFile(m_db + file.first));
        for (const auto& file : m_saved)
            WriteBytes(m_db + file.first, file.second);
        ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
    }

    // Stores the operation with these sums and comment, as the editor
    // does: on failure the record in memory keeps what it had.
    static bool EditOperation(int uid, int64_t sum, const wxString& comment)
    {
        TOperation* op = FindOperation(uid);
        const TOperation was = *op;
        op->SRCSUM = op->DSTSUM = sum;
        op->COMMENTS = comment;
        if (UpdateOperation(op))
            return true;
        *op = was;
        return false;
    }

    std::map<wxString, Bytes> m_saved;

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
    // What a run killed while deleting the article, or an event, leaves:
    // the intents name the records as they are.
    const auto killedRun = [&] {
        std::string bill, event;
        ASSERT_TRUE(gBillTable->DigestOf(m_food, nullptr, bill));
        ASSERT_TRUE(gEventTable->DigestOf(1, nullptr, event));
        ASSERT_FALSE(bill.empty() || event.empty());
        ASSERT_TRUE(CIntentFile(kChangeIntentName)
                        .Write({wxString::Format("delete-budget %d", m_food),
                                wxString::Format("delete-bill %d %s", m_food, bill)}));
        ASSERT_TRUE(CIntentFile(kOldEventIntentName).Write({"unlink 1", wxString::Format("delete 1 %s", event)}));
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
    EXPECT_TRUE(TakeKeptIntents().empty());
}

// A change intent meets only the records it was written for. The intent
// of a booking that could be neither made nor undone names the operation
// it adds and the event it advances; met by another household's records of
// the same ids, or by the event changed since, it moves nothing: it is kept
// aside and told.
TEST_F(FailingSteps, AChangeIntentOfOtherRecordsChangesNothing)
{
    const int event = AddDueEvent('C', 0);
    TOperation* probe = nullptr;
    const int add = WritesOf("operation.table", [&] { probe = AddOperation(Booking(0)); });
    ASSERT_TRUE(probe && DeleteOperation(probe));
    const auto book = [&] {
        TEvent* counted = FindEvent(event);
        return BookEventOperation(Booking(event), counted, Advanced(*counted)) != nullptr;
    };
    SaveFolder();
    filefaults::Fail("write", "event.table");
    filefaults::Fail("write", "operation.table", -1, add);
    EXPECT_FALSE(book());
    filefaults::Clear();
    const Bytes intent = ReadFileBytes(m_db + kChangeIntentName);
    ASSERT_FALSE(intent.empty());

    struct Case
    {
        const char* Name;
        std::function<void()> Records;
    };
    const Case cases[] = {
        {"another household: an operation and an event of its own under the same ids",
         [&] {
             TOperation other = Booking(0);
             other.SRCSUM = other.DSTSUM = 99;
             other.COMMENTS = "their own";
             ASSERT_TRUE(AddOperation(other));
             TEvent* theirs = FindEvent(event);
             theirs->NAME = "Gym";
             ASSERT_TRUE(UpdateEvent(theirs));
         }},
        {"this household, the event renamed since the booking",
         [&] {
             ASSERT_TRUE(book());
             TEvent* renamed = FindEvent(event);
             renamed->NAME = "Rent";
             ASSERT_TRUE(UpdateEvent(renamed));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetFolder();
        c.Records();
        const wxString records = DumpRecords();
        CloseDatabase();
        WriteBytes(m_db + kChangeIntentName, intent);
        TakeKeptIntents();
        ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
        EXPECT_EQ(DumpRecords(), records);
        EXPECT_FALSE(ChangeIntentLeft());
        const std::vector<TKeptIntent> kept = TakeKeptIntents();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].path, m_db + kChangeIntentName);
        EXPECT_EQ(ReadFileBytes(kept[0].keptAs), intent);
    }
}

// The intent of an event change as the previous build wrote it (under its
// old name, no line that proves it, the records named by id only, the
// remaining sum as a decimal number) is finished where the tables show that
// the change is this household's and nothing came after it: the booked
// operation is the journal's newest and was made from the event. One whose
// change had not begun is dropped; any other is kept aside, and told.
TEST_F(FailingSteps, AnEventIntentOfThePreviousBuildIsFinishedOnlyWhereTheTablesProveIt)
{
    for (double sum : {5000.0, 1500000.0}) {
        const int event = AddDueEvent('S', 0);
        const int booked = AddOperation(Booking(event))->UID;
        const wxString update = wxString::Format("update %d 4 ", event) + wxString::FromCDouble(sum) + " "
                                + wxString::Format("%lld -", (long long)kDue.GetValue().GetValue());
        WriteBytes(m_db + kOldEventIntentName,
                   std::string(wxString::Format("if-operation %d\n", booked).utf8_str()) + std::string(update.utf8_str())
                       + "\n");
        CloseDatabase();
        TakeKeptIntents();
        ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
        EXPECT_FALSE(wxFileExists(m_db + kOldEventIntentName));
        EXPECT_TRUE(TakeKeptIntents().empty());
        const TEvent* finished = FindEvent(event);
        EXPECT_EQ(finished->COND0, 4);
        EXPECT_EQ(finished->COND3, sum);
        EXPECT_EQ(finished->LAST, kDue);
        EXPECT_FALSE(finished->NEXT.IsValid());
    }

    const int event = AddDueEvent('C', 0);
    const int booked = AddOperation(Booking(event))->UID;
    const std::string update = std::string(
        wxString::Format("update %d 3 0 %lld -\n", event, (long long)kDue.GetValue().GetValue()).utf8_str());
    const std::string bookedLine = std::string(wxString::Format("if-operation %d\n", booked).utf8_str());
    struct Case
    {
        const char* Name;
        std::string Intent;
        std::function<void()> Since;  // what was done after the intent was left
        size_t Kept;
    };
    const Case cases[] = {
        {"another operation booked since", bookedLine + update,
         [&] { ASSERT_TRUE(AddOperation(Booking(0))); }, 1},
        {"the booking not begun", std::string(wxString::Format("if-operation %d\n", booked + 100).utf8_str()) + update,
         [] {}, 0},
        {"a deletion of the event", std::string(wxString::Format("unlink %d\ndelete %d\n", event, event).utf8_str()),
         [] {}, 1},
    };
    SaveFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetFolder();
        c.Since();
        const wxString records = DumpRecords();
        CloseDatabase();
        WriteBytes(m_db + kOldEventIntentName, c.Intent);
        TakeKeptIntents();
        ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
        EXPECT_EQ(DumpRecords(), records);
        EXPECT_FALSE(wxFileExists(m_db + kOldEventIntentName));
        EXPECT_EQ(TakeKeptIntents().size(), c.Kept);
    }
}

// A change that this run leaves half done (its undo, or the removal of its
// entry, refused by the disk) is settled before the next change, and that
// change refused while it cannot be: never forgotten because the table
// file could not be looked at (its stat failing when the change was left,
// or when it is settled), as a disk that went away and came back does.
// What the run shows is what the next start opens.
TEST_F(FailingSteps, AChangeLeftHalfDoneIsSettledBeforeTheNextWhateverStatSays)
{
    const int edited = GetOperation(3)->UID;
    const int deleted = GetOperation(5)->UID;
    const int other = GetOperation(7)->UID;
    SaveFolder();
    const int editWrites = WritesOf("operation.table", [&] { EditOperation(edited, 4242, "half"); });
    struct Left
    {
        const char* Name;
        std::function<void()> FailDisk;
        std::function<bool()> Change;
        bool Reported;  // what the change reports
    };
    const Left lefts[] = {
        {"an edit whose sync and undo fail",
         [&] {
             filefaults::Fail("fsync", "operation.table");
             filefaults::Fail("write", "operation.table", -1, editWrites);
         },
         [&] { return EditOperation(edited, 4242, "half"); }, false},
        {"a deletion whose entry cannot be removed", [] { filefaults::Fail("unlink", kRedoIntentName); },
         [&] { return DeleteOperation(FindOperation(deleted)); }, true},
    };
    struct Next
    {
        const char* Name;
        std::function<bool()> Change;
    };
    const Next nexts[] = {
        {"an edit of another operation", [&] { return EditOperation(other, 777, "next"); }},
        {"an operation added", [&] { return AddOperation(Booking(0)) != nullptr; }},
    };
    for (const Left& left : lefts)
        for (bool statAtSettling : {false, true})
            for (const Next& next : nexts) {
                SCOPED_TRACE(wxString::Format("%s, stat failing %s, then %s", left.Name,
                                              statAtSettling ? "at the settling" : "when it is left", next.Name)
                                 .ToStdString());
                ResetFolder();
                const wxString before = DumpRecords();
                left.FailDisk();
                if (!statAtSettling)
                    filefaults::Fail("stat", "operation.table");
                EXPECT_EQ(left.Change(), left.Reported);
                if (!left.Reported) {
                    EXPECT_EQ(DumpRecords(), before);
                }
                const wxString shown = DumpRecords();
                // While the disk refuses, nothing else is changed, and the
                // user hears why.
                EXPECT_FALSE(next.Change());
                EXPECT_EQ(DumpRecords(), shown);
                EXPECT_TRUE(ChangeFailureText("failed").Contains(m_db + kRedoIntentName))
                    << ChangeFailureText("failed");
                filefaults::Clear();
                if (statAtSettling)
                    filefaults::Fail("stat", "operation.table");
                EXPECT_TRUE(next.Change());
                filefaults::Clear();
                EXPECT_EQ(ChangeFailureText("failed"), "failed");
                EXPECT_FALSE(wxFileExists(m_db + kRedoIntentName));
                const wxString now = DumpRecords();
                EXPECT_NE(now, shown);
                EXPECT_EQ(Reopened(), now);
            }
}

// A disk that stops answering (its stat included) in the middle of a change
// of ten operations (the unlinking of an event's deletion), and comes back:
// the run said the deletion failed and shows the ten as they were; the next
// change first writes them back, and the next start finds them so.
TEST_F(FailingSteps, ADiskGoneInTheMiddleOfABulkChangeAndBackLeavesWhatTheRunShowed)
{
    const int event = AddDueEvent('C', 10);
    const wxString before = DumpRecords();
    filefaults::Fail("write", "operation.table", -1, 3);
    filefaults::Fail("fsync", "operation.table");
    filefaults::Fail("stat", "operation.table");
    filefaults::Fail("unlink", kRedoIntentName);
    EXPECT_FALSE(DeleteEvent(FindEvent(event)));
    EXPECT_EQ(DumpRecords(), before);
    filefaults::Clear();
    EXPECT_TRUE(EditOperation(GetOperation(0)->UID, 31, "after the disk came back"));
    const wxString now = DumpRecords();
    EXPECT_EQ(Reopened(), now);
    int linked = 0;
    for (int i = 0; i < GetOperationCount(); ++i)
        linked += GetOperation(i)->EVENT == event ? 1 : 0;
    EXPECT_EQ(linked, 10);
}

// No archive is made of records that a change left half done: the backup
// and the day's archive are refused, with what happened and what to do,
// while it cannot be settled; once it is, the archive holds the records
// the run showed.
TEST_F(FailingSteps, NoArchiveIsMadeOfRecordsLeftHalfDone)
{
    const int edited = GetOperation(3)->UID;
    const TOperation original = *GetOperation(3);
    const wxString before = DumpRecords();
    const int editWrites = WritesOf("operation.table", [&] { EditOperation(edited, 4242, "half"); });
    ASSERT_TRUE(EditOperation(edited, original.SRCSUM, original.COMMENTS.ToString()));
    ASSERT_EQ(DumpRecords(), before);
    filefaults::Fail("fsync", "operation.table");
    filefaults::Fail("write", "operation.table", -1, editWrites);
    EXPECT_FALSE(EditOperation(edited, 5555, "half"));
    wxString why;
    EXPECT_FALSE(BackupDatabase(Archive(), wxString(), &why));
    EXPECT_TRUE(why.Contains(m_db + "operation.table")) << why;
    EXPECT_FALSE(wxFileExists(Archive()));
    why.clear();
    EXPECT_FALSE(SnapshotForBackup(&why));
    EXPECT_TRUE(why.Contains(m_db + "operation.table")) << why;
    filefaults::Clear();
    ASSERT_TRUE(BackupDatabase(Archive()));
    ChangeSomething();
    ASSERT_TRUE(RestoreDatabase(Archive()));
    EXPECT_EQ(DumpRecords(), before);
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
    TRestoreReport report;
    EXPECT_FALSE(RestoreDatabase(Archive(), {}, &report));
    EXPECT_EQ(int(report.refusal), int(TRestoreRefusal::Unsettled));
    EXPECT_TRUE(report.detail.Contains(GetPendingFolder())) << report.detail;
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
// A restore with each of its file calls failing alone in turn (every sync
// of a file or of a folder, every write, read, rename and deletion under
// the program's folder): what it reports is what the folder holds now and
// what the next start opens. Refused, or not put in place, the old tables
// are open (or, closed, put back by the next start); restored, the
// archive's are open; put in place but not opened, the next start opens the
// archive's.
TEST_F(FailingSteps, EveryCallOfARestoreThatFailsIsToldAsItIs)
{
    ASSERT_TRUE(BackupDatabase(Archive()));
    const wxString archived = DumpRecords();
    ChangeSomething();
    const wxString current = DumpRecords();
    const wxString now = m_dir.Path() + "now.zip";
    ASSERT_TRUE(BackupDatabase(now));
    // Every path under the program's folder holds its name.
    const std::string folder(wxFileName(m_dir.Path()).GetDirs().Last().utf8_str());
    for (const char* call : {"fsync", "write", "read", "rename", "unlink"}) {
        filefaults::FailWherePathHolds(call, folder, 0);
        ASSERT_TRUE(RestoreDatabase(Archive()));
        const int calls = filefaults::Seen();
        filefaults::Clear();
        ASSERT_GT(calls, 0) << call;
        for (int n = 0; n < calls; ++n) {
            SCOPED_TRACE(std::string(call) + " " + std::to_string(n + 1) + " of " + std::to_string(calls));
            ASSERT_TRUE(RestoreDatabase(now)) << GetDatabaseOpenFailure();
            ASSERT_EQ(DumpRecords(), current);
            filefaults::FailWherePathHolds(call, folder, 1, n);
            TRestoreReport report;
            const bool restored = RestoreDatabase(Archive(), {}, &report);
            EXPECT_EQ(filefaults::Failed(), 1);
            filefaults::Clear();
            EXPECT_EQ(restored, report.outcome == TRestoreOutcome::Restored);
            const bool archiveTables = report.outcome == TRestoreOutcome::Restored
                                       || report.outcome == TRestoreOutcome::NotOpened;
            // Not put in place, the database is open on the old tables, or
            // closed when putting them back failed too.
            if (report.outcome == TRestoreOutcome::Restored || report.outcome == TRestoreOutcome::Refused) {
                EXPECT_TRUE(IsDatabaseOpen());
            }
            if (report.outcome == TRestoreOutcome::NotOpened) {
                EXPECT_FALSE(IsDatabaseOpen());
            }
            if (IsDatabaseOpen()) {
                EXPECT_EQ(DumpRecords(), archiveTables ? archived : current);
            }
            EXPECT_EQ(report.refusal == TRestoreRefusal::None, report.outcome != TRestoreOutcome::Refused);
            EXPECT_EQ(Reopened(), archiveTables ? archived : current);
        }
    }
}

// Several calls failing at once, where the replacement could neither be
// taken back nor undone: the tables that the next opening puts in place are
// what the restore reports, here the archive's.
TEST_F(FailingSteps, AReplacementThatCannotBeTakenBackIsToldAsDone)
{
    ASSERT_TRUE(BackupDatabase(Archive()));
    const wxString archived = DumpRecords();
    ChangeSomething();
    const wxString now = m_dir.Path() + "now.zip";
    ASSERT_TRUE(BackupDatabase(now));
    const struct
    {
        const char* what;
        std::function<void()> fail;
    } cases[] = {
        {"the intent's folder sync fails, and so does its removal",
         [] {
             // The database folder's syncs as the intent is put in place
             // (the one that its rename makes, and the one that counts).
             filefaults::Fail("fsync", "/database", 2);
             filefaults::Fail("unlink", "pending.intent", 1);
         }},
        {"the first table is refused, the intent cannot be turned back, nor removed",
         [] {
             SetRestoreCommitCheckForTesting([](const wxString& target) { return !target.EndsWith("account.table"); });
             filefaults::Fail("rename", "pending.intent", 1, 1);
             filefaults::Fail("unlink", "pending.intent", 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RestoreDatabase(now));
        ASSERT_NE(DumpRecords(), archived);
        c.fail();
        TRestoreReport report;
        EXPECT_TRUE(RestoreDatabase(Archive(), {}, &report));
        EXPECT_GT(filefaults::Failed(), 1);
        filefaults::Clear();
        SetRestoreCommitCheckForTesting(nullptr);
        EXPECT_EQ(report.outcome, TRestoreOutcome::Restored);
        ASSERT_TRUE(IsDatabaseOpen());
        EXPECT_EQ(DumpRecords(), archived);
        EXPECT_EQ(Reopened(), archived);
        EXPECT_FALSE(wxFileExists(m_db + "pending.intent"));
    }
}
} // namespace

// A read that fails while a table loads, after its header was read (a disk
// that gives up in the middle of the journal), fails the open with words
// that say the file could not be read, and why; the next open, with the
// disk back, reads every record.
TEST_F(FailingSteps, AReadThatFailsWhileATableLoadsIsToldWithItsReason)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(AddOperation(Booking(0)));
    const wxString records = DumpRecords();
    CloseDatabase();
    filefaults::Fail("read", "operation.table", 0);
    ASSERT_TRUE(OpenDatabase());
    const int reads = filefaults::Seen();
    CloseDatabase();
    filefaults::Clear();
    ASSERT_GT(reads, 1);

    // The last read is one of the records'.
    filefaults::Fail("read", "operation.table", 1, reads - 1);
    EXPECT_FALSE(OpenDatabase());
    EXPECT_EQ(filefaults::Failed(), 1);
    EXPECT_EQ(GetDatabaseOpenFailure(), wxString::Format(wxString::FromUTF8("Не удалось прочитать файл %s: %s"),
                                                         m_db + "operation.table", wxSysErrorMsgStr(EIO)));
    filefaults::Clear();
    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(DumpRecords(), records);
}
