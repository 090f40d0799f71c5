// The three HTML reports: the current state at a date, and the turnovers by
// account and by article over a period.
//
// The builders take no window: each returns a whole HTML 4.01 document in
// UTF-8, to be shown, printed or saved as it is. They read the tables of the
// open database and change nothing but the records' computed sums
// (TAccount::Balance, Profit, Depense, EndBalance; TBill::DebetBalance,
// CreditBalance), which every report recomputes before it reads them.
//
// Shared rules:
// - An account shows its amounts in its own currency's pattern; every group
//   row and every article amount is in the base currency.
// - Expand level -1 lists everything; 0..3 is the deepest group depth (the
//   root is depth 0) whose members are listed. Hidden rows still count in
//   their groups' sums.
// - Names typed by the user are written escaped, never as markup.
// - A record missing from damaged or restored data never stops a report: a
//   missing currency counts with rate 1 and the base pattern, and an
//   operation side whose account or article is missing is left out.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

// Report types, one per row of the report page's type choice.
enum
{
    REPORT_CURRENT_STATE = 0,
    REPORT_ACCOUNT_TURNOVER = 1,
    REPORT_BILL_TURNOVER = 2
};

// The report of `type` for the date and the period kind (PERIOD_ALL ..
// PERIOD_DAY; the current-state report takes none). An expand level of 4
// ("все" on the page) means no limit. An empty text for an unknown type.
wxString BuildReport(int type, wxDateTime date, int period, int expandLevel);

// The title of a report of the type, translated ("Обороты по счетам"); empty
// for an unknown type.
wxString GetReportTitle(int type);

// Balances of every account at the date (today when invalid), group totals in
// the base currency, then the debtors and the creditors with their totals.
wxString BuildCurrentStateReport(wxDateTime date, int expandLevel);
// Writes the rows of account group `groupUid` (at `depth`) and below into
// `rows`, the group's own row at `insertAt`; returns the group's balance in
// whole hundredths of the base currency: each account's balance converted
// once (ToBaseHundredths) and the results added exactly.
int64_t AddAccountBalanceRows(wxArrayString& rows, size_t insertAt, int groupUid, int depth, int expandLevel);

// Per account: the balance at `begin`, income and outgoings from `begin` up to
// but excluding `end`, the balance at the end; groups summed in whole
// hundredths of the base currency, each account's sums converted once as the
// current-state report converts a balance.
wxString BuildAccountTurnoverReport(wxDateTime begin, wxDateTime end, const wxString& caption,
                                    int expandLevel);
void AddAccountTurnoverRows(wxArrayString& rows, size_t insertAt, int groupUid, int depth, int expandLevel);

// Every article's income (TBill::DebetBalance) and expense
// (TBill::CreditBalance) over the operations dated from `begin` to `end`,
// both included, summed up into every group and the root. The article side
// of an operation (an income's source sum, an expense's destination sum) is
// stored in the base currency and is added as it stands. One pass over the
// journal. The budget takes its actual values from here.
void CalcBillTurnovers(wxDateTime begin, wxDateTime end);
// The article turnovers as a report; articles and groups without any
// turnover are left out, the root row always stays.
wxString BuildBillTurnoverReport(wxDateTime begin, wxDateTime end, const wxString& caption, int expandLevel);
void AddBillTurnoverRows(wxArrayString& rows, size_t insertAt, int groupUid, int depth, int expandLevel);

// Saves the report as UTF-8 without a BOM through the whole-file writer
// (WriteUtf8File): a failed save (a full disk) leaves an existing file as it
// was. True only when the new file is complete and in place.
bool SaveReportFile(const wxString& path, const wxString& html);
