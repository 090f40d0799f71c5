/*
 * Translates the schedule rule between the form's choices and the packed PERIOD and MASK of an
 * event. Reading tolerates odd stored values by clamping or replacing them, while writing trusts
 * the form, so ValidateSheduleForm has to pass first. The small mask functions are the single
 * place where boxes and bits are matched, and both directions use them.
 */
#include "planning/SheduleForm.h"

#include "common/DaySerial.h"
#include "common/Translate.h"
#include "planning/EventDates.h"

namespace {

// Indexed by TSheduleRow, so the order must follow that enum. PeriodRow searches it to read a
// record, SheduleFormToRecord indexes it to write one.
const char PERIODS[SHEDULE_ROWS] = {'O', 'D', 'W', 'M', 'Y'};

int PeriodRow(char period)
{
    for (int row = 0; row < SHEDULE_ROWS; ++row)
        if (PERIODS[row] == period)
            return row;
    return SHEDULE_NONE;
}

// The bits of the days that a month has.
uint32_t MonthDaysMask(int month)
{
    const int days = GetSheduleMonthDays(month);
    // February's 29 days give 0x1FFFFFFF, which leaves out bits 29 and 30, the 30th and 31st.
    return days >= 32 ? 0xFFFFFFFFu : (1u << days) - 1u;
}

} // namespace

uint32_t WeekdayBit(int weekday)
{
    // Wednesday is box 2: 0x40 >> 2 = 0x10. An index outside the week gives 0, which adds nothing
    // to a mask and avoids an invalid shift.
    return weekday >= 0 && weekday < WEEKDAYS ? 0x40u >> weekday : 0;
}

uint32_t WeekdaysToMask(const bool weekdays[WEEKDAYS])
{
    uint32_t mask = 0;
    for (int day = 0; day < WEEKDAYS; ++day)
        if (weekdays[day])
            mask |= WeekdayBit(day);
    return mask;
}

void MaskToWeekdays(uint32_t mask, bool weekdays[WEEKDAYS])
{
    for (int day = 0; day < WEEKDAYS; ++day)
        weekdays[day] = (mask & WeekdayBit(day)) != 0;
}

bool HasAllWeekdays(const bool weekdays[WEEKDAYS], uint32_t group)
{
    // Other ticked days do not matter: Monday to Saturday is 0x7E, and 0x7E & 0x7C is 0x7C, so the
    // workdays count as complete.
    return (WeekdaysToMask(weekdays) & group) == group;
}

uint32_t DaysToMask(const bool days[31])
{
    uint32_t mask = 0;
    for (int day = 0; day < 31; ++day)
        if (days[day])
            mask |= 1u << day;
    return mask;
}

void MaskToDays(uint32_t mask, bool days[31])
{
    for (int day = 0; day < 31; ++day)
        days[day] = (mask & (1u << day)) != 0;
}

int GetSheduleMonthDays(int month)
{
    // Months count from 0, so the 30-day cases are April, June, September and November.
    switch (month) {
    case 1: return 29;
    case 3:
    case 5:
    case 8:
    case 10: return 30;
    default: return 31;
    }
}

TSheduleForm EventToSheduleForm(const TEvent* event, const wxDateTime& today)
{
    TSheduleForm form;
    // Set before any return, so the form has a valid date whatever the event's rule is.
    form.Date = today;
    if (!event)
        return form;
    form.Row = PeriodRow(event->PERIOD);
    const uint32_t word = event->MASK[0];
    switch (form.Row) {
    case SHEDULE_ONCE: {
        // The serial as DateToDay stored it in this zone (DaySerial.h).
        const wxDateTime date = StoredDayToDate(int(word));
        if (IsStorableDate(date))
            form.Date = date;
        break;
    }
    case SHEDULE_DAYS:
        // The comparison is made on the unsigned word before the cast, so a huge value becomes
        // 1024 and not a negative number; 0 becomes 1.
        form.Every = word < SHEDULE_EVERY_MIN ? SHEDULE_EVERY_MIN
                   : word > SHEDULE_EVERY_MAX ? SHEDULE_EVERY_MAX
                                              : int(word);
        break;
    case SHEDULE_WEEKLY:
        MaskToWeekdays(word, form.Weekdays);
        break;
    case SHEDULE_MONTHLY:
        MaskToDays(word, form.Days);
        break;
    case SHEDULE_YEARLY:
        for (int m = 0; m < EVENT_MASK_WORDS; ++m)
            form.YearMask[m] = event->MASK[m];
        break;
    default:
        break;
    }
    return form;
}

TSheduleFault ValidateSheduleForm(const TSheduleForm& form)
{
    switch (form.Row) {
    case SHEDULE_WEEKLY:
        return WeekdaysToMask(form.Weekdays) ? SHEDULE_OK : SHEDULE_NO_WEEKDAY;
    case SHEDULE_MONTHLY:
        return DaysToMask(form.Days) ? SHEDULE_OK : SHEDULE_NO_DAY;
    case SHEDULE_YEARLY:
        // One existing day in any month is enough. A yearly rule with only bit 29 of February set
        // passes no month and ends in SHEDULE_NO_DAY.
        for (int m = 0; m < EVENT_MASK_WORDS; ++m)
            if (form.YearMask[m] & MonthDaysMask(m))
                return SHEDULE_OK;
        return SHEDULE_NO_DAY;
    default:
        return SHEDULE_OK;
    }
}

void SheduleFormToRecord(const TSheduleForm& form, TEvent* event)
{
    // Clearing first removes leftovers of the former rule, such as the later months' words when a
    // yearly event becomes weekly.
    for (uint32_t& word : event->MASK)
        word = 0;
    if (form.Row < 0 || form.Row >= SHEDULE_ROWS)
        return;
    event->PERIOD = PERIODS[form.Row];
    switch (form.Row) {
    case SHEDULE_ONCE:
        event->MASK[0] = uint32_t(DateToDay(form.Date));
        break;
    case SHEDULE_DAYS:
        event->MASK[0] = uint32_t(form.Every);
        break;
    case SHEDULE_WEEKLY:
        event->MASK[0] = WeekdaysToMask(form.Weekdays);
        break;
    case SHEDULE_MONTHLY:
        event->MASK[0] = DaysToMask(form.Days);
        break;
    case SHEDULE_YEARLY:
        for (int m = 0; m < EVENT_MASK_WORDS; ++m)
            event->MASK[m] = form.YearMask[m];
        break;
    default:
        break;
    }
}

wxString GetEveryLabelBefore(int every)
{
    // TRANSLATORS: before the number of days of a rule "every N days".
    return wxPLURAL("Каждый", "Каждые", every);
}

wxString GetEveryLabelAfter(int every)
{
    // TRANSLATORS: after the number of days of a rule "every N days".
    return wxPLURAL("день", "дней", every);
}
