/*
 * Builds a small fixed database in a temporary program folder and reports whether it is ready for
 * use. The constructor copies the pictures it finds, opens the database and runs Fill, which adds
 * currencies, accounts and articles through helpers that check the UID each new record gets. Those
 * checks tie the records to the testdb constants, so the order of the calls in Fill has to follow
 * the order of the ids. A database that does not open, or a failed check, leaves IsOpen false.
 */
#include "journal/JournalTestDb.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "common/Paths.h"
#include "dbengine/Database.h"

namespace {

wxString U(const char* text) { return wxString::FromUTF8(text); }

void AddCurrency(int expectedUid, const char* code, double rateA)
{
    TMoney* money = AddMoney();
    ASSERT_TRUE(money);
    // AddMoney hands out the UID, so a call moved or inserted in Fill fails here instead of
    // leaving the testdb constants pointing at other records.
    ASSERT_EQ(money->UID, expectedUid);
    money->CODE = code;
    money->NAME = code;
    money->EXCHA = rateA;
    money->EXCHB = 1;
    ASSERT_TRUE(UpdateMoney(money));
}

// Groups and accounts are numbered apart, groups downwards from -1 and accounts upwards from 1, so
// adding CASH_GROUP does not shift WALLET. Parent 0 places the record at the top level.
void AddAccountRecord(bool group, int expectedUid, int parent, const char* name, int currency,
                      bool enabled = true)
{
    TAccount* account = AddAccount(group);
    ASSERT_TRUE(account);
    ASSERT_EQ(account->UID, expectedUid);
    account->GROUP = parent;
    account->NAME = U(name);
    account->MONEY = currency;
    account->ENABLE = enabled;
    ASSERT_TRUE(UpdateAccount(account));
}

void AddArticle(bool group, int expectedUid, int parent, const char* name, int type)
{
    TBill* bill = AddBill(group);
    ASSERT_TRUE(bill);
    ASSERT_EQ(bill->UID, expectedUid);
    bill->GROUP = parent;
    bill->NAME = U(name);
    bill->TYPE = type;
    ASSERT_TRUE(UpdateBill(bill));
}

void Fill()
{
    // The base currency already exists once the database is open, so it is looked up and changed,
    // not added.
    TMoney* base = FindMoney(testdb::BASE);
    ASSERT_TRUE(base);
    base->CODE = "RUB";
    ASSERT_TRUE(UpdateMoney(base));
    AddCurrency(testdb::USD, "USD", 3);
    AddCurrency(testdb::BROKEN, "BRK", 0);

    using namespace testdb;
    AddAccountRecord(true, CASH_GROUP, 0, "Наличные", BASE);
    AddAccountRecord(false, WALLET, CASH_GROUP, "Кошелёк", BASE);
    AddAccountRecord(false, DOLLARS, 0, "Доллары", USD);
    AddAccountRecord(false, DOLLARS2, 0, "Доллары 2", USD);
    AddAccountRecord(false, BAD_RATE, 0, "Курс ноль", BROKEN);
    AddAccountRecord(false, CLOSED, 0, "Закрытый", BASE, false);
    // Fill leaves currencies 0, 1 and 2, so 77 refers to no record.
    AddAccountRecord(false, NO_CURRENCY, 0, "Без валюты", 77);

    AddArticle(true, EXPENSE_GROUP, 0, "Расходы", 0);
    AddArticle(true, INCOME_GROUP, 0, "Доходы", 0);
    AddArticle(false, FOOD, EXPENSE_GROUP, "Еда", BILL_EXPENSE);
    AddArticle(false, SALARY, INCOME_GROUP, "Зарплата", BILL_INCOME);
    AddArticle(false, DEBTOR, 0, "Должник", BILL_CREDIT | BILL_INCOME | BILL_EXPENSE);
    AddArticle(false, CREDITOR, 0, "Кредитор", BILL_CREDIT | BILL_EXPENSE);
}

} // namespace

JournalTestDb::JournalTestDb()
{
    // The pictures the journal's windows show, from the build's resources.
    const wxString bitmaps = m_dir.Path() + "resources/bitmaps/";
    wxFileName::Mkdir(bitmaps, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString built = wxFileName(wxStandardPaths::Get().GetExecutablePath())
                               .GetPath(wxPATH_GET_SEPARATOR) + "../../resources/bitmaps/";
    for (const char* name : {"list_item", "list_close", "list_open", "add_new", "button_exch"})
        if (wxFileExists(built + name + ".png"))
            wxCopyFile(built + name + ".png", bitmaps + name + ".png");
    if (!OpenDatabase())
        return;
    Fill();
    // An ASSERT leaves just the helper it stands in, and Fill carries on with its next call. The
    // flag of the running test is what gathers those failures.
    m_open = !::testing::Test::HasFatalFailure();
}

JournalTestDb::~JournalTestDb()
{
    // This body runs before m_dir is destroyed, so the tables are closed before their folder goes.
    CloseDatabase();
}

wxString JournalTestDb::GetDatabaseFolder() const
{
    return GetDatabaseDir();
}
