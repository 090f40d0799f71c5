#include "common/DaySerial.h"

#include <climits>
#include <ctime>

// Day serials are taken through the local calendar. Counting whole days of
// UTC instants instead would put a day entered at local midnight on the
// following day wherever the local offset from UTC is zero or negative, while
// zones east of UTC saw the day before; the stored value follows the latter,
// which is what every existing file holds.

namespace {

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar
// (month 1..12).
long DaysFromCivil(long year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of DaysFromCivil.
void CivilFromDays(long days, int& year, unsigned& month, unsigned& day)
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<long>(yoe) + era * 400 + (month <= 2));
}

} // namespace

wxDateTime DayToDate(int day)
{
    int year;
    unsigned month, mday;
    CivilFromDays(static_cast<long>(day) - kDaySerialEpoch, year, month, mday);
    // The C library's calendar, not the toolkit's: the toolkit falls back to a
    // fixed offset for years near 2038.
    std::tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = static_cast<int>(month) - 1;
    tm.tm_mday = static_cast<int>(mday);
    tm.tm_isdst = -1;
    return wxDateTime(static_cast<time_t>(std::mktime(&tm)));
}

int DateToDay(const wxDateTime& date)
{
    if (!date.IsValid())
        return kDaySerialEpoch;
    const wxLongLong ms = date.GetValue();
    if (ms < 0 || ms / 1000 >= wxLongLong(INT_MAX))
        return kDaySerialEpoch;
    const time_t seconds = static_cast<time_t>((ms / 1000).GetValue());
    std::tm tm;
#ifdef _WIN32
    if (localtime_s(&tm, &seconds) != 0)
        return kDaySerialEpoch;
#else
    if (!localtime_r(&seconds, &tm))
        return kDaySerialEpoch;
#endif
    // The local calendar day.
    const long days = DaysFromCivil(tm.tm_year + 1900L, static_cast<unsigned>(tm.tm_mon) + 1,
                                    static_cast<unsigned>(tm.tm_mday));
    return static_cast<int>(days + kDaySerialEpoch - 1);
}

wxString GetMonthAbbr(int month)
{
    static const char* const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 0 || month > 11)
        return wxString();
    return names[month];
}
