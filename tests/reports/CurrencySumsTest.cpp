// Every view that adds money, over one small household with a rouble account
// and an account in a second currency: the article turnovers and their
// report, the budget's fact, the analyses over articles and their pies, the
// debts on the balance panel, the debts page, the current-state report and
// the debts analysis, and the account totals of the panel and of the two
// account reports. No display.
//
// An operation stores its article side in the base currency (the editor
// converts it from the account's currency); only the account side is in the
// account's currency. Sums over articles take the article side as it stands;
// sums over accounts convert each account's figure once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "budget/DebtList.h"
#include "common/MoneyText.h"
#include "datamodels/budget/CBudgetModel.h"
#include "journal/JurnalTestDb.h"
#include "journal/StatusRows.h"
#include "reports/Reports.h"
#include "reports/analyze.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

// One household, by the currency of its second account. The amounts are
// those the operation editor stores: the account side as typed, the article
// side as the exchange button gives it (or as the user corrected it).
struct TCurrencyCase
{
    const char* Name;
    double ExchA, ExchB;        // the currency's rate is ExchA / ExchB
    // Foreign-account operations of March 2016, hundredths.
    int64_t FoodFx, FoodBase;   // expense: 20.00 of the currency, article side
    int64_t SalaryBase, SalaryFx; // income: article side, account side
    int64_t GiveFx, GiveBase;   // credit given to "Друг"
    int64_t BackBase, BackFx;   // credit returned by "Друг"
    int64_t JanFx, JanBase;     // an expense on 15 January 2016
    // What every view must show, worked out by hand below.
    int64_t Food, Salary;       // March article turnovers of "Еда" and "Зарплата"
    int64_t FriendOut, FriendIn; // "Друг": credits given (expense), returned (income)
    int64_t FoodYear;           // "Еда" over 2016
    int64_t Debt;               // what "Друг" owes at the end of March
    int64_t Accounts;           // both accounts in roubles at the end of March
};

// Rouble-account operations of March 2016 in every case: food 100.00, salary
// 50.00, a credit of 30.00 given to "Друг". The rouble account opens with
// 1000.00, the foreign one with 10.00 of its currency.
const TCurrencyCase kCases[] = {
    // Euro at 95.5. Food: 20.00 EUR x 95.5 = 1910.00. Salary: 955.00 on the
    // article side bring 955.00 / 95.5 = 10.00 EUR. Credit given: 5.00 EUR,
    // the user booked 480.00 on the debtor (the exchange button gave 477.50).
    // Returned: 191.00 brought 2.00 EUR. January: 1.00 EUR = 95.50.
    //   Food      = 1910.00 + 100.00              = 2010.00
    //   Salary    = 955.00 + 50.00                = 1005.00
    //   FriendOut = 480.00 + 30.00                = 510.00
    //   FriendIn  = 191.00
    //   FoodYear  = 2010.00 + 95.50               = 2105.50
    //   Debt      = 510.00 - 191.00               = 319.00
    //   Accounts: roubles 1000.00 - 100.00 + 50.00 - 30.00 = 920.00;
    //             euros 10.00 - 20.00 + 10.00 - 5.00 + 2.00 - 1.00 = -4.00,
    //             -400 x 95.5 = -382.00;          = 538.00
    {"EUR 95.5", 95.5, 1, 2000, 191000, 95500, 1000, 500, 48000, 19100, 200, 100, 9550,
     201000, 100500, 51000, 19100, 210550, 31900, 53800},
    // A currency worth 0.375 roubles (3 / 8), where conversions truncate.
    // Food: 20.00 x 0.375 = 7.50. Salary: 3.00 bring 8.00. Credit given:
    // 5.00 x 0.375 = 1.875, truncated to 1.87. Returned: 0.75 brought 2.00.
    // January: 1.00 x 0.375 = 0.375, truncated to 0.37.
    //   Food      = 7.50 + 100.00                 = 107.50
    //   Salary    = 3.00 + 50.00                  = 53.00
    //   FriendOut = 1.87 + 30.00                  = 31.87
    //   FriendIn  = 0.75
    //   FoodYear  = 107.50 + 0.37                 = 107.87
    //   Debt      = 31.87 - 0.75                  = 31.12
    //   Accounts: roubles 920.00; the other 10.00 - 20.00 + 8.00 - 5.00 + 2.00
    //             - 1.00 = -6.00, -600 x 0.375 = -2.25;   = 917.75
    {"0.375", 3, 8, 2000, 750, 300, 800, 500, 187, 75, 200, 100, 37,
     10750, 5300, 3187, 75, 10787, 3112, 91775},
};

// The value of the chart item with that label; NaN when there is none.
double Slice(const TAnalysis& analysis, const wxString& label)
{
    for (const CChartItem& item : analysis.Items)
        if (item.Label == label)
            return item.Value1;
    return std::nan("");
}

} // namespace

class CurrencySumsTest : public JurnalTestDb
{
};

// The household of one case of the table, each in a database of its own.
class CurrencyCaseTest : public JurnalTestDb, public ::testing::WithParamInterface<TCurrencyCase>
{
protected:
    void Seed(const TCurrencyCase& c)
    {
        const int fx = NewMoney("FX", c.ExchA, c.ExchB, "#.## fx")->UID;
        m_roubles = NewAccount("Рубли", 0, 0, 100000)->UID;
        m_foreign = NewAccount("Валюта", 0, fx, 1000)->UID;
        m_food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
        m_salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
        m_friend = NewBill("Друг", 0, BILL_CREDIT | BILL_INCOME | BILL_EXPENSE)->UID;

        NewOperation(OPER_EXPENSE, Day(2016, 1, 15), m_foreign, m_food, c.JanFx, c.JanBase);
        NewOperation(OPER_EXPENSE, Day(2016, 3, 2), m_foreign, m_food, c.FoodFx, c.FoodBase);
        NewOperation(OPER_INCOME, Day(2016, 3, 3), m_salary, m_foreign, c.SalaryBase, c.SalaryFx);
        NewOperation(OPER_CREDIT_GIVE, Day(2016, 3, 4), m_foreign, m_friend, c.GiveFx, c.GiveBase);
        NewOperation(OPER_CREDIT_RETURN, Day(2016, 3, 5), m_friend, m_foreign, c.BackBase, c.BackFx);
        NewOperation(OPER_EXPENSE, Day(2016, 3, 6), m_roubles, m_food, 10000, 10000);
        NewOperation(OPER_INCOME, Day(2016, 3, 7), m_salary, m_roubles, 5000, 5000);
        NewOperation(OPER_CREDIT_GIVE, Day(2016, 3, 8), m_roubles, m_friend, 3000, 3000);
    }

    int m_roubles = 0, m_foreign = 0, m_food = 0, m_salary = 0, m_friend = 0;
};

TEST_P(CurrencyCaseTest, EveryViewAddsTheArticleSideAsStoredAndEachAccountOnce)
{
    const TCurrencyCase& c = GetParam();
    {
        Seed(c);
        const wxDateTime march31 = Day(2016, 3, 31);

        // Article turnovers of March, as the report and the budget count them.
        CalcBillTurnovers(Day(2016, 3, 1), march31);
        EXPECT_EQ(FindBill(m_food)->CreditBalance, c.Food);
        EXPECT_EQ(FindBill(m_salary)->DebetBalance, c.Salary);
        EXPECT_EQ(FindBill(m_friend)->CreditBalance, c.FriendOut);
        EXPECT_EQ(FindBill(m_friend)->DebetBalance, c.FriendIn);
        EXPECT_EQ(FindBill(0)->CreditBalance, c.Food + c.FriendOut);
        EXPECT_EQ(FindBill(0)->DebetBalance, c.Salary + c.FriendIn);
        const wxString report = BuildReport(REPORT_BILL_TURNOVER, Day(2016, 3, 10), PERIOD_MONTH, 4);
        EXPECT_NE(report.Find("&nbsp;&nbsp;" + S("Еда") + "</td><td align=\"right\">0.00</td><td align=\"right\">" +
                              FormatMoney(c.Food, wxString()) + "</td>"),
                  wxNOT_FOUND);

        // The budget's fact: March, then the year (debt articles are not in
        // the budget).
        CBudgetModel* model = new CBudgetModel();
        model->SetYear(2016);
        model->SetPeriod(2);
        EXPECT_EQ(model->GetRoot()->GetFactDepense(), c.Food);
        EXPECT_EQ(model->GetRoot()->GetFactProfit(), c.Salary);
        model->SetPeriod(19);
        EXPECT_EQ(model->GetRoot()->GetFactDepense(), c.FoodYear);
        EXPECT_EQ(model->GetRoot()->GetFactProfit(), c.Salary);
        model->DecRef();

        // The turnovers analysis of the last month (one bucket, March),
        // without and with the credit operations.
        const TAnalysis turnovers = ComputeAnalysis(ANALYSIS_TURNOVERS, march31, ANALYSIS_PERIOD_LAST_MONTH,
                                                    INTERVAL_MONTHS, 0, 0);
        ASSERT_EQ(turnovers.Items.size(), 1u);
        EXPECT_EQ(turnovers.Items[0].Value1, double(c.Salary));
        EXPECT_EQ(turnovers.Items[0].Value2, double(c.Food));
        const TAnalysis withCredits = ComputeAnalysis(ANALYSIS_TURNOVERS, march31, ANALYSIS_PERIOD_LAST_MONTH,
                                                      INTERVAL_MONTHS, ANALYSIS_FLAG_DEBTS, 0);
        ASSERT_EQ(withCredits.Items.size(), 1u);
        EXPECT_EQ(withCredits.Items[0].Value1, double(c.Salary + c.FriendIn));
        EXPECT_EQ(withCredits.Items[0].Value2, double(c.Food + c.FriendOut));

        // The pies of the month.
        const TAnalysis expenses = ComputeAnalysis(ANALYSIS_EXPENSES, march31, ANALYSIS_PERIOD_LAST_MONTH,
                                                   INTERVAL_MONTHS, ANALYSIS_FLAG_DEBTS, 0);
        EXPECT_EQ(expenses.Items.size(), 2u);
        EXPECT_EQ(Slice(expenses, S("Еда")), double(c.Food));
        EXPECT_EQ(Slice(expenses, S("Друг")), double(c.FriendOut));
        const TAnalysis incomes = ComputeAnalysis(ANALYSIS_INCOMES, march31, ANALYSIS_PERIOD_LAST_MONTH,
                                                  INTERVAL_MONTHS, 0, 0);
        ASSERT_EQ(incomes.Items.size(), 1u);
        EXPECT_EQ(Slice(incomes, S("Зарплата")), double(c.Salary));

        // One debt, one figure: the balance panel, the debts page, the
        // current-state report and the debts analysis.
        CalcBalances(march31);
        std::vector<TStatusRow> debtors;
        EXPECT_EQ(BuildDebtRows(debtors, true), c.Debt);
        ASSERT_EQ(debtors.size(), 1u);
        EXPECT_EQ(debtors[0].Amount, FormatMoney(c.Debt, wxString()));
        const TDebtClients clients = CollectDebtClients();
        ASSERT_EQ(clients.Rows.size(), 1u);
        EXPECT_EQ(clients.Rows[0].Debet, c.Debt);
        EXPECT_EQ(clients.TotalDebet, c.Debt);
        const wxString state = BuildReport(REPORT_CURRENT_STATE, march31, PERIOD_ALL, 4);
        const wxString debt = FormatMoney(c.Debt, wxString());
        EXPECT_NE(state.Find("<b><i>" + S("Всего") + "</i></b></td><td align=\"right\"><b><i>" + debt), wxNOT_FOUND);
        EXPECT_NE(state.Find("&nbsp;&nbsp;" + S("Друг") + "</td><td align=\"right\">" + debt + "</td>"), wxNOT_FOUND);
        const TAnalysis debts = ComputeAnalysis(ANALYSIS_DEBTS, march31, ANALYSIS_PERIOD_LAST_MONTH, INTERVAL_MONTHS,
                                                0, 0);
        ASSERT_FALSE(debts.Items.empty());
        EXPECT_EQ(debts.Items.back().Value1, double(c.Debt));

        // The accounts: one total in the panel and in both account reports.
        CalcBalances(march31);
        std::vector<TStatusRow> accounts;
        EXPECT_EQ(BuildAccountRows(accounts), c.Accounts);
        const wxString total = FormatMoney(c.Accounts, wxString());
        EXPECT_NE(state.Find("<tr><td align=\"left\"><b><i>" + FindAccount(0)->NAME +
                             "</i></b></td><td align=\"right\"><b><i>" + total + "</i></b>"),
                  wxNOT_FOUND);
        BuildReport(REPORT_ACCOUNT_TURNOVER, march31, PERIOD_YEAR, 4);
        EXPECT_EQ(FindAccount(0)->EndBalance, c.Accounts);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CurrencyCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCurrencyCase>& info) {
                             return info.index == 0 ? std::string("Euro") : std::string("RateBelowOne");
                         });

// Two accounts of 0.03 each in a currency at 0.5: each is worth 1.5
// hundredths, 0.01 in whole hundredths. Every total over them is 0.02, in
// the group and at the root, wherever it is shown; adding the unrounded
// values would give 0.03 in some views and 0.02 in others.
TEST_F(CurrencySumsTest, AccountTotalsAgreeToTheHundredthInEveryView)
{
    const int half = NewMoney("HALF", 1, 2, "#.## h")->UID;
    const int group = NewAccount("Мелочь", 0, 0, 0, true)->UID;
    NewAccount("Первый", group, half, 3);
    NewAccount("Второй", group, half, 3);
    const wxDateTime day = Day(2016, 3, 31);

    CalcBalances(day);
    std::vector<TStatusRow> rows;
    EXPECT_EQ(BuildAccountRows(rows), 2);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].Amount, "0.02");

    wxArrayString stateRows;
    EXPECT_EQ(AddAccountBalanceRows(stateRows, 0, 0, 0, -1), 2);
    const wxString state = BuildReport(REPORT_CURRENT_STATE, day, PERIOD_ALL, 4);
    EXPECT_NE(state.Find(S("Мелочь") + "</i></b></td><td align=\"right\"><b><i>0.02<"), wxNOT_FOUND);
    EXPECT_EQ(state.Find(">0.03<"), wxNOT_FOUND);

    BuildReport(REPORT_ACCOUNT_TURNOVER, day, PERIOD_YEAR, 4);
    EXPECT_EQ(FindAccount(group)->Balance, 2);
    EXPECT_EQ(FindAccount(group)->EndBalance, 2);
    EXPECT_EQ(FindAccount(0)->EndBalance, 2);
}

// Balances past 2^53 hundredths, which a double cannot hold to the
// hundredth: an account of the base currency with 90,071,992,547,409.93 and
// one of 0.01 in a currency at 3 (a whole rate) add up to
// 90,071,992,547,409.96 in the group, at the root and on the panel, as the
// rows show them, not to a figure a hundredth off.
TEST_F(CurrencySumsTest, WholeRatesAddLargeBalancesExactly)
{
    const int64_t big = (int64_t(1) << 53) + 1;
    const int triple = NewMoney("TRI", 3, 1, "#.## t")->UID;
    const int group = NewAccount("Крупные", 0, 0, 0, true)->UID;
    NewAccount("Вклад", group, 0, big);
    NewAccount("Мелочь", group, triple, 1);
    const wxDateTime day = Day(2016, 3, 31);
    EXPECT_EQ(ToBaseHundredths(big, GetBaseMoney()), big);
    EXPECT_EQ(ToBaseHundredths(big, FindMoney(triple)), 3 * big);

    CalcBalances(day);
    std::vector<TStatusRow> rows;
    EXPECT_EQ(BuildAccountRows(rows), big + 3);
    const wxString state = BuildReport(REPORT_CURRENT_STATE, day, PERIOD_ALL, 4);
    EXPECT_NE(state.Find(S("Крупные") + "</i></b></td><td align=\"right\"><b><i>" +
                         FormatMoney(big + 3, "#.##") + "<"),
              wxNOT_FOUND)
        << state;
    BuildReport(REPORT_ACCOUNT_TURNOVER, day, PERIOD_YEAR, 4);
    EXPECT_EQ(FindAccount(group)->EndBalance, big + 3);
    EXPECT_EQ(FindAccount(0)->EndBalance, big + 3);
}

// A damaged file whose amounts no editor accepts (two incomes of
// 50,000,000,000,000,000.00): every sum is held at the largest amount
// instead of wrapping round to a negative one.
TEST_F(CurrencySumsTest, SumsOfADamagedFileAreHeldNotWrapped)
{
    const int64_t huge = 5000000000000000000;
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int cash = NewAccount("Касса")->UID;
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    const int bank = NewBill("Банк", 0, BILL_CREDIT)->UID;
    for (int day : {1, 2}) {
        NewOperation(OPER_INCOME, Day(2016, 3, day), salary, cash, huge, huge);
        NewOperation(OPER_CREDIT_GET, Day(2016, 3, day), bank, cash, huge, huge);
    }
    const wxDateTime day = Day(2016, 3, 31);

    CalcBalances(day);
    EXPECT_EQ(FindAccount(cash)->Balance, max);
    EXPECT_EQ(FindBill(bank)->CreditBalance, max);
    // Sums held at the end are not kept for updates by difference: the next
    // computation is a full one and gives the same.
    CalcBalances(day);
    EXPECT_EQ(FindAccount(cash)->Balance, max);
    std::vector<TStatusRow> rows;
    EXPECT_EQ(BuildAccountRows(rows), max);
    EXPECT_EQ(BuildDebtRows(rows, false), max);
    EXPECT_EQ(CollectDebtClients().TotalCredit, max);

    CalcBillTurnovers(Day(2016, 3, 1), day);
    EXPECT_EQ(FindBill(salary)->DebetBalance, max);
    EXPECT_EQ(FindBill(0)->DebetBalance, max);
    BuildReport(REPORT_ACCOUNT_TURNOVER, day, PERIOD_MONTH, 4);
    EXPECT_EQ(FindAccount(cash)->Profit, max);
    EXPECT_EQ(FindAccount(0)->EndBalance, max);
    const wxString state = BuildReport(REPORT_CURRENT_STATE, day, PERIOD_ALL, 4);
    EXPECT_EQ(state.Find(">-"), wxNOT_FOUND) << "no total wrapped round below zero";

    CBudgetModel* model = new CBudgetModel();
    model->SetYear(2016);
    model->SetPeriod(2);
    EXPECT_EQ(model->GetRoot()->GetFactProfit(), max);
    model->DecRef();
}
