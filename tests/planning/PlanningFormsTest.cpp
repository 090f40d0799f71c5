// The event editor's three forms without a window: the day masks both ways,
// the counter-operation of a credit, the order of the checks, the sums and
// the end-condition rules.
#include <gtest/gtest.h>

#include "common/DaySerial.h"
#include "dbengine/tables/EventTable.h"
#include "dbengine/tables/OperationTable.h"
#include "planning/ConditionForm.h"
#include "planning/DoEvent.h"
#include "planning/EventForm.h"
#include "planning/SheduleForm.h"
#include "support/CatalogueLanguage.h"
#include "support/WxBaseEnvironment.h"

namespace {

// Drives the planning forms as plain data. A test fills a form struct or loads it from a TEvent,
// runs its Validate function, saves it back through its ToRecord function and compares the
// record's fields. Text is kept as UTF-8 literals and converted here before it is compared with
// the labels and messages. Several tests reuse one record or form from step to step, so a later
// check can depend on what an earlier step left behind. The last test sets a catalogue language
// for each case before it asks for labels.
wxString U(const char* text) { return wxString::FromUTF8(text); }

// Takes the month as 1 to 12, while wxDateTime's Month enum starts at zero: Day(2024, 8, 1)
// subtracts one and gets Month(7), which is August.
wxDateTime Day(int year, int month, int day)
{
    return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year);
}

// The form's array runs from Monday at index 0 to Sunday at index 6, but the mask runs the other
// way: day d is bit 6 - d. Monday is therefore 0x40 and Sunday 0x01, which together give the
// expected 0x41.
TEST(SheduleFormTest, WeeklyMaskBothWays)
{
    TSheduleForm form;
    form.Row = SHEDULE_WEEKLY;
    form.Weekdays[0] = form.Weekdays[6] = true;  // Monday and Sunday
    TEvent event;
    // A leftover value in a word that a weekly rule has no use for, so that a save which wrote
    // just MASK[0] would be noticed.
    event.MASK[3] = 77;
    SheduleFormToRecord(form, &event);
    EXPECT_EQ(event.PERIOD, 'W');
    EXPECT_EQ(event.MASK[0], 0x41u);
    EXPECT_EQ(event.MASK[3], 0u) << "words the rule does not use are cleared";

    // The expected days are listed Monday first. 0x7C has bits 6 to 2 set, which is Monday to
    // Friday, and 0x03 has bits 1 and 0 set, which is Saturday and Sunday.
    struct Case { uint32_t mask; bool days[7]; bool work, weekend; };
    const Case cases[] = {
        {0x7C, {true, true, true, true, true, false, false}, true, false},
        {0x7F, {true, true, true, true, true, true, true}, true, true},
        {0x40, {true, false, false, false, false, false, false}, false, false},
        {0x03, {false, false, false, false, false, true, true}, false, true},
    };
    for (const Case& c : cases) {
        event.PERIOD = 'W';
        event.MASK[0] = c.mask;
        const TSheduleForm loaded = EventToSheduleForm(&event, Day(2024, 1, 1));
        EXPECT_EQ(loaded.Row, SHEDULE_WEEKLY);
        for (int d = 0; d < WEEKDAYS; ++d)
            EXPECT_EQ(loaded.Weekdays[d], c.days[d]) << std::hex << c.mask << " day " << d;
        // A group counts when all its days are chosen, not just some of them: Monday alone (0x40)
        // must not report the working days as set.
        EXPECT_EQ(HasAllWeekdays(loaded.Weekdays, WEEK_WORKDAYS), c.work) << std::hex << c.mask;
        EXPECT_EQ(HasAllWeekdays(loaded.Weekdays, WEEK_WEEKEND), c.weekend) << std::hex << c.mask;
    }
}

// Here the bits run upwards, unlike the weekly mask: day n of the month is bit n - 1. The 1st and
// the 31st give 1 + 0x40000000 = 0x40000001. A yearly rule uses one such word per month, indexed
// from zero.
TEST(SheduleFormTest, MonthlyAndYearlyMasks)
{
    TSheduleForm form;
    form.Row = SHEDULE_MONTHLY;
    form.Days[0] = form.Days[30] = true;
    form.YearMask[2] = 1u << 14;   // edited in the same run, not saved
    TEvent event;
    SheduleFormToRecord(form, &event);
    EXPECT_EQ(event.PERIOD, 'M');
    EXPECT_EQ(event.MASK[0], 0x40000001u);
    EXPECT_EQ(event.MASK[2], 0u);

    // The same form and record are saved again under another row. The yearly days were kept in the
    // form while the monthly row was active, and MASK[0] must now lose the monthly bits, or they
    // would be read as days in January.
    form.Row = SHEDULE_YEARLY;
    SheduleFormToRecord(form, &event);
    EXPECT_EQ(event.PERIOD, 'Y');
    EXPECT_EQ(event.MASK[0], 0u);
    EXPECT_EQ(event.MASK[2], 1u << 14) << "15 March";

    const TSheduleForm loaded = EventToSheduleForm(&event, Day(2024, 1, 1));
    EXPECT_EQ(loaded.Row, SHEDULE_YEARLY);
    EXPECT_EQ(loaded.YearMask[2], 1u << 14);

    // The argument is a zero-based month, so 1, 3 and 4 are February, April and May.
    EXPECT_EQ(GetSheduleMonthDays(1), 29) << "February offers the 29th in every year";
    EXPECT_EQ(GetSheduleMonthDays(3), 30);
    EXPECT_EQ(GetSheduleMonthDays(4), 31);
}

TEST(SheduleFormTest, RulesThatNameNoDayAreRefused)
{
    // Columns are the row, the weekly mask, the monthly mask, then a zero-based month with its day
    // bits, and the expected fault. A yearly mask can be non-zero and still name no day: bit 29 in
    // month 1 is 30 February, beyond the 29 days offered there, while bit 28 is accepted.
    struct Case { const char* what; int row; uint32_t weekly, monthly; int month; uint32_t yearly; TSheduleFault fault; };
    const Case cases[] = {
        {"weekly without a day", SHEDULE_WEEKLY, 0, 0, 0, 0, SHEDULE_NO_WEEKDAY},
        {"weekly with Sunday", SHEDULE_WEEKLY, 0x01, 0, 0, 0, SHEDULE_OK},
        {"monthly without a day", SHEDULE_MONTHLY, 0, 0, 0, 0, SHEDULE_NO_DAY},
        {"monthly on the 31st", SHEDULE_MONTHLY, 0, 1u << 30, 0, 0, SHEDULE_OK},
        {"yearly all zero", SHEDULE_YEARLY, 0, 0, 0, 0, SHEDULE_NO_DAY},
        {"yearly on 30 February only", SHEDULE_YEARLY, 0, 0, 1, 1u << 29, SHEDULE_NO_DAY},
        {"yearly on 31 April only", SHEDULE_YEARLY, 0, 0, 3, 1u << 30, SHEDULE_NO_DAY},
        {"yearly on 29 February", SHEDULE_YEARLY, 0, 0, 1, 1u << 28, SHEDULE_OK},
        {"yearly on 31 December", SHEDULE_YEARLY, 0, 0, 11, 1u << 30, SHEDULE_OK},
        {"once", SHEDULE_ONCE, 0, 0, 0, 0, SHEDULE_OK},
    };
    for (const Case& c : cases) {
        TSheduleForm form;
        form.Row = c.row;
        MaskToWeekdays(c.weekly, form.Weekdays);
        MaskToDays(c.monthly, form.Days);
        form.YearMask[c.month] = c.yearly;
        EXPECT_EQ(ValidateSheduleForm(form), c.fault) << c.what;
    }
}

TEST(SheduleFormTest, NewEventAndUnknownPeriod)
{
    const wxDateTime today = Day(2024, 5, 6);
    // A null event stands for a new one and gives a one-time rule on the date passed in. When
    // saved, MASK[0] holds that date's day serial instead of a set of day bits.
    const TSheduleForm fresh = EventToSheduleForm(nullptr, today);
    EXPECT_EQ(fresh.Row, SHEDULE_ONCE);
    TEvent event;
    event.PERIOD = 'Q';
    event.MASK[0] = 5;
    SheduleFormToRecord(fresh, &event);
    EXPECT_EQ(event.PERIOD, 'O');
    EXPECT_EQ(event.MASK[0], uint32_t(DateToDay(today)));

    event.PERIOD = 'Q';
    const TSheduleForm unknown = EventToSheduleForm(&event, today);
    EXPECT_EQ(unknown.Row, SHEDULE_NONE);
    EXPECT_EQ(ValidateSheduleForm(unknown), SHEDULE_OK);
    // Set again to a non-zero value so that the clearing of the mask can be seen. Saving without a
    // chosen kind keeps the unknown letter but still wipes the mask words.
    event.MASK[0] = 9;
    SheduleFormToRecord(unknown, &event);
    EXPECT_EQ(event.PERIOD, 'Q') << "no kind leaves PERIOD";
    EXPECT_EQ(event.MASK[0], 0u);
}

// The validator returns the first field at fault, so this test repairs one field at a time and
// expects the answer to move on: name, kind, source, destination, sum.
TEST(EventFormTest, ChecksRunInOrder)
{
    TEventForm form;
    EXPECT_EQ(ValidateEventForm(form), EVENT_FIELD_NAME);
    EXPECT_EQ(GetEventFieldMessage(EVENT_FIELD_NAME), U("Название события не может быть пустым"));
    form.Name = " ";
    EXPECT_EQ(ValidateEventForm(form), EVENT_FIELD_KIND) << "blanks are a name";
    EXPECT_EQ(GetEventFieldMessage(EVENT_FIELD_KIND), U("Выберите тип операции"));
    // Separators take up row numbers too, so rows are not a gapless count of operation kinds.
    // Adding or moving a row shifts the numbers that other tests here rely on, such as 5 and 8.
    for (int separator : {3, 6}) {
        form.Row = separator;
        EXPECT_EQ(ValidateEventForm(form), EVENT_FIELD_KIND) << "separator row " << separator;
    }
    form.Row = 1;
    EXPECT_EQ(ValidateEventForm(form), EVENT_FIELD_SOURCE);
    form.Source = -1;
    EXPECT_EQ(ValidateEventForm(form), EVENT_FIELD_SOURCE) << "a group is no source";
    form.Source = 1;
    EXPECT_EQ(ValidateEventForm(form), EVENT_FIELD_DEST);
    form.Dest = 2;
    form.Sum = "abc";
    EXPECT_EQ(ValidateEventForm(form), EVENT_FIELD_SUM);
    form.Sum = "10000000000.01";
    EXPECT_EQ(ValidateEventForm(form), EVENT_FIELD_SUM) << "above the stored range";
    // The limit itself is accepted: minus ten billion passes, whereas the sum above, one hundredth
    // past ten billion, is refused.
    form.Sum = "-10000000000";
    EXPECT_EQ(ValidateEventForm(form), EVENT_FIELD_NONE);
    EXPECT_EQ(GetEventFieldMessage(EVENT_FIELD_SUM), U("Введите правильную сумму"));
}

TEST(EventFormTest, SumsAndKindAreStored)
{
    struct Case { const char* text; int64_t stored; };
    // Sums are stored in hundredths, so 1.5 becomes 150. Comma and point both work as the decimal
    // separator, and an empty text is a valid zero.
    const Case cases[] = {{"0", 0}, {"-5", -500}, {"", 0}, {"1,5", 150}, {"1.5", 150}};
    for (const Case& c : cases) {
        TEventForm form;
        form.Name = "x";
        form.Row = 8;
        form.Source = 1;
        form.Dest = 2;
        form.Sum = c.text;
        ASSERT_EQ(ValidateEventForm(form), EVENT_FIELD_NONE) << c.text;
        TEvent event;
        EventFormToRecord(form, &event);
        EXPECT_EQ(event.SUMM, c.stored) << c.text;
        EXPECT_EQ(event.TYPE, OPER_CREDIT_REPAY);
        EXPECT_EQ(event.SOURCE, 1);
        EXPECT_EQ(event.DEST, 2);
    }
}

// The counter-operation runs the money back, so source and destination swap: 7 to 9 becomes 9 to
// 7. The two amounts differ on purpose, since 12345 gives "123.45" where the source amount would
// give "1.00".
TEST(EventFormTest, CounterOperationOfACredit)
{
    TOperation given;
    given.TYPE = OPER_CREDIT_GIVE;
    given.SOURCE = 7;   // account
    given.DEST = 9;     // debtor article
    given.SRCSUM = 100;
    given.DSTSUM = 12345;
    TEventForm form = CounterOperationForm(given);
    EXPECT_EQ(form.Row, 5);
    EXPECT_EQ(form.Source, 9);
    EXPECT_EQ(form.Dest, 7);
    EXPECT_EQ(form.Sum, "123.45") << "the destination amount";
    EXPECT_TRUE(form.Name.empty());

    // Credit received maps to row 8, the row that is stored as OPER_CREDIT_REPAY. An operation
    // that is no credit has no counterpart and yields row -1.
    TOperation received = given;
    received.TYPE = OPER_CREDIT_GET;
    EXPECT_EQ(CounterOperationForm(received).Row, 8);
    received.TYPE = OPER_INCOME;
    EXPECT_EQ(CounterOperationForm(received).Row, -1);
}

TEST(ConditionFormTest, LoadingAndSavingEachCondition)
{
    const wxDateTime today = Day(2024, 5, 6);
    TEvent event;
    const TConditionForm fresh = EventToConditionForm(nullptr, today);
    EXPECT_EQ(fresh.Row, CONDITION_NO_LIMIT);
    EXPECT_EQ(fresh.Count, 1);
    EXPECT_EQ(fresh.From, today);
    EXPECT_EQ(fresh.To, today);
    EXPECT_EQ(fresh.Sum, "0");

    event.CONDITION = 'C';
    event.COND0 = 0;  // used up
    TConditionForm form = EventToConditionForm(&event, today);
    EXPECT_EQ(form.Row, CONDITION_COUNT);
    ConditionFormToRecord(form, &event);
    EXPECT_EQ(event.COND0, 1) << "a used-up count edited again has one execution left";

    event.CONDITION = 'S';
    // COND3 is a floating-point field but still counts hundredths: 12345.0 is shown as "123.45",
    // and "-7,25" is saved as -725.
    event.COND3 = 12345.0;
    form = EventToConditionForm(&event, today);
    EXPECT_EQ(form.Sum, "123.45");
    form.Sum = "-7,25";
    ConditionFormToRecord(form, &event);
    EXPECT_EQ(event.COND3, -725.0);

    event.CONDITION = 'D';
    // An invalid wxDateTime means that no start date is stored. The missing bound falls back to
    // the date passed in without touching the other bound.
    event.COND1 = wxDateTime();
    event.COND2 = Day(2024, 8, 1);
    form = EventToConditionForm(&event, today);
    EXPECT_EQ(form.From, today) << "no date shows today";
    EXPECT_EQ(form.To, Day(2024, 8, 1));

    // Switching to no limit writes only the letter.
    event.CONDITION = 'C';
    // Changed after the form was loaded, when COND0 was still 1, so a save that copied the form's
    // count back would be caught.
    event.COND0 = 4;
    form.Row = CONDITION_NO_LIMIT;
    ConditionFormToRecord(form, &event);
    EXPECT_EQ(event.CONDITION, 'N');
    EXPECT_EQ(event.COND0, 4);
}

TEST(ConditionFormTest, RangeAndSumChecks)
{
    TConditionForm form;
    form.Row = CONDITION_RANGE;
    // Both bounds belong to the range, which is why equal dates pass and the check fails once the
    // end is a day before the start.
    form.From = form.To = Day(2024, 3, 3);
    EXPECT_EQ(ValidateConditionForm(form), CONDITION_OK) << "a one-day range";
    form.To = Day(2024, 3, 2);
    EXPECT_EQ(ValidateConditionForm(form), CONDITION_BAD_RANGE);
    EXPECT_EQ(GetConditionFaultMessage(CONDITION_BAD_RANGE),
              U("Начало периода должно быть ранее его окончания"));
    form.Row = CONDITION_SUM;
    for (const char* good : {"0", "-3", ""}) {
        form.Sum = good;
        EXPECT_EQ(ValidateConditionForm(form), CONDITION_OK) << good;
    }
    form.Sum = "12a";
    EXPECT_EQ(ValidateConditionForm(form), CONDITION_BAD_SUM);
    form.Sum = "50000000000000000";
    EXPECT_EQ(ValidateConditionForm(form), CONDITION_BAD_SUM) << "above the stored range";
}

} // namespace

// The words beside the planning windows' count fields agree with the count:
// the due-event dialog's units, the every-N rule and the number of
// executions, in Russian (three forms) and French (0 and 1 singular).
TEST(CountWordsTest, FollowTheCount)
{
    // The Russian rows cover the exceptions to the last-digit rule: 21 takes the singular like 1,
    // but 11 and 111 take the same form as 5.
    const struct
    {
        const char* language;
        int count;
        // Read by index in TDelayUnit order, so a case needs DELAY_UNITS entries here; a shorter
        // list would be read past its end.
        std::vector<const char*> units; // days, weeks, months, years
        const char* before;             // the every-N rule's words
        const char* after;
        const char* times;              // the number of executions
    } cases[] = {
        {"ru", 1, {"день", "неделю", "месяц", "год"}, "Каждый", "день", "раз"},
        {"ru", 2, {"дня", "недели", "месяца", "года"}, "Каждые", "дня", "раза"},
        {"ru", 5, {"дней", "недель", "месяцев", "лет"}, "Каждые", "дней", "раз"},
        {"ru", 11, {"дней", "недель", "месяцев", "лет"}, "Каждые", "дней", "раз"},
        {"ru", 21, {"день", "неделю", "месяц", "год"}, "Каждый", "день", "раз"},
        {"ru", 22, {"дня", "недели", "месяца", "года"}, "Каждые", "дня", "раза"},
        {"ru", 25, {"дней", "недель", "месяцев", "лет"}, "Каждые", "дней", "раз"},
        {"ru", 111, {"дней", "недель", "месяцев", "лет"}, "Каждые", "дней", "раз"},
        {"fr", 1, {"jour", "semaine", "mois", "an"}, "Tous les", "jour", "fois"},
        {"fr", 2, {"jours", "semaines", "mois", "ans"}, "Tous les", "jours", "fois"},
        {"en_GB", 1, {"day", "week", "month", "year"}, "Every", "day", "time"},
        {"en_GB", 3, {"days", "weeks", "months", "years"}, "Every", "days", "times"},
        {"de", 1, {"Tag", "Woche", "Monat", "Jahr"}, "Jeden", "Tag", "Mal"},
        {"de", 2, {"Tage", "Wochen", "Monate", "Jahre"}, "Alle", "Tage", "Mal"},
        {"es", 1, {"día", "semana", "mes", "año"}, "Cada", "día", "vez"},
        {"es", 2, {"días", "semanas", "meses", "años"}, "Cada", "días", "veces"},
    };
    for (const auto& c : cases) {
        // Must be created before the label functions are called, and lives for one pass of the
        // loop, so that the next case can set its own language.
        CatalogueLanguage language(c.language);
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.count));
        for (int unit = 0; unit < DELAY_UNITS; ++unit)
            EXPECT_EQ(GetDelayUnitLabel(TDelayUnit(unit), c.count), U(c.units[unit])) << unit;
        EXPECT_EQ(GetEveryLabelBefore(c.count), U(c.before));
        EXPECT_EQ(GetEveryLabelAfter(c.count), U(c.after));
        EXPECT_EQ(GetConditionCountLabel(c.count), U(c.times));
    }
}
