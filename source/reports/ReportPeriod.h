// The period of a report: its first and last instant and its caption.
//
// Shared by the report page and every other window that offers the same
// choice of periods (the kinds are the journal filter's PERIOD_ALL ..
// PERIOD_DAY), so that they all cut the same days and name them alike.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include "common/DaySerial.h"
#include "dbengine/Filter.h"

struct TReportPeriod
{
    wxDateTime Begin;  // first instant of the period, local time
    wxDateTime End;    // last instant of the last day (EndOfDay)
    wxString Caption;  // "за ..." in the current language; empty for an unknown kind
};

// The period of kind `period` around the day of `date` (its time of day is
// ignored). PERIOD_ALL spans the journal from its first to its last
// operation's day (both invalid in an empty journal). Weeks run from Monday
// to Sunday. An unknown kind gives the single instant 00:00 of the day and no
// caption.
TReportPeriod GetReportPeriod(const wxDateTime& date, int period);
