// The balance panel without a window: the account rows by group with their
// subtotals, the debtors and creditors, and how its width is stored.
#include <climits>

#include "journal/JurnalTestDb.h"
#include "journal/StatusRows.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

} // namespace

// Adds nothing to JurnalTestDb; it only gives the cases below a suite name of their own while they
// use its helpers, such as NewAccount and CalcBalances.
class StatusRowsTest : public JurnalTestDb
{
};

TEST_F(StatusRowsTest, AccountsAreListedByGroupWithSubtotalsInTheBaseCurrency)
{
    TMoney* two = NewMoney("TWO", 2, 1, "#.## two");
    // With both numbers zero no rate can be formed, so the 3.00 held in this currency must enter
    // the subtotals at face value.
    TMoney* broken = NewMoney("BAD", 0, 0, "#.## bad");
    NewAccount("Наличные", 0, 0, 10000);
    TAccount* group = NewAccount("Вклады", 0, 0, 0, true);
    NewAccount("Вклад", group->UID, two->UID, 1000);
    TAccount* inner = NewAccount("Вложенная", group->UID, 0, 0, true);
    NewAccount("Глубокий", inner->UID, broken->UID, 300);
    NewAccount("Пустая", 0, 0, 0, true);
    // 99 is the UID of no currency created here: the amount is printed bare, as 0.50, and added
    // unconverted.
    NewAccount("Без валюты", 0, 99, 50);
    ASSERT_TRUE(CalcBalances(wxDateTime()));

    std::vector<TStatusRow> rows;
    const double total = BuildAccountRows(rows);
    struct Expected
    {
        const char* name;
        const char* amount;
        bool bold;
    };
    // Groups first, each block in name order, members right below their group.
    const Expected expected[] = {
        {"Вклады", "23.00", true},
        {"    Вложенная", "3.00", true},
        {"        Глубокий", "3.00 bad", false},
        {"    Вклад", "10.00 two", false},
        {"Пустая", "0.00", true},
        {"Без валюты", "0.50", false},
        {"Наличные", "100.00", false},
    };
    // An assertion rather than an expectation, because the loop indexes expected by the number of
    // rows and would read past its end if there were more.
    ASSERT_EQ(rows.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Name, S(expected[i].name)) << i;
        EXPECT_EQ(rows[i].Amount, S(expected[i].amount)) << i;
        EXPECT_EQ(rows[i].Bold, expected[i].bold) << i;
    }
    // 100.00 + 10.00 x 2 + 3.00 (unusable rate counts as 1) + 0.50 (no currency)
    EXPECT_DOUBLE_EQ(total, 12350);
    EXPECT_EQ(FormatStatusHeader("Остаток на счетах  -  %s", total), S("Остаток на счетах  -  123.50"));
}

TEST_F(StatusRowsTest, DebtorsAndCreditorsArePositiveBalancesInNameOrder)
{
    TBill* zeta = NewBill("Яков", 0, BILL_CREDIT);
    TBill* alpha = NewBill("Алексей", 0, BILL_CREDIT);
    TBill* none = NewBill("Борис", 0, BILL_CREDIT);
    TBill* owed = NewBill("Банк", 0, BILL_CREDIT);
    ASSERT_TRUE(CalcBalances(wxDateTime()));
    // Written after CalcBalances, so the rows are built from these values and not from calculated
    // ones. Amounts are in hundredths: 1 prints as 0.01.
    zeta->DebetBalance = 1;
    alpha->DebetBalance = 250050;
    none->DebetBalance = 0;
    // Each side is judged on its own: -500 keeps this bill out of the debtors, while 700 puts it
    // among the creditors.
    owed->DebetBalance = -500;
    owed->CreditBalance = 700;

    std::vector<TStatusRow> debtors;
    const double debt = BuildDebtRows(debtors, true);
    ASSERT_EQ(debtors.size(), 2u);
    EXPECT_EQ(debtors[0].Name, S("Алексей"));
    EXPECT_EQ(debtors[0].Uid, alpha->UID);
    EXPECT_EQ(debtors[0].Amount, "2500.50");
    EXPECT_EQ(debtors[1].Name, S("Яков"));
    EXPECT_EQ(debtors[1].Amount, "0.01");
    EXPECT_DOUBLE_EQ(debt, 250051);

    std::vector<TStatusRow> creditors;
    EXPECT_DOUBLE_EQ(BuildDebtRows(creditors, false), 700);
    ASSERT_EQ(creditors.size(), 1u);
    EXPECT_EQ(creditors[0].Name, S("Банк"));

    owed->CreditBalance = 0;
    // Emptied here so that the check for no rows does not rest on BuildDebtRows clearing what it
    // is given.
    creditors.clear();
    EXPECT_DOUBLE_EQ(BuildDebtRows(creditors, false), 0);
    EXPECT_TRUE(creditors.empty());
    EXPECT_EQ(FormatStatusHeader("Мы должны  -  %s", 0), S("Мы должны  -  0.00"));
}

TEST(StatusWidthTest, SignOfTheStoredWidthIsTheVisibility)
{
    // A shown panel stores the second argument, a hidden one the third with its sign turned: 250
    // and 200 give -200.
    EXPECT_EQ(StatusWidthToStore(true, 250, 100), 250);
    EXPECT_EQ(StatusWidthToStore(false, 250, 200), -200);
    // A hidden panel is never stored as 0, which would read back as shown.
    EXPECT_EQ(StatusWidthToStore(false, 0, 0), -1);

    struct Case
    {
        int stored;
        bool shown;
        int width;
    };
    // INT_MIN has no positive counterpart in an int, so its width is held at INT_MAX instead of
    // overflowing.
    const Case cases[] = {{150, true, 150}, {0, true, 0}, {-200, false, 200}, {INT_MIN, false, INT_MAX}};
    for (const Case& c : cases) {
        const TStatusWidth width = StatusWidthFromStored(c.stored);
        EXPECT_EQ(width.Shown, c.shown) << c.stored;
        EXPECT_EQ(width.Width, c.width) << c.stored;
    }
}

TEST(StatusWidthTest, NameColumnNeverGoesNegative)
{
    // 15 pixels are set aside besides the amount column: 300 - 80 - 15 = 205, while 90 - 80 - 15 =
    // -5 is raised to 0.
    EXPECT_EQ(StatusNameColumnWidth(300, 80), 205);
    EXPECT_EQ(StatusNameColumnWidth(90, 80), 0);
    EXPECT_EQ(StatusNameColumnWidth(0, 0), 0);
}
