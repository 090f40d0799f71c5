// Balances of the accounts and debts of the articles, computed on demand.
//
// Nothing is stored: every call overwrites TAccount::Balance and the
// articles' TBill::DebetBalance and TBill::CreditBalance from the opening
// amounts and the operations of the journal. Each side of an operation counts
// in its own currency (SRCSUM for the source, DSTSUM for the destination).
#pragma once

#include <wx/datetime.h>
#include <wx/longlong.h>

struct TMoney;

// Balances of all accounts and debts of all articles as of date, operations
// dated exactly at date included; the invalid date stands for the end of
// today. Always true.
bool CalcBalances(wxDateTime date);

// Debts of all articles over the whole journal, whatever the dates; accounts
// are not touched. Always true.
bool CalcDebts();

// The rate that turns an amount of the currency into the base currency:
// its TMoney::Rate, or 1 (the amount stays as it is) when the currency is
// missing or its rate is 0, negative or not a finite number, so that a
// damaged rate never makes a total infinite or not a number.
double GetMoneyRate(const TMoney* money);

// The amount (hundredths of the currency moneyUid) in hundredths of the base
// currency, by GetMoneyRate.
double ToBaseMoney(wxInt64 amount, int moneyUid);
