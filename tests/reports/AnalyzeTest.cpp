// The analysis series builder without a display: period bounds, buckets and
// their labels, the values of each analysis, the titles, and the answers to
// an empty journal and to records deleted while chosen.
#include <gtest/gtest.h>
#include <wx/gdicmn.h>

#include "dbengine/AccessTestDb.h"
#include "reports/analyze.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

std::vector<wxString> Labels(const TAnalysis& analysis)
{
    std::vector<wxString> labels;
    for (const CChartItem& item : analysis.Items)
        labels.push_back(item.Label);
    return labels;
}

std::vector<double> Values(const TAnalysis& analysis, bool second = false)
{
    std::vector<double> values;
    for (const CChartItem& item : analysis.Items)
        values.push_back(second ? item.Value2 : item.Value1);
    return values;
}

} // namespace

class AnalyzeTest : public AccessTestDb
{
protected:
    // A currency with the rate a / b.
    static int NewMoney(double a, double b)
    {
        TMoney* money = AddMoney();
        money->CODE = money->NAME = "USD";
        money->EXCHA = a;
        money->EXCHB = b;
        EXPECT_TRUE(UpdateMoney(money));
        return money->UID;
    }
};

TEST_F(AnalyzeTest, WeeklyBalancesOfTheLastMonth)
{
    const int cash = NewAccount("Кошелёк", 0, 0, 10000)->UID;
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    NewOperation(1, Day(2016, 1, 20), salary, cash, 5000, 5000);
    NewOperation(-1, Day(2016, 2, 3), cash, food, 20000, 20000);

    const TAnalysis a =
        ComputeAnalysis(ANALYSIS_BALANCES, Day(2016, 2, 14, 15), ANALYSIS_PERIOD_LAST_MONTH, INTERVAL_WEEKS, 0, 0);
    ASSERT_FALSE(a.Empty);
    EXPECT_EQ(a.Title, S("Анализ остатков на счетах\nза последний месяц"));
    EXPECT_EQ(a.Kind, 0);
    EXPECT_EQ(Labels(a), (std::vector<wxString>{"18 01 2016", "25 01 2016", "01 02 2016", "08 02 2016"}));
    // The balance falls below zero after the expense: charted as 0.
    EXPECT_EQ(Values(a), (std::vector<double>{15000, 15000, 0, 0}));
    ASSERT_EQ(a.Buckets.size(), 4u);
    EXPECT_EQ(a.Buckets.back().End, Day(2016, 2, 15));

    // The same account by name, and the flags passed on.
    const TAnalysis named = ComputeAnalysis(ANALYSIS_BALANCES, Day(2016, 2, 14), ANALYSIS_PERIOD_LAST_MONTH,
                                            INTERVAL_WEEKS, ANALYSIS_FLAG_AVERAGE | ANALYSIS_FLAG_TREND, cash);
    EXPECT_EQ(named.Title, S("Анализ остатков на счёте «Кошелёк»\nза последний месяц"));
    EXPECT_EQ(Values(named), Values(a));
    EXPECT_TRUE(named.ShowAverage && named.ShowTrend);
    EXPECT_FALSE(named.ShowPercent);
}

TEST_F(AnalyzeTest, PeriodBounds)
{
    const int cash = NewAccount("Кошелёк")->UID;
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    NewOperation(1, Day(2015, 3, 10, 0), salary, cash, 100, 100);
    NewOperation(1, Day(2016, 5, 20, 0), salary, cash, 100, 100);

    // The last week: seven days ending with the date, named in the text.
    TAnalysisPeriod week = GetAnalysisPeriod(ANALYSIS_PERIOD_LAST_WEEK, Day(2016, 2, 14, 18));
    EXPECT_EQ(week.Start, Day(2016, 2, 8));
    EXPECT_EQ(week.End, Day(2016, 2, 15) - wxTimeSpan::Milliseconds(1));
    EXPECT_EQ(week.Text, S("за неделю с 08.02.2016 по 14.02.2016"));

    // Last year and month count calendar days back from the date.
    EXPECT_EQ(GetAnalysisPeriod(ANALYSIS_PERIOD_LAST_YEAR, Day(2016, 5, 1)).Start, Day(2015, 5, 2));
    EXPECT_EQ(GetAnalysisPeriod(ANALYSIS_PERIOD_LAST_MONTH, Day(2016, 3, 1)).Start, Day(2016, 1, 31));

    // The whole period: the day before the first operation to the end of
    // the last one's day, whatever the date.
    TAnalysisPeriod all = GetAnalysisPeriod(ANALYSIS_PERIOD_ALL, Day(2030, 1, 1));
    EXPECT_EQ(all.Start, Day(2015, 3, 9));
    EXPECT_EQ(all.End, Day(2016, 5, 21) - wxTimeSpan::Milliseconds(1));
    EXPECT_EQ(all.Text, S("за весь период"));

    // A date before the first operation: the start moves to the day before
    // it while the end stays; the text is not changed; one bucket is made.
    TAnalysisPeriod early = GetAnalysisPeriod(ANALYSIS_PERIOD_LAST_WEEK, Day(2015, 3, 5));
    EXPECT_EQ(early.Start, Day(2015, 3, 9));
    EXPECT_EQ(early.Text, S("за неделю с 27.02.2015 по 05.03.2015"));
    EXPECT_EQ(MakeAnalysisBuckets(early.Start, early.End, INTERVAL_DAYS).size(), 1u);
}

TEST_F(AnalyzeTest, BucketsPerInterval)
{
    struct Case { int interval; wxDateTime start, end; std::vector<const char*> labels; };
    const Case cases[] = {
        {INTERVAL_YEARS, Day(2014, 6, 15), Day(2016, 2, 1), {"2014", "2015", "2016"}},
        {INTERVAL_WEEKS, Day(2016, 1, 17), Day(2016, 1, 26), {"11 01 2016", "18 01 2016", "25 01 2016"}}, // a Sunday
        {INTERVAL_DAYS, Day(2016, 2, 27), Day(2016, 3, 1, 23, 59), {"27 02 2016", "28 02 2016", "29 02 2016", "01 03 2016"}},
    };
    for (const Case& c : cases) {
        const TAitemArray buckets = MakeAnalysisBuckets(c.start, c.end, c.interval);
        ASSERT_EQ(buckets.size(), c.labels.size()) << c.interval;
        for (size_t i = 0; i < buckets.size(); ++i) {
            EXPECT_EQ(buckets[i].Label, c.labels[i]);
            if (i > 0) {
                EXPECT_EQ(buckets[i].Begin, buckets[i - 1].End);
            }
        }
    }
    // Months: from the first of the start's month, stepping never skips or
    // repeats a month (31 January is followed by February, then March).
    const TAitemArray months = MakeAnalysisBuckets(Day(2016, 1, 31), Day(2016, 3, 5), INTERVAL_MONTHS);
    ASSERT_EQ(months.size(), 3u);
    EXPECT_EQ(months[0].Begin, Day(2016, 1, 1));
    EXPECT_EQ(months[1].Begin, Day(2016, 2, 1));
    EXPECT_EQ(months[2].Begin, Day(2016, 3, 1));
    EXPECT_EQ(months[2].End, Day(2016, 4, 1));
    EXPECT_EQ(months[0].Label, Day(2016, 1, 1).Format("%b %Y"));
}

TEST_F(AnalyzeTest, BalancesInTheBaseCurrencyWithEveryEarlierOperation)
{
    const int usd = NewMoney(3, 1);
    const int group = NewAccount("Вклады", 0, 0, 0, true)->UID;
    const int dollars = NewAccount("Доллары", group, usd, 1000)->UID; // 30.00 in the base
    const int cash = NewAccount("Кошелёк", 0, 0, 500)->UID;
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    NewOperation(1, Day(2016, 1, 5), salary, dollars, 100, 100);        // before the period: every bucket
    NewOperation(0, Day(2016, 3, 2), cash, dollars, 300, 100);          // into the group: +300
    NewOperation(1, Day(2016, 3, 3), salary, cash, 1, 1);

    const TAnalysis a =
        ComputeAnalysis(ANALYSIS_BALANCES, Day(2016, 3, 4), ANALYSIS_PERIOD_LAST_WEEK, INTERVAL_DAYS, 0, group);
    EXPECT_EQ(a.Title, S("Анализ остатков в группе «Вклады»\nза неделю с 27.02.2016 по 04.03.2016"));
    EXPECT_EQ(Values(a), (std::vector<double>{3300, 3300, 3300, 3300, 3600, 3600, 3600}));
    // All accounts: the cash too, which the transfer moved out of.
    const TAnalysis all =
        ComputeAnalysis(ANALYSIS_BALANCES, Day(2016, 3, 4), ANALYSIS_PERIOD_LAST_WEEK, INTERVAL_DAYS, 0, 0);
    EXPECT_EQ(all.Items.back().Value1, 3300 + 500 + 1);
}

TEST_F(AnalyzeTest, TurnoversPerBucketWithOrWithoutCredits)
{
    const int usd = NewMoney(2, 1);
    const int cash = NewAccount("Кошелёк")->UID;
    const int dollars = NewAccount("Доллары", 0, usd)->UID;
    const int incomes = NewBill("Доходы", 0, 0, true)->UID;
    const int salary = NewBill("Зарплата", incomes, BILL_INCOME)->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    const int bank = NewBill("Банк", 0, BILL_CREDIT | BILL_INCOME | BILL_EXPENSE)->UID;
    // 00:00 of January: January. 20.00 on the article side, in the base
    // currency, bring 10.00 dollars at the rate 2.
    NewOperation(1, Day(2016, 1, 1), salary, dollars, 2000, 1000);
    NewOperation(1, Day(2015, 12, 31, 23, 59), salary, cash, 7, 7); // before the period
    NewOperation(-1, Day(2016, 2, 10), cash, food, 300, 300);
    NewOperation(2, Day(2016, 2, 11), bank, cash, 5000, 5000);      // credit received
    NewOperation(-2, Day(2016, 3, 1), cash, bank, 800, 800);        // credit repaid
    NewOperation(0, Day(2016, 3, 2), cash, dollars, 100, 50);       // transfers add nothing

    // Months of the last year: the period starts on the day before the
    // first operation, aligned to 1 December 2015.
    TAnalysis plain = ComputeAnalysis(ANALYSIS_TURNOVERS, Day(2016, 3, 31), ANALYSIS_PERIOD_LAST_YEAR,
                                      INTERVAL_MONTHS, 0, 0);
    EXPECT_EQ(plain.Kind, 1);
    EXPECT_EQ(plain.Title, S("Анализ оборотов\nза последний год"));
    EXPECT_EQ(Values(plain), (std::vector<double>{7, 2000, 0, 0}));
    EXPECT_EQ(Values(plain, true), (std::vector<double>{0, 0, 300, 0}));

    TAnalysis credits = ComputeAnalysis(ANALYSIS_TURNOVERS, Day(2016, 3, 31), ANALYSIS_PERIOD_LAST_YEAR,
                                        INTERVAL_MONTHS, ANALYSIS_FLAG_DEBTS | ANALYSIS_FLAG_PROFIT, 0);
    EXPECT_EQ(credits.Kind, 2);
    EXPECT_EQ(Values(credits), (std::vector<double>{7, 2000, 5000, 0}));
    EXPECT_EQ(Values(credits, true), (std::vector<double>{0, 0, 300, 800}));

    // A group of articles: only what its members brought.
    TAnalysis group = ComputeAnalysis(ANALYSIS_TURNOVERS, Day(2016, 3, 31), ANALYSIS_PERIOD_ALL, INTERVAL_YEARS,
                                      ANALYSIS_FLAG_DEBTS, incomes);
    EXPECT_EQ(group.Title, S("Анализ оборотов в группе «Доходы»\nза весь период"));
    EXPECT_EQ(Labels(group), (std::vector<wxString>{"2015", "2016"}));
    EXPECT_EQ(Values(group), (std::vector<double>{7, 2000}));
    EXPECT_EQ(Values(group, true), (std::vector<double>{0, 0}));
}

TEST_F(AnalyzeTest, DebtsFromOpeningSumsAndCreditOperations)
{
    const int cash = NewAccount("Кошелёк")->UID;
    TBill* petr = NewBill("Пётр", 0, BILL_CREDIT | BILL_EXPENSE);
    petr->DEBET = 1000;
    petr->CREDIT = 200;
    ASSERT_TRUE(UpdateBill(petr));
    const int bank = NewBill("Банк", 0, BILL_CREDIT | BILL_INCOME)->UID;
    NewOperation(-3, Day(2016, 1, 2), cash, petr->UID, 500, 500); // given: owed to us
    NewOperation(3, Day(2016, 1, 3), petr->UID, cash, 2000, 2000); // returned, more than owed
    NewOperation(2, Day(2016, 1, 3), bank, cash, 7000, 7000);      // received: we owe
    NewOperation(-2, Day(2016, 1, 4), cash, bank, 1000, 1000);     // repaid

    const TAnalysis a = ComputeAnalysis(ANALYSIS_DEBTS, Day(2016, 1, 4), ANALYSIS_PERIOD_LAST_WEEK, INTERVAL_DAYS,
                                        ANALYSIS_FLAG_DEBTS, 0);
    EXPECT_EQ(a.Kind, 1);
    EXPECT_EQ(Labels(a).front(), "01 01 2016");
    EXPECT_EQ(Values(a), (std::vector<double>{1000, 1500, -500, -500}));
    EXPECT_EQ(Values(a, true), (std::vector<double>{200, 200, 7200, 6200}));

    const TAnalysis one = ComputeAnalysis(ANALYSIS_DEBTS, Day(2016, 1, 4), ANALYSIS_PERIOD_LAST_WEEK,
                                          INTERVAL_DAYS, 0, bank);
    EXPECT_EQ(one.Title, S("Анализ долгов по статье «Банк»\nза неделю с 29.12.2015 по 04.01.2016"));
    EXPECT_EQ(Values(one), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(Values(one, true), (std::vector<double>{0, 0, 7000, 6000}));
}

TEST_F(AnalyzeTest, PiesOfAGroupsMembers)
{
    const int usd = NewMoney(3, 1);
    const int cash = NewAccount("Кошелёк")->UID;
    const int dollars = NewAccount("Доллары", 0, usd)->UID;
    const int home = NewBill("Дом", 0, 0, true)->UID;
    TBill* rent = NewBill("Аренда", home, BILL_EXPENSE);
    rent->COLOR = TColor{255, 0, 0};
    ASSERT_TRUE(UpdateBill(rent));
    const int power = NewBill("Свет", home, BILL_EXPENSE)->UID;
    const int water = NewBill("Вода", home, BILL_EXPENSE)->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    const int bank = NewBill("Банк", 0, BILL_CREDIT | BILL_EXPENSE)->UID;
    NewOperation(-1, Day(2016, 3, 1), cash, rent->UID, 30000, 30000);
    NewOperation(-1, Day(2016, 3, 2), dollars, power, 1000, 3000); // 10.00 dollars are 30.00 in the base
    NewOperation(-1, Day(2016, 3, 3), cash, food, 5000, 5000);
    NewOperation(-2, Day(2016, 3, 4), cash, bank, 9000, 9000);
    (void)water; // no expense: left out of the pie

    const TAnalysis article = ComputeAnalysis(ANALYSIS_EXPENSES, Day(2016, 3, 31), ANALYSIS_PERIOD_LAST_MONTH,
                                              INTERVAL_WEEKS, ANALYSIS_FLAG_PERCENT, power);
    EXPECT_EQ(article.Kind, 3);
    EXPECT_TRUE(article.Buckets.empty());
    EXPECT_TRUE(article.ShowPercent);
    EXPECT_EQ(article.Title, S("Анализ расходов в группе «Дом»\nза последний месяц"));
    ASSERT_EQ(article.Items.size(), 2u);
    EXPECT_EQ(article.Items[0].Label, S("Аренда"));
    EXPECT_EQ(article.Items[0].Colour, *wxRED);
    EXPECT_EQ(article.Items[0].Value1, 30000);
    EXPECT_EQ(article.Items[1].Value1, 3000);

    // The root's members, the group with the sums of everything below it;
    // credits only with the flag.
    const TAnalysis root = ComputeAnalysis(ANALYSIS_EXPENSES, Day(2016, 3, 31), ANALYSIS_PERIOD_LAST_MONTH,
                                           INTERVAL_WEEKS, ANALYSIS_FLAG_DEBTS, 0);
    EXPECT_EQ(root.Title, S("Анализ расходов\nза последний месяц"));
    std::vector<std::pair<wxString, double>> slices;
    for (const CChartItem& item : root.Items)
        slices.emplace_back(item.Label, item.Value1);
    EXPECT_EQ(slices, (std::vector<std::pair<wxString, double>>{
                          {S("Дом"), 33000}, {S("Банк"), 9000}, {S("Еда"), 5000}}));
    EXPECT_EQ(FindBill(home)->CreditBalance, 33000);
    EXPECT_EQ(FindBill(0)->CreditBalance, 47000);

    // A period without income: an empty pie under its title.
    const TAnalysis incomes = ComputeAnalysis(ANALYSIS_INCOMES, Day(2016, 3, 31), ANALYSIS_PERIOD_LAST_MONTH,
                                              INTERVAL_WEEKS, 0, home);
    EXPECT_EQ(incomes.Title, S("Анализ доходов в группе «Дом»\nза последний месяц"));
    EXPECT_TRUE(incomes.Items.empty());
}

TEST_F(AnalyzeTest, DeletedRecordsGiveTheGenericTitleAndMatchNothing)
{
    const int cash = NewAccount("Кошелёк", 0, 0, 100)->UID;
    TAccount* gone = NewAccount("Старый");
    const int goneId = gone->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    TBill* goneBill = NewBill("Прочее", 0, BILL_EXPENSE);
    const int goneBillId = goneBill->UID;
    NewOperation(-1, Day(2016, 3, 1), cash, food, 50, 50);
    ASSERT_TRUE(DeleteAccount(gone));
    ASSERT_TRUE(DeleteBill(goneBill));

    struct Case { int type, item; const char* title; };
    const Case cases[] = {
        {ANALYSIS_BALANCES, goneId, "Анализ остатков на счетах"},
        {ANALYSIS_BALANCES, -77, "Анализ остатков на счетах"},
        {ANALYSIS_TURNOVERS, goneBillId, "Анализ оборотов"},
        {ANALYSIS_DEBTS, -77, "Анализ долгов"},
        {ANALYSIS_INCOMES, goneBillId, "Анализ доходов"},
        {ANALYSIS_EXPENSES, goneBillId, "Анализ расходов"},
    };
    for (const Case& c : cases) {
        const TAnalysis a =
            ComputeAnalysis(c.type, Day(2016, 3, 1), ANALYSIS_PERIOD_LAST_WEEK, INTERVAL_DAYS, 0, c.item);
        EXPECT_EQ(a.Title, S(c.title) + S("\nза неделю с 24.02.2016 по 01.03.2016")) << c.type;
        for (const CChartItem& item : a.Items)
            EXPECT_TRUE(item.Value1 == 0 && item.Value2 == 0) << c.type;
    }
}

TEST_F(AnalyzeTest, EmptyJournalGivesNothingToChart)
{
    NewAccount("Кошелёк", 0, 0, 100);
    for (int type = ANALYSIS_BALANCES; type <= ANALYSIS_EXPENSES; ++type) {
        const TAnalysis a = ComputeAnalysis(type, Day(2016, 3, 1), ANALYSIS_PERIOD_ALL, INTERVAL_DAYS, 0, 0);
        EXPECT_TRUE(a.Empty);
        EXPECT_TRUE(a.Items.empty());
        EXPECT_TRUE(a.Title.empty());
    }
}
