// What the journal's operation list shows, computed without a window: the
// text of each cell, the colour of each row, the order of the rows, and the
// totals of income, expense and transfers in the base currency.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

#include "common/MoneyText.h"

struct TOperation;

// Columns of the operation list.
enum
{
    JURNAL_COLUMN_NUM = 0,    // row number, from 1
    JURNAL_COLUMN_DATE,       // date of the operation
    JURNAL_COLUMN_SOURCE,     // "group \ name" of the source
    JURNAL_COLUMN_VALUE,      // amount on the account side
    JURNAL_COLUMN_DEST,       // "group \ name" of the destination
    JURNAL_COLUMN_REMARK,     // comment
    JURNAL_COLUMN_COUNT
};

// Which of the three text colours a row takes, by the sign of its kind.
enum TJurnalColour
{
    JURNAL_COLOUR_PROFIT = 0,   // kind > 0: money comes in
    JURNAL_COLOUR_DEPENSE,      // kind < 0: money goes out
    JURNAL_COLOUR_EXCHANGE,     // kind 0: a transfer between accounts
    JURNAL_COLOUR_COUNT
};

// The text shown in place of an account, article, group or currency whose
// record no longer exists.
wxString MissingRecordText();

// An account as its parent group's name, " \ " and its own name (the root
// "Все счета" for an account directly under it); the placeholder for a
// missing account or group.
wxString AccountPathText(int uid);
// The same for an article.
wxString BillPathText(int uid);

// A date as the lists write it, "%d.%m.%Y" in local time; empty for no date.
wxString JurnalDateText(const wxDateTime& date);

// The source, amount and destination texts of an operation, as its row and
// its printed line show them: by the sign of the kind the account side's
// amount, written in the pattern of that account's currency (the base
// currency's when the account or its currency is missing).
struct TJurnalSides
{
    wxString Source;
    wxString Value;
    wxString Dest;
};
TJurnalSides GetJurnalSides(const TOperation& operation);
// Each of the three alone.
wxString JurnalSourceText(const TOperation& operation);
wxString JurnalValueText(const TOperation& operation);
wxString JurnalDestText(const TOperation& operation);

// The colour slot of an operation of that kind.
TJurnalColour GetJurnalColourKind(int type);

// The three text colours from the options (profit, expense, transfer). A
// text that is not a colour gives the invalid colour, which leaves the
// list's own text colour.
struct TJurnalColours
{
    wxColour Text[JURNAL_COLOUR_COUNT];
};
TJurnalColours ReadJurnalColours();

// Totals of the shown operations, in hundredths of the base currency.
struct TJurnalTotals
{
    int Count = 0;         // operations counted
    double Income = 0;     // article side of kinds > 0
    double Expense = 0;    // article side of kinds < 0
    double Transfer = 0;   // transfers, converted to the base currency
};

// Adds one operation to the totals. The article side of an income or an
// expense is kept in the base currency, so it counts as it is. A transfer
// counts its source amount when the source account is in the base currency,
// else its destination amount when the destination account is, else the
// source amount at the source currency's rate. A missing account or currency,
// and a rate that is 0, negative or not finite, count at rate 1 so that the
// totals stay finite.
void AddToJurnalTotals(TJurnalTotals& totals, const TOperation& operation);

// The status-bar line, "Операций: n    Приход: ...    Расход: ...    Переводы: ...",
// the sums in the base currency's pattern.
wxString FormatJurnalStatus(const TJurnalTotals& totals);

// One shown operation: its id and its date as a sort key.
struct TJurnalEntry
{
    int Uid;
    int64_t DateKey;   // milliseconds since 1970; operations without a date sort first
};

// Sets the journal filter to the values (SetJurnalFilter) and puts the UIDs
// of the operations that pass it into `uids` in ascending date order (those
// of one date in ascending UID order), and their totals into `totals`. A
// long journal is walked on several cores, in the stretches of the filter.
void FilterJurnalRows(const wxDateTime& date, int kind, int account, int bill, const wxString& text,
                      std::vector<int>& uids, TJurnalTotals& totals);

// Puts the UIDs of the entries into `uids` in ascending date order;
// operations of one date keep their order among the entries. `entries` and
// `buffer` serve as working memory and are left in no particular order.
void SortJurnalEntries(std::vector<TJurnalEntry>& entries, std::vector<TJurnalEntry>& buffer,
                       std::vector<int>& uids);

// The text of a cell of the operation at list position `row` (from 0). An
// operation that no longer exists gives empty texts but the row number.
wxString GetJurnalCellText(const TOperation* operation, int row, int column);
