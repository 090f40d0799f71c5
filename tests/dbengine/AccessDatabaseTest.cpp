// The database access functions: positions and ids, names, usage checks,
// deletion of events, dates of the journal, users, default data, budget
// lines, list comparisons, and the behaviour of a closed database.
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/utils.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstring>

#include "common/MD5.h"
#include "common/MoneyText.h"
#include "common/Paths.h"
#include "dbengine/AccessTestDb.h"
#include "dbengine/durable/DatabaseLock.h"
#include "dbengine/format/TDSTable.h"
#include "dbengine/tables/RecordFile.h"
#include "support/FailStep.h"
#include "support/FileContents.h"
#include "TableFiles.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

wxString U(const char* text) { return wxString::FromUTF8(text); }

// Opens the database again from its files.
void Reopen()
{
    CloseDatabase();
    ASSERT_TRUE(OpenDatabase());
}

} // namespace

class DatabaseTest : public AccessTestDb
{
};

TEST_F(DatabaseTest, DefaultDataIdsAndNames)
{
    ASSERT_TRUE(CreateDefaultData());
    Reopen();

    ASSERT_EQ(GetAccountCount(), 3);
    EXPECT_EQ(GetAccount(0), GetRootAccount());
    EXPECT_EQ(GetAccount(1)->NAME, U("Кошелёк"));
    EXPECT_EQ(GetAccount(2)->NAME, U("Банковский счёт"));
    EXPECT_EQ(GetAccount(GetAccountCount()), nullptr);
    EXPECT_EQ(GetAccount(-1), nullptr);

    // Ten groups, the root, thirty-two articles; groups first by position.
    ASSERT_EQ(GetBillCount(), 10 + 1 + 32);
    EXPECT_EQ(GetBill(0)->UID, -10);
    EXPECT_EQ(GetBill(10), GetRootBill());
    struct Expected
    {
        int uid;
        const char* name;
        int type;
        int group;
    };
    const Expected expected[] = {
        {-1, "Гигиена и здоровье", 0, 0}, {-2, "Должники и кредиторы", 0, 0}, {-7, "Работа", 0, 0},
        {-10, "Хозяйственные", 0, 0},      {1, "Медицина", 4, -1},            {5, "Должник", 7, -2},
        {6, "Кредитор", 7, -2},            {10, "Другое", 4, -3},              {21, "Зарплата", 2, -7},
        {30, "Другое", 4, -10},            {32, "Мебель", 4, -10},
    };
    for (const Expected& e : expected) {
        const TBill* bill = FindBill(e.uid);
        ASSERT_NE(bill, nullptr) << e.uid;
        EXPECT_EQ(bill->NAME, U(e.name)) << e.uid;
        EXPECT_EQ(bill->TYPE, e.type) << e.uid;
        EXPECT_EQ(bill->GROUP, e.group) << e.uid;
        EXPECT_TRUE(bill->ENABLE) << e.uid;
    }
    SelectBillGroup(-7);
    ASSERT_EQ(GetBillGroupCount(), 1);
    EXPECT_EQ(GetBillGroupItem(0)->UID, 21);

    // A second run adds a second set with new ids.
    CreateDefaultData();
    EXPECT_EQ(GetAccountCount(), 5);
    EXPECT_EQ(GetBillCount(), 1 + 2 * 42);
    EXPECT_EQ(FindBill(-11)->NAME, U("Гигиена и здоровье"));
}

// A new database with its default data, on disk: header, descriptors and
// records of exactly the schemas' sizes, nothing more.
TEST_F(DatabaseTest, FreshDefaultDatabaseFileSizes)
{
    ASSERT_TRUE(CreateDefaultData());
    CloseDatabase();
    // 18 bytes of header, 36 per field, then the records.
    auto size = [](int fields, int recordBytes, int records) { return 18 + 36 * fields + recordBytes * records; };
    struct Expected
    {
        const char* file;
        int size;
    };
    const Expected expected[] = {
        // UID GROUP NAME(48) MONEY CREDIT COLOR ENABLE; the root and two accounts
        {"account.table", size(7, 4 + 4 + 192 + 4 + 8 + 4 + 1, 3)},
        // UID TYPE GROUP NAME(48) CREDIT DEBET COLOR ENABLE; root, 10 groups, 32 articles
        {"bill.table", size(8, 4 + 4 + 4 + 192 + 8 + 8 + 4 + 1, 43)},
        // UID NAME(32) CODE(3) EXCHA EXCHB FORMATSTR(32); the base currency
        {"money.table", size(6, 4 + 128 + 12 + 8 + 8 + 128, 1)},
        // UID TYPE DATE SOURCE DEST SRCSUM DSTSUM COMMENTS(640) EVENT
        {"operation.table", size(9, 4 + 4 + 8 + 4 + 4 + 8 + 8 + 2560 + 4, 0)},
        // UID NAME(64) TYPE SOURCE DEST SUMM PERIOD MASK CONDITION COND0..COND3 LAST NEXT STATUS
        {"event.table", size(16, 4 + 256 + 4 + 4 + 4 + 8 + 1 + 48 + 1 + 4 + 8 + 8 + 8 + 8 + 8 + 4, 0)},
        // UID NAME(48) PASSWD(32) ROLE AVATAR; the default user
        {"family.table", size(5, 4 + 192 + 128 + 4 + 10240, 1)},
        // UID YEAR ARTICLE and income and expense of twelve months
        {"budget.table", size(27, 3 * 4 + 24 * 8, 0)},
    };
    const wxString folder = GetDatabaseDir();
    for (const Expected& e : expected)
        EXPECT_EQ(wxFileName::GetSize(folder + e.file), wxULongLong(e.size)) << e.file;
    wxArrayString files;
    // The seven tables and the lock of the folder, which stays.
    EXPECT_EQ(wxDir::GetAllFiles(folder, &files), 8u) << "no other file in the database folder";
    EXPECT_TRUE(wxFileExists(folder + kDatabaseLockName));
    ASSERT_TRUE(OpenDatabase());
}

// Names are stored in the language active when the data is made; a name
// the catalogue lacks would stay Russian.
TEST_F(DatabaseTest, DefaultDataInTheInterfaceLanguage)
{
    wxInitializer toolkit;
    wxLogNull quiet;
    wxLocale locale;
    ASSERT_TRUE(locale.Init(wxLANGUAGE_ENGLISH_UK, wxLOCALE_DONT_LOAD_DEFAULT));
    wxLocale::AddCatalogLookupPathPrefix(BuiltProgramDir() + "/resources/locale");
    ASSERT_TRUE(locale.AddCatalog("tamblin"));
    ASSERT_TRUE(CreateDefaultData());
    Reopen();
    EXPECT_EQ(FindAccount(1)->NAME, "Wallet");
    EXPECT_EQ(FindBill(-7)->NAME, "Work");
    EXPECT_EQ(FindBill(21)->NAME, "Salary");
    EXPECT_EQ(GetRootBill()->NAME, "All categories");
}

TEST_F(DatabaseTest, FindAndNames)
{
    EXPECT_EQ(FindEvent(1), nullptr);
    EXPECT_EQ(FindOperation(0), nullptr);
    EXPECT_EQ(GetEvent(0), nullptr);
    EXPECT_EQ(GetBaseMoney(), FindMoney(0));
    ASSERT_NE(GetBaseMoney(), nullptr);

    TAccount* wallet = NewAccount("Кошелёк");
    EXPECT_EQ(FindAccount(wallet->UID), wallet);
    EXPECT_FALSE(IsAccountNameFree(U("Кошелёк")));
    EXPECT_TRUE(IsAccountNameFree(U("КОШЕЛЁК"))) << "case-sensitive";
    EXPECT_TRUE(IsAccountNameFree(U("Кошелёк "))) << "no trimming";
    EXPECT_TRUE(IsAccountNameUnique(wallet, U("Кошелёк")));
    TAccount* other = NewAccount("Карта");
    EXPECT_FALSE(IsAccountNameUnique(other, U("Кошелёк")));

    TBill* bill = NewBill("Газ");
    EXPECT_TRUE(IsBillNameUnique(bill, U("Газ")));
    EXPECT_FALSE(IsBillNameFree(U("Газ")));

    TEvent* event = AddEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(IsEventNameFree(event->NAME));
    EXPECT_TRUE(IsEventNameUnique(event, event->NAME));
    EXPECT_FALSE(IsUserNameFree(GetUser(0)->NAME));
    EXPECT_FALSE(IsMoneyNameFree(GetBaseMoney()->NAME));
}

TEST_F(DatabaseTest, UsageRefusals)
{
    TAccount* group = NewAccount("Банки", 0, 0, 0, true);
    TAccount* member = NewAccount("Банк", group->UID);
    TAccount* eventOnly = NewAccount("Вклад");
    TAccount* transferDest = NewAccount("Сейф");
    TAccount* unused = NewAccount("Пусто");
    TAccount* emptyGroup = NewAccount("Пустая группа", 0, 0, 0, true);
    TBill* income = NewBill("Зарплата", 0, 2);
    TBill* expense = NewBill("Продукты", 0, 4);
    TBill* eventBill = NewBill("Кредитор", 0, 7);
    TBill* billGroup = NewBill("Группа", 0, 0, true);
    NewBill("В группе", billGroup->UID, 4);

    NewOperation(OPER_INCOME, wxDateTime::Today(), income->UID, member->UID, 1, 1);
    NewOperation(OPER_EXPENSE, wxDateTime::Today(), member->UID, expense->UID, 1, 1);
    NewOperation(OPER_TRANSFER, wxDateTime::Today(), member->UID, transferDest->UID, 1, 1);
    TEvent* event = AddEvent();
    event->TYPE = OPER_CREDIT_GET;
    event->SOURCE = eventBill->UID;
    event->DEST = eventOnly->UID;
    ASSERT_TRUE(UpdateEvent(event));

    EXPECT_EQ(GetAccountUsage(group), USAGE_GROUP) << "a group with members, even used ones";
    EXPECT_EQ(GetAccountUsage(member), USAGE_OPERATION);
    EXPECT_EQ(GetAccountUsage(transferDest), USAGE_OPERATION);
    EXPECT_EQ(GetAccountUsage(eventOnly), USAGE_EVENT);
    EXPECT_EQ(GetAccountUsage(unused), USAGE_NONE);
    EXPECT_EQ(GetAccountUsage(emptyGroup), USAGE_NONE);
    EXPECT_EQ(GetAccountUsage(GetRootAccount()), USAGE_NONE) << "the root is no group with members";
    EXPECT_EQ(GetBillUsage(income), USAGE_OPERATION);
    EXPECT_EQ(GetBillUsage(expense), USAGE_OPERATION);
    EXPECT_EQ(GetBillUsage(eventBill), USAGE_EVENT);
    EXPECT_EQ(GetBillUsage(billGroup), USAGE_GROUP);

    // The base currency is used by the root account in every database.
    EXPECT_FALSE(IsMoneyUnused(GetBaseMoney()));
    TMoney* dollar = AddMoney();
    EXPECT_TRUE(IsMoneyUnused(dollar));
    unused->MONEY = dollar->UID;
    ASSERT_TRUE(UpdateAccount(unused));
    EXPECT_FALSE(IsMoneyUnused(dollar));
}

TEST_F(DatabaseTest, DeleteEventUnlinksOperationsAndLeavesCopies)
{
    TEvent* event = AddEvent();
    TEvent* copy = AddEvent();
    copy->STATUS = event->UID;
    ASSERT_TRUE(UpdateEvent(copy));
    const int uid = event->UID;
    for (int i = 0; i < 3; ++i) {
        TOperation* op = NewOperation(OPER_EXPENSE, wxDateTime::Today(), 1, 1, 1, 1);
        op->EVENT = uid;
        ASSERT_TRUE(UpdateOperation(op));
    }
    TOperation* unrelated = NewOperation(OPER_EXPENSE, wxDateTime::Today(), 1, 1, 1, 1);
    unrelated->EVENT = copy->UID;
    ASSERT_TRUE(UpdateOperation(unrelated));

    EXPECT_TRUE(DeleteEvent(event));
    Reopen();
    EXPECT_EQ(FindEvent(uid), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetOperation(i)->EVENT, 0) << "on disk";
    EXPECT_EQ(GetOperation(3)->EVENT, GetEvent(0)->UID);
    // The copy stays as it was stored, still naming its deleted event.
    ASSERT_EQ(GetEventCount(), 1);
    EXPECT_EQ(GetEvent(0)->STATUS, uid);

    // The result is that of the deletion.
    TEvent stranger;
    stranger.UID = 999;
    EXPECT_FALSE(DeleteEvent(&stranger));
    EXPECT_FALSE(DeleteEvent(nullptr));
}

TEST_F(DatabaseTest, FirstAndLastOperationDates)
{
    EXPECT_FALSE(GetFirstOperationDate().IsValid());
    EXPECT_FALSE(GetLastOperationDate().IsValid());
    NewOperation(OPER_EXPENSE, Day(2016, 6, 1, 9, 5), 1, 1, 1, 1);
    NewOperation(OPER_EXPENSE, Day(2016, 5, 3, 14, 20), 1, 1, 1, 1);
    NewOperation(OPER_EXPENSE, Day(2017, 1, 2, 23, 59), 1, 1, 1, 1);
    EXPECT_EQ(GetFirstOperationDate(), Day(2016, 5, 3));
    EXPECT_EQ(GetLastOperationDate(), Day(2017, 1, 2));
}

// The first and last date are kept between requests and brought up to date
// by each change: after any mix of adds, updates and deletes (undated
// operations among them, dates moved onto and off the bounds) they must be
// what a look at every operation finds, and a reopening starts afresh.
TEST_F(DatabaseTest, FirstAndLastDatesFollowEveryChange)
{
    std::mt19937 random(5);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto date = [&] { return pick(8) == 0 ? wxDateTime() : Day(2016, 1 + pick(12), 1 + pick(28)); };
    const auto expect = [](const char* when) {
        wxDateTime first, last;
        for (int i = 0; i < GetOperationCount(); ++i) {
            const wxDateTime& at = GetOperation(i)->DATE;
            if (!at.IsValid())
                continue;
            if (!first.IsValid() || at < first)
                first = at;
            if (!last.IsValid() || at > last)
                last = at;
        }
        wxDateTime keptFirst, keptLast;
        GetOperationDateBounds(keptFirst, keptLast);
        ASSERT_EQ(keptFirst, first.IsValid() ? first.GetDateOnly() : first) << when;
        ASSERT_EQ(keptLast, last.IsValid() ? last.GetDateOnly() : last) << when;
        ASSERT_EQ(GetFirstOperationDate(), keptFirst) << when;
        ASSERT_EQ(GetLastOperationDate(), keptLast) << when;
    };
    expect("empty");
    for (int step = 0; step < 300; ++step) {
        const int action = GetOperationCount() < 3 ? 0 : pick(3);
        if (action == 0) {
            TOperation op;
            op.DATE = date();
            ASSERT_NE(AddOperation(op), nullptr);
        } else if (action == 1) {
            TOperation* op = GetOperation(pick(GetOperationCount()));
            op->DATE = date();
            ASSERT_TRUE(UpdateOperation(op));
        } else {
            ASSERT_TRUE(DeleteOperation(GetOperation(pick(GetOperationCount()))));
        }
        expect(("after step " + std::to_string(step)).c_str());
    }
    CloseDatabase();
    ASSERT_TRUE(OpenDatabase());
    expect("reopened");
}

// A filled record is stored whole under the table's next UID (a group's is
// negative) and reads back the same after the files are opened again.
TEST_F(DatabaseTest, AddFilledRecordsStoreEveryField)
{
    ASSERT_TRUE(CreateDefaultData());
    Reopen();

    TOperation op;
    op.UID = 12345; // ignored
    op.TYPE = OPER_TRANSFER;
    op.DATE = Day(2021, 3, 4, 10, 30);
    op.SOURCE = 1;
    op.DEST = 2;
    op.SRCSUM = 123456;
    op.DSTSUM = 654321;
    op.COMMENTS = U("Перевод на счёт");
    op.EVENT = 7;
    const TOperation* added = AddOperation(op);
    ASSERT_NE(added, nullptr);
    const int opUid = added->UID;
    EXPECT_NE(opUid, 12345);

    TAccount group;
    group.NAME = U("Вклады");
    const TAccount* addedGroup = AddAccount(true, group);
    ASSERT_NE(addedGroup, nullptr);
    EXPECT_LT(addedGroup->UID, 0);
    const int groupUid = addedGroup->UID;

    Reopen();
    const TOperation* read = FindOperation(opUid);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->TYPE, OPER_TRANSFER);
    EXPECT_EQ(read->DATE, Day(2021, 3, 4, 10, 30));
    EXPECT_EQ(read->SOURCE, 1);
    EXPECT_EQ(read->DEST, 2);
    EXPECT_EQ(read->SRCSUM, 123456);
    EXPECT_EQ(read->DSTSUM, 654321);
    EXPECT_EQ(read->COMMENTS, U("Перевод на счёт"));
    EXPECT_EQ(read->EVENT, 7);
    ASSERT_NE(FindAccount(groupUid), nullptr);
    EXPECT_EQ(FindAccount(groupUid)->NAME, U("Вклады"));

    CloseDatabase();
    EXPECT_EQ(AddOperation(op), nullptr);
    ASSERT_TRUE(OpenDatabase());
}

TEST_F(DatabaseTest, UserRolesAndCurrentUser)
{
    ASSERT_EQ(GetUserCount(), 1);
    TUser* head = GetUser(0);
    EXPECT_EQ(head->UID, 1);
    EXPECT_EQ(head->ROLE, 2);
    EXPECT_FALSE(CanSetUserRole(head, 1)) << "the only head of the family";
    EXPECT_TRUE(CanSetUserRole(head, 2));
    EXPECT_TRUE(CanDeleteUser(head));

    EXPECT_EQ(GetCurrentUser(), nullptr);
    SetCurrentUserId(1);
    EXPECT_EQ(GetCurrentUser(), head);
    // The logged-on user outlives a reopening of the database.
    Reopen();
    EXPECT_EQ(GetCurrentUserId(), 1);
    EXPECT_EQ(GetCurrentUser(), FindUser(1));

    TUser* member = AddUser();
    ASSERT_NE(member, nullptr);
    EXPECT_TRUE(CanSetUserRole(member, 1));
    EXPECT_TRUE(DeleteUser(member));
    EXPECT_EQ(GetUserCount(), 1);
    SetCurrentUserId(0);
}

TEST_F(DatabaseTest, Avatars)
{
    // No picture stored: nothing to give.
    TUser* user = GetUser(0);
    EXPECT_TRUE(GetUserAvatar(user).empty());
    EXPECT_TRUE(GetUserAvatar(nullptr).empty());

    // The bytes go after the marker and come back, the field's whole length.
    const std::vector<unsigned char> picture = {0x89, 'P', 'N', 'G', 0, 7, 0xFF};
    ASSERT_TRUE(SetUserAvatar(user, picture));
    EXPECT_EQ(user->AVATAR[0], 2);
    ASSERT_TRUE(UpdateUser(user));
    Reopen();
    user = GetUser(0);
    std::vector<unsigned char> stored = GetUserAvatar(user);
    ASSERT_EQ(stored.size(), size_t(USER_AVATAR_DATA));
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), stored.begin()));
    EXPECT_EQ(stored[picture.size()], 0);

    // A picture longer than the field, or none at all, is refused and
    // changes nothing; one that fills the field exactly is taken.
    unsigned char before[USER_AVATAR_SIZE];
    std::memcpy(before, user->AVATAR, sizeof(before));
    EXPECT_FALSE(SetUserAvatar(user, std::vector<unsigned char>(USER_AVATAR_DATA + 1, 0xAB)));
    EXPECT_FALSE(SetUserAvatar(user, {}));
    EXPECT_FALSE(SetUserAvatar(nullptr, picture));
    EXPECT_EQ(std::memcmp(before, user->AVATAR, sizeof(before)), 0);
    ASSERT_TRUE(SetUserAvatar(user, std::vector<unsigned char>(USER_AVATAR_DATA, 0xCD)));
    stored = GetUserAvatar(user);
    EXPECT_EQ(stored.front(), 0xCD);
    EXPECT_EQ(stored.back(), 0xCD);
}

TEST_F(DatabaseTest, BudgetLines)
{
    TBudget line = GetBudget(2016, 7);
    EXPECT_EQ(line.UID, -1);
    EXPECT_EQ(line.YEAR, 2016);
    EXPECT_EQ(line.ARTICLE, 7);
    line.Profit[2] = 500;
    ASSERT_TRUE(SetBudget(line));
    TBudget other = GetBudget(2017, 7);
    other.Depense[0] = 1;
    ASSERT_TRUE(SetBudget(other));
    EXPECT_EQ(GetBudget(0, 7).Profit[2], 500);
    EXPECT_TRUE(DeleteBudget(0, 7));
    EXPECT_EQ(GetBudget(0, 7).UID, -1);
}

// Amounts written without a pattern of their own take the base currency's.
TEST_F(DatabaseTest, FormatMoneyTakesTheBasePattern)
{
    TMoney* base = GetBaseMoney();
    base->FORMATSTR = "# ##";
    ASSERT_TRUE(UpdateMoney(base));
    EXPECT_EQ(FormatMoney(-150, wxString()), "-1 50");
    base->FORMATSTR = wxString();
    ASSERT_TRUE(UpdateMoney(base));
    EXPECT_EQ(FormatMoney(-150, wxString()), "-1.50");
}

TEST_F(DatabaseTest, ListComparisons)
{
    TBill* latin = NewBill("Zeta");
    TBill* lower = NewBill("alpha");
    TBill* cyrillic = NewBill("Аванс");
    TBill* twin = NewBill("Аванс");
    EXPECT_LT(CompareBillName(latin->UID, cyrillic->UID, 0), 0);
    EXPECT_LT(CompareBillName(latin->UID, lower->UID, 0), 0) << "capitals first";
    EXPECT_GT(CompareBillName(cyrillic->UID, lower->UID, 0), 0);
    EXPECT_EQ(CompareBillName(cyrillic->UID, twin->UID, 0), 0);

    TOperation* early = NewOperation(OPER_EXPENSE, Day(2016, 5, 3, 10), 1, 1, 1, 1);
    TOperation* later = NewOperation(OPER_EXPENSE, Day(2016, 5, 3, 10) + wxTimeSpan::Millisecond(), 1, 1, 1, 1);
    TOperation* same = NewOperation(OPER_EXPENSE, Day(2016, 5, 3, 10), 1, 1, 1, 1);
    EXPECT_EQ(CompareOperDate(early->UID, later->UID, 0), -1);
    EXPECT_EQ(CompareOperDate(later->UID, early->UID, 0), 1);
    EXPECT_EQ(CompareOperDate(early->UID, same->UID, 0), 0);
}

TEST(ClosedDatabase, FailedOpenLeavesNothingHalfOpen)
{
    TempProgramDir dir;
    // A folder where a table file should be: its table cannot be created.
    const wxString database = dir.Path() + "resources" + wxFileName::GetPathSeparator() + "database";
    ASSERT_TRUE(wxFileName::Mkdir(database + wxFileName::GetPathSeparator() + "event.table", wxS_DIR_DEFAULT,
                                  wxPATH_MKDIR_FULL));
    EXPECT_FALSE(OpenDatabase());
    EXPECT_FALSE(IsDatabaseOpen());
    // Every accessor answers as for an empty database.
    EXPECT_EQ(GetUserCount(), 0);
    EXPECT_EQ(GetMoneyCount(), 0);
    EXPECT_EQ(GetBaseMoney(), nullptr);
    EXPECT_EQ(GetRootAccount(), nullptr);
    EXPECT_EQ(AddAccount(false), nullptr);
    EXPECT_EQ(AddOperation(), nullptr);
    EXPECT_FALSE(UpdateEvent(nullptr));
    EXPECT_EQ(GetBudget(2016, 1).UID, -1);
    EXPECT_TRUE(CalcBalances(wxDateTime()));
    SetJurnalFilter(wxDateTime::Today(), PERIOD_ALL, 0, 0, wxString());
    EXPECT_TRUE(CreateDefaultData());
    CloseDatabase();
}

namespace {

// Every file of the folder with its bytes.
std::map<wxString, std::string> FolderBytes(const wxString& folder)
{
    std::map<wxString, std::string> bytes;
    for (const wxString& name : FolderNames(folder))
        bytes[name] = ReadFileBytes(folder + name);
    return bytes;
}

// A user record of a hand-made "family.table" of an older kind: the id, the
// name and the password field of `passwordBytes` bytes holding `password`.
tabletest::Bytes OldUser(int32_t uid, const std::string& name, size_t nameBytes, const std::string& password,
                         size_t passwordBytes)
{
    tabletest::Bytes record;
    tabletest::Put32(record, uid);
    tabletest::PutText(record, name, nameBytes);
    tabletest::PutText(record, password, passwordBytes);
    return record;
}

} // namespace

// A folder is a new database, made without a word, while it holds no table
// of a household's: none at all, or only the account and article tables
// that the default data puts in place before the first open. In any other
// folder a table that is missing or holds no bytes has vanished; the open
// then puts an empty table in its place.
TEST(VanishedTables, AreThoseMissingOrEmptyInAHouseholdsFolder)
{
    const wxString all[] = {"account.table", "bill.table",   "budget.table",   "event.table",
                            "family.table",  "money.table", "operation.table"};
    struct Case
    {
        const char* what;
        std::vector<wxString> missing;
        std::vector<wxString> empty;
        bool isNew;
    };
    const Case cases[] = {
        {"no table", {all, all + 7}, {}, true},
        {"the default data's two", {"budget.table", "event.table", "family.table", "money.table", "operation.table"},
         {}, true},
        {"the article table alone", {"account.table", "budget.table", "event.table", "family.table", "money.table",
                                     "operation.table"}, {}, true},
        {"every table", {}, {}, false},
        {"the journal missing", {"operation.table"}, {}, false},
        {"the journal empty", {}, {"operation.table"}, false},
        {"the account table missing", {"account.table"}, {}, false},
        {"all seven empty", {}, {all, all + 7}, false},
        {"the budget alone", {"account.table", "bill.table", "event.table", "family.table", "money.table",
                              "operation.table"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramDir dir;
        ASSERT_TRUE(OpenDatabase());
        CloseDatabase();
        const wxString folder = GetDatabaseDir();
        for (const wxString& name : c.missing)
            ASSERT_TRUE(wxRemoveFile(folder + name));
        for (const wxString& name : c.empty)
            ASSERT_TRUE(wxFFile(folder + name, "w").IsOpened());
        const auto before = FolderBytes(folder);

        EXPECT_EQ(IsNewDatabaseFolder(), c.isNew);
        std::vector<std::pair<wxString, TTableFound>> expected;
        for (const wxString& name : all) {
            const bool missing = std::count(c.missing.begin(), c.missing.end(), name) > 0;
            const bool empty = std::count(c.empty.begin(), c.empty.end(), name) > 0;
            if (!c.isNew && (missing || empty))
                expected.emplace_back(folder + name, missing ? TTableFound::Missing : TTableFound::Empty);
        }
        std::vector<std::pair<wxString, TTableFound>> found;
        for (const TDamagedTable& table : FindVanishedTables()) {
            found.emplace_back(table.path, table.found);
            EXPECT_EQ(table.keptAs, wxString());
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(FolderBytes(folder), before) << "only looked at";

        ASSERT_TRUE(OpenDatabase());
        EXPECT_FALSE(IsNewDatabaseFolder());
        EXPECT_TRUE(FindVanishedTables().empty());
        CloseDatabase();
    }
}

// The log-on before a restore at start reads the user table alone, where it
// is, into memory: the database folder stays byte for byte as it was,
// whatever the file holds, nothing is written anywhere else (with no
// temporary folder at all the users are still read, and a password asked
// for), an older file is read as its upgrade would give it without being
// upgraded, and a file that cannot be read is no user table to ask.
TEST(UsersForLogon, ReadWhereItIsWithoutChangingAnything)
{
    TempProgramDir dir;
    ASSERT_TRUE(OpenDatabase());
    GetUser(0)->PASSWD = GetMD5Hex("secret");
    ASSERT_TRUE(UpdateUser(GetUser(0)));
    CloseDatabase();
    const wxString folder = GetDatabaseDir();
    const wxString family = folder + "family.table";
    const std::map<wxString, std::string> stored = FolderBytes(folder);

    ASSERT_EQ(LoadUsersForLogon(), TLogonUsers::Loaded);
    EXPECT_FALSE(IsDatabaseOpen());
    ASSERT_EQ(GetUserCount(), 1);
    EXPECT_EQ(GetUser(0)->PASSWD, GetMD5Hex("secret"));
    EXPECT_EQ(GetAccountCount(), 0) << "the other tables are not loaded";
    CloseDatabase();
    EXPECT_EQ(GetUserCount(), 0);
    EXPECT_EQ(FolderBytes(folder), stored);

    // With the temporary folder full, the same.
    const std::string full = OnSmallDisk(64 * 1024, [](const wxString& temporary) -> std::string {
        wxSetEnv("TMPDIR", temporary);
        wxFFile filler(temporary + "filler", "wb");
        const std::string block(4096, 'x');
        while (filler.Write(block.data(), block.size()) == block.size()) {
        }
        filler.Close();
        wxLogNull quiet;
        if (LoadUsersForLogon() != TLogonUsers::Loaded)
            return "no users read with the temporary folder full";
        const std::string password = GetUserCount() == 1 ? GetUser(0)->PASSWD.utf8_string() : std::string();
        CloseDatabase();
        return password == GetMD5Hex("secret").utf8_string() ? std::string() : "not the stored password";
    });
    EXPECT_EQ(full, "");
    EXPECT_EQ(FolderBytes(folder), stored);

    // Older files: one of version "c" whose user has a password, and one
    // from before passwords (a field PASS, no PASSWD), whose users have none.
    using tabletest::OldField;
    const std::string secret = GetMD5Hex("secret").utf8_string();
    const struct
    {
        const char* what;
        tabletest::Bytes file;
        wxString password;
    } older[] = {
        {"version c with a password",
         tabletest::OldTableFile('c', {{dsInteger, 4, "UID"}, {dsString, 192, "NAME"}, {dsString, 128, "PASSWD"}},
                                 {OldUser(1, "Anna", 192, secret, 128)}),
         GetMD5Hex("secret")},
        {"before passwords",
         tabletest::OldTableFile('d', {{dsInteger, 4, "UID"}, {dsString, 192, "NAME"}, {dsString, 64, "PASS"}},
                                 {OldUser(1, "Anna", 192, "old", 64)}),
         GetMD5Hex(wxString())},
    };
    for (const auto& c : older) {
        SCOPED_TRACE(c.what);
        tabletest::WriteFile(std::string(family.utf8_str()), c.file);
        const std::map<wxString, std::string> before = FolderBytes(folder);
        ASSERT_EQ(LoadUsersForLogon(), TLogonUsers::Loaded);
        ASSERT_EQ(GetUserCount(), 1);
        EXPECT_EQ(GetUser(0)->UID, 1);
        EXPECT_EQ(GetUser(0)->NAME, "Anna");
        EXPECT_EQ(GetUser(0)->PASSWD, c.password);
        CloseDatabase();
        EXPECT_EQ(FolderBytes(folder), before) << "read as it is, not upgraded";
    }

    const struct
    {
        const char* what;
        const char* bytes;  // null: no file
        size_t size;
    } unreadable[] = {
        {"missing", nullptr, 0},
        {"damaged: the magic, but 2^31-1 records in 18 bytes", "DSTABLE\0d\0\0\0\0\0\xFF\xFF\xFF\x7F", 18},
        {"not a table", "plain text", 10},
        {"empty", "", 0},
        {"a table without users", "DSTABLE\0d\0\0\0\0\0\0\0\0\0", 18},
    };
    for (const auto& c : unreadable) {
        wxRemoveFile(family);
        if (c.bytes) {
            wxFFile file(family, "wb");
            ASSERT_TRUE(file.Write(c.bytes, c.size) == c.size || c.size == 0) << c.what;
        }
        const std::map<wxString, std::string> before = FolderBytes(folder);
        EXPECT_EQ(LoadUsersForLogon(), TLogonUsers::NoneToAsk) << c.what;
        EXPECT_EQ(GetUserCount(), 0) << c.what;
        EXPECT_EQ(FolderBytes(folder), before) << c.what << ": nothing made, moved aside, changed or removed";
        EXPECT_TRUE(TakeDamagedTables().empty()) << c.what;
    }
}

// A copy of the user table that cannot be made in memory (the system
// refuses it, or a write into it fails) is no table that cannot be read: a
// user table of this version is read where it is, its records cut short by
// a power cut included, and the password is asked for; an older one, which
// has nowhere to be converted to, is told apart from a table that guards
// nothing. Nothing on disk changes either way.
TEST(UsersForLogon, ACopyThatCannotBeMadeIsNotAnUnreadableTable)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    TempProgramDir dir;
    ASSERT_TRUE(OpenDatabase());
    GetUser(0)->PASSWD = GetMD5Hex("secret");
    ASSERT_TRUE(UpdateUser(GetUser(0)));
    CloseDatabase();
    const wxString folder = GetDatabaseDir();
    const wxString family = folder + "family.table";
    const tabletest::Bytes current = tabletest::ReadFile(std::string(family.utf8_str()));
    // The same user with the count of a second one whose record never
    // reached the disk.
    tabletest::Bytes cutShort = current;
    cutShort[14] = 2;
    const std::string secret = GetMD5Hex("secret").utf8_string();
    const tabletest::Bytes older = tabletest::OldTableFile(
        'c', {{dsInteger, 4, "UID"}, {dsString, 192, "NAME"}, {dsString, 128, "PASSWD"}},
        {OldUser(1, "Anna", 192, secret, 128)});

    const struct
    {
        const char* what;
        const char* call;  // the step that fails
        const char* part;  // in the path (the name of a copy in memory)
    } refusals[] = {
        {"no copy in memory", "memfd", "varnicott-table"},
        {"a write into the copy fails", "write", "memfd:varnicott-table"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        for (const tabletest::Bytes* file : std::vector<const tabletest::Bytes*>{&current, &cutShort}) {
            tabletest::WriteFile(std::string(family.utf8_str()), *file);
            const std::map<wxString, std::string> before = FolderBytes(folder);
            {
                FailStep fail(refusal.call, refusal.part);
                ASSERT_EQ(LoadUsersForLogon(), TLogonUsers::Loaded);
                EXPECT_GT(filefaults::Failed(), 0);
            }
            ASSERT_EQ(GetUserCount(), 1);
            EXPECT_EQ(GetUser(0)->PASSWD, GetMD5Hex("secret"));
            CloseDatabase();
            EXPECT_EQ(FolderBytes(folder), before) << "the count of the whole records is not written";
        }

        tabletest::WriteFile(std::string(family.utf8_str()), older);
        const std::map<wxString, std::string> before = FolderBytes(folder);
        int error = 0;
        {
            FailStep fail(refusal.call, refusal.part);
            EXPECT_EQ(LoadUsersForLogon(&error), TLogonUsers::NotChecked);
        }
        EXPECT_EQ(error, std::string(refusal.call) == "memfd" ? ENOMEM : EIO);
        EXPECT_EQ(GetUserCount(), 0);
        EXPECT_EQ(FolderBytes(folder), before);
    }
}
