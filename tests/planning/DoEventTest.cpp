// The due-event actions on a test database, with the operation editor
// stood in for: carrying out, postponing and skipping ordinary events and
// postponed copies, the counts and sums they leave, and the failures.
#include <gtest/gtest.h>

#include "PlanningTestDb.h"
#include "common/MoneyText.h"
#include "journal/OperForm.h"
#include "planning/DoEvent.h"

namespace {

// Each test gets a fresh fixture on top of the planning database, so the edit counter starts at 0.
// Tests go through Do, which supplies the confirming editor unless the test passes one of its own.
class DoEventTest : public PlanningTestDb
{
protected:
    // An editor that confirms, after letting the test change the operation.
    TOperationEditor Confirm(std::function<void(TOperation*)> change = {})
    {
        // The returned function captures this to raise the counter, so it must not be used after
        // the fixture is gone. The change function is captured by value, as the parameter ends
        // with the call.
        return [this, change](TOperation* oper) {
            ++edits;
            // Calling an empty std::function throws, so without a change the operation is
            // confirmed exactly as it was proposed.
            if (change)
                change(oper);
            return true;
        };
    }

    TDoEventResult Do(TEvent* event, TDoEventAction action, int count = 1,
                      TDelayUnit unit = DELAY_DAYS, TOperationEditor edit = {})
    {
        // An empty editor means plain confirmation. An editor given by the test replaces Confirm
        // altogether, so edits counts its calls only if it was itself made by Confirm.
        return DoEventAction(event, action, count, unit, edit ? edit : Confirm(), today);
    }

    // Read once per test and without a time of day, so the events, the action and the expectations
    // share one day even if midnight passes during the run.
    const wxDateTime today = wxDateTime::Today();
    int edits = 0;
};

TEST_F(DoEventTest, CarryingOutACountEventBooksAndFinishesIt)
{
    TEvent* event = NewEvent("Rent", -1, wallet, food, 7000, 'M', 1, 'C', today);
    // One occurrence is left under the count condition, so a single carrying out takes it from 1
    // to 0 and must end the event.
    event->COND0 = 1;
    ASSERT_TRUE(UpdateEvent(event));
    ASSERT_EQ(Do(event, DO_EVENT_CARRY_OUT), DO_EVENT_DONE);
    EXPECT_EQ(edits, 1);
    ASSERT_EQ(GetOperationCount(), 1);
    const TOperation* op = GetOperation(0);
    EXPECT_EQ(op->DATE, today);
    EXPECT_EQ(op->COMMENTS, "Rent");
    EXPECT_EQ(op->EVENT, event->UID);
    EXPECT_EQ(op->TYPE, -1);
    EXPECT_EQ(op->SOURCE, wallet);
    EXPECT_EQ(op->DEST, food);
    EXPECT_EQ(op->SRCSUM, 7000);
    EXPECT_EQ(event->COND0, 0);
    // An invalid next date is how a finished event is recognised.
    EXPECT_FALSE(event->NEXT.IsValid());
}

TEST_F(DoEventTest, SumConditionCountsTheBookedSum)
{
    // The limit starts at 5000. Booking 7000 leaves 5000 - 7000 = -2000 and ends the event;
    // booking 3000 leaves 2000 and it goes on. The event's own sum is 7000 in both cases, so the
    // second one passes only if the sum confirmed in the editor is what gets counted.
    struct Case { int64_t booked; double left; bool goesOn; };
    for (const Case& c : {Case{7000, -2000, false}, Case{3000, 2000, true}}) {
        TEvent* event = NewEvent("Loan", -1, wallet, food, 7000, 'D', 1, 'S', today);
        event->COND3 = 5000;
        ASSERT_TRUE(UpdateEvent(event));
        ASSERT_EQ(Do(event, DO_EVENT_CARRY_OUT, 1, DELAY_DAYS,
                     Confirm([&](TOperation* op) { op->SRCSUM = c.booked; })),
                  DO_EVENT_DONE);
        EXPECT_EQ(event->COND3, c.left);
        EXPECT_EQ(event->NEXT.IsValid(), c.goesOn) << c.booked;
    }
}

TEST_F(DoEventTest, DailyEventTenDaysOverdue)
{
    // With nine more days missed since the due one, carrying out and skipping must differ: the
    // first catches up with today, the second moves on by a single occurrence.
    const wxDateTime due = today - wxDateSpan::Days(10);
    TEvent* carried = NewEvent("A", -1, wallet, food, 100, 'D', 1, 'N', due);
    ASSERT_EQ(Do(carried, DO_EVENT_CARRY_OUT), DO_EVENT_DONE);
    EXPECT_EQ(carried->LAST, today);
    // The missed days are not left to be booked one by one: the next date is tomorrow, not the day
    // after the due date.
    EXPECT_EQ(carried->NEXT, today + wxDateSpan::Day());

    TEvent* skipped = NewEvent("B", -1, wallet, food, 100, 'D', 1, 'N', due);
    ASSERT_EQ(Do(skipped, DO_EVENT_SKIP), DO_EVENT_DONE);
    EXPECT_EQ(skipped->LAST, due);
    // The skipped event is still overdue, now by nine days, and would have to be handled again.
    EXPECT_EQ(skipped->NEXT, due + wxDateSpan::Day());
    EXPECT_EQ(GetOperationCount(), 1) << "skipping books nothing";
}

TEST_F(DoEventTest, PostponingMakesACopyAndAdvancesTheEvent)
{
    // The rows cover counts past a year (25 months from November 2016 is December 2018), days
    // crossing a month's end, and days the target month lacks: 31 January plus a month gives 29
    // February 2016, and 29 February plus a year gives 28 February 2017. The last row checks that
    // the time of day survives.
    struct Case { wxDateTime due; int count; TDelayUnit unit; wxDateTime moved; };
    const Case cases[] = {
        {Day(2016, 11, 15), 3, DELAY_MONTHS, Day(2017, 2, 15)},
        {Day(2016, 11, 15), 25, DELAY_MONTHS, Day(2018, 12, 15)},
        {Day(2016, 11, 15), 12, DELAY_MONTHS, Day(2017, 11, 15)},
        {Day(2016, 1, 25), 20, DELAY_DAYS, Day(2016, 2, 14)},
        {Day(2016, 1, 25), 2, DELAY_WEEKS, Day(2016, 2, 8)},
        {Day(2016, 3, 10), 1, DELAY_YEARS, Day(2017, 3, 10)},
        {Day(2016, 1, 31), 1, DELAY_MONTHS, Day(2016, 2, 29)},
        {Day(2016, 2, 29), 1, DELAY_YEARS, Day(2017, 2, 28)},
        {Day(2016, 10, 31, 14, 30), 1, DELAY_MONTHS, Day(2016, 11, 30, 14, 30)},
    };
    for (const Case& c : cases) {
        TEvent* event = NewEvent("Pay", -1, wallet, food, 100, 'D', 7, 'N', c.due);
        const int uid = event->UID;
        ASSERT_EQ(Do(event, DO_EVENT_POSTPONE, c.count, c.unit), DO_EVENT_DONE);
        // A new copy is appended, so it is the last event in the table.
        TEvent* copy = GetEvent(GetEventCount() - 1);
        ASSERT_NE(copy->UID, uid);
        EXPECT_EQ(copy->NAME, wxString::FromUTF8("Pay ( отложено ) "));
        // STATUS links a copy to the event it came from by UID; an ordinary event has 0 there.
        EXPECT_EQ(copy->STATUS, uid);
        EXPECT_EQ(copy->NEXT, c.moved) << c.due.FormatISOCombined() << " + " << c.count;
        EXPECT_EQ(copy->SUMM, 100);
        EXPECT_EQ(event->LAST, c.due);
        EXPECT_EQ(event->NEXT, c.due + wxDateSpan::Days(7)) << "one occurrence on";
        // The copy moves again without a second suffix or a second copy.
        const int events = GetEventCount();
        ASSERT_EQ(Do(copy, DO_EVENT_POSTPONE, 1, DELAY_DAYS), DO_EVENT_DONE);
        EXPECT_EQ(GetEventCount(), events);
        EXPECT_EQ(copy->NAME, wxString::FromUTF8("Pay ( отложено ) "));
        EXPECT_EQ(copy->NEXT, c.moved + wxDateSpan::Day());
    }
    EXPECT_EQ(GetOperationCount(), 0);
}

TEST_F(DoEventTest, CopiesAreCountedOnTheirParentAndDeleted)
{
    TEvent* parent = NewEvent("Rent", -1, wallet, food, 100, 'M', 1, 'C', today);
    parent->COND0 = 1;
    ASSERT_TRUE(UpdateEvent(parent));
    const int parentUid = parent->UID;
    // Postponing twice with only one occurrence left gives two copies, at index 1 and 2 behind the
    // parent. The count is used up later, when a copy is carried out.
    ASSERT_EQ(Do(parent, DO_EVENT_POSTPONE, 2, DELAY_DAYS), DO_EVENT_DONE);
    ASSERT_EQ(Do(parent, DO_EVENT_POSTPONE, 3, DELAY_DAYS), DO_EVENT_DONE);
    ASSERT_EQ(GetEventCount(), 3);
    parent = FindEvent(parentUid);
    const wxDateTime parentNext = parent->NEXT;

    ASSERT_EQ(Do(GetEvent(1), DO_EVENT_CARRY_OUT), DO_EVENT_DONE);
    EXPECT_EQ(GetEventCount(), 2) << "the carried-out copy is gone";
    ASSERT_EQ(GetOperationCount(), 1);
    // The operation points to the parent, since the copy's own record is deleted once it is
    // booked.
    EXPECT_EQ(GetOperation(0)->EVENT, parentUid);
    parent = FindEvent(parentUid);
    EXPECT_EQ(parent->COND0, 0);
    EXPECT_EQ(parent->NEXT, parentNext) << "the parent's dates stay";

    // With the first copy deleted, the second has moved up to index 1.
    ASSERT_EQ(Do(GetEvent(1), DO_EVENT_SKIP), DO_EVENT_DONE);
    EXPECT_EQ(GetEventCount(), 1);
    EXPECT_EQ(FindEvent(parentUid)->COND0, 0) << "skipping a copy leaves the parent";
}

TEST_F(DoEventTest, CopyOfADeletedEventIsBookedAlone)
{
    TEvent* parent = NewEvent("Gone", -1, wallet, food, 100, 'D', 1, 'C', today);
    parent->COND0 = 5;
    ASSERT_TRUE(UpdateEvent(parent));
    const int parentUid = parent->UID;
    ASSERT_EQ(Do(parent, DO_EVENT_POSTPONE), DO_EVENT_DONE);
    // A second event with the same condition and count: if the missing parent were mistaken for
    // another record, its 5 would drop to 4.
    TEvent* other = NewEvent("Other", -1, wallet, food, 100, 'D', 1, 'C', today);
    other->COND0 = 5;
    ASSERT_TRUE(UpdateEvent(other));
    ASSERT_TRUE(DeleteEvent(FindEvent(parentUid)));
    // Deleting the parent moved the copy from index 1 to 0, with the other event after it.
    TEvent* copy = GetEvent(0);
    ASSERT_EQ(copy->STATUS, parentUid) << "the copy keeps its parent's UID";

    ASSERT_EQ(Do(copy, DO_EVENT_CARRY_OUT), DO_EVENT_DONE);
    ASSERT_EQ(GetOperationCount(), 1);
    EXPECT_EQ(GetOperation(0)->EVENT, parentUid);
    ASSERT_EQ(GetEventCount(), 1);
    EXPECT_EQ(GetEvent(0)->COND0, 5) << "no other event is touched";
}

TEST_F(DoEventTest, OnceEventsFinishWhateverIsDone)
{
    // For a once event the period argument carries the day itself as a day number, where the
    // repeating events here pass an interval.
    const uint32_t serial = uint32_t(DateToDay(today));
    for (TDoEventAction action : {DO_EVENT_CARRY_OUT, DO_EVENT_POSTPONE, DO_EVENT_SKIP}) {
        TEvent* event = NewEvent("Once", -1, wallet, food, 100, 'O', serial, 'N', today);
        const int uid = event->UID;
        ASSERT_EQ(Do(event, action, 2, DELAY_DAYS), DO_EVENT_DONE);
        EXPECT_FALSE(FindEvent(uid)->NEXT.IsValid()) << "action " << action;
    }
    // The postponed copy is due on its new day, once.
    const TEvent* copy = nullptr;
    // The three events made above have STATUS 0, and only the postponing adds a copy, so the
    // search can find just that one.
    for (int i = 0; i < GetEventCount(); ++i)
        if (GetEvent(i)->STATUS != 0)
            copy = GetEvent(i);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->NEXT, today + wxDateSpan::Days(2));
}

TEST_F(DoEventTest, CancelledEditorLeavesTheJournalFileUnchanged)
{
    // An operation stored beforehand gives the journal file a row that the byte comparison can
    // protect.
    NewOperation(1, today, salary, wallet, 500, 500, "before");
    TEvent* event = NewEvent("Rent", -1, wallet, food, 100, 'D', 1, 'C', today);
    event->COND0 = 3;
    ASSERT_TRUE(UpdateEvent(event));
    // Copied by value, because the action works on the event through its pointer and could change
    // it in place.
    const TEvent before = *event;
    const std::string journal = FileBytes("operation.table");
    const std::string events = FileBytes("event.table");
    EXPECT_EQ(Do(event, DO_EVENT_CARRY_OUT, 1, DELAY_DAYS, [](TOperation*) { return false; }),
              DO_EVENT_CANCELLED);
    EXPECT_EQ(FileBytes("operation.table"), journal);
    EXPECT_EQ(FileBytes("event.table"), events);
    EXPECT_EQ(GetOperationCount(), 1);
    EXPECT_EQ(event->COND0, before.COND0);
    EXPECT_EQ(event->NEXT, before.NEXT);
}

TEST_F(DoEventTest, WriteFailuresAreReportedAndChangeNothing)
{
    TEvent* event = NewEvent("Rent", -1, wallet, food, 100, 'D', 1, 'C', today);
    event->COND0 = 3;
    ASSERT_TRUE(UpdateEvent(event));
    const TEvent before = *event;
    // Only the operation table is broken at this point, so the first failure comes from booking;
    // the event table follows for the actions that book nothing.
    BreakTableFile("operation.table");
    EXPECT_EQ(Do(event, DO_EVENT_CARRY_OUT), DO_EVENT_STORE_FAILED);
    EXPECT_EQ(event->COND0, 3);
    EXPECT_EQ(GetOperationCount(), 0);

    BreakTableFile("event.table");
    for (TDoEventAction action : {DO_EVENT_POSTPONE, DO_EVENT_SKIP}) {
        EXPECT_EQ(Do(event, action), DO_EVENT_STORE_FAILED) << action;
        // A postponing that fails must not leave its new copy in memory either.
        EXPECT_EQ(GetEventCount(), 1) << action;
        EXPECT_EQ(event->NEXT, before.NEXT) << action;
        EXPECT_EQ(event->LAST, before.LAST) << action;
    }
}

// Carrying out an event whose sides are in different currencies: the
// operation editor opens with the other side as the exchange button would
// compute it from the event's sum at the current rates (truncated to whole
// hundredths), and confirming it unchanged books both sides.
TEST_F(DoEventTest, CarryingOutBetweenCurrenciesFillsTheOtherSideAsTheExchangeButton)
{
    const int euro = NewMoney("EUR", 95.5, 1, "#.## EUR")->UID;
    const int weak = NewMoney("WEAK", 3, 8, "#.## w")->UID;   // 0.375
    const int euros = NewAccount("Евро", 0, euro)->UID;
    const int weaks = NewAccount("Слабая", 0, weak)->UID;
    // Sums are in hundredths, and Other is the expected sum of the destination side.
    const struct
    {
        const char* What;
        int Type, Source, Dest;
        int64_t Sum, Other;
        double Rate1, Rate2;   // the currencies' rates of the source and destination sides
    } cases[] = {
        // 20.00 EUR x 95.5 = 1910.00 on the article side.
        {"expense from euros", -1, euros, food, 2000, 191000, 95.5, 1},
        // 100.00 on the article side / 95.5 = 1.0471... EUR, truncated.
        {"income into euros", 1, salary, euros, 10000, 104, 1, 95.5},
        // 3.33 x 0.375 = 1.24875, truncated.
        {"expense below one", -1, weaks, food, 333, 124, 0.375, 1},
        // 1.00 / 0.375 = 2.666..., truncated.
        {"income below one", 1, salary, weaks, 100, 266, 1, 0.375},
        // 100.00 / 30 = 3.333..., truncated.
        {"transfer into dollars", 0, wallet, dollars, 10000, 333, 1, 30},
        // A credit given from euros: 5.00 EUR = 477.50.
        {"credit given from euros", -3, euros, debtor, 500, 47750, 95.5, 1},
        // One currency on both sides: the sum itself.
        {"expense in roubles", -1, wallet, food, 4321, 4321, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TEvent* event = NewEvent(c.What, c.Type, c.Source, c.Dest, c.Sum, 'M', 1, 'N', today);
        const TOperation proposed = MakeEventOperation(*event, today);
        EXPECT_EQ(proposed.SRCSUM, c.Sum);
        EXPECT_EQ(proposed.DSTSUM, c.Other);
        // What the exchange button writes into the second field.
        wxString button;
        // Equal rates need no exchange, so the rouble case is checked only against its expected
        // sum.
        if (c.Rate1 != c.Rate2) {
            // The second field is passed empty, which makes the exchange run from the first field
            // to the second.
            ASSERT_EQ(ExchangeOperAmounts(FormatMoneyForEdit(c.Sum), wxString(), c.Rate1, c.Rate2, &button),
                      EXCHANGE_TO_SECOND);
            EXPECT_EQ(FormatMoneyForEdit(proposed.DSTSUM), button);
        }

        // Operations pile up over the cases, so the new one is found at the index equal to the
        // count before it.
        const int before = GetOperationCount();
        ASSERT_EQ(Do(event, DO_EVENT_CARRY_OUT), DO_EVENT_DONE);
        ASSERT_EQ(GetOperationCount(), before + 1);
        const TOperation* booked = GetOperation(before);
        EXPECT_EQ(booked->SRCSUM, c.Sum);
        EXPECT_EQ(booked->DSTSUM, c.Other);
    }

    // A currency gone from a damaged file: nothing to convert with, the
    // other side stays 0 and the editor asks for it.
    TAccount* lost = NewAccount("Без валюты", 0, 77);
    TEvent* event = NewEvent("lost", -1, lost->UID, food, 500, 'M', 1, 'N', today);
    EXPECT_EQ(MakeEventOperation(*event, today).DSTSUM, 0);
}

TEST_F(DoEventTest, ValuesShowNamesAndTheSumInItsSidesPattern)
{
    // The destination is a dollar account, yet the sum must appear without the dollar sign; the
    // expense below has dollars as its source and shows it.
    TEvent* income = NewEvent("Pay", 1, salary, dollars, 12345, 'D', 1, 'N', Day(2024, 2, 3));
    TDoEventValues values = GetDoEventValues(*income);
    EXPECT_EQ(values.Date, "03.02.2024");
    EXPECT_EQ(values.Event, "Pay");
    EXPECT_EQ(values.Source, wxString::FromUTF8("Зарплата"));
    EXPECT_EQ(values.Dest, wxString::FromUTF8("Доллары"));
    EXPECT_EQ(values.Sum, "123.45") << "an income's sum is its article side, in the base currency";

    TEvent* expense = NewEvent("Food", -1, dollars, food, 100, 'D', 1, 'N', Day(2024, 2, 3));
    values = GetDoEventValues(*expense);
    EXPECT_EQ(values.Source, wxString::FromUTF8("Доллары"));
    EXPECT_EQ(values.Dest, wxString::FromUTF8("Еда"));
    EXPECT_EQ(values.Sum, "$1.00");

    // Changed in memory only and not stored: the values are built from the event passed in, so an
    // unknown source gives an empty name while the sum is still shown.
    expense->SOURCE = 999;  // a record that cannot be found
    values = GetDoEventValues(*expense);
    EXPECT_EQ(values.Source, "");
    EXPECT_EQ(values.Sum, "1.00") << "the base currency's pattern";
}

} // namespace
