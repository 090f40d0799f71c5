#include "common/DaySerial.h"

#include <climits>
#include <clocale>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <locale.h>

// A stored day is the serial of the UTC day on which the local midnight of
// the day entered falls, as installations in every zone have written it: in
// zones east of UTC the day before, elsewhere the day itself. Reading it
// back looks for the day whose midnight gives that serial here.

namespace {

// The day of the proleptic Gregorian calendar that lies `days` days after
// 1970-01-01 (month 1..12).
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

namespace {

// The local calendar day of the instant, false when the C library cannot
// say.
bool LocalDay(time_t seconds, std::tm& tm)
{
#ifdef _WIN32
    return localtime_s(&tm, &seconds) == 0;
#else
    return localtime_r(&seconds, &tm) != nullptr;
#endif
}

// Local midnight of the calendar day in `tm`; the C library settles a
// midnight that a clock change skips.
time_t LocalMidnight(std::tm tm)
{
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The serial of the UTC day on which the instant falls (before 1970 too).
long long UtcDaySerial(time_t seconds)
{
    long long days = static_cast<long long>(seconds) / 86400;
    if (seconds < 0 && seconds % 86400 != 0)
        --days;
    return days + kDaySerialEpoch;
}

} // namespace

int DateToDay(const wxDateTime& date)
{
    if (!date.IsValid())
        return kDaySerialEpoch;
    const wxLongLong ms = date.GetValue();
    if (ms < 0 || ms / 1000 >= wxLongLong(INT_MAX))
        return kDaySerialEpoch;
    std::tm tm;
    if (!LocalDay(static_cast<time_t>((ms / 1000).GetValue()), tm))
        return kDaySerialEpoch;
    const time_t midnight = LocalMidnight(tm);
    if (midnight < 0 || midnight >= INT_MAX)
        return kDaySerialEpoch;
    return static_cast<int>(UtcDaySerial(midnight));
}

wxDateTime StoredDayToDate(int serial)
{
    // DateToDay stores no other serial; a damaged file may hold any.
    if (serial < kDaySerialEpoch || serial > kLastDaySerial)
        return wxDateTime();
    // The day entered is the serial's own calendar day (its midnight falls on
    // that UTC day: at UTC and west of it) or the day after (east of it).
    // Where a clock change moves the zone from UTC to east of it, both days
    // have the one serial; the day itself is taken.
    int year;
    unsigned month, mday;
    CivilFromDays(static_cast<long>(serial) - kDaySerialEpoch, year, month, mday);
    for (int after = 0; after <= 1; ++after) {
        std::tm tm = {};
        tm.tm_year = year - 1900;
        tm.tm_mon = static_cast<int>(month) - 1;
        tm.tm_mday = static_cast<int>(mday) + after;
        const time_t midnight = LocalMidnight(tm);
        if (UtcDaySerial(midnight) == serial)
            return wxDateTime(midnight);
    }
    // A serial that no day of this zone is stored as (a file of another
    // zone): the local day of the last second of the UTC day after it.
    const long long lastSecond = (static_cast<long long>(serial) + 1 - kDaySerialEpoch) * 86400 - 1;
    std::tm tm;
    if (!LocalDay(static_cast<time_t>(lastSecond), tm))
        return wxDateTime();
    return wxDateTime(LocalMidnight(tm));
}

wxString GetMonthAbbr(int month)
{
    static const char* const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 0 || month > 11)
        return wxString();
    return names[month];
}

wxDateTime EndOfDay(const wxDateTime& date)
{
    if (!date.IsValid())
        return date;
    // Noon exists on every day, so a calendar day added to it lands on the
    // next day's noon whatever the clock does around midnight; that day's
    // first instant is then made from its date, which settles a midnight the
    // clock skips on the hour after it.
    wxDateTime noon(date.GetDay(), date.GetMonth(), date.GetYear(), 12);
    const time_t dayNoon = noon.GetTicks();
    noon += wxDateSpan::Day();
    const wxDateTime next(noon.GetDay(), noon.GetMonth(), noon.GetYear());
    // Where the clock goes back an hour at 01:00 the next day's midnight
    // comes twice (America/Havana in November), and the library may give
    // the second: the day ends before the first. The first second of the
    // next day is then looked for between the day's noon and that midnight.
    std::tm tm;
    const auto onNextDay = [&](time_t seconds) {
        return LocalDay(seconds, tm) && tm.tm_mday == next.GetDay() && tm.tm_mon == int(next.GetMonth());
    };
    time_t before = dayNoon, first = next.GetTicks();
    if (first == time_t(-1) || before == time_t(-1) || !onNextDay(first - 1))
        return next - wxTimeSpan::Millisecond();
    while (first - before > 1) {
        const time_t middle = before + (first - before) / 2;
        (onNextDay(middle) ? first : before) = middle;
    }
    return wxDateTime(first) - wxTimeSpan::Millisecond();
}

wxString FormatMonthName(const wxDateTime& date, bool abbreviated)
{
    if (!date.IsValid())
        return wxString();
    std::tm tm = {};
    tm.tm_year = date.GetYear() - 1900;
    tm.tm_mon = date.GetMonth();
    tm.tm_mday = 1;
    // The C library's alternative month names (%OB, %Ob) are the forms that
    // stand alone; a language without such forms gives its ordinary names.
    wchar_t alone[100];
    wchar_t inDate[100];
    if (std::wcsftime(alone, 100, abbreviated ? L"%Ob" : L"%OB", &tm) == 0
        || std::wcsftime(inDate, 100, abbreviated ? L"%b" : L"%B", &tm) == 0)
        return date.Format(abbreviated ? "%b" : "%B");
    // The stand-alone form may begin with a capital where the name inside a
    // date does not ("Декабрь" beside "декабря"). The letters are compared in
    // the time locale's own character classes: the program's character
    // locale may be one that knows only ASCII.
    if (locale_t ctype = newlocale(LC_CTYPE_MASK, std::setlocale(LC_TIME, nullptr), locale_t(0))) {
        if (iswlower_l(static_cast<wint_t>(inDate[0]), ctype))
            alone[0] = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(alone[0]), ctype));
        freelocale(ctype);
    }
    return wxString(alone);
}
