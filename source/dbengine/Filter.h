// The journal filter: which operations the journal page shows.
//
// A filter holds a period around a date, an account or account group, an
// article or article group and a text to find in the comment. The open
// database has one, kept here; SetJurnalFilter (Database.h) sets it and
// flags every operation with the result of Match, on several threads for a
// long journal.
#pragma once

#include <string>
#include <string_view>

#include <wx/datetime.h>
#include <wx/string.h>

struct TOperation;

// A text to find, prepared for the search of many UTF-8 texts: its upper-case
// form in UTF-8, and the UTF-8 forms of every character whose upper-case
// form begins it, which the search looks for before it compares the rest.
class TUpperNeedle
{
public:
    // The needle of an upper-cased text (UpperText of what to find).
    explicit TUpperNeedle(const wxString& upperText = wxString());

    // True when the upper-case form of the UTF-8 text contains the needle;
    // an empty needle is found in every text.
    bool FoundIn(std::string_view text) const;

private:
    // Compares the needle from byte `from` on with the text from `at` on,
    // character by character in upper case.
    bool RestMatches(std::string_view text, size_t at, size_t from) const;

    // The most starting characters looked for; a first character with more
    // lower-case forms makes the search compare at every character.
    static constexpr int kFirstCount = 3;
    std::string m_text;         // the upper-case text, UTF-8
    bool m_none = false;        // no character has the upper-case form it begins with
    int m_firstCount = 0;       // entries of m_first; 0: compare at every character
    size_t m_firstLength = 0;   // bytes of each of them (upper-casing keeps the length)
    char m_first[kFirstCount][4] = {};
};

// Period kinds of the journal filter.
enum {
    PERIOD_ALL = 0,   // no date limit
    PERIOD_YEAR = 1,  // the calendar year of the date
    PERIOD_MONTH = 2, // the calendar month of the date
    PERIOD_WEEK = 3,  // Monday to Sunday around the date
    PERIOD_DAY = 4    // the date's day; every unknown kind acts as this
};

class CFilter
{
public:
    // The current month, any account, any article, any text.
    CFilter();
    virtual ~CFilter() = default;

    // Stores the values (the text upper-cased) and computes Begin and End.
    // Always true.
    bool Set(const wxDateTime& date, int kind, int account, int bill, const wxString& text);

    // True when the operation passes the period, the account, the article
    // and the text, tested in that order. Needs the open database to look
    // the accounts and articles up.
    bool Match(const TOperation* operation) const;

    wxDateTime Date; // the date around which the period is built
    int Kind;        // period kind, PERIOD_ALL .. PERIOD_DAY
    int Account;     // 0 any account, > 0 that account, < 0 that group and below
    int Bill;        // 0 any article, > 0 that article, < 0 that group and below
    wxString Text;   // text to find in the comment, upper-cased; empty = any
    wxDateTime Begin; // first moment of the period, 00:00:00.000
    wxDateTime End;   // last moment of the period, 23:59:59.999

private:
    // Text prepared for the search of every comment.
    TUpperNeedle m_needle;
};

// The upper-case form of a text, the same in every locale: Latin, Greek and
// Cyrillic letters are mapped by their Unicode case pairs, whatever the C
// library's locale says (its "C" locale leaves Cyrillic as it is).
wxString UpperText(const wxString& text);

// True when the upper-case form of text contains upperNeedle, which the
// caller has already upper-cased with UpperText. An empty needle is found
// in every text. (TUpperNeedle::FoundIn on the UTF-8 form of the text.)
bool ContainsUpper(const wxString& text, const wxString& upperNeedle);

// The characters whose upper-case form is c, into `found` (at most `room`);
// how many there are, which may be more than `room`.
int UpperPreimages(wchar_t c, wchar_t* found, int room);

// The journal filter of the open database, for the access layer: made anew
// (the current month, any account, article and text) as the database opens
// (open true) and dropped as it closes.
void ResetJurnalFilter(bool open);
// Says that the journal, the accounts or the articles changed, so that the
// operations' Visible flags may no longer be the filter's result and the
// next SetJurnalFilter tests every operation.
void JurnalFilterOutdated();
