/*
 * Decides which days the planning date fields can hold and moves due dates along the calendar.
 */
#include "planning/EventDates.h"

wxDateTime GetFirstStorableDay()
{
    return wxDateTime(2, wxDateTime::Jan, 1970);
}

wxDateTime GetLastStorableDay()
{
    return wxDateTime(18, wxDateTime::Jan, 2038);
}

bool IsStorableDate(const wxDateTime& date)
{
    // The time of day is dropped first, so 18 January 2038 at 23:00 still counts.
    return date.IsValid()
           && date.GetDateOnly().IsBetween(GetFirstStorableDay(), GetLastStorableDay());
}

wxDateTime ShiftDueDate(const wxDateTime& date, int count, TDelayUnit unit)
{
    if (!date.IsValid())
        return date;
    switch (unit) {
    case DELAY_DAYS:
        return date + wxDateSpan::Days(count);
    case DELAY_WEEKS:
        return date + wxDateSpan::Days(7 * count);
    case DELAY_MONTHS:
    case DELAY_YEARS: {
        const wxDateTime::Tm tm = date.GetTm();
        // Months count from 0, so the division yields whole years: 30 November 2023 plus 3 months
        // gives 10 + 3 = 13, hence 2024, month 1 (February), with the day cut to 29.
        const int months = unit == DELAY_MONTHS ? tm.mon + count : tm.mon + 12 * count;
        const int year = tm.year + months / 12;
        const wxDateTime::Month month = wxDateTime::Month(months % 12);
        const int last = wxDateTime::GetNumberOfDays(month, year);
        const int day = tm.mday < last ? tm.mday : last;
        return wxDateTime(wxDateTime::wxDateTime_t(day), month, year, tm.hour, tm.min, tm.sec,
                          tm.msec);
    }
    default:
        return date;
    }
}
