#include "common/DaySerial.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Runs the test body once in each of these zones: UTC, east and west of it.
class DaySerialZones : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        m_hadTz = old != nullptr;
        if (old)
            m_oldTz = old;
        setenv("TZ", GetParam(), 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

wxDateTime Utc(time_t seconds)
{
    return wxDateTime(seconds);
}

} // namespace

// A day picked in a calendar (local midnight) is stored as the serial of the
// day before and comes back as the same calendar day.
TEST_P(DaySerialZones, LocalDayRoundTrip)
{
    for (int year : {1970, 1999, 2024, 2037}) {
        for (int month = 0; month < 12; ++month) {
            for (int day : {1, 15, 28}) {
                wxDateTime picked(day, wxDateTime::Month(month), year);
                if (year == 1970 && month == 0 && day == 1)
                    continue;  // local midnight lies before 1970 east of UTC
                int serial = DateToDay(picked);
                wxDateTime back = DayToDate(serial + 1);
                EXPECT_EQ(back, picked) << picked.FormatISOCombined().utf8_str().data() << " "
                                        << GetParam();
            }
        }
    }
    // Every serial names its local calendar day up to the end of the range
    // (whose first and last day lie partly outside it in some zones).
    for (int n = kDaySerialEpoch + 1; n < 50424; n += 37)
        EXPECT_EQ(DateToDay(DayToDate(n)) + 1, n) << n << " " << GetParam();
    EXPECT_EQ(DateToDay(DayToDate(50423)) + 1, 50423);
}

// The value stored for a day is the one east-of-UTC installations always
// wrote: 2024-03-10 is day 45361, stored as 45360.
TEST_P(DaySerialZones, StoredValueOfKnownDays)
{
    EXPECT_EQ(DateToDay(wxDateTime(10, wxDateTime::Mar, 2024)), 45360);
    EXPECT_EQ(DateToDay(wxDateTime(10, wxDateTime::Mar, 2024, 23, 59, 59)), 45360);
    EXPECT_EQ(DateToDay(wxDateTime(2, wxDateTime::Jan, 1970)), 25569);
    wxDateTime d = DayToDate(45361);
    EXPECT_EQ(d.GetYear(), 2024);
    EXPECT_EQ(d.GetMonth(), wxDateTime::Mar);
    EXPECT_EQ(d.GetDay(), 10);
    EXPECT_EQ(d.GetHour(), 0);
    EXPECT_EQ(DayToDate(kDaySerialEpoch), wxDateTime(1, wxDateTime::Jan, 1970));
}

// Where local midnight falls on the UTC day before (zones east of UTC), a
// day's serial is the count of whole UTC days, which is what files written
// there hold.
TEST_P(DaySerialZones, EastOfUtcMatchesWholeUtcDays)
{
    for (int n = 25600; n < 50400; n += 13) {
        const time_t ticks = DayToDate(n).GetTicks();
        std::tm utc;
        gmtime_r(&ticks, &utc);
        if (utc.tm_hour >= 12) {
            EXPECT_EQ(DateToDay(DayToDate(n)), static_cast<int>(ticks / 86400) + kDaySerialEpoch)
                << n << " " << GetParam();
        }
    }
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

TEST(MonthAbbr, EnglishAbbreviations)
{
    const char* expected[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(GetMonthAbbr(m), expected[m]);
    EXPECT_EQ(GetMonthAbbr(12), "");
    EXPECT_EQ(GetMonthAbbr(-1), "");
}
