// What the journal's balance panel shows, computed without a window: the
// rows of the account balances by group, the debtors and the creditors with
// their totals, and how the panel's width and visibility are stored.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

// One row of a balance list.
struct TStatusRow
{
    int Uid = 0;        // the account, group or article
    wxString Name;      // name, indented by four blanks per group level
    wxString Amount;    // balance as text
    bool Bold = false;  // a group row
};

// Appends the rows of one account group and everything below it: each
// member in the order of the group selection, a group's members right below
// the group's row. An account shows its balance in its own currency's
// pattern; a group its subtotal in the base currency's pattern. Returns the
// group's total in whole hundredths of the base currency: each account's
// balance converted once (ToBaseHundredths) and the results added exactly, as
// the reports add them; a missing currency, or one whose rate is unusable,
// counts at rate 1. Needs balances computed.
int64_t BuildAccountRows(std::vector<TStatusRow>& rows, int groupUid = 0, int level = 0);

// The debtors (debtors true: articles whose debtor balance is positive) or
// the creditors (their creditor balance), in name order, each with its
// balance in the base currency's pattern; groups and the root count too when
// their balance is positive. Returns the sum of the listed balances.
int64_t BuildDebtRows(std::vector<TStatusRow>& rows, bool debtors);

// A header text: the translated format (with one %s) and the total written
// in the base currency's pattern.
wxString FormatStatusHeader(const char* format, int64_t total);

// The balance panel's width as stored in the configuration: the sash
// position while the panel is shown, the negative of the remembered width
// while it is hidden.
int StatusWidthToStore(bool shown, int sashPosition, int rememberedWidth);

// The stored value read back: a negative value means hidden, its absolute
// value being the width.
struct TStatusWidth
{
    bool Shown;
    int Width;
};
TStatusWidth StatusWidthFromStored(int stored);

// The width of a balance list's name column: what the list's client width
// leaves beside the amount column and a margin of 15 pixels, never below 0.
int StatusNameColumnWidth(int clientWidth, int amountWidth);
