// The budget without a display: the period table and its bounds, the spread
// of a plan over months, the execution texts, the editor's form rules and the
// tree model over a small database.
#include <gtest/gtest.h>

#include <limits>

#include <wx/filename.h>

#include "budget/BudgetForm.h"
#include "budget/CBudgetProgressRender.h"
#include "datamodels/budget/BudgetPeriods.h"
#include "datamodels/budget/BudgetPlan.h"
#include "datamodels/budget/CBudgetModel.h"
#include "journal/JurnalTestDb.h"

namespace {

// The literals hold UTF-8 bytes, so they are decoded explicitly; a plain conversion would follow
// the current locale and could break the Cyrillic names compared below.
wxString S(const char* text) { return wxString::FromUTF8(text); }

wxDateTime Day(int year, int month, int day)
{
    // wxDateTime counts months from zero, so the month written 1 to 12 in the tests is moved down
    // by one: Day(2024, 2, 29) passes month 1, February.
    return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year);
}

} // namespace

// Period rows mix months with longer spans, so a row is not a month index. Months count from 0 and
// both bounds are inclusive: row 18 covers months 6 to 11, from 1 July to 31 December. Row 1 is
// tried in 2024 and 2023 because only the year decides between 29 and 28 February. Row 20 has no
// months, yet its bounds are those of the whole year, so callers must look at the count to tell it
// from row 19.
TEST(BudgetPeriods, RowsAndBounds)
{
    const struct
    {
        unsigned Row;
        int Year;
        unsigned Count, First, Last;
        wxDateTime Begin, End;
    } cases[] = {
        {1, 2024, 1, 1, 1, Day(2024, 2, 1), Day(2024, 2, 29)},
        {1, 2023, 1, 1, 1, Day(2023, 2, 1), Day(2023, 2, 28)},
        {13, 2023, 9, 0, 8, Day(2023, 1, 1), Day(2023, 9, 30)},
        {18, 2023, 6, 6, 11, Day(2023, 7, 1), Day(2023, 12, 31)},
        {19, 2016, 12, 0, 11, Day(2016, 1, 1), Day(2016, 12, 31)},
        {20, 2016, 0, 0, 11, Day(2016, 1, 1), Day(2016, 12, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        EXPECT_EQ(GetPeriodMonthCount(c.Row), c.Count);
        EXPECT_EQ(GetPeriodFirstMonth(c.Row), c.First);
        EXPECT_EQ(GetPeriodLastMonth(c.Row), c.Last);
        EXPECT_EQ(GetBudgetPeriodBegin(c.Year, c.Row), c.Begin);
        EXPECT_EQ(GetBudgetPeriodEnd(c.Year, c.Row), c.End);
    }
    // Rows of longer periods stand between the months and push later ones down: April, index 3, is
    // row 4 because row 3 is the first quarter.
    const std::pair<int, unsigned> months[] = {{0, 0}, {3, 4}, {6, 9}, {9, 14}, {11, 16}};
    for (const auto& m : months)
        EXPECT_EQ(GetMonthPeriodRow(m.first), m.second) << m.first;
    // Every row's months are a run within the year and the names are set.
    for (unsigned row = 0; row < kBudgetPeriodCount; ++row) {
        // This holds for rows of the table only; for row 20 the left side would be 11 - 0 + 1 = 12
        // against a count of 0.
        EXPECT_EQ(GetPeriodLastMonth(row) - GetPeriodFirstMonth(row) + 1, GetPeriodMonthCount(row));
        EXPECT_STRNE(GetPeriodName(row), "");
    }
}

// A new total is divided in proportion to the period's old months, each share cut toward zero, and
// the last month takes the remainder. For the year, 1000 over 100, 200 and 300 gives 166, 333 and
// 500, and the missing 1 goes to December although it had no plan. When the old months add up to
// zero the split is even: -100 becomes -33, -33, -34. Months outside the period stay as they were,
// like the 5 in April.
TEST(BudgetPlan, SpreadOverThePeriod)
{
    using Months = std::array<int64_t, 12>;
    const struct
    {
        const char* What;
        unsigned Row;
        Months Before;
        int64_t Amount;
        Months After;
    } cases[] = {
        {"in proportion", 3, {10000, 20000, 0}, 45000, {15000, 30000, 0}},
        {"remainder last", 3, {1, 1, 1}, 10, {3, 3, 4}},
        {"empty, even", 3, {0, 0, 0, 5}, 10000, {3333, 3333, 3334, 5}},
        {"empty, negative", 3, {}, -100, {-33, -33, -34}},
        {"half-year", 8, {}, 100000, {16666, 16666, 16666, 16666, 16666, 16670}},
        {"year", 19, {100, 200, 300}, 1000, {166, 333, 500, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"one month of several", 18, {0, 0, 0, 0, 0, 0, 700}, 1000, {0, 0, 0, 0, 0, 0, 1000}},
        {"to zero", 7, {1, 2, 3, 4, 5, 6}, 0, {1, 2, 3, 0, 0, 0}},
        {"a month alone", 2, {1, 2, 3, 4}, 99, {1, 2, 99, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The spread rewrites the twelve months in place, so each case works on a copy of its
        // constant input.
        Months months = c.Before;
        EXPECT_TRUE(SpreadPeriodPlan(months.data(), c.Row, c.Amount));
        EXPECT_EQ(months, c.After);
        // Reading the plan back must give exactly the amount entered; without the remainder in the
        // last month, 10 over three equal months would come back as 9.
        EXPECT_EQ(GetPeriodPlan(months.data(), c.Row), c.Amount);
    }
    // A row outside the table changes nothing and divides by nothing.
    Months months = {1, 2, 3};
    EXPECT_FALSE(SpreadPeriodPlan(months.data(), 20, 500));
    EXPECT_EQ(months, (Months{1, 2, 3}));
    EXPECT_EQ(GetPeriodPlan(months.data(), 20), 0);
}

// The minus marks a bad result, not a negative amount: income below its plan or expense above it.
// The size is fact x 1000 / plan in tenths of a percent, cut rather than rounded, so 10000 of
// 30000 is 33.3%. The sign follows the cut value: 30001 of 30000 is still 100.0% and the expense
// keeps its plus. With no plan there is nothing to divide by, so fixed texts stand in, and with no
// fact either the text is empty.
TEST(BudgetPlan, ExecutionTexts)
{
    const struct
    {
        int64_t Plan, Fact;
        const char* Profit;
        const char* Depense;
    } cases[] = {
        {20000, 10000, "-50.0%", "50.0%"},   {20000, 25000, "125.0%", "-125.0%"},
        {30000, 10000, "-33.3%", "33.3%"},   {30000, 0, "-0.0%", "0.0%"},
        {30000, 30001, "100.0%", "100.0%"},  {0, 500, "100.0%", "-101.0%"},
        {0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Plan << "/" << c.Fact);
        EXPECT_EQ(GetExecProfitText(c.Plan, c.Fact), c.Profit);
        EXPECT_EQ(GetExecDepenseText(c.Plan, c.Fact), c.Depense);
    }
    // A fact of a damaged file too large for fact x 1000: the percentage is
    // held at its largest, not wrapped round into one of the other sign.
    const int64_t huge = std::numeric_limits<int64_t>::max();
    // Only the start is compared: the sign and the first digit, 9, as in the largest 64-bit
    // number. A product that wrapped round would be -1000, and divided by 100 it would show -1.0%.
    EXPECT_EQ(GetExecProfitText(100, huge).Left(1), "9");
    EXPECT_EQ(GetExecDepenseText(100, huge).Left(2), "-9");
}

// The bar is built from the finished text, so its leading minus is what selects red. Just one
// minus is removed: "--20.0%" leaves "-20.0%", whose negative value gives no width. Width is the
// percentage of the full 200 pixels, held at 200 for anything above 100%, and 33,3% gives 66. A
// zero percentage still counts as drawn, with width 0; only the empty text draws nothing.
TEST(BudgetPlan, ProgressBars)
{
    const struct
    {
        const char* Value;
        bool Drawn, Red;
        const char* Text;
        int Width;
    } cases[] = {
        {"", false, false, "", 0},           {"100.0%", true, false, "100.0%", 200},
        {"125.0%", true, false, "125.0%", 200}, {"-125.0%", true, true, "125.0%", 200},
        {"-101.0%", true, true, "101.0%", 200}, {"-50.0%", true, true, "50.0%", 100},
        {"0.0%", true, false, "0.0%", 0},    {"-0.0%", true, true, "0.0%", 0},
        {"33,3%", true, false, "33,3%", 66}, {"--20.0%", true, true, "-20.0%", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        const TProgressBar bar = GetProgressBar(c.Value, 200);
        EXPECT_EQ(bar.Drawn, c.Drawn);
        EXPECT_EQ(bar.Red, c.Red);
        EXPECT_EQ(bar.Text, c.Text);
        EXPECT_EQ(bar.Width, c.Width);
    }
}

// The article's type bits decide which sides of the form are enabled. Amounts are kept in
// hundredths, so 123456 is shown as 1234.56, and zero is shown as an empty field, which passes the
// check.
TEST(BudgetForm, ChecksExpenseFirstAndStoresOnlyChangedEnabledSides)
{
    TBill both;
    both.TYPE = BILL_INCOME | BILL_EXPENSE;
    TBudgetForm form = MakeBudgetForm(both, 123456, 0);
    EXPECT_EQ(form.Profit, "1234.56");
    EXPECT_EQ(form.Depense, "");
    EXPECT_EQ(CheckBudgetForm(form), BUDGET_FORM_OK);
    // With both sides wrong the expense is the one reported; the income error appears only after
    // the expense is corrected. "12,5" shows that a comma and a single decimal are accepted.
    form.Profit = "x";
    form.Depense = "y";
    EXPECT_EQ(CheckBudgetForm(form), BUDGET_FORM_BAD_DEPENSE);
    form.Depense = "12,5";
    EXPECT_EQ(CheckBudgetForm(form), BUDGET_FORM_BAD_PROFIT);
    form.Profit = "10000000000.01";
    EXPECT_EQ(CheckBudgetForm(form), BUDGET_FORM_BAD_PROFIT) << "above the stored range";
    form.Depense = "-50000000000000000";
    EXPECT_EQ(CheckBudgetForm(form), BUDGET_FORM_BAD_DEPENSE) << "above the stored range";
    form.Depense = "12,5";
    form.Profit = "1234.56";
    // The comparison is with the stored amount: 1234.56 equals 123456 hundredths and needs no
    // store, while 12,5 differs from the stored 0.
    EXPECT_FALSE(IsProfitChanged(form, 123456));
    EXPECT_TRUE(IsDepenseChanged(form, 0));

    // A disabled side is neither checked nor stored, whatever it holds.
    TBill expense;
    expense.TYPE = BILL_EXPENSE;
    form = MakeBudgetForm(expense, 123456, 5000);
    form.Profit = "1 234.56";
    EXPECT_EQ(CheckBudgetForm(form), BUDGET_FORM_OK);
    EXPECT_FALSE(IsProfitChanged(form, 123456));
    EXPECT_FALSE(IsDepenseChanged(form, 5000));

    // The minus that marks a bad result is dropped for the status line, so -50.0% is shown as
    // 50.0%.
    EXPECT_EQ(GetBudgetStatusText(S("Март 2016"), "-50.0%", "125.0%"),
              S("Период: Март 2016   Приход: 50.0%   Расход: 125.0%"));
}

// Plans are written straight to the budget table, past the model, so a test can prepare data
// before the model is built. The tree is then read back by the names of its nodes.
class BudgetModelTest : public JurnalTestDb
{
protected:
    // Plans of one article by month, stored as the model would store them.
    static void Plan(int year, int article, std::initializer_list<int64_t> profit,
                     std::initializer_list<int64_t> depense = {})
    {
        // The lists replace the leading months only; later months keep what the line already held.
        // A list must not be longer than the line's months, as the copy has no bound of its own.
        TBudget line = GetBudget(year, article);
        std::copy(profit.begin(), profit.end(), line.Profit);
        std::copy(depense.begin(), depense.end(), line.Depense);
        // A failed ASSERT leaves only this helper, not the calling test, and it needs a function
        // that returns void.
        ASSERT_TRUE(SetBudget(line));
    }

    static std::vector<wxString> Names(const CBudgetNode* node)
    {
        std::vector<wxString> names;
        for (size_t i = 0; i < node->GetChildCount(); ++i)
            names.push_back(node->GetChild(i)->GetName());
        return names;
    }

    // Looks at direct children only and gives the first match, or null when the name is not in the
    // tree.
    static CBudgetNode* Child(const CBudgetNode* node, const char* name)
    {
        for (size_t i = 0; i < node->GetChildCount(); ++i)
            if (node->GetChild(i)->GetName() == S(name))
                return node->GetChild(i);
        return nullptr;
    }
};

TEST_F(BudgetModelTest, TreeLeavesOutDebtsAndUnplannedDisabledArticles)
{
    const int food = NewBill("Еда", 0, 0, true)->UID;
    NewBill("Хлеб", food, BILL_EXPENSE);
    // The expense bit alone would bring this article into the tree; the credit bit beside it is
    // what keeps it out.
    NewBill("Должник", 0, BILL_CREDIT | BILL_EXPENSE);
    TBill* old = NewBill("Старая", 0, BILL_EXPENSE);
    old->ENABLE = false;
    ASSERT_TRUE(UpdateBill(old));
    TBill* planned = NewBill("Бывшая", 0, BILL_INCOME);
    planned->ENABLE = false;
    ASSERT_TRUE(UpdateBill(planned));
    // The test never sets the model to 2010: a plan in another year is enough to keep a disabled
    // article in the tree.
    Plan(2010, planned->UID, {100});
    NewBill("Пустая", 0, 0, true);

    // The model is reference counted and starts with one reference, held by the test. It is
    // therefore given up with DecRef at the end, not with delete.
    CBudgetModel* model = new CBudgetModel();
    const CBudgetNode* root = model->GetRoot();
    EXPECT_EQ(root->GetName(), FindBill(0)->NAME);
    // Groups come before articles: the empty group was created after the disabled income article,
    // yet stands ahead of it.
    EXPECT_EQ(Names(root), (std::vector<wxString>{S("Еда"), S("Пустая"), S("Бывшая")}));
    EXPECT_EQ(Names(Child(root, "Еда")), (std::vector<wxString>{S("Хлеб")}));
    // Being a container comes from the group itself and not from having children, so an empty
    // group still counts as one.
    EXPECT_TRUE(Child(root, "Пустая")->IsContainer());
    EXPECT_EQ(Child(root, "Пустая")->GetChildCount(), 0u);
    model->DecRef();
}

TEST_F(BudgetModelTest, AnUnfilledModelHoldsTheRootAloneUntilItsFirstRebuild)
{
    const int cash = NewAccount("Касса")->UID;
    TBill* rent = NewBill("Аренда", 0, BILL_EXPENSE);
    NewOperation(OPER_EXPENSE, Day(2016, 3, 31), cash, rent->UID, 25000, 25000);

    // The expense is already stored, so the zero below shows that nothing was summed yet, not that
    // there was nothing to sum.
    CBudgetModel* model = new CBudgetModel(false);
    EXPECT_FALSE(model->IsFilled());
    EXPECT_EQ(model->GetRoot()->GetName(), FindBill(0)->NAME);
    EXPECT_EQ(model->GetRoot()->GetChildCount(), 0u);
    EXPECT_EQ(model->GetRoot()->GetFactDepense(), 0);

    // Row 2 is March, so the operation of 31 March falls inside the period that the first fill has
    // to sum.
    model->SetYear(2016);
    model->SetPeriod(2);
    model->Rebuild();
    EXPECT_TRUE(model->IsFilled());
    EXPECT_EQ(Names(model->GetRoot()), (std::vector<wxString>{S("Аренда")}));
    EXPECT_EQ(model->GetRoot()->GetFactDepense(), 25000);
    model->DecRef();
}

TEST_F(BudgetModelTest, SumsFactsAndPlansIntoGroupsAndSpreadsEdits)
{
    const int cash = NewAccount("Касса")->UID;
    const int group = NewBill("Дом", 0, 0, true)->UID;
    TBill* rent = NewBill("Аренда", group, BILL_EXPENSE);
    TBill* salary = NewBill("Зарплата", 0, BILL_INCOME);
    NewOperation(OPER_INCOME, Day(2016, 3, 1), salary->UID, cash, 10000, 10000);
    // The last day of March must count and 1 April must not: were the next operation taken in as
    // well, the expense for March would be 124900 instead of 25000.
    NewOperation(OPER_EXPENSE, Day(2016, 3, 31), cash, rent->UID, 25000, 25000);
    NewOperation(OPER_EXPENSE, Day(2016, 4, 1), cash, rent->UID, 99900, 99900);
    // The position in the list is the month, so two zeros put the 20000 into March.
    Plan(2016, salary->UID, {0, 0, 20000});
    Plan(2016, rent->UID, {}, {0, 0, 20000});

    CBudgetModel* model = new CBudgetModel();
    model->SetYear(2016);
    model->SetPeriod(2);
    const CBudgetNode* root = model->GetRoot();
    EXPECT_EQ(root->GetPlanProfit(), 20000);
    EXPECT_EQ(root->GetFactProfit(), 10000);
    EXPECT_EQ(root->GetPlanDepense(), 20000);
    EXPECT_EQ(root->GetFactDepense(), 25000);
    // Groups work out their execution from their own sums: 10000 of 20000 is income short of its
    // plan, and 25000 of 20000 is expense over it, so both carry the minus.
    EXPECT_EQ(root->GetExecProfitText(), "-50.0%");
    EXPECT_EQ(root->GetExecDepenseText(), "-125.0%");
    CBudgetNode* home = Child(root, "Дом");
    EXPECT_EQ(home->GetFactDepenseText(), "250.00");
    EXPECT_EQ(home->GetPlanProfitText(), "");

    // The first quarter: the plan of March alone, the facts of March.
    model->SetPeriod(3);
    EXPECT_EQ(root->GetPlanDepense(), 20000);
    EXPECT_EQ(root->GetFactDepense(), 25000);

    // 300.00 of expense for the quarter on an article without a plan.
    TBill* food = NewBill("Еда", 0, BILL_EXPENSE);
    // The article was added after the model was filled, so its node can be looked up only after a
    // rebuild, and the root is asked for again as well.
    model->Rebuild();
    CBudgetNode* foodNode = Child(model->GetRoot(), "Еда");
    ASSERT_TRUE(foodNode);
    // The text is read as 30000 hundredths. The article has no plan to be proportional to, so each
    // month of the quarter gets 10000 and April stays at 0. The root then shows 20000 + 30000 =
    // 50000 without another rebuild.
    EXPECT_TRUE(model->SetValue(wxVariant("300.00"), CBudgetModel::ItemOf(foodNode), BUDGET_COLUMN_PLAN_DEPENSE));
    const TBudget line = GetBudget(2016, food->UID);
    EXPECT_EQ((std::vector<int64_t>(line.Depense, line.Depense + 4)), (std::vector<int64_t>{10000, 10000, 10000, 0}));
    EXPECT_EQ(model->GetRoot()->GetPlanDepense(), 50000);

    // Another year: its own (empty) plans.
    model->SetYear(2017);
    EXPECT_EQ(model->GetRoot()->GetPlanDepense(), 0);
    model->DecRef();
}

TEST_F(BudgetModelTest, RebuildTakesTheRecordsOfTablesLoadedAnew)
{
    NewBill("Аренда", 0, BILL_EXPENSE);
    CBudgetModel* model = new CBudgetModel();
    // As a restore does: the tables closed and loaded again, every record
    // new; the root's shown name is the new record's.
    CloseDatabase();
    ASSERT_TRUE(OpenDatabase());
    // The name is changed on the loaded record alone, so the root can show it only if the rebuild
    // reads that record and not a name kept from before.
    FindBill(0)->NAME = S("Новый корень");
    model->Rebuild();
    // This compares addresses: an equal but older record would not do, since the node must point
    // into the tables now loaded.
    EXPECT_EQ(model->GetRoot()->GetBill(), FindBill(0));
    EXPECT_EQ(model->GetRoot()->GetName(), S("Новый корень"));
    EXPECT_EQ(Names(model->GetRoot()), (std::vector<wxString>{S("Аренда")}));
    model->DecRef();
}

TEST_F(BudgetModelTest, FailedStoreIsReportedAndTheTreeShowsTheFile)
{
    TBill* rent = NewBill("Аренда", 0, BILL_EXPENSE);
    Plan(2016, rent->UID, {}, {100});
    CBudgetModel* model = new CBudgetModel();
    model->SetYear(2016);
    // Row 0 is January, the month that holds the stored 100, so the edit below aims at that same
    // value.
    model->SetPeriod(0);
    // The table file gone and a folder in its place: the next store fails.
    const wxString file = GetDatabaseDir() + "budget.table";
    ASSERT_TRUE(wxRemoveFile(file));
    ASSERT_TRUE(wxMkdir(file));
    EXPECT_FALSE(model->SetPlanDepense(rent, 55500));
    // The refused 55500 must not linger in the tree or in the budget line; both still give the 100
    // stored before.
    EXPECT_EQ(model->GetRoot()->GetPlanDepense(), 100);
    EXPECT_EQ(GetBudget(2016, rent->UID).Depense[0], 100);
    wxRmdir(file);
    model->DecRef();
}
