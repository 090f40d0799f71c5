// The schedule panel's form as plain data, and the rules that turn it into a
// scheduled event's PERIOD and MASK and back.
//
// MASK[0] of a weekly rule has one bit per weekday: Monday 0x40, Tuesday
// 0x20, Wednesday 0x10, Thursday 0x08, Friday 0x04, Saturday 0x02, Sunday
// 0x01. Monthly: bit d - 1 of MASK[0] is day d of every month. Yearly: bit
// d - 1 of MASK[m] is day d of month m (0 = January). Once: MASK[0] is the
// day serial of the date (common/DaySerial.h). Every N days: MASK[0] = N.
#pragma once

#include <cstdint>

#include <wx/datetime.h>
#include <wx/string.h>

#include "dbengine/tables/EventTable.h"

// Rows of the "Выполнять" choice.
enum TSheduleRow
{
    SHEDULE_NONE = -1,   // a record whose PERIOD is no known kind
    SHEDULE_ONCE = 0,    // "O"
    SHEDULE_DAYS,        // "D": every N days
    SHEDULE_WEEKLY,      // "W"
    SHEDULE_MONTHLY,     // "M"
    SHEDULE_YEARLY,      // "Y"
    SHEDULE_ROWS
};

// The range of N in "every N days".
constexpr int SHEDULE_EVERY_MIN = 1;
constexpr int SHEDULE_EVERY_MAX = 1024;

// The weekday boxes, Monday first; the two group values.
constexpr int WEEKDAYS = 7;
constexpr uint32_t WEEK_WORKDAYS = 0x7C;
constexpr uint32_t WEEK_WEEKEND = 0x03;

struct TSheduleForm
{
    int Row = SHEDULE_ONCE;
    wxDateTime Date;                       // the one date, local 00:00
    int Every = SHEDULE_EVERY_MIN;         // N of "every N days"
    bool Weekdays[WEEKDAYS] = {};          // Monday .. Sunday
    bool Days[31] = {};                    // days 1 .. 31 of the day grid
    uint32_t YearMask[EVENT_MASK_WORDS] = {}; // the yearly editor's words
};

// The weekday bit of a weekday box (0 Monday .. 6 Sunday).
uint32_t WeekdayBit(int weekday);
// The weekly word of the boxes, and the boxes of a weekly word.
uint32_t WeekdaysToMask(const bool weekdays[WEEKDAYS]);
void MaskToWeekdays(uint32_t mask, bool weekdays[WEEKDAYS]);
// Whether every day of the group value is ticked.
bool HasAllWeekdays(const bool weekdays[WEEKDAYS], uint32_t group);

// The monthly word of the day boxes, and the boxes of a word.
uint32_t DaysToMask(const bool days[31]);
void MaskToDays(uint32_t mask, bool days[31]);

// The number of days the yearly editor shows for a month (0 = January):
// February always 29, so that 29 February can be chosen in any year.
int GetSheduleMonthDays(int month);

// The form that shows the event's rule; null gives a new event's form: once,
// on `today`. A one-time date outside what the date field can show is
// replaced by today.
TSheduleForm EventToSheduleForm(const TEvent* event, const wxDateTime& today);

// Why a form cannot be stored.
enum TSheduleFault
{
    SHEDULE_OK = 0,
    SHEDULE_NO_WEEKDAY,   // weekly without a weekday
    SHEDULE_NO_DAY        // monthly or yearly without a day that ever comes
};

// A weekly rule needs a weekday; a monthly rule a day; a yearly rule a day
// that its month has (a tick carried onto the disabled 30th of February names
// no day, and the next-date search would never find one).
TSheduleFault ValidateSheduleForm(const TSheduleForm& form);

// Writes PERIOD and MASK of the chosen row; every word the row does not use
// becomes 0. Without a row PERIOD stays and MASK is 0.
void SheduleFormToRecord(const TSheduleForm& form, TEvent* event);

// The words before and after the every-N field ("Каждый 1 день", "Каждые 2
// дня", "Каждые 5 дней"), in the forms that N asks for.
wxString GetEveryLabelBefore(int every);
wxString GetEveryLabelAfter(int every);
