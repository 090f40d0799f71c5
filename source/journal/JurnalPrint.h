// The printed journal: one HTML text of the filter and the listed operations.
#pragma once

#include <vector>

#include <wx/string.h>

// The filter as the printed page heads it; every text as the page's
// controls show it.
struct TJurnalPrintFilter
{
    wxString Date;      // the date picker's date, "%d.%m.%Y"
    wxString Period;    // the chosen period's label; empty when none
    wxString Account;   // the account drop-down's text; empty when none
    wxString Bill;      // the article drop-down's text; empty when none
};

// The journal page's print: a title, the filter line and a table with one
// row per operation id, in the order given (the list's order). Every text
// that the user typed (names, comments, the drop-downs' texts) is escaped,
// and long words in them are broken so that the table fits the page.
// A missing operation prints its number and empty cells; a missing account,
// article, group or currency prints as the list shows it.
wxString BuildJurnalHtml(const TJurnalPrintFilter& filter, const std::vector<int>& operationUids);
