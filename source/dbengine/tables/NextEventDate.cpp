#include "dbengine/tables/NextEventDate.h"

#include "common/DaySerial.h"
#include "dbengine/tables/EventTable.h"

namespace {

// The longest wait between two days that some weekly, monthly or yearly rule
// can name: 29 February alone recurs after eight years at most (1896-1904,
// 2096-2104). A rule that finds no day within it names no existing day.
const int kSearchDays = 8 * 366 + 1;

// Weekday bits of a weekly rule, indexed by wxDateTime's weekday (Sunday 0).
const unsigned kWeekdayBits[7] = {0x01, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02};

// Whether the rule of a weekly, monthly or yearly event names the day.
bool IsRuleDay(char period, const unsigned* mask, const wxDateTime& day)
{
    const unsigned dayBit = 1u << (day.GetDay() - 1);
    switch (period) {
    case 'W':
        return (mask[0] & kWeekdayBits[day.GetWeekDay()]) != 0;
    case 'M':
        return (mask[0] & dayBit) != 0;
    case 'Y':
        return (mask[int(day.GetMonth())] & dayBit) != 0;
    default:
        return false;
    }
}

// The first day after from that the rule names, the invalid date when there
// is none.
wxDateTime NextRuleDay(char period, const unsigned* mask, const wxDateTime& from)
{
    wxDateTime day = from;
    for (int step = 0; step < kSearchDays; ++step) {
        day += wxDateSpan::Day();
        if (IsRuleDay(period, mask, day))
            return day;
    }
    return wxDateTime();
}

} // namespace

bool CalcNextEventDate(TEvent* event)
{
    if (!event || !event->NEXT.IsValid())
        return true;
    const char period = event->PERIOD;
    const char condition = event->CONDITION;
    unsigned mask[12];
    for (int i = 0; i < 12; ++i)
        mask[i] = event->MASK[i];

    if (condition == 'D' && event->COND1.IsValid()) {
        // The search starts from the day before the range when the range lies
        // ahead, from today when it has begun.
        event->LAST = event->COND1 - wxDateSpan::Day();
        const wxDateTime today = wxDateTime::Today();
        if (event->LAST < today)
            event->LAST = today;
    }
    if (!event->LAST.IsValid()) {
        // Nothing to count from.
        event->NEXT = wxDateTime();
        return true;
    }

    wxDateTime next = event->LAST;
    switch (period) {
    case 'O':
        // The day serial as DateToDay stored it in this zone.
        next = StoredDayToDate(int(mask[0]));
        if (next.IsValid() && next < event->LAST)
            next = wxDateTime();
        break;
    case 'D':
        next = event->LAST + wxDateSpan::Days(int(mask[0]));
        break;
    case 'W':
    case 'M':
    case 'Y':
        next = NextRuleDay(period, mask, event->LAST);
        break;
    default:
        break;
    }

    if (next.IsValid()) {
        switch (condition) {
        case 'D':
            // Calendar days: the range's days are kept at local midnight while
            // a due date may carry a time of day, and the last day of the
            // range still belongs to it.
            if (!event->COND1.IsValid() || !event->COND2.IsValid()
                || !next.GetDateOnly().IsBetween(event->COND1.GetDateOnly(),
                                                 event->COND2.GetDateOnly()))
                next = wxDateTime();
            break;
        case 'C':
            if (event->COND0 <= 0)
                next = wxDateTime();
            break;
        case 'S':
            if (!(event->COND3 > 0))
                next = wxDateTime();
            break;
        default:
            break;
        }
    }
    event->NEXT = next;
    return true;
}
