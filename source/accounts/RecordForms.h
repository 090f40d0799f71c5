// The forms of the account, article and currency editors as plain data, with
// the rules that check them, copy them into records and store them. The
// dialogs only gather and show.
#pragma once

#include <climits>
#include <cstdint>

#include <wx/colour.h>
#include <wx/string.h>

#include "dbengine/Database.h"

// A form field that failed its check; NONE when the form passes.
enum TRecordField
{
    FIELD_NONE = 0,
    FIELD_NAME,      // the name is empty (blanks count as text)
    FIELD_CODE,      // the currency code is empty
    FIELD_CURRENCY,  // an account without a currency row chosen
    FIELD_AMOUNT1,   // the account's opening balance; an article's "Мы должны"
    FIELD_AMOUNT2,   // an article's "Нам должны"
    FIELD_EXCHANGE1, // the first exchange number
    FIELD_EXCHANGE2, // the second exchange number
    FIELD_FORMAT     // the currency's output pattern is longer than the table keeps
};

// The currency of an account form when no currency row is chosen.
const int NO_MONEY = INT_MIN;

// The account editor's form. Hidden rows are read all the same: a group's
// form carries the base currency, "0" and a ticked box when new, its own
// values when edited.
struct TAccountForm
{
    int Group = 0;            // the parent group chosen (0 the root)
    wxString Name;
    TColor Color;
    int Money = NO_MONEY;     // UID of the chosen currency row
    wxString Balance = "0";   // opening balance as typed
    bool Enabled = true;
    bool IsGroup = false;
};

// The article editor's form.
struct TBillForm
{
    int Group = 0;
    wxString Name;
    TColor Color;
    bool Credit = false;      // "Кредит": a debtor or creditor
    bool Income = true;       // "Приход"
    bool Expense = true;      // "Расход"
    wxString WeOwe = "0";     // "Мы должны", stored as CREDIT
    wxString OwedToUs = "0";  // "Нам должны", stored as DEBET
    bool Enabled = true;
    bool IsGroup = false;
};

// The most characters of a currency's output pattern: the width that the
// currency table declares for it.
constexpr int MONEY_FORMAT_MAX_LENGTH = 32;

// The currency editor's form.
struct TMoneyForm
{
    wxString Name;
    wxString Code;
    wxString ExchangeA = "1"; // base units ...
    wxString ExchangeB = "1"; // ... worth this many units of the currency
    wxString Format = "#.##";
    bool IsBase = false;      // the base currency: its exchange numbers are not edited
};

// The first field that fails its check, in the order the editor checks them.
TRecordField ValidateAccountForm(const TAccountForm& form);
TRecordField ValidateBillForm(const TBillForm& form);
TRecordField ValidateMoneyForm(const TMoneyForm& form);
// The status-bar message of a failed field of that editor, translated.
wxString GetAccountFieldMessage(TRecordField field);
wxString GetBillFieldMessage(TRecordField field);
wxString GetMoneyFieldMessage(TRecordField field);

// The type mask of the three boxes: credit 1, income 2, expense 4.
int ComposeBillType(bool credit, bool income, bool expense);

// Forms of stored records, for an editor opened on them; amounts in the
// separator-free edit form and exchange numbers with every digit they hold,
// so that an open-and-OK stores the record unchanged.
TAccountForm AccountToForm(const TAccount& account);
TBillForm BillToForm(const TBill& bill);
TMoneyForm MoneyToForm(const TMoney& money);

// Copies a checked form into the record (UID untouched). An account form
// without a currency leaves MONEY as it was.
void AccountFormToRecord(const TAccountForm& form, TAccount* account);
void BillFormToRecord(const TBillForm& form, TBill* bill);
void MoneyFormToRecord(const TMoneyForm& form, TMoney* money);

// Stores a checked form: a new record in one step when existing is null,
// else over the existing record. Returns the stored record, or null when the
// table file could not be written; an existing record then keeps its values
// in memory as in the file.
TAccount* StoreAccountForm(const TAccountForm& form, TAccount* existing);
TBill* StoreBillForm(const TBillForm& form, TBill* existing);
TMoney* StoreMoneyForm(const TMoneyForm& form, TMoney* existing);

// An exchange number for its edit field: the shortest text, in the locale's
// decimal separator, that reads back as exactly the same number.
wxString FormatExchangeForEdit(double value);
// The rate cell of the currencies list and print: "%g : %g" of the two
// numbers; empty for the base currency.
wxString FormatMoneyRate(const TMoney* money);
