// Computations over the open database: next dates of scheduled events,
// balances and debts, the journal filter and group membership. Run in
// several time zones (see CMakeLists.txt).
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "common/DaySerial.h"
#include "dbengine/AccessTestDb.h"

namespace {

// Dates are compared as text so that two invalid dates count as equal and a failed check prints
// something readable. The milliseconds are part of the text because the filter's last moment,
// 23:59:59.999, differs from 23:59:59.000 in nothing else.
wxString Text(const wxDateTime& date)
{
    return date.IsValid() ? date.Format("%Y-%m-%d %H:%M:%S.%l") : wxString("invalid");
}

} // namespace

// ---- Next date of a scheduled event ----

class NextEventDateTest : public AccessTestDb
{
protected:
    // An event with the rule and LAST, NEXT set as the event editor leaves
    // them before the computation.
    static TEvent Rule(char period, std::initializer_list<uint32_t> mask, const wxDateTime& last,
                       char condition = 'N')
    {
        TEvent event;
        event.PERIOD = period;
        // The words fill MASK from index 0, so the list must not be longer than that array. A
        // yearly rule passes an empty list and sets the word of its month afterwards.
        int i = 0;
        for (uint32_t word : mask)
            event.MASK[i++] = word;
        event.CONDITION = condition;
        event.LAST = last;
        // NEXT has to start out valid: CalcNextEventDate takes an event with an invalid NEXT as
        // finished and leaves it untouched.
        event.NEXT = last;
        return event;
    }
};

// Each case runs CalcNextEventDate on one rule and compares the day it leaves in NEXT. An invalid
// date as the expected value means that the event has come to its end.
TEST_F(NextEventDateTest, RulesGiveTheNextDay)
{
    struct Case
    {
        const char* what;
        TEvent event;
        wxDateTime next;
    };
    // A yearly rule has one mask word for each month, so MASK[1] is February, and bit n stands for
    // day n + 1: bit 28 is the 29th. Starting on 1 March 2016, the search has to pass three
    // Februaries of 28 days before it reaches 29 February 2020.
    TEvent feb29 = Rule('Y', {}, Day(2016, 3, 1));
    feb29.MASK[1] = 1u << 28;
    // Bit 29 is 30 February, a day no year has, so the search must give up by itself and leave
    // NEXT invalid.
    TEvent feb30 = Rule('Y', {}, Day(2016, 3, 1));
    feb30.MASK[1] = 1u << 29;
    // Condition 'C' ends the event by a count in COND0: with 2 left the rule goes on to the next
    // Monday, with 0 left there is no next date.
    TEvent countLeft = Rule('W', {0x40}, Day(2016, 8, 8), 'C');
    countLeft.COND0 = 2;
    TEvent countDone = Rule('W', {0x40}, Day(2016, 8, 8), 'C');
    countDone.COND0 = 0;
    // Condition 'S' does the same with the sum left in COND3. Half a unit still keeps the event
    // alive, so the sum must not be cut to a whole number before the test.
    TEvent sumLeft = Rule('D', {1}, Day(2016, 8, 8), 'S');
    sumLeft.COND3 = 0.5;
    TEvent sumDone = Rule('D', {1}, Day(2016, 8, 8), 'S');
    sumDone.COND3 = 0;
    // Weekly masks run from Monday in bit 6 (0x40) down to Sunday in bit 0, so 0x44 is Monday and
    // Friday, 0x03 the weekend and 0x7C Monday to Friday. Monthly masks start with the 1st in bit
    // 0, which makes bit 30 the 31st. Weekly and monthly rules look strictly after LAST: from
    // Monday 8 August, "every Monday" gives the 15th, not the 8th.
    const Case cases[] = {
        {"weekly Monday from a Monday", Rule('W', {0x40}, Day(2016, 8, 8)), Day(2016, 8, 15)},
        {"weekly Monday and Friday", Rule('W', {0x44}, Day(2016, 8, 8)), Day(2016, 8, 12)},
        {"weekend from a Friday", Rule('W', {0x03}, Day(2016, 8, 12)), Day(2016, 8, 13)},
        {"working days from a Friday", Rule('W', {0x7C}, Day(2016, 8, 12)), Day(2016, 8, 15)},
        {"monthly 31st from the 15th", Rule('M', {1u << 30}, Day(2016, 9, 15)), Day(2016, 10, 31)},
        {"monthly 31st skips February", Rule('M', {1u << 30}, Day(2016, 1, 31)), Day(2016, 3, 31)},
        {"monthly 1st and 31st", Rule('M', {1u | (1u << 30)}, Day(2016, 4, 30)), Day(2016, 5, 1)},
        {"yearly 29 February", feb29, Day(2020, 2, 29)},
        {"every 3 days", Rule('D', {3}, Day(2016, 8, 10)), Day(2016, 8, 13)},
        {"every 0 days", Rule('D', {0}, Day(2016, 8, 10)), Day(2016, 8, 10)},
        {"every day over the new year", Rule('D', {1}, Day(2016, 12, 31)), Day(2017, 1, 1)},
        {"unknown period stays", Rule('X', {}, Day(2016, 8, 10)), Day(2016, 8, 10)},
        {"count left", countLeft, Day(2016, 8, 15)},
        {"count used up", countDone, wxDateTime()},
        {"sum left", sumLeft, Day(2016, 8, 9)},
        {"sum paid", sumDone, wxDateTime()},
        {"weekly without a day", Rule('W', {0}, Day(2016, 8, 8)), wxDateTime()},
        {"monthly on a 32nd day", Rule('M', {0x80000000u}, Day(2016, 8, 8)), wxDateTime()},
        {"yearly on 30 February only", feb30, wxDateTime()},
        {"once on the largest day word", Rule('O', {0x7FFFFFFFu}, Day(2016, 8, 10)), wxDateTime()},
        {"once on a day word past it", Rule('O', {0xFFFFFFF0u}, Day(2016, 8, 10)), wxDateTime()},
    };
    for (const Case& c : cases) {
        // The table is const and the computation writes into its event, so it works on a copy. The
        // untouched original then serves to show that LAST was kept.
        TEvent event = c.event;
        // The result is true for rules that have run out as well, so a caller learns that an event
        // has ended from an invalid NEXT, not from the return value.
        EXPECT_TRUE(CalcNextEventDate(&event));
        EXPECT_EQ(Text(event.NEXT), Text(c.next)) << c.what;
        EXPECT_EQ(Text(event.LAST), Text(c.event.LAST)) << c.what << ": LAST kept";
    }
}

TEST_F(NextEventDateTest, OnceFallsOnTheDayEnteredAndThenFinishes)
{
    // The schedule panel stores the day through DateToDay; the day entered
    // must come back in every time zone.
    const wxDateTime day = Day(2016, 8, 20);
    // A rule of period 'O' holds no bits: its first mask word is the day number itself, as
    // DateToDay gives it.
    TEvent event = Rule('O', {uint32_t(DateToDay(day))}, Day(2016, 8, 10));
    CalcNextEventDate(&event);
    EXPECT_EQ(Text(event.NEXT), Text(day));

    // On its own day it is still due.
    event.LAST = day;
    // Unlike the weekly and monthly rules, this one accepts a day equal to LAST. NEXT is still
    // valid from the call before, so the event is computed again and not skipped as finished.
    CalcNextEventDate(&event);
    EXPECT_EQ(Text(event.NEXT), Text(day));

    // Carried out a day later: finished.
    event.LAST = Day(2016, 8, 21);
    // LAST is now past the day in the mask. NEXT was valid before this call, so the invalid date
    // checked below is the work of the computation.
    CalcNextEventDate(&event);
    EXPECT_FALSE(event.NEXT.IsValid());
}

// Under condition 'D' the days COND1 to COND2 bound the event, and LAST itself is moved forward
// before the search. In the first two cases it starts in January 2016, and stepping from there
// would give a day long past.
TEST_F(NextEventDateTest, DateRangeStartsBeforeItsFirstDayOrToday)
{
    // The computation depends on the current day, so the ranges are laid out around today; fixed
    // dates would slip into the past and change the case being tested.
    const wxDateTime today = wxDateTime::Today();

    // A range ahead: the search starts the day before it.
    TEvent ahead = Rule('D', {1}, Day(2016, 1, 1), 'D');
    ahead.COND1 = today + wxDateSpan::Days(22);
    ahead.COND2 = today + wxDateSpan::Days(51);
    CalcNextEventDate(&ahead);
    // LAST lands on day 21 from today, and the daily step of 1 then gives day 22, exactly COND1.
    // Starting from COND1 itself would miss the first day of the range.
    EXPECT_EQ(Text(ahead.LAST), Text(today + wxDateSpan::Days(21)));
    EXPECT_EQ(Text(ahead.NEXT), Text(ahead.COND1));

    // A range that ends today: the next day lies outside it.
    TEvent ending = Rule('D', {1}, Day(2016, 1, 1), 'D');
    ending.COND1 = today - wxDateSpan::Days(29);
    ending.COND2 = today;
    CalcNextEventDate(&ending);
    // The range began 29 days ago, so the search starts from today. One step further is tomorrow,
    // past COND2, and the event ends.
    EXPECT_EQ(Text(ending.LAST), Text(today));
    EXPECT_FALSE(ending.NEXT.IsValid());

    // A finished event stays as it is, LAST included.
    TEvent finished = Rule('D', {1}, Day(2016, 1, 1), 'D');
    finished.COND1 = ahead.COND1;
    finished.COND2 = ahead.COND2;
    // The range still lies ahead and would give a date, so it is the invalid NEXT alone that stops
    // the computation here.
    finished.NEXT = wxDateTime();
    CalcNextEventDate(&finished);
    EXPECT_EQ(Text(finished.LAST), Text(Day(2016, 1, 1)));
    EXPECT_FALSE(finished.NEXT.IsValid());
}

// ---- Balances and debts ----

class BalancesTest : public AccessTestDb
{
protected:
    // The tests count on these opening amounts: 10000 on the rouble account, nothing on the dollar
    // account and no debts. The dollar comes before its account because the account is created
    // with the dollar's UID.
    void SetUp() override
    {
        AccessTestDb::SetUp();
        dollar = AddMoney();
        dollar->EXCHA = 65;
        dollar->EXCHB = 1;
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with the pointers below still null.
        ASSERT_TRUE(UpdateMoney(dollar));
        rouble = NewAccount("Кошелёк", 0, 0, 10000);
        usd = NewAccount("Доллары", 0, dollar->UID);
        debtor = NewBill("Должник", 0, 7);
        creditor = NewBill("Кредитор", 0, 7);
        food = NewBill("Продукты", 0, 4);
        group = NewAccount("Группа", 0, 0, 0, true);
    }

    // The fixture does not free these records. The computations write Balance, DebetBalance and
    // CreditBalance into them, so a test reads results through the same pointers, as long as it
    // does not close the database.
    TMoney* dollar = nullptr;
    TAccount* rouble = nullptr;
    TAccount* usd = nullptr;
    TAccount* group = nullptr;
    TBill* debtor = nullptr;
    TBill* creditor = nullptr;
    TBill* food = nullptr;
};

// One operation of each kind, with sums chosen so that a wrong sign or side shows up. The rouble
// account goes 10000, 0, -50000, -30000, 70000, 30000 and ends at 29000.
TEST_F(BalancesTest, EveryKindMovesItsSides)
{
    const wxDateTime d = Day(2016, 5, 3);
    // A transfer carries two sums, one for each side: 10000 leaves the rouble account and 150
    // arrives on the dollar account. No rate is applied when balances are added up.
    NewOperation(OPER_TRANSFER, d, rouble->UID, usd->UID, 10000, 150);
    NewOperation(OPER_CREDIT_GIVE, d, rouble->UID, debtor->UID, 50000, 50000);
    NewOperation(OPER_CREDIT_RETURN, d, debtor->UID, rouble->UID, 20000, 20000);
    NewOperation(OPER_CREDIT_GET, d, creditor->UID, rouble->UID, 100000, 100000);
    NewOperation(OPER_CREDIT_REPAY, d, rouble->UID, creditor->UID, 40000, 40000);
    NewOperation(OPER_EXPENSE, d, rouble->UID, food->UID, 1000, 1000);
    NewOperation(OPER_INCOME, d, food->UID, usd->UID, 5, 5);
    ASSERT_TRUE(CalcBalances(wxDateTime()));

    EXPECT_EQ(rouble->Balance, 10000 - 10000 - 50000 + 20000 + 100000 - 40000 - 1000);
    EXPECT_EQ(usd->Balance, 150 + 5);
    // Money lent and returned moves the debit side, 50000 - 20000 = 30000. Money borrowed and
    // repaid moves the credit side, 100000 - 40000 = 60000. The other side of each article must
    // stay at zero.
    EXPECT_EQ(debtor->DebetBalance, 30000);
    EXPECT_EQ(debtor->CreditBalance, 0);
    EXPECT_EQ(creditor->CreditBalance, 60000);
    EXPECT_EQ(creditor->DebetBalance, 0);
    // Income and expense leave the articles at their opening amounts.
    EXPECT_EQ(food->DebetBalance, 0);
    EXPECT_EQ(food->CreditBalance, 0);
    EXPECT_EQ(group->Balance, 0);
    // The root shows 0 although the rouble and dollar accounts hold 29000 and 155: a computation
    // does not add the accounts' sums into it.
    EXPECT_EQ(GetRootAccount()->Balance, 0);
}

TEST_F(BalancesTest, DateLimitIncludesItsOwnMoment)
{
    // DEBET is the article's opening debt, the amount to which the credit operations are added.
    debtor->DEBET = 700;
    ASSERT_TRUE(UpdateBill(debtor));
    const wxDateTime at = Day(2016, 5, 3, 14, 20);
    NewOperation(OPER_EXPENSE, at, rouble->UID, food->UID, 100, 100);
    // One millisecond past the limit and with a sum of its own: were it counted at the limit, the
    // balance would be 9899 instead of 9900.
    NewOperation(OPER_EXPENSE, at + wxTimeSpan::Millisecond(), rouble->UID, food->UID, 1, 1);
    // A year from the day of the run, so it lies ahead of the limit whenever the test is run.
    NewOperation(OPER_CREDIT_GIVE, wxDateTime::Today() + wxDateSpan::Year(), rouble->UID, debtor->UID, 5, 5);

    CalcBalances(at);
    EXPECT_EQ(rouble->Balance, 10000 - 100);
    EXPECT_EQ(debtor->DebetBalance, 700);

    CalcBalances(at - wxTimeSpan::Millisecond());
    EXPECT_EQ(rouble->Balance, 10000);

    // Debts count the credit of next year; balances of today do not.
    CalcDebts();
    // 700 opening debt plus the 5 of next year. CalcDebts and CalcBalances write the same fields,
    // so whoever reads them must first call the computation whose answer is wanted; the next call
    // brings back 700.
    EXPECT_EQ(debtor->DebetBalance, 705);
    CalcBalances(wxDateTime());
    EXPECT_EQ(debtor->DebetBalance, 700);
}

// The sums 1 and 10 tell the outcomes apart: 10001 means that today's last second counted and
// tomorrow did not, 10000 that neither did, 10011 that both did.
TEST_F(BalancesTest, InvalidDateMeansTheEndOfToday)
{
    const wxDateTime today = wxDateTime::Today();
    NewOperation(OPER_INCOME, today + wxTimeSpan(23, 59, 59), food->UID, rouble->UID, 1, 1);
    NewOperation(OPER_INCOME, today + wxDateSpan::Day(), food->UID, rouble->UID, 10, 10);
    CalcBalances(wxDateTime());
    EXPECT_EQ(rouble->Balance, 10001);
}

// Every account's balance and every article's two debts, in table order.
std::vector<int64_t> BalanceSnapshot()
{
    // The values carry no names, so two snapshots can be compared only while the accounts and
    // articles stay the same between them. The random test keeps to this by editing operations
    // alone.
    std::vector<int64_t> sums;
    for (int i = 0; i < GetAccountCount(); ++i)
        sums.push_back(GetAccount(i)->Balance);
    for (int i = 0; i < GetBillCount(); ++i) {
        sums.push_back(GetBill(i)->DebetBalance);
        sums.push_back(GetBill(i)->CreditBalance);
    }
    return sums;
}

// The kept balances and debts, brought up to date by each change, must equal
// a full computation after any mix of adds, updates and deletes: kinds that
// move debts, dates on both sides of the limit (and none), sides that name
// no record, and other computations overwriting the records in between.
TEST_F(BalancesTest, KeptBalancesFollowRandomEditsLikeAFullComputation)
{
    // The fixed day puts later operations beyond the limit; the invalid date stands for the end of
    // today.
    const wxDateTime limits[] = {Day(2016, 6, 1), wxDateTime()};
    for (const wxDateTime& limit : limits) {
        SCOPED_TRACE(Text(limit));
        // Fixed seeds make a failing step repeat on the next run. Numbers are taken by remainder
        // because the standard's distributions may give different values from one library to
        // another.
        std::mt19937 random(limit.IsValid() ? 7 : 11);
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const int accounts[] = {rouble->UID, usd->UID, group->UID, 0, 999};
        const int bills[] = {debtor->UID, creditor->UID, food->UID, 0, 999};
        // The first three dates fall before, on and after the fixed limit; today and tomorrow lie
        // on either side of the limit that an invalid date means. An operation may also have no
        // date at all.
        const wxDateTime dates[] = {Day(2016, 5, 31, 23, 59), Day(2016, 6, 1), Day(2016, 6, 2),
                                    wxDateTime::Today(), wxDateTime::Today() + wxDateSpan::Day(),
                                    wxDateTime()};
        const auto fill = [&](TOperation& op) {
            // Types run from -3 to 3. Below zero money goes from an account to an article, above
            // zero from an article to an account, and at zero both sides are accounts, which is
            // why zero passes both tests below.
            op.TYPE = pick(7) - 3;
            const bool outgoing = op.TYPE <= 0;
            op.SOURCE = outgoing ? accounts[pick(5)] : bills[pick(5)];
            op.DEST = op.TYPE >= 0 ? accounts[pick(5)] : bills[pick(5)];
            // From -1000 to 98999, so now and then an operation moves money the other way.
            op.SRCSUM = pick(100000) - 1000;
            op.DSTSUM = pick(100000);
            op.DATE = dates[pick(6)];
        };
        // Computed once before the loop, so that the very first edit already meets kept balances.
        CalcBalances(limit);
        for (int step = 0; step < 400; ++step) {
            // With fewer than five operations the step is an add. This also keeps pick from being
            // called with 0, which would divide by zero when choosing the operation to change or
            // delete.
            const int action = GetOperationCount() < 5 ? 0 : pick(3);
            if (action == 0) {
                TOperation op;
                fill(op);
                ASSERT_NE(AddOperation(op), nullptr);
            } else if (action == 1) {
                TOperation* op = GetOperation(pick(GetOperationCount()));
                // The record already holds its new values when UpdateOperation is called, and
                // type, sides and date may all have changed. What the old values had added to the
                // balances must still be taken out.
                fill(*op);
                ASSERT_TRUE(UpdateOperation(op));
            } else {
                ASSERT_TRUE(DeleteOperation(GetOperation(pick(GetOperationCount()))));
            }
            if (step % 7 == 0) {
                // The kept debts over all dates, the same way.
                CalcDebts();
                // Both computations write into the same records, so the first result has to be
                // copied before the full one overwrites it.
                const std::vector<int64_t> debts = BalanceSnapshot();
                CalcDebtsFull();
                ASSERT_EQ(debts, BalanceSnapshot()) << "debts after step " << step;
            }
            // The records now hold the sums of the full computation, or on some steps the debts
            // over all dates. CalcBalances must write every amount afresh and not trust what it
            // finds there.
            CalcBalances(limit);
            const std::vector<int64_t> kept = BalanceSnapshot();
            CalcBalancesFull(limit);
            ASSERT_EQ(kept, BalanceSnapshot()) << "after step " << step;
        }
        // The journal is emptied so that the second limit starts without operations, like the
        // first.
        while (GetOperationCount() > 0)
            ASSERT_TRUE(DeleteOperation(GetOperation(0)));
    }
}

// Opening amounts and tables change outside the journal: the kept balances
// and debts must not outlive such a change, nor a reopening of the database.
TEST_F(BalancesTest, AccountArticleAndReopenChangesAreSeen)
{
    NewOperation(OPER_CREDIT_GIVE, Day(2016, 5, 3), rouble->UID, debtor->UID, 500, 500);
    CalcBalances(wxDateTime());
    EXPECT_EQ(rouble->Balance, 10000 - 500);
    CalcDebts();
    EXPECT_EQ(debtor->DebetBalance, 500);

    // CREDIT is the account's opening amount. No operation has changed, so the new balance of
    // 19500 appears only if the update of the account reaches the kept balances.
    rouble->CREDIT = 20000;
    ASSERT_TRUE(UpdateAccount(rouble));
    CalcBalances(wxDateTime());
    EXPECT_EQ(rouble->Balance, 20000 - 500);

    debtor->DEBET = 100;
    // The opening 100 and the 500 lent make 600. Both computations are checked, since each must
    // notice the change, and the loan of 2016 lies within the limit of today.
    ASSERT_TRUE(UpdateBill(debtor));
    CalcDebts();
    EXPECT_EQ(debtor->DebetBalance, 600);
    CalcBalances(wxDateTime());
    EXPECT_EQ(debtor->DebetBalance, 600);

    // The account did not exist when balances were last computed, and it has no operations: its
    // 300 can come from the opening amount alone.
    TAccount* added = NewAccount("Копилка", 0, 0, 300);
    CalcBalances(wxDateTime());
    EXPECT_EQ(added->Balance, 300);

    // The UID is noted before closing and the record looked up again afterwards, because the
    // fixture's pointers belong to the tables as they were before the database was closed.
    const int uid = rouble->UID;
    CloseDatabase();
    ASSERT_TRUE(OpenDatabase());
    CalcBalances(wxDateTime());
    EXPECT_EQ(FindAccount(uid)->Balance, 20000 - 500);
}

// At a rate of 65 to 1, 150 dollars become 9750. Without a currency (0), or with a UID that names
// none (999), the amount comes back as it is.
TEST_F(BalancesTest, BadRatesLeaveAmountsUnconverted)
{
    EXPECT_DOUBLE_EQ(ToBaseMoney(150, dollar->UID), 150 * 65.0);
    EXPECT_DOUBLE_EQ(ToBaseMoney(150, 0), 150.0);
    EXPECT_DOUBLE_EQ(ToBaseMoney(150, 999), 150.0);
    struct Rates
    {
        double a, b;
    };
    // Taken at face value, these pairs would turn 150 into 0, a division by zero, -300, not a
    // number and infinity. Any one of them would spoil a total it is added to.
    const Rates bad[] = {{0, 1}, {1, 0}, {-2, 1}, {0, 0}, {std::numeric_limits<double>::infinity(), 1}};
    for (const Rates& r : bad) {
        dollar->EXCHA = r.a;
        dollar->EXCHB = r.b;
        ASSERT_TRUE(UpdateMoney(dollar));
        const double converted = ToBaseMoney(150, dollar->UID);
        EXPECT_TRUE(std::isfinite(converted)) << r.a << "/" << r.b;
        EXPECT_DOUBLE_EQ(converted, 150.0) << r.a << "/" << r.b;
    }
}

// ---- Group membership ----

class MembershipTest : public AccessTestDb
{
};

// Top holds middle and middle holds leaf, while other stands apart. A group's UID matches whatever
// lies below it at any depth but not the group itself, whereas an article that is no group matches
// its own UID. Group 0 takes in every article, though not a null pointer.
TEST_F(MembershipTest, NegativeIdsMeanEverythingBelowTheGroup)
{
    TBill* top = NewBill("Верх", 0, 0, true);
    TBill* middle = NewBill("Середина", top->UID, 0, true);
    TBill* leaf = NewBill("Лист", middle->UID, 4);
    TBill* other = NewBill("Другое", 0, 4);

    EXPECT_TRUE(IsBillInGroup(leaf, 0));
    EXPECT_TRUE(IsBillInGroup(leaf, leaf->UID));
    EXPECT_TRUE(IsBillInGroup(leaf, middle->UID));
    EXPECT_TRUE(IsBillInGroup(leaf, top->UID));
    EXPECT_FALSE(IsBillInGroup(other, top->UID));
    EXPECT_FALSE(IsBillInGroup(top, top->UID)) << "a group is not a member of itself";
    EXPECT_FALSE(IsBillInGroup(leaf, other->UID));
    EXPECT_FALSE(IsBillInGroup(nullptr, 0));
}

TEST_F(MembershipTest, DamagedGroupChainsEnd)
{
    TAccount* a = NewAccount("A", 0, 0, 0, true);
    TAccount* b = NewAccount("B", a->UID, 0, 0, true);
    // The circle can be closed only now, as b had to be created with a's UID first.
    a->GROUP = b->UID; // a circle: a under b under a
    ASSERT_TRUE(UpdateAccount(a));
    TAccount* inCircle = NewAccount("в круге", a->UID);
    TAccount* orphan = NewAccount("сирота", -99);

    // The walk upwards from inCircle meets a, then b, and succeeds. Looking for -50 it finds no
    // match, and going round from b to a again must not keep it running for ever.
    EXPECT_TRUE(IsAccountInGroup(inCircle, b->UID));
    EXPECT_FALSE(IsAccountInGroup(inCircle, -50));
    EXPECT_FALSE(IsAccountInGroup(orphan, -50));
    // The group -99 names no record, so the walk has nowhere to go on to and ends without a match.
    EXPECT_FALSE(IsAccountInGroup(orphan, -99 - 1));
    // The parent's UID is compared before its record is needed, so a group that does not exist
    // still counts as the orphan's group.
    EXPECT_TRUE(IsAccountInGroup(orphan, -99));
}

// ---- Journal filter ----

class FilterTest : public AccessTestDb
{
};

TEST_F(FilterTest, PeriodBounds)
{
    // The period runs from 00:00:00.000 of its first day to 23:59:59.999
    // of its last, in local time.
    struct Case
    {
        wxDateTime date;
        int kind;
        wxDateTime firstDay, lastDay;
    };
    // The week runs from Monday to Sunday, even across a new year: Friday 1 January 2016 belongs
    // to 28 December to 3 January. February has 29 days in 2016 and 28 in 2015, and the kind 17,
    // which names no period, is treated as a single day.
    const Case cases[] = {
        // A week filter on a Sunday covers the six days before it.
        {Day(2016, 8, 14, 15), PERIOD_WEEK, Day(2016, 8, 8), Day(2016, 8, 14)},
        {Day(2016, 8, 8), PERIOD_WEEK, Day(2016, 8, 8), Day(2016, 8, 14)},
        {Day(2016, 1, 1), PERIOD_WEEK, Day(2015, 12, 28), Day(2016, 1, 3)},
        {Day(2016, 2, 15), PERIOD_MONTH, Day(2016, 2, 1), Day(2016, 2, 29)},
        {Day(2015, 2, 15), PERIOD_MONTH, Day(2015, 2, 1), Day(2015, 2, 28)},
        {Day(2016, 4, 30), PERIOD_YEAR, Day(2016, 1, 1), Day(2016, 12, 31)},
        {Day(2016, 4, 30, 12), PERIOD_DAY, Day(2016, 4, 30), Day(2016, 4, 30)},
        {Day(2016, 4, 30, 12), 17, Day(2016, 4, 30), Day(2016, 4, 30)},
        // The day the clocks go forward in New York is an hour short.
        {Day(2016, 3, 13, 12), PERIOD_DAY, Day(2016, 3, 13), Day(2016, 3, 13)},
        {Day(2016, 3, 27, 12), PERIOD_WEEK, Day(2016, 3, 21), Day(2016, 3, 27)},
    };
    for (const Case& c : cases) {
        CFilter filter;
        filter.Set(c.date, c.kind, 0, 0, wxString());
        // The expected end is built from calendar fields and not by adding hours. On 13 March 2016
        // in New York, midnight plus 24 hours less a millisecond would already be 00:59:59.999 of
        // the 14th.
        const wxDateTime end(c.lastDay.GetDay(), c.lastDay.GetMonth(), c.lastDay.GetYear(), 23, 59, 59, 999);
        EXPECT_EQ(Text(filter.Begin), Text(c.firstDay)) << Text(c.date) << " kind " << c.kind;
        EXPECT_EQ(Text(filter.End), Text(end)) << Text(c.date) << " kind " << c.kind;
    }
}

// A filter nobody has set restricts neither account, article nor text, since 0 and the empty
// string mean no restriction.
TEST_F(FilterTest, DefaultIsTheCurrentMonth)
{
    CFilter filter;
    const wxDateTime today = wxDateTime::Today();
    EXPECT_EQ(filter.Kind, PERIOD_MONTH);
    EXPECT_EQ(Text(filter.Begin), Text(wxDateTime(1, today.GetMonth(), today.GetYear())));
    EXPECT_EQ(filter.Account, 0);
    EXPECT_EQ(filter.Bill, 0);
    EXPECT_TRUE(filter.Text.empty());
}

TEST_F(FilterTest, MatchesPeriodSidesAndText)
{
    TAccount* cash = NewAccount("Кошелёк");
    TAccount* bankGroup = NewAccount("Банки", 0, 0, 0, true);
    TAccount* bank = NewAccount("Банк", bankGroup->UID);
    TBill* foodGroup = NewBill("Питание", 0, 0, true);
    TBill* food = NewBill("Продукты", foodGroup->UID, 4);
    TBill* salary = NewBill("Зарплата", 0, 2);

    // The first operation sits on the first millisecond of the week and the last on its final one,
    // while another falls on the day after. One has no date, and one has sides that name no
    // record; it must still show when no side is asked for.
    const wxDateTime begin = Day(2016, 8, 8);
    TOperation* first = NewOperation(OPER_EXPENSE, begin, cash->UID, food->UID, 1, 1, "Хлеб и МОЛОКО");
    TOperation* last = NewOperation(OPER_INCOME, Day(2016, 8, 14) + wxTimeSpan(23, 59, 59, 999),
                                    salary->UID, bank->UID, 1, 1, "аванс");
    TOperation* transfer = NewOperation(OPER_TRANSFER, Day(2016, 8, 10), cash->UID, bank->UID, 1, 1, "Milk");
    TOperation* after = NewOperation(OPER_EXPENSE, Day(2016, 8, 15), bank->UID, food->UID, 1, 1);
    TOperation* undated = NewOperation(OPER_EXPENSE, wxDateTime(), bank->UID, food->UID, 1, 1);
    TOperation* lost = NewOperation(OPER_EXPENSE, begin, 777, 888, 1, 1);

    struct Case
    {
        const char* what;
        int kind, account, bill;
        const char* text;
        // The operations expected to be shown, found by address, so their order here does not
        // matter.
        std::vector<const TOperation*> visible;
    };
    // An operation without a date passes under PERIOD_ALL alone. A transfer has accounts on both
    // sides, so it matches an account filter by either one and drops out as soon as an article is
    // asked for.
    const Case cases[] = {
        {"week", PERIOD_WEEK, 0, 0, "", {first, last, transfer, lost}},
        {"all dates", PERIOD_ALL, 0, 0, "", {first, last, transfer, after, undated, lost}},
        {"account: either side of a transfer", PERIOD_WEEK, cash->UID, 0, "", {first, transfer}},
        {"account group", PERIOD_WEEK, bankGroup->UID, 0, "", {last, transfer}},
        {"article drops transfers", PERIOD_WEEK, 0, food->UID, "", {first}},
        {"article group", PERIOD_ALL, 0, foodGroup->UID, "", {first, after, undated}},
        {"income article", PERIOD_WEEK, 0, salary->UID, "", {last}},
        {"small letters find capitals", PERIOD_WEEK, 0, 0, "молоко", {first}},
        {"capitals find small letters", PERIOD_WEEK, 0, 0, "АВАНС", {last}},
        {"latin text", PERIOD_WEEK, 0, 0, "mILK", {transfer}},
        {"no such text", PERIOD_WEEK, 0, 0, "сыр", {}},
    };
    for (const Case& c : cases) {
        SetJurnalFilter(begin, c.kind, c.account, c.bill, wxString::FromUTF8(c.text));
        // The whole journal is checked after each filter, so an operation wrongly left visible
        // from the case before fails just as one wrongly hidden does.
        for (int i = 0; i < GetOperationCount(); ++i) {
            const TOperation* op = GetOperation(i);
            const bool expected = std::find(c.visible.begin(), c.visible.end(), op) != c.visible.end();
            EXPECT_EQ(op->Visible, expected) << c.what << ", operation " << op->UID;
        }
    }
}

// Typing on in the search box tests only the operations still shown; what
// changed between two keystrokes must still be tested in full.
TEST_F(FilterTest, GrowingTextNarrowsAndSeesChangesBetweenKeystrokes)
{
    TAccount* cash = NewAccount("Кошелёк");
    TBill* food = NewBill("Продукты", 0, 4);
    const wxDateTime day = Day(2016, 8, 8);
    TOperation* milk = NewOperation(OPER_EXPENSE, day, cash->UID, food->UID, 1, 1, "молоко");
    TOperation* bread = NewOperation(OPER_EXPENSE, day, cash->UID, food->UID, 1, 1, "мука");
    // UIDs are gathered in table order, so the expected lists name the operations in the order in
    // which they were created.
    const auto shown = [] {
        std::vector<int> uids;
        for (int i = 0; i < GetOperationCount(); ++i)
            if (GetOperation(i)->Visible)
                uids.push_back(GetOperation(i)->UID);
        return uids;
    };
    const auto search = [&](const char* text) {
        SetJurnalFilter(day, PERIOD_ALL, 0, 0, wxString::FromUTF8(text));
        return shown();
    };

    EXPECT_EQ(search("м"), (std::vector<int>{milk->UID, bread->UID}));
    EXPECT_EQ(search("мо"), (std::vector<int>{milk->UID}));
    // An edit and an add between keystrokes.
    bread->COMMENTS = wxString::FromUTF8("молотый перец");
    ASSERT_TRUE(UpdateOperation(bread));
    // Added after the last walk, so no earlier result of the search covers it.
    TOperation* more = NewOperation(OPER_EXPENSE, day, cash->UID, food->UID, 1, 1, "МОЛОКО 2");
    EXPECT_EQ(search("мол"), (std::vector<int>{milk->UID, bread->UID, more->UID}));
    EXPECT_EQ(search("моло"), (std::vector<int>{milk->UID, bread->UID, more->UID}));
    EXPECT_EQ(search("молок"), (std::vector<int>{milk->UID, more->UID}));
    // A shorter text, and the same text over another period, start afresh.
    EXPECT_EQ(search("мол"), (std::vector<int>{milk->UID, bread->UID, more->UID}));
    // The text stays and the period changes: all three operations are of August, so September
    // shows none.
    SetJurnalFilter(Day(2016, 9, 1), PERIOD_MONTH, 0, 0, wxString::FromUTF8("мол"));
    EXPECT_TRUE(shown().empty());
    // The text grows from "мол" to "моло", but the walk before hid everything because of its
    // period. Narrowing down from that result would leave the list empty, so a changed period
    // calls for a full walk.
    SetJurnalFilter(Day(2016, 8, 1), PERIOD_MONTH, 0, 0, wxString::FromUTF8("моло"));
    EXPECT_EQ(shown(), (std::vector<int>{milk->UID, bread->UID, more->UID}));
}

TEST(UpperText, MapsCyrillicWhateverTheLocale)
{
    // ß stays a single letter and does not become SS, and ÿ goes to Ÿ, which lies outside Latin-1.
    EXPECT_EQ(UpperText(wxString::FromUTF8("ёжик в тумане, Straße ÿ")),
              wxString::FromUTF8("ЁЖИК В ТУМАНЕ, STRAßE Ÿ"));
    // The text may be in any case, but the second argument must already be in capitals, which is
    // why it goes through UpperText first. An empty one is found in every text.
    EXPECT_TRUE(ContainsUpper(wxString::FromUTF8("Оплата за газ"), UpperText(wxString::FromUTF8("ГАЗ"))));
    EXPECT_TRUE(ContainsUpper("abc", wxString()));
    EXPECT_FALSE(ContainsUpper("", "A"));
    // The comparison has to stop where the text ends, even though all it has seen so far matches.
    EXPECT_FALSE(ContainsUpper("ab", "ABC"));
}

// The search looks for the characters whose capital is the needle's first
// and compares the rest by capitals: it must find exactly what a plain find
// in the upper-cased text finds, also where a capital has several small
// forms (Σ: σ and ς) or lies beyond the mapped alphabets, and through the
// journal filter as through the function.
TEST_F(FilterTest, CommentSearchFindsWhatTheUpperCasedTextContains)
{
    // So few characters make random hits common. They mix letters with several small forms, pairs
    // whose capital lies in another block, and characters without case.
    const wxString alphabet = wxString::FromUTF8("aAbσςΣёЁжЖÿŸ9 中");
    std::mt19937 random(11);
    const auto randomText = [&](size_t length) {
        wxString text;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.length()];
        return text;
    };
    TAccount* cash = NewAccount("Кошелёк");
    TBill* food = NewBill("Продукты", 0, 4);
    const wxDateTime day = Day(2016, 8, 8);
    std::vector<TOperation*> ops;
    for (int i = 0; i < 200; ++i) {
        TOperation* op = NewOperation(OPER_EXPENSE, day, cash->UID, food->UID, 1, 1);
        // Lengths run from 0 to 11, so empty comments are searched too, and so are comments
        // shorter than the needle, which has 1 to 3 characters.
        op->COMMENTS = randomText(random() % 12);
        ASSERT_TRUE(UpdateOperation(op));
        ops.push_back(op);
    }
    for (int n = 0; n < 300; ++n) {
        const wxString needle = randomText(1 + random() % 3);
        const wxString upper = UpperText(needle);
        SetJurnalFilter(day, PERIOD_ALL, 0, 0, needle);
        for (const TOperation* op : ops) {
            // The plain way serves as the measure: a comment "ς" and a needle "σ" both become "Σ"
            // and must match.
            const bool expected = UpperText(op->COMMENTS).find(upper) != wxString::npos;
            ASSERT_EQ(ContainsUpper(op->COMMENTS, upper), expected) << op->COMMENTS << " / " << needle;
            ASSERT_EQ(op->Visible, expected) << op->COMMENTS << " / " << needle;
        }
    }
}

// A long journal is filtered by several threads, each over a stretch of its
// own: the flags and the operations handed on, in their order, must be
// those of one walk, also while the search text grows and the flags of
// the walk before decide what is tested. Stretches of 7 operations give
// many threads, and edges inside every kind of run.
TEST_F(FilterTest, StretchesOnSeveralThreadsFilterAsOneWalk)
{
    TAccount* cash = NewAccount("Кошелёк");
    TAccount* bankGroup = NewAccount("Банки", 0, 0, 0, true);
    TAccount* bank = NewAccount("Банк", bankGroup->UID);
    TBill* foodGroup = NewBill("Питание", 0, 0, true);
    TBill* food = NewBill("Продукты", foodGroup->UID, 4);
    TBill* salary = NewBill("Зарплата", 0, 2);
    const char* comments[] = {"молоко", "Хлеб", "МОЛОТЫЙ перец", "", "milk 9", "мука"};
    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) {
        const int kind = int(random() % 3) - 1;
        const int account = random() % 2 ? cash->UID : bank->UID;
        // Days stop at 28 so that the date exists in any month; the months are July to September,
        // with the filter's day in the middle one.
        const wxDateTime day = Day(2016, 7 + int(random() % 3), 1 + int(random() % 28));
        if (kind > 0)
            NewOperation(OPER_INCOME, day, salary->UID, account, 1, 1, comments[random() % 6]);
        else if (kind < 0)
            NewOperation(OPER_EXPENSE, day, account, food->UID, 1, 1, comments[random() % 6]);
        else
            NewOperation(OPER_TRANSFER, day, cash->UID, bank->UID, 1, 1, comments[random() % 6]);
    }
    struct Step
    {
        int kind, account, bill;
        const char* text;
    };
    // The search text first grows letter by letter, then falls back to "м", after which sides and
    // periods change. The checks at the end refer to steps 1 and 3 by their index, so new steps
    // belong after them.
    const Step steps[] = {
        {PERIOD_ALL, 0, 0, ""},          {PERIOD_ALL, 0, 0, "м"},          {PERIOD_ALL, 0, 0, "мо"},
        {PERIOD_ALL, 0, 0, "мол"},       {PERIOD_ALL, 0, 0, "м"},          {PERIOD_MONTH, 0, 0, ""},
        {PERIOD_MONTH, bankGroup->UID, 0, ""}, {PERIOD_MONTH, bankGroup->UID, 0, "МОЛ"},
        {PERIOD_YEAR, 0, foodGroup->UID, ""},  {PERIOD_WEEK, cash->UID, 0, "9"}, {PERIOD_ALL, 0, salary->UID, "x"},
    };
    const auto run = [&] {
        std::vector<std::vector<int>> result;
        for (const Step& step : steps) {
            // Each stretch hands on its own operations in position order,
            // on its thread; the stretches one after the other are the walk.
            std::vector<std::vector<int>> byStretch(static_cast<size_t>(GetJurnalFilterStretches()));
            std::vector<std::vector<int>> positions(byStretch.size());
            SetJurnalFilter(Day(2016, 8, 10), step.kind, step.account, step.bill, wxString::FromUTF8(step.text),
                            [&](int stretch, int position, const TOperation& op) {
                                byStretch[size_t(stretch)].push_back(op.UID);
                                positions[size_t(stretch)].push_back(position);
                                EXPECT_EQ(GetOperation(position), &op);
                            });
            // Joined after SetJurnalFilter has returned, when no stretch is running any more.
            // Positions that rise across the joins show that the stretches follow one another in
            // journal order.
            std::vector<int> handed, handedAt;
            for (size_t s = 0; s < byStretch.size(); ++s) {
                handed.insert(handed.end(), byStretch[s].begin(), byStretch[s].end());
                handedAt.insert(handedAt.end(), positions[s].begin(), positions[s].end());
            }
            EXPECT_TRUE(std::is_sorted(handedAt.begin(), handedAt.end())) << step.text;
            std::vector<int> flagged;
            for (int i = 0; i < GetOperationCount(); ++i)
                if (GetOperation(i)->Visible)
                    flagged.push_back(GetOperation(i)->UID);
            // The operations handed on must be the very ones flagged visible, in the same order.
            EXPECT_EQ(handed, flagged) << step.text;
            result.push_back(handed);
        }
        return result;
    };
    const std::vector<std::vector<int>> oneWalk = run();
    SetJurnalFilterStretchForTesting(7);
    const std::vector<std::vector<int>> stretches = run();
    // Set back before the checks, so that the length of 7 does not carry over into later tests.
    SetJurnalFilterStretchForTesting(0);
    EXPECT_EQ(stretches, oneWalk);
    // Two empty results would be equal as well, so the data must really match something. "мол" has
    // to find fewer operations than "м", as "мука" contains the one but not the other.
    EXPECT_FALSE(oneWalk[3].empty());
    EXPECT_LT(oneWalk[3].size(), oneWalk[1].size());
}
