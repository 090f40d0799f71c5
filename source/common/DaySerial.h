// Day serials, the ends of calendar days and the names of months.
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
// Serial of 2038-01-19, the last day whose midnight a stored date can hold.
const int kLastDaySerial = 50424;

// Local midnight of the calendar day with serial `day`.
wxDateTime DayToDate(int day);

// The serial stored for the local calendar day of `date`: the serial of the
// UTC day on which that day's local midnight falls. East of UTC that is the
// day before, at UTC and west of it the day itself; files written anywhere
// hold this value. An invalid date, or one whose local midnight falls
// outside 1970-01-01 00:00:00 .. 2038-01-19 03:14:06 UTC, gives 25569.
int DateToDay(const wxDateTime& date);

// The local calendar day (at local midnight) whose serial DateToDay stores
// in this time zone: the day entered comes back east of UTC, at UTC and west
// of it (reading it as DayToDate(serial + 1) would put it a day late at UTC
// and west of it). Where a clock change takes the zone from UTC to east of
// it, two days share a serial and the earlier one comes back. The invalid
// date for a serial that DateToDay never gives (outside kDaySerialEpoch ..
// kLastDaySerial).
wxDateTime StoredDayToDate(int serial);

// "Jan" .. "Dec" for the months 0 .. 11, never translated; empty for any
// other number.
wxString GetMonthAbbr(int month);

// The last instant of the local calendar day of `date`: the first instant of
// the next calendar day less one millisecond. Not every day is 24 hours
// long: the day summer time begins on has 23, and in zones whose clocks jump
// at midnight the next day begins at 01:00; a fixed 23:59:59.999 added to
// the day's start would run into the next day; and where the clock goes
// back at 01:00 the next day's midnight comes twice, and the day ends before
// the first. The invalid date for the invalid date.
wxDateTime EndOfDay(const wxDateTime& date);

// The name of the month of `date` as it stands alone, in the language of
// the C library's time locale, for captions and labels ("за декабрь 2026
// года", "май 2016"): the full name, or the abbreviated one. Where the
// language declines month names inside a date (Russian "декабря" for
// "декабрь") this is the nominative; elsewhere it is the name a date shows.
// It takes the case of the name inside a date, so that it reads in the
// middle of a sentence as that one does.
wxString FormatMonthName(const wxDateTime& date, bool abbreviated);
