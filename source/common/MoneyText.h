// Money amounts as text.
//
// Amounts are signed 64-bit counts of hundredths. Typed text is read with
// both "." and "," taken as the decimal point (neither is a thousands
// separator); amounts are written through an output pattern in which "##"
// stands for the two digits of the hundredths and "#" for the whole part,
// every other character being copied as it is.
#pragma once

#include <cstdint>

#include <wx/string.h>

// Whether the text, with trailing white space removed, reads as a number as a
// whole (an empty or blank text counts as 0). Infinities, NaN and amounts
// whose hundredths do not fit in 64 bits are not money.
bool IsMoneyText(const wxString& text);

// The text as hundredths, rounded to the nearest with halves away from zero.
// A text that reads as a number only in a leading part gives that part; a
// text that does not read at all, or reads as an amount out of range, gives 0.
int64_t TextToMoney(const wxString& text);

// The text as a number, read as TextToMoney reads it (leading part when the
// whole does not read; 0 when nothing does).
double TextToDouble(const wxString& text);

// The amount written through the pattern, with the locale's thousands
// separator between groups of the whole part. An empty pattern means the base
// currency's pattern, and "#.##" when that is empty too. For lists, reports
// and prints.
wxString FormatMoney(int64_t amount, const wxString& pattern);

// The amount written through the pattern without thousands separators, so
// that IsMoneyText and TextToMoney read it back unchanged. For the amount
// fields of editors.
wxString FormatMoneyForEdit(int64_t amount, const wxString& pattern = "#.##");

// The largest amount a stored money field takes, either way: 10^10 units,
// in hundredths. A million operations of this size still add up inside 64
// bits, so that no sum over a journal of amounts the editors accepted can
// overflow.
constexpr int64_t MAX_STORED_MONEY = 1000000000000LL;

// Whether the text is money text (IsMoneyText) whose amount lies within
// MAX_STORED_MONEY either way. Every editor field whose amount is stored
// (operations, events, opening balances and debts, budget cells) checks
// its text with this and refuses the text otherwise.
bool IsStoredMoneyText(const wxString& text);

// a + b and a - b, held at the ends of the 64-bit range instead of wrapping
// round. Sums of stored amounts stay exact; only the amounts of a damaged
// file can reach the ends.
int64_t SaturatedAdd(int64_t a, int64_t b);
int64_t SaturatedSub(int64_t a, int64_t b);

// A double count of hundredths as whole hundredths, truncated toward zero and
// held within the range of 64 bits (0 for a value that is not a number).
int64_t TruncateMoney(double hundredths);

// Where FormatMoney finds the base currency's pattern: the database access
// layer registers a function that returns it once the currency table is
// open. Until then (and with a null source) the base pattern counts as empty.
using BaseMoneyPatternSource = wxString (*)();
void SetBaseMoneyPatternSource(BaseMoneyPatternSource source);
