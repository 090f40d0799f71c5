// The planning page's rows and its printed page, as functions of the event
// records, so that the list and the print cannot disagree.
#pragma once

#include <vector>

#include <wx/string.h>

struct TEvent;

// The three cells of an event's row.
struct TEventRow
{
    wxString Name;   // NAME
    wxString Sum;    // SUMM in the pattern of its side's currency (GetEventSumPattern)
    wxString Next;   // NEXT as "%d.%m.%Y", or "нет" for a finished event
};

TEventRow GetEventRow(const TEvent& event);

// The printed list: a title and a table of the rows, in the order given.
// Every cell is escaped, so a name is printed as typed.
wxString BuildEventListHtml(const std::vector<TEventRow>& rows);

// The page's summary for the status bar.
wxString GetEventSummary(int count);
