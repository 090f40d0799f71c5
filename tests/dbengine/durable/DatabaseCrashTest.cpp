// Every change of the database, killed at each of its writes, renames and
// deletions in turn, leaves a folder that the next start opens with exactly
// the records of before the change or of after it, and nothing left over.
//
// Each change runs in a child process whose file changes pass through the
// engine's change hook; the child kills itself (SIGKILL) just before the
// k-th one. The parent then opens the folder as a start would and compares.

#include "dbengine/BackupTestSupport.h"
#include "dbengine/TableFiles.h"
#include "support/FileFaults.h"

#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/durable/IntentFile.h"
#include "dbengine/durable/RecordChange.h"
#include "dbengine/format/TDSFile.h"
#include "dbengine/format/TDSTable.h"
#include "dbengine/TableSet.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace backuptest;
namespace fs = std::filesystem;

namespace
{
int gChangesLeft = -1; // the child kills itself when this reaches 0

void KillAtChange()
{
    if (gChangesLeft > 0 && --gChangesLeft == 0)
        ::kill(::getpid(), SIGKILL);
}

int gChangesSeen = 0;

void CountChange()
{
    ++gChangesSeen;
}

// Runs `change` in a child process; with killAt > 0 the child dies just
// before its killAt-th file change, and the result is 0 when it did. With
// killAt 0 the child runs to its end and the result is the number of file
// changes it made. -1 when the child did otherwise.
int RunChild(const std::function<void()>& change, int killAt)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        gChangesLeft = killAt;
        gChangesSeen = 0;
        dsfile::SetChangeHookForTesting(killAt > 0 ? KillAtChange : CountChange);
        change();
        const int seen = gChangesSeen;
        const ssize_t sent = write(channel[1], &seen, sizeof seen);
        _exit(sent == sizeof seen ? 0 : 1);
    }
    close(channel[1]);
    int seen = -1;
    const bool told = read(channel[0], &seen, sizeof seen) == sizeof seen;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (killAt > 0)
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : -1;
    return told && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seen : -1;
}

// A copy of every file of the database folder (the folder has no subfolder
// between changes).
class FolderCopy
{
public:
    explicit FolderCopy(const fs::path& folder) : m_folder(folder), m_copy(folder.string() + ".copy")
    {
        fs::remove_all(m_copy);
        fs::copy(m_folder, m_copy, fs::copy_options::recursive);
    }
    ~FolderCopy() { fs::remove_all(m_copy); }
    // Puts the folder back as it was copied.
    void Restore() const
    {
        fs::remove_all(m_folder);
        fs::copy(m_copy, m_folder, fs::copy_options::recursive);
    }

private:
    fs::path m_folder;
    fs::path m_copy;
};

// The names in the folder that no finished change leaves: the pending
// folder, an intent file, replacement files.
std::vector<std::string> Leftovers(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name == "pending" || name.find(".intent") != std::string::npos ||
            name.find(".tmp-") != std::string::npos || name.find(".previous") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

class DatabaseCrash : public DatabaseTest
{
protected:
    void TearDown() override
    {
        filefaults::Clear();
        DatabaseTest::TearDown();
    }

    // Opens the folder as a start does: a new database gets its default
    // data, then the tables load. The records, or "unopened".
    wxString OpenAsStart()
    {
        CloseDatabase();
        RecoverDatabaseFolder();
        if (!wxFileExists(m_db + "account.table"))
            CreateDefaultDatabase();
        return OpenDatabase() ? DumpRecords() : wxString("unopened");
    }

    // Runs the change to its end, then once more for every file change it
    // makes, killed just before that one; a start must then find the
    // records of before the change or of after it. With `onOpened` the
    // change runs on the opened database, and the state before it is the
    // database as opened; otherwise it runs on the bare folder, and only the
    // state after it is accepted (the next start completes it). Leaves the
    // database in the state after the change.
    void Check(const char* name, const std::function<void()>& change, bool onOpened = true,
               const std::function<void(const wxString&)>& extra = nullptr)
    {
        SCOPED_TRACE(name);
        const wxString before = onOpened ? OpenAsStart() : wxString("not accepted");
        CloseDatabase();
        const fs::path folder = fs::path(m_db.ToStdString()).parent_path();
        const FolderCopy copy(folder);

        const auto run = [&] {
            if (onOpened)
                OpenDatabase();
            change();
        };
        const int changes = RunChild(run, 0);
        ASSERT_GT(changes, 0) << "the change wrote nothing";
        const wxString after = OpenAsStart();
        ASSERT_NE(after, "unopened");
        CloseDatabase();
        m_killPoints += changes;

        for (int k = 1; k <= changes; ++k)
        {
            copy.Restore();
            ASSERT_EQ(RunChild(run, k), 0) << "not killed at change " << k;
            const wxString found = OpenAsStart();
            EXPECT_TRUE(found == after || found == before)
                << "killed before change " << k << " of " << changes << ":\n" << found;
            EXPECT_EQ(Leftovers(folder), std::vector<std::string>{}) << "killed before change " << k;
            if (extra)
                extra(wxString::Format("killed before change %d", k));
            CloseDatabase();
        }
        // On to the state after the change for the next one.
        copy.Restore();
        ASSERT_EQ(RunChild(run, 0), changes);
        ASSERT_EQ(OpenAsStart(), after);
    }

    int m_killPoints = 0;
};

TOperation Purchase(int cash, int food, int cents)
{
    return backuptest::Purchase(cash, food, cents, "after the crash?");
}
} // namespace

TEST_F(DatabaseCrash, EveryChangeLeavesTheOldOrTheNewDatabase)
{
    const int cash = GetAccount(GetAccountCount() - 1)->UID;
    const int food = GetBill(GetBillCount() - 1)->UID;
    ASSERT_TRUE(BackupDatabase(m_dir.Path() + "before.zip"));

    Check("add an operation", [&] { AddOperation(Purchase(cash, food, 777)); });
    Check("change an operation", [&] {
        TOperation* op = GetOperation(3);
        op->SRCSUM = op->DSTSUM = 4242;
        op->COMMENTS = "changed";
        UpdateOperation(op);
    });
    Check("delete an operation from the middle", [&] { DeleteOperation(GetOperation(5)); });
    Check("delete the last operation", [&] { DeleteOperation(GetOperation(GetOperationCount() - 1)); });
    Check("add an account group", [&] {
        TAccount group;
        group.NAME = "Savings";
        group.ENABLE = true;
        AddAccount(true, group);
    });
    Check("add an article", [&] {
        TBill bill;
        bill.NAME = "Books";
        bill.TYPE = 4;
        AddBill(false, bill);
    });
    Check("add a currency", [&] {
        TMoney money;
        money.NAME = "Euro";
        money.CODE = "EUR";
        money.EXCHA = money.EXCHB = 1.0;
        AddMoney(money);
    });
    Check("add an event", [&] {
        TEvent event;
        event.NAME = "Internet";
        event.SUMM = 3000;
        AddEvent(event);
    });
    Check("change an account", [&] {
        TAccount* account = FindAccount(cash);
        account->NAME = "Wallet";
        UpdateAccount(account);
    });
    Check("delete an article", [&] {
        TBill* bill = GetBill(GetBillCount() - 1);
        DeleteBill(bill);
    });
    const int atlasesUid = AddArticleWithBudgetLines();
    ASSERT_GE(atlasesUid, 0);
    Check("delete an article with its budget lines",
          [&] { ASSERT_TRUE(DeleteBillWithBudget(FindBill(atlasesUid))); });
    Check("plan a budget line", [&] {
        TBudget line = GetBudget(2027, food);
        line.Profit[2] = 100;
        SetBudget(line);
    });
    Check("change a budget line", [&] {
        TBudget line = GetBudget(2027, food);
        line.Depense[5] = 500;
        SetBudget(line);
    });
    Check("empty a budget line", [&] {
        TBudget line = GetBudget(2027, food);
        line.Profit[2] = line.Depense[5] = 0;
        SetBudget(line);
    });
    Check("restore", [&] { RestoreDatabase(m_dir.Path() + "before.zip"); });
    Check("clear", [&] { ResetDatabase(); });
    Check("default data", [&] {
        CloseDatabase();
        CreateDefaultDatabase();
    });
    // A few hundred kill points in all.
    EXPECT_GT(m_killPoints, 200);
}

// Booking a due event, postponing it and deleting it each change the event
// table and the journal: killed anywhere, the next start shows both tables
// before the change or both after it, never an operation booked beside an
// event still due (it would be offered, and booked, a second time).
TEST_F(DatabaseCrash, EventChangesReachBothTablesOrNeither)
{
    const int cash = GetAccount(GetAccountCount() - 1)->UID;
    const int food = GetBill(GetBillCount() - 1)->UID;
    const wxDateTime due(1, wxDateTime::Apr, 2026);
    const TEvent rent = backuptest::WeeklyExpense("Rent", cash, food, due);
    // Paid off by a sum: what is left must come back exactly, whole
    // hundredths of seven digits and more included.
    TEvent loan = rent;
    loan.NAME = "Loan";
    loan.CONDITION = 'S';
    loan.COND3 = 1229567 + 5000;
    const int loanUid = AddEvent(loan)->UID;
    const int uid = AddEvent(rent)->UID;
    TOperation earlier = Purchase(cash, food, 5000);
    earlier.EVENT = uid;
    ASSERT_TRUE(AddOperation(earlier));
    // What carrying out or postponing makes of the event.
    const auto advanced = [&](int executions, const wxDateTime& from) {
        return backuptest::Advanced(*FindEvent(uid), executions, from);
    };
    const auto booking = [&] {
        TOperation oper = Purchase(cash, food, 5000);
        oper.DATE = due;
        oper.EVENT = uid;
        return oper;
    };

    Check("carry out a sum event", [&] {
        TOperation oper = booking();
        oper.EVENT = loanUid;
        TEvent after = *FindEvent(loanUid);
        after.COND3 -= 5000;
        after.LAST = due;
        after.NEXT = due + wxDateSpan::Week();
        ASSERT_TRUE(BookEventOperation(oper, FindEvent(loanUid), after));
    });
    EXPECT_EQ(FindEvent(loanUid)->COND3, 1229567);
    Check("carry out an event", [&] {
        ASSERT_TRUE(BookEventOperation(booking(), FindEvent(uid), advanced(1, due)));
    });
    // The change runs in a child: the copy's UID is known beforehand.
    const int copyUid = uid + 1;
    Check("postpone an event", [&] {
        TEvent copy = *FindEvent(uid);
        copy.NAME = "Rent, postponed";
        copy.PERIOD = 'O';
        copy.STATUS = uid;
        const TEvent* stored = PostponeEvent(copy, FindEvent(uid), advanced(0, FindEvent(uid)->NEXT));
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->UID, copyUid);
    });
    ASSERT_NE(FindEvent(copyUid), nullptr);
    Check("carry out a postponed copy", [&] {
        TEvent* parent = FindEvent(uid);
        TEvent counted = *parent;
        --counted.COND0;
        ASSERT_TRUE(BookEventOperation(booking(), parent, counted, FindEvent(copyUid)));
    });
    EXPECT_EQ(FindEvent(copyUid), nullptr);
    EXPECT_EQ(FindEvent(uid)->COND0, 3);
    // Three operations name the event now: the deletion unlinks them one by
    // one before the event goes.
    Check("delete an event with its operations", [&] { ASSERT_TRUE(DeleteEvent(FindEvent(uid))); });
    EXPECT_EQ(FindEvent(uid), nullptr);
    for (int i = 0; i < GetOperationCount(); ++i)
        EXPECT_NE(GetOperation(i)->EVENT, uid);
}

// A power cut keeps any of the 4 KiB pages that a rewrite of records wrote
// and had not synced, so that a record comes back half old and half new (an
// operation is 2,604 bytes; most straddle a page boundary), or a deletion's
// lower count without the record moved into the gap. Whatever mix of old
// and new pages the table holds, the redo entry that the change wrote first
// brings the new records back whole at the next start, and goes.
TEST_F(DatabaseCrash, ATornRewriteIsMadeWholeByItsRedoEntry)
{
    const wxString table = m_db + "operation.table";
    // The journal's last operation holds bytes far into its record, so that
    // moving it over another changes both pages of that record.
    TOperation* last = GetOperation(GetOperationCount() - 1);
    last->COMMENTS = wxString('x', 600);
    last->EVENT = 7;
    ASSERT_TRUE(UpdateOperation(last));
    struct Case
    {
        const char* Name;
        std::function<void()> Change;
    };
    const Case cases[] = {
        {"edit an operation across a page boundary",
         [] {
             TOperation* op = GetOperation(1);
             op->SRCSUM = op->DSTSUM = 123456;
             op->COMMENTS = "edited";
             op->EVENT = 9;
             ASSERT_TRUE(UpdateOperation(op));
         }},
        {"delete an operation from the middle", [] { ASSERT_TRUE(DeleteOperation(GetOperation(1))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const wxString before = OpenAsStart();
        CloseDatabase();
        const fs::path folder = fs::path(m_db.ToStdString()).parent_path();
        const FolderCopy copy(folder);
        const Bytes old = ReadFileBytes(table);
        // The change, made in a process of its own whose removal of the
        // entry fails: its table written and synced, its entry left.
        ASSERT_GT(RunChild(
                      [&] {
                          OpenDatabase();
                          filefaults::Fail("unlink", kRedoIntentName);
                          c.Change();
                      },
                      0),
                  0);
        const Bytes made = ReadFileBytes(table);
        const Bytes entry = ReadFileBytes(m_db + kRedoIntentName);
        ASSERT_FALSE(entry.empty());
        ASSERT_EQ(made.size(), old.size());
        std::vector<size_t> pages;
        for (size_t at = 0; at < old.size(); at += 4096)
            if (old.compare(at, 4096, made, at, 4096) != 0)
                pages.push_back(at);
        ASSERT_GE(pages.size(), 2u) << "the change does not straddle a page boundary";
        const wxString after = OpenAsStart();
        ASSERT_NE(after, before);
        CloseDatabase();
        for (unsigned kept = 0; kept < (1u << pages.size()); ++kept) {
            Bytes torn = old;
            for (size_t i = 0; i < pages.size(); ++i)
                if (kept & (1u << i))
                    torn.replace(pages[i], 4096, made, pages[i], 4096);
            WriteBytes(table, torn);
            WriteBytes(m_db + kRedoIntentName, entry);
            EXPECT_EQ(OpenAsStart(), after) << "pages kept: " << kept;
            EXPECT_FALSE(wxFileExists(m_db + kRedoIntentName)) << "pages kept: " << kept;
            EXPECT_EQ(ReadFileBytes(table), made) << "pages kept: " << kept;
            CloseDatabase();
        }
        // Without its entry the old table is the old state, and the entry of
        // a table changed since (the count no longer its own) moves nothing:
        // it is kept aside, and the start is told.
        copy.Restore();
        EXPECT_EQ(OpenAsStart(), before);
        ASSERT_TRUE(AddOperation(Purchase(1, 1, 1)));
        const wxString grown = DumpRecords();
        CloseDatabase();
        WriteBytes(m_db + kRedoIntentName, entry);
        TakeKeptIntents();
        EXPECT_EQ(OpenAsStart(), grown);
        EXPECT_FALSE(wxFileExists(m_db + kRedoIntentName));
        const std::vector<TKeptIntent> kept = TakeKeptIntents();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadFileBytes(kept[0].keptAs), entry);
        CloseDatabase();
        copy.Restore();
        ASSERT_EQ(OpenAsStart(), before);
    }
}

namespace
{
// A redo entry as the previous build wrote it: no line that proves it, the
// bytes after of each run only ("put <offset> <bytes after> <slots>").
Bytes PreviousBuildsForm(const Bytes& entry)
{
    std::string text;
    std::istringstream lines(entry);
    std::string line;
    std::getline(lines, line);  // the proof
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word, offset, before, after, rest;
        words >> word;
        if (word == "records") {
            text += line + "\n";
        } else if (word == "run") {
            words >> offset >> before >> after;
            std::getline(words, rest);
            text += "put " + offset + " " + after + rest + "\n";
        }
    }
    return text;
}

// The database's journal with a redo entry found beside it, settled as
// the open of the table settles it. What the table file holds afterwards;
// `kept` receives the entries kept aside (their files are removed).
class RedoEntryFound : public DatabaseTest
{
protected:
    wxString Table() const { return m_db + "operation.table"; }
    wxString Entry() const { return m_db + kRedoIntentName; }

    // The journal and the entry that `change` (on the open database) leaves
    // when its entry cannot be removed; the run then settles.
    struct Made
    {
        Bytes before;  // the journal before the change
        Bytes after;   // after it
        Bytes entry;
    };
    Made Make(const std::function<void()>& change)
    {
        Made made;
        made.before = ReadFileBytes(Table());
        filefaults::Fail("unlink", kRedoIntentName);
        change();
        filefaults::Clear();
        made.after = ReadFileBytes(Table());
        made.entry = ReadFileBytes(Entry());
        EXPECT_TRUE(RecordChangesSettled());
        EXPECT_FALSE(wxFileExists(Entry()));
        EXPECT_FALSE(made.entry.empty());
        EXPECT_NE(made.before, made.after);
        return made;
    }

    Bytes Settle(const Bytes& table, const Bytes& entry, size_t* kept)
    {
        CloseDatabase();
        TakeKeptIntents();
        WriteBytes(Table(), table);
        WriteBytes(Entry(), entry);
        TDSTable file;
        EXPECT_TRUE(file.OpenFile(Table()));
        wxString failure;
        EXPECT_TRUE(ReplayRedoEntry(file, Table(), &failure)) << failure;
        file.Close();
        EXPECT_FALSE(wxFileExists(Entry()));
        const std::vector<TKeptIntent> taken = TakeKeptIntents();
        for (const TKeptIntent& intent : taken) {
            EXPECT_EQ(ReadFileBytes(intent.keptAs), entry);
            wxRemoveFile(intent.keptAs);
        }
        *kept = taken.size();
        return ReadFileBytes(Table());
    }

    // The journal as a change leaves it, the database open on it.
    Bytes Changed(const Bytes& table, const std::function<void()>& change)
    {
        CloseDatabase();
        WriteBytes(Table(), table);
        EXPECT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
        change();
        CloseDatabase();
        return ReadFileBytes(Table());
    }
};

void EditFourth()
{
    TOperation* op = GetOperation(3);
    op->SRCSUM = op->DSTSUM = 4242;
    op->COMMENTS = "edited";
    ASSERT_TRUE(UpdateOperation(op));
}

void DeleteSixth()
{
    ASSERT_TRUE(DeleteOperation(GetOperation(5)));
}
} // namespace

// An entry cut short at any even length (whole bytes of its hex) or with one
// byte changed anywhere is not carried out: the journal stays byte for byte
// as it was, and the entry is kept aside. Whole, it is carried out.
TEST_F(RedoEntryFound, AnEntryCutOrChangedWritesNothing)
{
    for (const auto& change : {std::function<void()>(EditFourth), std::function<void()>(DeleteSixth)}) {
        const Made made = Make(change);
        size_t kept = 0;
        EXPECT_EQ(Settle(made.before, made.entry, &kept), made.after);
        EXPECT_EQ(kept, 0u);
        for (size_t length = 2; length < made.entry.size(); length += 2) {
            EXPECT_EQ(Settle(made.before, made.entry.substr(0, length), &kept), made.before) << "cut at " << length;
            EXPECT_EQ(kept, 1u) << "cut at " << length;
        }
        for (size_t at = 0; at < made.entry.size(); ++at) {
            Bytes changed = made.entry;
            // A hex digit becomes another one, anything else another byte.
            char& c = changed[at];
            c = std::isxdigit(static_cast<unsigned char>(c)) ? (c == '0' ? '1' : '0') : char(c ^ 1);
            EXPECT_EQ(Settle(made.before, changed, &kept), made.before) << "byte " << at << " changed";
            EXPECT_EQ(kept, 1u) << "byte " << at << " changed";
        }
        ASSERT_TRUE(OpenDatabase());
    }
}

// An entry meets only the records it was written for: not the journal
// changed since in a way that brings its count back (an operation appended
// after a deletion), not a record edited again since, not another
// household's journal of the same length. Each is kept aside, and the
// journal stays as it is.
TEST_F(RedoEntryFound, AnEntryOfOtherRecordsWritesNothing)
{
    CloseDatabase();
    const Bytes household = ReadFileBytes(Table());
    const auto otherHousehold = [] {
        std::vector<TOperation*> all;
        for (int i = 0; i < GetOperationCount(); ++i) {
            all.push_back(GetOperation(i));
            all.back()->COMMENTS = wxString::Format("milk %d", i);
            all.back()->SRCSUM = all.back()->DSTSUM = 7000 + i;
        }
        ASSERT_TRUE(UpdateOperations(all));
    };
    struct Case
    {
        const char* Name;
        std::function<void()> Change;  // the change whose entry stays
        std::function<void()> Since;   // what is done to the journal since
        bool FromAfter;                // done over the journal after the change (or before it)
    };
    const Case cases[] = {
        {"a deletion, then an operation appended", DeleteSixth,
         [] { ASSERT_TRUE(AddOperation(Purchase(1, 1, 1))); }, true},
        {"an edit, then the record edited again", EditFourth,
         [] {
             TOperation* op = GetOperation(3);
             op->SRCSUM = op->DSTSUM = 5151;
             op->COMMENTS = "edited again";
             ASSERT_TRUE(UpdateOperation(op));
         },
         true},
        {"a deletion, met by another household's journal", DeleteSixth, otherHousehold, false},
        {"an edit, met by another household's journal", EditFourth, otherHousehold, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(Table(), household);
        ASSERT_TRUE(OpenDatabase());
        const Made made = Make(c.Change);
        const Bytes found = Changed(c.FromAfter ? made.after : made.before, c.Since);
        size_t kept = 0;
        EXPECT_EQ(Settle(found, made.entry, &kept), found);
        EXPECT_EQ(kept, 1u);
    }
}

// An entry of the previous build's form carries no bytes before: it is
// carried out where the journal proves that nothing changed since (a
// deletion whose moved record still stands where it came from, whether its
// gap holds the deleted record, part of the moved one or all of it; an edit
// whose bytes are all there already), and kept aside otherwise.
TEST_F(RedoEntryFound, AnEntryOfThePreviousBuildIsCarriedOutOnlyWhereTheJournalProvesIt)
{
    const Made deletion = Make(DeleteSixth);
    const Made edit = Make(EditFourth);
    CloseDatabase();
    // The deletion's gap with the first half of its run written: a torn
    // write.
    Bytes torn = deletion.before;
    size_t first = 0;
    while (torn[first] == deletion.after[first])
        ++first;
    size_t last = torn.size();
    while (torn[last - 1] == deletion.after[last - 1])
        --last;
    const size_t middle = first + (last - first) / 2;
    torn.replace(first, middle - first, deletion.after, first, middle - first);
    // Drops the count the deletion had lowered, so that a slot is counted
    // again: as after an append whose record is another.
    const Bytes appended = Changed(deletion.after, [] { ASSERT_TRUE(AddOperation(Purchase(1, 1, 1))); });
    struct Case
    {
        const char* Name;
        Bytes Entry;
        Bytes Table;
        Bytes Expected;
        size_t Kept;
    };
    const Case cases[] = {
        {"a deletion not begun", PreviousBuildsForm(deletion.entry), deletion.before, deletion.after, 0},
        {"a deletion torn", PreviousBuildsForm(deletion.entry), torn, deletion.after, 0},
        {"a deletion done", PreviousBuildsForm(deletion.entry), deletion.after, deletion.after, 0},
        {"a deletion with an operation appended since", PreviousBuildsForm(deletion.entry), appended, appended, 1},
        {"an edit done", PreviousBuildsForm(edit.entry), edit.after, edit.after, 0},
        {"an edit not begun", PreviousBuildsForm(edit.entry), edit.before, edit.before, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(c.Entry.compare(0, 8, "records "), 0) << c.Entry;
        size_t kept = 0;
        EXPECT_EQ(Settle(c.Table, c.Entry, &kept), c.Expected);
        EXPECT_EQ(kept, c.Kept);
    }
}

namespace
{
bool RefuseOperations(const wxString& target)
{
    return !target.EndsWith("operation.table");
}

// Dies as the money table, the sixth of seven, is about to be put in place.
bool DieAtMoney(const wxString& target)
{
    if (target.EndsWith("money.table"))
        ::kill(::getpid(), SIGKILL);
    return true;
}
} // namespace

// A restore refused at its last table undoes the others. Killed at any of
// its changes, the undo's included, it leaves a folder that the next start
// opens with the tables of before it or of the archive, and nothing over.
TEST_F(DatabaseCrash, AnUndoneRestoreKilledAnywhereLeavesTheOldOrTheNewTables)
{
    const wxString archive = m_dir.Path() + "before.zip";
    ASSERT_TRUE(BackupDatabase(archive));
    const wxString archived = OpenAsStart();
    ChangeSomething();
    const wxString current = OpenAsStart();
    ASSERT_NE(current, archived);
    CloseDatabase();
    const fs::path folder = fs::path(m_db.ToStdString()).parent_path();
    const FolderCopy copy(folder);
    const auto refused = [&] {
        OpenDatabase();
        SetRestoreCommitCheckForTesting(&RefuseOperations);
        RestoreDatabase(archive);
    };
    const int changes = RunChild(refused, 0);
    ASSERT_EQ(OpenAsStart(), current);
    for (int k = 1; k <= changes; ++k) {
        copy.Restore();
        ASSERT_EQ(RunChild(refused, k), 0) << "not killed at change " << k;
        const wxString found = OpenAsStart();
        EXPECT_TRUE(found == current || found == archived)
            << "killed before change " << k << " of " << changes << ":\n" << found;
        EXPECT_EQ(Leftovers(folder), std::vector<std::string>{}) << "killed before change " << k;
        CloseDatabase();
    }
    m_killPoints += changes;
}

// A start that finds a restore cut short finishes it; when one of its moves
// fails, it opens nothing (never the restored tables beside old ones) and
// keeps every file for the next start, which finishes it.
TEST_F(DatabaseCrash, ARecoveryStepThatFailsOpensNoMixOfTables)
{
    const wxString archive = m_dir.Path() + "before.zip";
    ASSERT_TRUE(BackupDatabase(archive));
    const wxString archived = DumpRecords();
    ChangeSomething();
    CloseDatabase();
    ASSERT_EQ(RunChild(
                  [&] {
                      OpenDatabase();
                      SetRestoreCommitCheckForTesting(&DieAtMoney);
                      RestoreDatabase(archive);
                  },
                  1 << 30),
              0);
    ASSERT_TRUE(wxFileExists(m_db + "pending.intent"));

    filefaults::Fail("rename", "money.table");
    EXPECT_FALSE(OpenDatabase());
    EXPECT_GT(filefaults::Failed(), 0);
    EXPECT_TRUE(GetDatabaseOpenFailure().Contains("money.table")) << GetDatabaseOpenFailure();
    EXPECT_TRUE(wxFileExists(m_db + "pending.intent"));
    EXPECT_TRUE(wxFileExists(GetPendingFolder() + "money.table"));
    filefaults::Clear();

    ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
    EXPECT_EQ(DumpRecords(), archived);
    EXPECT_FALSE(wxDirExists(GetPendingFolder()));
}

// An intent file that the program cannot read changes no table and goes.
TEST_F(DatabaseCrash, AGarbledEventIntentChangesNothing)
{
    const wxString before = DumpRecords();
    CloseDatabase();
    for (const char* text : {"delete 1\nunlink x\n", "erase everything\n", "update 1 2\n"})
    {
        WriteBytes(m_db + "event.intent", text);
        ASSERT_TRUE(OpenDatabase()) << text;
        EXPECT_EQ(DumpRecords(), before) << text;
        EXPECT_FALSE(wxFileExists(m_db + "event.intent")) << text;
        CloseDatabase();
    }
}

// The first start writes the default data into an empty folder: killed at
// any point, the next start makes it whole.
TEST_F(DatabaseCrash, FirstStartEndsWithTheWholeDefaultData)
{
    CloseDatabase();
    fs::remove_all(m_db.ToStdString());
    fs::create_directories(m_db.ToStdString());
    Check("first start", [&] {
        RecoverDatabaseFolder();
        CreateDefaultDatabase();
    }, false);
    EXPECT_EQ(GetAccountCount(), 3);
    EXPECT_EQ(GetBillCount(), 43);
}

// An older account table gains its colour and enabled fields on the first
// open, each with a value in every record: never the field without them.
TEST_F(DatabaseCrash, FieldsAddedOnOpenAreFilledInEveryRecord)
{
    CloseDatabase();
    {
        using namespace tabletest;
        std::vector<tabletest::Bytes> records;
        for (int uid : {0, 1, 2, 3})
        {
            tabletest::Bytes r;
            Put32(r, uid);
            Put32(r, 0);
            PutText(r, "account " + std::to_string(uid), 192);
            Put32(r, 0);
            Put64(r, 100 * uid);
            records.push_back(r);
        }
        WriteFile((m_db + "account.table").ToStdString(),
                  OldTableFile('d', {{dsInteger, 4, "UID"}, {dsInteger, 4, "GROUP"}, {dsString, 192, "NAME"},
                                     {dsInteger, 4, "MONEY"}, {dsMoney, 8, "CREDIT"}},
                               records));
    }
    const auto everyColourSet = [&](const wxString& context) {
        TDSTable table;
        ASSERT_TRUE(table.OpenFile(m_db + "account.table")) << context;
        const int16_t colour = table.FieldIndex("COLOR");
        ASSERT_GE(colour, 0) << context;
        ASSERT_TRUE(table.First());
        do
        {
            const int uid = table.GetInteger(table.FieldIndex("UID"));
            EXPECT_TRUE(uid == 0 || table.GetInteger(colour) != 0) << context << " uid " << uid;
        } while (table.Next());
    };
    // Opening is the change.
    Check("fields added on open", [] { OpenDatabase(); }, false, everyColourSet);
}

// A file of an old version becomes the current one in one replacement:
// killed at any point, it is the old file or the current one, never the
// version in between.
TEST(TableUpgradeCrash, AnOldFileIsOldOrCurrentNeverHalfWay)
{
    using namespace tabletest;
    TempFolder folder;
    const std::string path = folder.File("money.table");
    tabletest::Bytes record;
    Put32(record, 1);
    PutText(record, "Rubel", 32);
    PutDouble(record, 12.34);
    const tabletest::Bytes old = OldTableFile('b', {{dsInteger, 4, "UID"}, {dsString, 32, "NAME"}, {dsMoney, 8, "SUM"}},
                                   {record, record});
    WriteFile(path, old);
    const auto upgrade = [&] {
        TDSTable table;
        table.OpenFile(path);
    };
    const int changes = RunChild(upgrade, 0);
    ASSERT_GT(changes, 0);
    for (int k = 1; k <= changes + 1; ++k)
    {
        WriteFile(path, old);
        RunChild(upgrade, k);
        const tabletest::Bytes now = ReadFile(path);
        ASSERT_GT(now.size(), 10u);
        EXPECT_TRUE(now == old || now[8] == 'd') << "killed before change " << k << ": version " << now[8];
        TDSTable table;
        ASSERT_TRUE(table.OpenFile(path)) << k;
        ASSERT_EQ(table.GetRecordCount(), 2);
        EXPECT_EQ(table.GetMoney(table.FieldIndex("SUM")), 1234);
    }
}

// What interrupted writers leave in the database folder goes at the next
// opening: the pending folder without an intent, replacement files of dead
// processes and the second names of older restores. A user's own files stay.
TEST_F(DatabaseCrash, OpeningClearsWhatInterruptedWritersLeft)
{
    CloseDatabase();
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const wxString dead = wxString::Format("%ld", long(gone));
    fs::create_directories((m_db + "pending").ToStdString());
    WriteBytes(m_db + "pending/account.table", "half made");
    WriteBytes(m_db + "operation.table.previous-3", "kept by an older restore");
    WriteBytes(m_db + "bill.table.tmp-" + dead + "-1", "half written");
    WriteBytes(m_db + "notes.previous-x", "the user's");
    ASSERT_TRUE(OpenDatabase());
    std::vector<wxString> names;
    for (const auto& file : FolderFiles(m_db))
        names.push_back(file.first);
    EXPECT_FALSE(wxDirExists(m_db + "pending"));
    EXPECT_EQ(names, (std::vector<wxString>{"account.table", "bill.table", "budget.table", "database.lock",
                                            "event.table", "family.table", "money.table", "notes.previous-x",
                                            "operation.table"}));
}

// A replacement's intent that does not prove itself (a byte changed) moves
// no file: it is kept aside, and so is the pending folder, which may hold
// the only copy of a table that a replacement moved out of its place; the
// opening goes on with the tables as they are, and the start is told.
TEST_F(DatabaseCrash, AnUnprovedReplacementIntentIsKeptAsideWithThePendingFolder)
{
    const wxString before = DumpRecords();
    CloseDatabase();
    fs::create_directories((m_db + "pending").ToStdString());
    WriteBytes(m_db + "pending/account.table", "the only copy");
    ASSERT_TRUE(CIntentFile("pending.intent").Write({"forward", "account.table"}));
    Bytes intent = FolderFiles(m_db)["pending.intent"];
    ASSERT_GT(intent.size(), 2u);
    intent[intent.size() - 2] ^= 1;
    WriteBytes(m_db + "pending.intent", intent);
    TakeKeptIntents();

    ASSERT_TRUE(OpenDatabase()) << GetDatabaseOpenFailure();
    EXPECT_EQ(DumpRecords(), before);
    EXPECT_FALSE(wxFileExists(m_db + "pending.intent"));
    EXPECT_FALSE(wxDirExists(m_db + "pending"));
    const std::vector<TKeptIntent> kept = TakeKeptIntents();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(FolderFiles(m_db)[wxFileName(kept[0].keptAs).GetFullName()], intent);
    std::vector<wxString> folders;
    for (const auto& entry : fs::directory_iterator(m_db.ToStdString()))
        if (entry.is_directory() && entry.path().filename().string().rfind("pending.unconfirmed-", 0) == 0)
            folders.push_back(wxString(entry.path().string()) + "/");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(FolderFiles(folders[0])["account.table"], "the only copy");
}
