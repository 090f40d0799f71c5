// The operation editor's form as plain data, and the rules that work on it
// without a window: the currency of each side, the exchange between the two
// amounts, the order in which the fields are checked, and the copy of the form
// into an operation record.
#pragma once

#include <cstdint>

#include <wx/datetime.h>
#include <wx/string.h>

#include "journal/OperKind.h"

struct TOperation;

// What the editor's fields hold when OK is pressed.
struct TOperForm
{
    int Row = -1;              // selected row of the kind list; -1 for none
    wxDateTime Date;           // the date picker's value
    int Source = 0;            // id chosen in the source tree; 0 for none
    int Dest = 0;              // id chosen in the destination tree; 0 for none
    wxString Amount1;          // amount on the source side
    wxString Amount2;          // amount on the destination side
    bool SecondShown = false;  // the second amount is shown (the sides' currencies differ)
    wxString Comment;
    // Carrying out a scheduled event: the two shown amounts are both 0 or
    // both not, so that no side is booked without its counterpart.
    bool NoZeroSide = false;
};

// The field that a check refers to, in the order in which they are checked.
enum TOperField
{
    OPER_FIELD_NONE = 0,   // every check passed
    OPER_FIELD_KIND,
    OPER_FIELD_SOURCE,
    OPER_FIELD_DEST,
    OPER_FIELD_AMOUNT1,
    OPER_FIELD_AMOUNT2
};

// The first field of the form that fails its check, or OPER_FIELD_NONE. A
// separator row counts as no kind, and only an account or article (a positive
// id) counts as a chosen source or destination. An amount must be money text
// within the stored range (IsStoredMoneyText); an empty amount reads as 0 and
// passes, except that with NoZeroSide a shown amount of 0 beside one that is
// not fails.
TOperField ValidateOperForm(const TOperForm& form);

// The status-bar message for a field that failed its check.
wxString GetOperFieldMessage(TOperField field);

// Copies the form into the record: the kind (unchanged on a separator row or
// with no row), date, source, destination, amounts and comment. The
// destination amount equals the source amount unless the second amount is
// shown.
void OperFormToRecord(const TOperForm& form, TOperation* oper);

// An amount converted from one currency into another: amount x (rateFrom /
// rateTo), truncated toward zero to whole hundredths. Returns false and leaves
// result alone when a rate is zero, negative or not finite, or when the
// converted amount does not fit.
bool ConvertAmount(std::int64_t amount, double rateFrom, double rateTo,
                   std::int64_t* result);

// What the exchange button did.
enum TExchange
{
    EXCHANGE_NOTHING = 0,   // both amounts empty (or blank): nothing changes
    EXCHANGE_TO_SECOND,     // the first amount was converted into the second
    EXCHANGE_TO_FIRST,      // the second amount was converted into the first
    EXCHANGE_BAD_RATE,      // a currency has no usable rate: nothing changes
    EXCHANGE_BAD_AMOUNT     // the amount to convert is too large to be held: nothing changes
};

// The exchange button: converts the first amount into the second whenever the
// first is filled, otherwise the second into the first. rate1 and rate2 are
// the rates of the source and destination currencies (NaN for a currency that
// could not be found). The converted amount is written to *text in the
// editable form of an amount.
TExchange ExchangeOperAmounts(const wxString& amount1, const wxString& amount2,
                              double rate1, double rate2, wxString* text);
