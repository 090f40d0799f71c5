// What the event editor stores after OK: the next date computed from today,
// the one-time date through the day serial in every time zone, and a failed
// store that leaves the table as it was.
#include <gtest/gtest.h>

#include "PlanningTestDb.h"
#include "common/DaySerial.h"
#include "planning/ConditionForm.h"
#include "planning/EventDates.h"
#include "planning/EventForm.h"
#include "planning/EventStore.h"
#include "planning/SheduleForm.h"

namespace {

// Follows an edited event from the editor's forms to the table without opening a window.
// BuildEditedEvent merges the event, schedule and condition forms into a record and computes its
// next date; StoreEditedEvent then adds that record when given null or updates the event passed
// in. Today is handed in as a parameter, so dates are compared with the same day that the
// computation used. Several tests also call CalcNextEventDate or the form conversions directly.
class EventStoreTest : public PlanningTestDb
{
protected:
    // A form that passes as complete, so each test has to vary only the schedule or the condition.
    // Row 1 is the expense row.
    TEventForm Expense()
    {
        TEventForm form;
        form.Name = "Rent";
        form.Row = 1;
        form.Source = wallet;
        form.Dest = food;
        form.Sum = "10";
        return form;
    }
};

TEST_F(EventStoreTest, NextDateAfterOKCountsFromToday)
{
    const wxDateTime today = wxDateTime::Today();
    const int weekday = today.GetWeekDay();                 // 0 Sunday
    // wxDateTime counts weekdays from Sunday, while the form's array starts on Monday. Sunday
    // gives (0 + 6) % 7 = 6 and Wednesday gives (3 + 6) % 7 = 2.
    const int monday0 = (weekday + 6) % 7;                   // 0 Monday
    struct Case { const char* what; TSheduleForm shedule; wxDateTime next; };
    std::vector<Case> cases;
    {
        TSheduleForm weekly;
        weekly.Row = SHEDULE_WEEKLY;
        // With a single day ticked and today excluded, the next match is exactly one week away.
        weekly.Weekdays[monday0] = true;  // today's weekday only
        cases.push_back({"weekly on today's weekday", weekly, today + wxDateSpan::Week()});
        TSheduleForm monthly;
        monthly.Row = SHEDULE_MONTHLY;
        monthly.Days[today.GetDay() - 1] = true;
        cases.push_back({"monthly on today's day", monthly,
                         ShiftDueDate(today, 1, DELAY_MONTHS)});
        TSheduleForm yearly;
        yearly.Row = SHEDULE_YEARLY;
        // The month index starts at 0 for January, as in wxDateTime, and the day is a bit counted
        // from 0.
        yearly.YearMask[today.GetMonth()] = 1u << (today.GetDay() - 1);
        cases.push_back({"yearly on today", yearly, ShiftDueDate(today, 1, DELAY_YEARS)});
        TSheduleForm every;
        every.Row = SHEDULE_DAYS;
        every.Every = 5;
        cases.push_back({"every 5 days", every, today + wxDateSpan::Days(5)});
        TSheduleForm once;
        once.Row = SHEDULE_ONCE;
        // Unlike the repeating schedules, a one-time day is kept as it is, even when it is today
        // or already past.
        once.Date = today;
        cases.push_back({"once today stays due", once, today});
        once.Date = today - wxDateSpan::Day();
        cases.push_back({"once yesterday stays due on its day", once, today - wxDateSpan::Day()});
    }
    for (const Case& c : cases) {
        const TEvent built = BuildEditedEvent(nullptr, Expense(), c.shedule,
                                              EventToConditionForm(nullptr, today), today);
        TEvent* stored = StoreEditedEvent(nullptr, built);
        ASSERT_NE(stored, nullptr) << c.what;
        // The one-time event dated yesterday is the only case left out of this check.
        if (!(c.next.IsValid() && c.next < today)) {
            EXPECT_EQ(stored->LAST, today) << c.what;
        }
        EXPECT_EQ(stored->STATUS, 0) << c.what;
        if (c.next.IsValid()) {
            // A month on the 31st may fall back to the month's last day in
            // the shift; the rule then finds a later day. Only "after today"
            // is the point there.
            if (c.shedule.Row == SHEDULE_MONTHLY || c.shedule.Row == SHEDULE_YEARLY)
                EXPECT_GT(stored->NEXT, today) << c.what;
            else
                EXPECT_EQ(stored->NEXT, c.next) << c.what;
        } else {
            EXPECT_FALSE(stored->NEXT.IsValid()) << c.what;
        }
    }
    // Passing null adds a record every time, so the six cases leave six events.
    EXPECT_EQ(GetEventCount(), int(cases.size()));
}

TEST_F(EventStoreTest, EditKeepsTheCopyLinkAndRevivesAFinishedEvent)
{
    const wxDateTime today = wxDateTime::Today();
    TEvent* parent = NewEvent("P", -1, wallet, food, 100, 'D', 1, 'N', today);
    // The copy has no valid next date, which marks it as finished.
    TEvent* copy = NewEvent("P ( отложено ) ", -1, wallet, food, 100, 'O', 0, 'N', wxDateTime());
    copy->STATUS = parent->UID;
    ASSERT_TRUE(UpdateEvent(copy));
    TSheduleForm every;
    every.Row = SHEDULE_DAYS;
    every.Every = 2;
    const TEvent built = BuildEditedEvent(copy, EventToForm(*copy), every,
                                          EventToConditionForm(copy, today), today);
    // An update returns the very pointer that was passed in, not a new record.
    ASSERT_EQ(StoreEditedEvent(copy, built), copy);
    // Reopening the database makes the checks read what reached the file. The earlier pointers are
    // not used after this, and the event is found again by its UID.
    CloseDatabase();
    ASSERT_TRUE(OpenDatabase());
    const TEvent* reread = FindEvent(built.UID);
    ASSERT_NE(reread, nullptr);
    // The parent was added first, so it is event 0, and the link must still name it.
    EXPECT_EQ(reread->STATUS, GetEvent(0)->UID);
    EXPECT_EQ(reread->NEXT, today + wxDateSpan::Days(2)) << "finished, confirmed again, due again";
}

TEST_F(EventStoreTest, PassedOneTimeDayStaysDueUnlessItEndedOnThatDay)
{
    const wxDateTime today = wxDateTime::Today();
    const wxDateTime lastWeek = today - wxDateSpan::Week();
    const wxDateTime yesterday = today - wxDateSpan::Day();
    TEvent* parent = NewEvent("P", -1, wallet, food, 100, 'M', 1, 'N', today + wxDateSpan::Day());
    // An overdue postponed copy, and a one-time event carried out on its day.
    TEvent* copy = NewEvent("P ( отложено ) ", -1, wallet, food, 100, 'O', uint32_t(DateToDay(lastWeek)), 'N',
                            lastWeek);
    copy->STATUS = parent->UID;
    // This event has the same day serial as the copy but no next date, so only NEXT tells an ended
    // event from an overdue one.
    TEvent* done = NewEvent("Done", -1, wallet, food, 100, 'O', uint32_t(DateToDay(lastWeek)), 'N', wxDateTime());
    const struct
    {
        const char* What;
        TEvent* Event;
        wxDateTime Day;   // the one-time day confirmed in the editor
        wxDateTime Next;  // invalid: ended
    } cases[] = {
        {"an overdue copy with its sum changed stays due", copy, lastWeek, lastWeek},
        {"an overdue copy moved to yesterday is due yesterday", copy, yesterday, yesterday},
        {"an ended event edited on its day stays ended", done, lastWeek, wxDateTime()},
        {"an ended event moved to another passed day is due again", done, yesterday, yesterday},
    };
    for (const auto& c : cases) {
        TEventForm event = EventToForm(*c.Event);
        event.Sum = "2";
        TSheduleForm once = EventToSheduleForm(c.Event, today);
        ASSERT_EQ(once.Row, SHEDULE_ONCE) << c.What;
        // For the ended event, confirming last week's date again matches the stored serial and
        // keeps it ended. Yesterday differs from that serial, so the event becomes due again.
        once.Date = c.Day;
        // The record is only built and never stored, so each case starts from the same unchanged
        // events.
        const TEvent built = BuildEditedEvent(c.Event, event, once, EventToConditionForm(c.Event, today), today);
        EXPECT_EQ(built.STATUS, c.Event->STATUS) << c.What;
        if (c.Next.IsValid())
            EXPECT_EQ(built.NEXT, c.Next) << c.What;
        else
            EXPECT_FALSE(built.NEXT.IsValid()) << c.What;
    }
}

// Run under several time zones: the date entered comes back.
TEST_F(EventStoreTest, OnceDateComesBackAsEntered)
{
    // The days include the first and nearly the last that the 32-bit time range can hold, and a
    // day on which European clocks went forward, where an hour's slip could change the date.
    for (const wxDateTime& day : {Day(2016, 8, 10), Day(1970, 1, 2), Day(2038, 1, 18), Day(2024, 3, 31)}) {
        TSheduleForm form;
        form.Row = SHEDULE_ONCE;
        form.Date = day;
        TEvent event;
        SheduleFormToRecord(form, &event);
        // The fallback date passed here is none of the tested days, so getting it back would show
        // up as a failure.
        EXPECT_EQ(EventToSheduleForm(&event, Day(2000, 1, 1)).Date, day) << day.FormatISODate();
        // The next-date computation finds the same day.
        event.CONDITION = 'N';
        event.LAST = event.NEXT = Day(1970, 1, 2);
        CalcNextEventDate(&event);
        EXPECT_EQ(event.NEXT, day) << day.FormatISODate();
    }
    // Days at the very ends of the range are refused, because a shift by time zone could carry
    // them outside it.
    EXPECT_FALSE(IsStorableDate(Day(2038, 1, 20))) << "kept out of the date fields";
    EXPECT_FALSE(IsStorableDate(Day(1970, 1, 1)));
}

TEST_F(EventStoreTest, OnceOnTheLastDayOfItsRangeStaysDue)
{
    const wxDateTime today = wxDateTime::Today();
    TSheduleForm once;
    once.Row = SHEDULE_ONCE;
    once.Date = today + wxDateSpan::Days(3);
    TConditionForm range;
    range.Row = CONDITION_RANGE;
    range.From = today;
    // The range ends on the event's own day, so the last day must count as inside.
    range.To = once.Date;
    TEvent built = BuildEditedEvent(nullptr, Expense(), once, range, today);
    EXPECT_EQ(built.NEXT, once.Date);
    // A range whose first day carries a time of day (written in another
    // zone, or by an older version) gives due dates with that time; one on
    // the range's last day still belongs to the range.
    built.PERIOD = 'D';
    built.MASK[0] = 3;
    // If today is the 1st, the range runs from the 2nd at 10:00 to the 4th at midnight. A due date
    // on the 4th at 10:00 is later than COND2 as a moment but not as a day, so the limit has to be
    // compared by day.
    built.COND1 = today + wxDateSpan::Day() + wxTimeSpan::Hours(10);
    built.COND2 = today + wxDateSpan::Days(3);
    built.NEXT = built.LAST = today;
    CalcNextEventDate(&built);
    ASSERT_TRUE(built.NEXT.IsValid());
    // The time of day is dropped before comparing, as the due date may carry the one from COND1.
    EXPECT_EQ(built.NEXT.GetDateOnly(), built.COND2);
}

TEST_F(EventStoreTest, FailedStoreLeavesTheTableAsItWas)
{
    const wxDateTime today = wxDateTime::Today();
    TEvent* event = NewEvent("Old", -1, wallet, food, 100, 'D', 1, 'N', today);
    // The new form has another name and sum, so a record changed in memory before the write failed
    // would differ from this copy.
    const TEvent before = *event;
    BreakTableFile("event.table");
    TSheduleForm every;
    every.Row = SHEDULE_DAYS;
    const TEvent built = BuildEditedEvent(event, Expense(), every,
                                          EventToConditionForm(event, today), today);
    EXPECT_EQ(StoreEditedEvent(event, built), nullptr);
    EXPECT_EQ(event->NAME, before.NAME);
    EXPECT_EQ(event->SUMM, before.SUMM);
    // Adding must fail in the same way and leave no half-added event in the count.
    EXPECT_EQ(StoreEditedEvent(nullptr, built), nullptr);
    EXPECT_EQ(GetEventCount(), 1);
}

} // namespace
