// A small database in a folder of its own for the journal's tests: a few
// accounts in two currencies, articles of each use, groups on both sides.
#pragma once

#include <wx/string.h>

#include "common/TempDir.h"

// Ids of the records the database holds.
namespace testdb {

// Currencies: the base currency, one with the rate 3, one whose rate is 0.
constexpr int BASE = 0;
constexpr int USD = 1;
constexpr int BROKEN = 2;

// Accounts.
constexpr int CASH_GROUP = -1;    // "Наличные", holding WALLET
constexpr int WALLET = 1;         // base currency
constexpr int DOLLARS = 2;        // USD
constexpr int DOLLARS2 = 3;       // USD
constexpr int BAD_RATE = 4;       // the currency whose rate is 0
constexpr int CLOSED = 5;         // disabled
constexpr int NO_CURRENCY = 6;    // names a currency that does not exist

// Articles.
constexpr int EXPENSE_GROUP = -1; // "Расходы", holding FOOD
constexpr int INCOME_GROUP = -2;  // "Доходы", holding SALARY
constexpr int FOOD = 1;           // expense
constexpr int SALARY = 2;         // income
constexpr int DEBTOR = 3;         // credit, income and expense
constexpr int CREDITOR = 4;       // credit and expense

} // namespace testdb

// Opens the database in a new temporary folder; closes it and removes the
// folder when destroyed.
class JournalTestDb
{
public:
    JournalTestDb();
    ~JournalTestDb();
    JournalTestDb(const JournalTestDb&) = delete;
    JournalTestDb& operator=(const JournalTestDb&) = delete;

    bool IsOpen() const { return m_open; }
    // The folder of the table files.
    wxString GetDatabaseFolder() const;

private:
    TempProgramDir m_dir;
    bool m_open = false;
};
