#include "common/DaySerial.h"

#include <gtest/gtest.h>

#include "support/ScopedTimeZone.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <cwchar>
#include <string>

namespace {

// Runs the test body once in each of these zones: UTC, east and west of it.
class DaySerialZones : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { m_zone = std::make_unique<ScopedTimeZone>(GetParam()); }
    void TearDown() override { m_zone.reset(); }

private:
    std::unique_ptr<ScopedTimeZone> m_zone;
};

wxDateTime Utc(time_t seconds)
{
    return wxDateTime(seconds);
}

} // namespace

// A day picked in a calendar (local midnight), or any moment of it, is
// stored as the serial of the UTC day of its local midnight, and comes back
// as the same calendar day in every zone.
TEST_P(DaySerialZones, LocalDayRoundTrip)
{
    for (int year : {1970, 1999, 2024, 2037}) {
        for (int month = 0; month < 12; ++month) {
            for (int day : {1, 15, 28}) {
                wxDateTime picked(day, wxDateTime::Month(month), year);
                if (year == 1970 && month == 0 && day == 1)
                    continue;  // local midnight lies before 1970 east of UTC
                const int serial = DateToDay(picked);
                EXPECT_EQ(serial, static_cast<int>(picked.GetTicks() / 86400) + kDaySerialEpoch)
                    << picked.FormatISOCombined().utf8_str().data() << " " << GetParam();
                EXPECT_EQ(DateToDay(wxDateTime(day, wxDateTime::Month(month), year, 23, 59, 59)), serial);
                EXPECT_EQ(StoredDayToDate(serial), picked)
                    << picked.FormatISOCombined().utf8_str().data() << " " << GetParam();
                // The same day as "one second before DayToDate(serial + 1)"
                // with DayToDate at UTC midnight, in zones without a clock
                // change between UTC and east of it.
                const time_t before = (static_cast<time_t>(serial) + 1 - kDaySerialEpoch) * 86400 - 1;
                EXPECT_EQ(wxDateTime(before).GetDateOnly(), picked) << GetParam();
            }
        }
    }
    for (int n = kDaySerialEpoch + 1; n < 50424; n += 37)
        EXPECT_EQ(StoredDayToDate(DateToDay(DayToDate(n))), DayToDate(n)) << n << " " << GetParam();
}

// Serials that a damaged file may hold give a date or none, never a crash.
TEST_P(DaySerialZones, AnyStoredSerialIsRead)
{
    for (int serial : {INT_MIN, -1, 0, kDaySerialEpoch - 1, INT_MAX})
        StoredDayToDate(serial);
}

TEST_P(DaySerialZones, InstantsOutsideTheStoredRangeGiveTheEpoch)
{
    EXPECT_EQ(DateToDay(wxDateTime()), kDaySerialEpoch);
    EXPECT_EQ(DateToDay(Utc(-1)), kDaySerialEpoch);
    EXPECT_EQ(DateToDay(wxDateTime(1, wxDateTime::Jan, 1960)), kDaySerialEpoch);
    EXPECT_EQ(DateToDay(wxDateTime(wxLongLong(2147483647) * 1000)), kDaySerialEpoch);
    EXPECT_EQ(DateToDay(wxDateTime(1, wxDateTime::Jan, 2100)), kDaySerialEpoch);
    // The last second that the seconds count can hold is still converted.
    EXPECT_NE(DateToDay(Utc(2147483646)), kDaySerialEpoch);
}

INSTANTIATE_TEST_SUITE_P(Zones, DaySerialZones,
                         testing::Values("UTC", "Europe/Moscow", "America/New_York",
                                         "Pacific/Kiritimati", "Pacific/Pago_Pago",
                                         // Without the zone database as well.
                                         "MSK-3", "EST5EDT,M3.2.0,M11.1.0"));

// The end of a day is its last instant: the day's own date, and one
// millisecond later the next day's, every day of twelve years in zones whose
// clocks change at 02:00 (Berlin), at midnight (Sao Paulo, Santiago) and back
// from 01:00 to midnight, so that the Sunday's midnight comes twice
// (Havana, each November), and by half an hour (Lord Howe).
TEST(EndOfDay, LastInstantOfTheCalendarDay)
{
    for (const char* zone : {"Europe/Berlin", "America/Havana", "America/Sao_Paulo", "America/Santiago",
                             "Australia/Lord_Howe", "UTC"}) {
        ScopedTimeZone inZone(zone);
        int wrong = 0;
        for (int offset = 0; offset < 12 * 366 && wrong < 5; ++offset) {
            std::tm tm = {};
            tm.tm_year = 2016 - 1900;
            tm.tm_mday = 1 + offset;
            tm.tm_hour = 12;
            tm.tm_isdst = -1;
            std::mktime(&tm);  // normalises the day
            const wxDateTime day(wxDateTime::wxDateTime_t(tm.tm_mday), wxDateTime::Month(tm.tm_mon),
                                 tm.tm_year + 1900);
            // The local calendar day of an instant, as "YYYYMMDD".
            const auto localDay = [](const wxDateTime& at) {
                const time_t seconds = time_t((at.GetValue() / 1000).GetValue());
                std::tm local;
                localtime_r(&seconds, &local);
                return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
            };
            std::tm nextTm = tm;
            ++nextTm.tm_mday;
            std::mktime(&nextTm);
            const int today = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
            const int tomorrow = (nextTm.tm_year + 1900) * 10000 + (nextTm.tm_mon + 1) * 100 + nextTm.tm_mday;
            for (const wxDateTime& given : {day, day + wxTimeSpan::Hours(15)}) {
                const wxDateTime end = EndOfDay(given);
                if (localDay(end) != today || localDay(end + wxTimeSpan::Millisecond()) != tomorrow) {
                    ++wrong;
                    ADD_FAILURE() << zone << ": the day " << today << " ends at "
                                  << end.Format("%Y-%m-%d %H:%M:%S.%l %z");
                }
            }
        }
    }
}

TEST(MonthAbbr, EnglishAbbreviations)
{
    const char* expected[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(GetMonthAbbr(m), expected[m]);
    EXPECT_EQ(GetMonthAbbr(12), "");
    EXPECT_EQ(GetMonthAbbr(-1), "");
}

// The stored value of 2016-08-10 (day 42592) in zones east of UTC, at UTC
// and west of it: what files written there hold.
TEST(DaySerial, StoredValueDependsOnTheZoneAsFilesHoldIt)
{
    const std::pair<const char*, int> cases[] = {
        {"Europe/Moscow", 42591}, {"Pacific/Kiritimati", 42591}, {"MSK-3", 42591},
        {"UTC", 42592},           {"America/New_York", 42592},   {"Pacific/Pago_Pago", 42592},
        {"Europe/London", 42591},  // summer time: east of UTC
    };
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    for (const auto& c : cases) {
        setenv("TZ", c.first, 1);
        tzset();
        const wxDateTime day(10, wxDateTime::Aug, 2016);
        EXPECT_EQ(DateToDay(day), c.second) << c.first;
        EXPECT_EQ(StoredDayToDate(c.second), day) << c.first;
    }
    // London's first day of summer time: its midnight and the midnight of
    // the day before both fall on 2024-03-31 UTC; the day before comes back,
    // and the days around it keep their own.
    setenv("TZ", "Europe/London", 1);
    tzset();
    const wxDateTime lastOfWinter(31, wxDateTime::Mar, 2024);
    EXPECT_EQ(StoredDayToDate(DateToDay(lastOfWinter)), lastOfWinter);
    for (const wxDateTime& day : {wxDateTime(30, wxDateTime::Mar, 2024), wxDateTime(2, wxDateTime::Apr, 2024),
                                  wxDateTime(27, wxDateTime::Oct, 2024), wxDateTime(28, wxDateTime::Oct, 2024)})
        EXPECT_EQ(StoredDayToDate(DateToDay(day)), day) << day.FormatISODate();
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Month names for captions and labels in the five interface languages: the
// Russian ones in the nominative ("декабрь", not the "декабря" of a date),
// the others as the C library writes them inside a date.
TEST(DaySerial, MonthNamesStandAloneInRussianOnly)
{
    const char* old = std::setlocale(LC_TIME, nullptr);
    const std::string saved = old ? old : "C";
    const wxDateTime december(10, wxDateTime::Dec, 2026), may(1, wxDateTime::May, 2016),
        march(3, wxDateTime::Mar, 2016);
    ASSERT_NE(std::setlocale(LC_TIME, "ru_RU.UTF-8"), nullptr) << "the ru_RU locale is not generated";
    EXPECT_EQ(FormatMonthName(december, false), wxString::FromUTF8("декабрь"));
    EXPECT_EQ(FormatMonthName(may, false), wxString::FromUTF8("май"));
    EXPECT_EQ(FormatMonthName(may, true), wxString::FromUTF8("май"));
    EXPECT_EQ(FormatMonthName(march, false), wxString::FromUTF8("март"));
    EXPECT_EQ(FormatMonthName(march, true), wxString::FromUTF8("мар"));
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8", "es_ES.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_TIME, locale), nullptr) << locale;
        for (const wxDateTime& date : {december, may, march}) {
            std::tm tm = {};
            tm.tm_year = date.GetYear() - 1900;
            tm.tm_mon = date.GetMonth();
            tm.tm_mday = 1;
            wchar_t full[100], abbreviated[100];
            ASSERT_GT(std::wcsftime(full, 100, L"%B", &tm), 0u);
            ASSERT_GT(std::wcsftime(abbreviated, 100, L"%b", &tm), 0u);
            EXPECT_EQ(FormatMonthName(date, false), wxString(full)) << locale;
            EXPECT_EQ(FormatMonthName(date, true), wxString(abbreviated)) << locale;
        }
    }
    std::setlocale(LC_TIME, saved.c_str());
    EXPECT_EQ(FormatMonthName(wxDateTime(), false), "");
}
