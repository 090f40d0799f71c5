// Balances of the accounts and debts of the articles, computed on demand.
//
// Nothing is stored: every call overwrites TAccount::Balance and the
// articles' TBill::DebetBalance and TBill::CreditBalance from the opening
// amounts and the operations of the journal. Each side of an operation counts
// in its own currency (SRCSUM for the source, DSTSUM for the destination).
#pragma once

#include <wx/datetime.h>
#include <wx/longlong.h>

#include <cstdint>

struct TMoney;
struct TOperation;

// Balances of all accounts and debts of all articles as of date, operations
// dated exactly at date included; the invalid date stands for the end of
// today. A sum that a damaged file drives past the 64-bit range is held at
// its end instead of wrapping round. Always true.
bool CalcBalances(wxDateTime date);

// Debts of all articles over the whole journal, whatever the dates; accounts
// are not touched. Always true. Like the balances, the debts of a full
// computation are kept and brought up to date by every operation change.
bool CalcDebts();

// The rate that turns an amount of the currency into the base currency:
// its TMoney::Rate, or 1 (the amount stays as it is) when the currency is
// missing or its rate is 0, negative or not a finite number, so that a
// damaged rate never makes a total infinite or not a number.
double GetMoneyRate(const TMoney* money);

// The amount (hundredths of the currency moneyUid) in hundredths of the base
// currency, by GetMoneyRate.
double ToBaseMoney(wxInt64 amount, int moneyUid);

// An account's figure (hundredths of its currency `money`) in whole
// hundredths of the base currency, by GetMoneyRate, truncated toward zero and
// held within 64 bits; a whole rate (the base currency's 1) multiplies in
// integers, exactly at any size. Every total over accounts (the balance panel, the
// current-state and the account-turnover reports) converts each account's
// figure once through this and adds the results as integers, so that one
// balance gives one total wherever it is shown.
int64_t ToBaseHundredths(int64_t amount, const TMoney* money);

// The balances as of one date are kept apart from the records after a full
// computation, and the access layer brings them up to date by the
// difference each operation change makes, so that a refresh after an edit
// does not walk the whole journal. Other computations overwrite the
// records' balance members freely: CalcBalances copies the kept sums back.

// Forgets the kept balances and debts: the next CalcBalances and CalcDebts
// compute them in full.
// Any change of accounts, articles or currencies, and opening or closing the
// database, calls it.
void InvalidateBalances();

// A count that grows with every change that may change what CalcBalances
// and CalcDebts give: every operation change and everything that calls
// InvalidateBalances. A window that shows balances computes and draws them
// again only when it has grown (or the day has changed).
unsigned long GetBalancesGeneration();

// The kept balances with the operation's sides taken out (an operation
// deleted, or the stored values of one about to be replaced) or put in (an
// operation added, or the new values of a replaced one). Nothing happens
// while no balances are kept.
void BalancesRemoveOperation(const TOperation& op);
void BalancesAddOperation(const TOperation& op);

// The full computation of CalcBalances, whatever is kept; it keeps nothing
// and changes nothing kept. The reference that the kept sums must equal.
// False when a sum had to be held at the end of the 64-bit range.
bool CalcBalancesFull(wxDateTime date);
// The same for CalcDebts.
bool CalcDebtsFull();
