/*
 * Fills a database for the backup and restore tests and turns its state into values that can be
 * compared. A test usually takes DumpRecords, changes records, restores, and compares a second
 * dump with the first. Archives are made by passing table files from TableItems to WriteZip, and
 * are checked by a separate program through ReadZipIndependently. The open database is global
 * state that the record functions share, so they work only between SetUp and TearDown. Purchase,
 * WeeklyExpense and Advanced only build values and store nothing.
 */
#include "BackupTestSupport.h"

#include "dbengine/Database.h"
#include "support/WxBaseEnvironment.h"

#include <wx/dir.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace backuptest
{
namespace
{
// Lists an archive with python's zipfile; argv[1] is the archive.
const char kLister[] = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(z.comment.decode('ascii'))
    for i in z.infolist():
        with open(sys.argv[2] + i.filename, 'rb') as f:
            same = 'same' if z.read(i) == f.read() else 'differs'
        print('%s\t%d\t%04d-%02d-%02d %02d:%02d:%02d\t%s' % ((i.filename, i.file_size) + i.date_time + (same,)))
    print('OK' if z.testzip() is None else 'BAD')
)";

wxString Line(const wxString& text) { return text + "\n"; }
} // namespace

// Replaces the file if it exists. A failed assertion returns from this helper only, so the caller
// carries on with the test marked as failed.
void WriteBytes(const wxString& path, const Bytes& bytes)
{
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The folder must end with a separator, as names are appended to it directly. Hidden files are
// included and subfolders are not. The map is sorted by name, so two results compare equal
// whatever order the folder was listed in.
std::map<wxString, Bytes> FolderFiles(const wxString& folder)
{
    std::map<wxString, Bytes> files;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        files[name] = ReadFileBytes(folder + name);
    return files;
}

void WriteZip(const wxString& path, const std::vector<ZipItem>& items, const wxString& comment)
{
    wxFileOutputStream file(path);
    ASSERT_TRUE(file.IsOk()) << path;
    wxZipOutputStream zip(file);
    for (const ZipItem& item : items) {
        // PutNextEntry takes ownership of the entry, so it is not deleted here.
        auto* entry = new wxZipEntry(item.name);
        entry->SetMethod(wxZIP_METHOD_STORE);
        ASSERT_TRUE(zip.PutNextEntry(entry));
        ASSERT_TRUE(zip.WriteAll(item.data.data(), item.data.size()));
    }
    // The comment belongs to the record at the archive's end, which Close writes, so it has to be
    // set before that.
    zip.SetComment(comment);
    ASSERT_TRUE(zip.Close());
}

// The folder must end with a separator, because the script joins it to each entry's name.
std::vector<std::string> ReadZipIndependently(const wxString& path, const wxString& folder)
{
    // A script file of this call's own: test programs run in parallel.
    const wxString scriptPath = wxFileName::CreateTempFileName("varnicott-ziplist");
    const std::string script = scriptPath.utf8_string();
    {
        // The inner block closes the stream, so the whole script is on the disk before python
        // starts.
        std::ofstream out(script);
        out << kLister;
    }
    // The quotes keep a path with spaces in one piece. Python's error output is merged in, so a
    // damaged archive shows its message in the lines returned.
    const std::string command = "python3 '" + script + "' '" + path.utf8_string() + "' '"
                                + folder.utf8_string() + "' 2>&1";
    std::vector<std::string> lines;
    // If the command can't be started, the result is empty, which differs from any archive's
    // listing.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // A line longer than the buffer would come back as several.
        while (fgets(buffer, sizeof buffer, pipe)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            lines.push_back(line);
        }
        pclose(pipe);
    }
    // CreateTempFileName has created the file, so it must be removed here.
    wxRemoveFile(scriptPath);
    return lines;
}

// Two dumps are equal when the fields printed here agree and the records come in the same order. A
// change in a field that is not printed goes unnoticed.
wxString DumpRecords()
{
    wxString text;
    for (int i = 0; i < GetUserCount(); ++i) {
        const TUser* r = GetUser(i);
        text += Line(wxString::Format("user %d %s %d", r->UID, r->NAME, r->ROLE));
    }
    for (int i = 0; i < GetMoneyCount(); ++i) {
        const TMoney* r = GetMoney(i);
        text += Line(wxString::Format("money %d %s %s", r->UID, r->NAME, r->CODE));
    }
    for (int i = 0; i < GetBillCount(); ++i) {
        const TBill* r = GetBill(i);
        // The casts match %lld, since int64_t is a plain long on some platforms.
        text += Line(wxString::Format("bill %d %d %d %s %lld %lld %d", r->UID, r->TYPE, r->GROUP,
                                      r->NAME, (long long)r->CREDIT, (long long)r->DEBET,
                                      r->ENABLE));
    }
    for (int i = 0; i < GetAccountCount(); ++i) {
        const TAccount* r = GetAccount(i);
        text += Line(wxString::Format("account %d %d %s %d %lld %d", r->UID, r->GROUP, r->NAME,
                                      r->MONEY, (long long)r->CREDIT, r->ENABLE));
    }
    for (int i = 0; i < GetEventCount(); ++i) {
        const TEvent* r = GetEvent(i);
        // Seventeen significant digits tell any two doubles apart. An invalid date has nothing to
        // format and is printed as "-".
        text += Line(wxString::Format("event %d %s %d %lld %d %.17g %s %s %d", r->UID, r->NAME, r->TYPE,
                                      (long long)r->SUMM, r->COND0, r->COND3,
                                      r->LAST.IsValid() ? r->LAST.FormatISODate() : wxString("-"),
                                      r->NEXT.IsValid() ? r->NEXT.FormatISODate() : wxString("-"),
                                      r->STATUS));
    }
    for (int i = 0; i < GetOperationCount(); ++i) {
        const TOperation* r = GetOperation(i);
        text += Line(wxString::Format("operation %d %d %s %d %d %lld %lld %s %d", r->UID, r->TYPE,
                                      r->DATE.FormatISOCombined(), r->SOURCE, r->DEST,
                                      (long long)r->SRCSUM, (long long)r->DSTSUM, r->COMMENTS.ToString(),
                                      r->EVENT));
    }
    // Budget lines are looked up by year and article, so only these two years are seen. A UID
    // below 0 means that no line is stored. The two amounts printed are the ones SetUp fills.
    for (int year : {2025, 2026}) {
        for (int i = 0; i < GetBillCount(); ++i) {
            const TBudget line = GetBudget(year, GetBill(i)->UID);
            if (line.UID >= 0)
                text += Line(wxString::Format("budget %d %d %d %lld %lld", line.UID, line.YEAR,
                                              line.ARTICLE, (long long)line.Profit[0],
                                              (long long)line.Depense[11]));
        }
    }
    return text;
}

// The account and the article come first because the operations and the budget line need their
// UIDs. Both stay last in their tables, and ChangeSomething finds them by that place.
void DatabaseTest::SetUp()
{
    m_db = GetDatabaseDir();
    ASSERT_TRUE(OpenDatabase());
    TAccount* cash = AddAccount(false);
    ASSERT_TRUE(cash);
    cash->NAME = wxString::FromUTF8("Кошелёк");
    cash->CREDIT = 150000;
    ASSERT_TRUE(UpdateAccount(cash));
    TBill* food = AddBill(false);
    ASSERT_TRUE(food);
    food->NAME = "Food";
    food->TYPE = 4;
    ASSERT_TRUE(UpdateBill(food));
    for (int i = 0; i < 40; ++i) {
        TOperation* op = AddOperation();
        ASSERT_TRUE(op);
        op->TYPE = -1;
        op->SOURCE = cash->UID;
        op->DEST = food->UID;
        op->SRCSUM = op->DSTSUM = 1000 + i;
        // The remainder keeps the day within 1 to 28: i = 27 gives 28 March and i = 28 starts
        // again at 1 March.
        op->DATE = wxDateTime(1 + i % 28, wxDateTime::Mar, 2026);
        op->COMMENTS = wxString::Format("bread %d", i);
        ASSERT_TRUE(UpdateOperation(op));
    }
    TEvent* rent = AddEvent();
    ASSERT_TRUE(rent);
    rent->NAME = "Rent";
    rent->SUMM = 50000;
    ASSERT_TRUE(UpdateEvent(rent));
    TBudget plan;
    plan.YEAR = 2026;
    plan.ARTICLE = food->UID;
    plan.Profit[0] = 7;
    plan.Depense[11] = 90000;
    ASSERT_TRUE(SetBudget(plan));
}

void DatabaseTest::TearDown()
{
    CloseDatabase();
}

// Needs the records of SetUp, with the account and the budgeted article still last in their
// tables. Operations, accounts and budget lines change; articles and events stay as they were.
void DatabaseTest::ChangeSomething()
{
    TOperation* op = AddOperation();
    ASSERT_TRUE(op);
    op->COMMENTS = "added after the backup";
    ASSERT_TRUE(UpdateOperation(op));
    ASSERT_TRUE(DeleteOperation(GetOperation(0)));
    TAccount* cash = GetAccount(GetAccountCount() - 1);
    cash->NAME = "Renamed";
    ASSERT_TRUE(UpdateAccount(cash));
    ASSERT_TRUE(DeleteBudget(2026, GetBill(GetBillCount() - 1)->UID));
}

std::vector<ZipItem> DatabaseTest::TableItems(const std::vector<wxString>& names)
{
    std::vector<wxString> wanted = names;
    // An empty list stands for the full set, so an archive without tables can't be asked for here.
    if (wanted.empty())
        wanted = {"account.table", "bill.table",  "budget.table",   "event.table",
                  "family.table",  "money.table", "operation.table"};
    std::vector<ZipItem> items;
    for (const wxString& name : wanted)
        items.push_back({name, ReadFileBytes(m_db + name)});
    return items;
}

// Both sides get the same sum.
TOperation Purchase(int cash, int food, int cents, const wxString& comment)
{
    TOperation op;
    op.TYPE = -1;
    op.SOURCE = cash;
    op.DEST = food;
    op.SRCSUM = op.DSTSUM = cents;
    op.DATE = wxDateTime(5, wxDateTime::Apr, 2026);
    op.COMMENTS = comment;
    return op;
}

TEvent WeeklyExpense(const wxString& name, int cash, int food, const wxDateTime& due)
{
    TEvent event;
    event.NAME = name;
    event.TYPE = -1;
    event.SOURCE = cash;
    event.DEST = food;
    event.SUMM = 5000;
    // Together with MASK[0] this makes a period of seven days; 'C' below ends the event by the
    // count in COND0.
    event.PERIOD = 'D';
    event.MASK[0] = 7;
    event.CONDITION = 'C';
    event.COND0 = 5;
    event.LAST = due - wxDateSpan::Week();
    event.NEXT = due;
    return event;
}

// The next date is counted from `from`, not from the old due date: an event due on 8 April and
// carried out on the 10th is next due on the 17th. COND0 goes from 5 to 4 for one execution and
// stays 5 for none.
TEvent Advanced(const TEvent& event, int executions, const wxDateTime& from)
{
    TEvent after = event;
    after.COND0 -= executions;
    after.LAST = from;
    after.NEXT = from + wxDateSpan::Week();
    return after;
}

int AddArticleWithBudgetLines()
{
    TBill atlases;
    atlases.NAME = "Atlases";
    atlases.TYPE = 4;
    const TBill* added = AddBill(false, atlases);
    if (!added)
        return -1;
    const int uid = added->UID;
    for (int year : {2025, 2026}) {
        // Only the amount is set below, so the year and the article must already be in the line
        // that GetBudget returns for a new article.
        TBudget line = GetBudget(year, uid);
        // Using the year as the amount makes the two lines differ in a dump.
        line.Depense[11] = year;
        // The article is already stored at this point, so -1 does not mean that nothing was added.
        if (!SetBudget(line))
            return -1;
    }
    return uid;
}

} // namespace backuptest
