// The result pages of the two calculators, as functions of their inputs.
//
// Both compute in double precision on the values as typed (money units and
// percent); only the "%.2f" cells round. A page is empty when the inputs do
// not allow a computation, or when a value of the schedule would not be a
// finite number (a rate of 1e15 over a hundred years overflows a double):
// "inf" or "nan" in a schedule is never a result.
#pragma once

#include <wx/string.h>

// The credit calculator's inputs.
struct CreditInputs
{
    double Sum = 0;        // the sum borrowed, P
    int Term = 1;          // number of monthly payments, n (1 to 1200)
    double Rate = 0;       // yearly interest rate in percent, r
    double OpeningFee = 0; // paid once when the credit is taken
    double ServiceFee = 0; // paid with every monthly payment, F
    int Formula = 0;       // 0 annuity, 1 differentiated
};

// The deposit calculator's inputs.
struct DepositInputs
{
    double Sum = 0;          // the sum put in at the start, D0
    int Term = 1;            // number of months, n (1 to 1200)
    double Rate = 0;         // yearly interest rate in percent, r
    double TopUp = 0;        // added every month from the second month on, T
    bool Capitalize = false; // monthly interest added to the deposit
    int Mode = 0;            // 0 interest every month, 1 at the end of the term
};

// The repayment schedule as an HTML 4.01 page; empty when the sum is 0.01 or
// less, for the annuity formula with a negative rate, or when a value would
// not be finite. An annuity at 0 % (an instalment plan) pays P/n a month.
wxString MakeCreditHtml(const CreditInputs& in);

// Whether the inputs pass the credit page's gate but a value of the
// schedule would not be a finite number; the calculators refuse such input.
bool CreditOverflows(const CreditInputs& in);

// The monthly balances and interest as an HTML 4.01 page; empty when the sum
// is 0.01 or less or when a value would not be finite.
wxString MakeDepositHtml(const DepositInputs& in);

// Whether the inputs pass the deposit page's gate but a value of the
// schedule would not be a finite number.
bool DepositOverflows(const DepositInputs& in);

// Saves a calculation's page as UTF-8 without a BOM through the whole-file
// writer (WriteUtf8File): a failed save leaves an existing file as it was
// and no temporary file behind. False for an empty path and on any failure.
bool SaveHtmlFile(const wxString& path, const wxString& html);
