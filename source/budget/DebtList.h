// What the debts page shows, computed without a window: the clients with
// their debts, the credit operations of one client, the status-bar line and
// which operation editor call each add command makes.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

// One client: an article that owes the household or is owed by it.
struct TDebtClient
{
    int Uid = 0;
    wxString Name;
    int64_t Debet = 0;    // what the client owes the household, hundredths
    int64_t Credit = 0;   // what the household owes the client, hundredths
};

// The clients list with its totals.
struct TDebtClients
{
    std::vector<TDebtClient> Rows;   // ascending by name
    int64_t TotalDebet = 0;          // sum of Debet over the rows, signs kept
    int64_t TotalCredit = 0;         // sum of Credit over the rows, signs kept
};

// Recomputes every article's debts over the whole journal and lists the
// articles of which either balance is positive, sorted by name as the
// article comparison orders them. Groups carry no balances and so never
// appear; neither the article's kind nor its enabled flag matters.
TDebtClients CollectDebtClients();

// Columns of the operations list.
enum
{
    DEBT_COLUMN_NUM = 0,   // row number from 1
    DEBT_COLUMN_DATE,      // "%d.%m.%Y"
    DEBT_COLUMN_OPER,      // the credit kind's name
    DEBT_COLUMN_VALUE,     // the account side's amount in its currency
    DEBT_COLUMN_REMARK,    // the comment
    DEBT_COLUMN_COUNT
};

// One credit operation of a client.
struct TDebtOperation
{
    int Uid = 0;
    bool Profit = false;                  // money came in: received or returned
};

// The credit operations whose article side is the client: credits given and
// repaid by destination, credits received and returned by source; other
// kinds are never listed. Ascending by date (operations of one date keep
// their table order). A long journal is searched on several cores.
std::vector<TDebtOperation> CollectDebtOperations(int clientUid);

// The text of a cell of the operation of the row at `index` (from 0): the
// row number from 1, the date, the credit kind's name, the account side's
// amount in its account's currency as the journal shows it, the comment. An
// operation that no longer exists gives empty texts but the row number.
// The list asks for the rows it draws, so that a client of a thousand
// operations costs a thousand texts only when they are printed.
wxString GetDebtOperationCell(const TDebtOperation& row, int index, int column);

// "Всего клиентов: n    нам должны: ...    мы должны: ... ", the sums in the
// base currency's pattern.
wxString FormatDebtStatus(const TDebtClients& clients);

// The page's add commands.
enum TDebtAddCommand
{
    DEBT_ADD_BUTTON = 0,   // the "Добавить" button
    DEBT_ADD_GIVE,         // "Выдача кредита"
    DEBT_ADD_RETURN,       // "Возврат кредита"
    DEBT_ADD_GET,          // "Получение кредита"
    DEBT_ADD_REPAY         // "Погашение кредита"
};

// The operation editor's call for an add command: whether to open it, and
// with which kind, source and destination (0: nothing preselected).
struct TDebtAddCall
{
    bool Open = false;
    int Type = 0;
    int Source = 0;
    int Dest = 0;
};

// With a selected client (its UID, not 0) the command decides the kind and
// which side the client takes; with no clients at all every command opens a
// credit given with nothing preselected; with clients but none selected the
// editor is not opened.
TDebtAddCall GetDebtAddCall(TDebtAddCommand command, bool haveClients, int selectedClient);
