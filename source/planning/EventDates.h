// Dates of the scheduled events: the days that their date fields may hold,
// and the move of a due date by days, weeks, months or years.
#pragma once

#include <wx/datetime.h>

// The first and the last day a date field of the planning windows offers.
// The table files hold instants from 1970-01-01 00:00 UTC to 2038-01-19
// 03:14 UTC only, and a date outside is stored as no date (or as 1970); the
// first and last days are left out so that local midnight stays inside in
// every time zone.
wxDateTime GetFirstStorableDay();
wxDateTime GetLastStorableDay();
// Whether the date's calendar day lies between the two.
bool IsStorableDate(const wxDateTime& date);

// Units of a postponement.
enum TDelayUnit
{
    DELAY_DAYS = 0,
    DELAY_WEEKS,
    DELAY_MONTHS,
    DELAY_YEARS,
    DELAY_UNITS
};

// The date moved forward by count units in local time, the time of day kept.
// A month or year step onto a day that the target month lacks (31 January
// plus one month, 29 February plus one year) gives that month's last day.
// An invalid date stays invalid.
wxDateTime ShiftDueDate(const wxDateTime& date, int count, TDelayUnit unit);
