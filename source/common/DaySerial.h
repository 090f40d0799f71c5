// Day serials and month abbreviations.
//
// A day serial counts days from 1899-12-30 (serial 25569 is 1970-01-01). The
// scheduled events keep the day of a one-time event as a serial in their rule
// words, and the budget table names its month fields with English month
// abbreviations.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

// Serial of 1970-01-01.
const int kDaySerialEpoch = 25569;

// Local midnight of the calendar day with serial `day`.
wxDateTime DayToDate(int day);

// The serial stored for the local calendar day of `date`: the serial of the
// day before it. Files written by earlier versions of the program hold this
// value for a day, and readers turn it back into the day with
// DayToDate(serial + 1), so DayToDate(DateToDay(d) + 1) is d's local
// calendar day in every time zone. An invalid date, or one whose instant
// falls outside 1970-01-01 00:00:00 .. 2038-01-19 03:14:06 UTC, gives 25569.
int DateToDay(const wxDateTime& date);

// "Jan" .. "Dec" for the months 0 .. 11, never translated; empty for any
// other number.
wxString GetMonthAbbr(int month);
