// The debts page without a window: which articles are clients and with what
// sums, the credit operations of a client, the status-bar line, the editor
// call of each add command and the two printouts.
#include "budget/DebtList.h"
#include "budget/DebtPrint.h"
#include "journal/JurnalTestDb.h"

namespace {

// Builds small journals of operations with known sums and checks what the debt functions derive
// from them, mostly down to the exact text. The usual path runs from accounts, articles and
// operations through CollectDebtClients and CollectDebtOperations, whose results then feed the
// status line, the cells or the HTML builders. Amounts are whole hundredths, so 50000 is shown as
// 500.00. The fixture shares one optional seed; tests that need other data build their own. The
// add command check works on plain values and needs no database.
wxString S(const char* text) { return wxString::FromUTF8(text); }

} // namespace

// SeedIvan is not called by the fixture itself, so a test that wants the seed calls it first. The
// other tests start without these records and are free to create their own.
class DebtListTest : public JurnalTestDb
{
protected:
    // One credit of 500.00 given from "Кошелёк" to "Иван" on 2016-02-10.
    void SeedIvan()
    {
        m_wallet = NewAccount("Кошелёк")->UID;
        m_ivan = NewBill("Иван", 0, BILL_CREDIT)->UID;
        // The account comes first and the article second because a credit given moves money from
        // the account to the client. The two equal sums are the amounts on either side.
        m_credit = NewOperation(OPER_CREDIT_GIVE, Day(2016, 2, 10), m_wallet, m_ivan, 50000, 50000, "до зарплаты")->UID;
    }

    // Only UIDs are kept, not the records. They stay 0 until SeedIvan has run.
    int m_wallet = 0, m_ivan = 0, m_credit = 0;
};

TEST_F(DebtListTest, OneCreditGivenMakesOneClientOneRowAndTheStatusLine)
{
    SeedIvan();
    const TDebtClients clients = CollectDebtClients();
    // The fatal check stops the test before Rows[0] could be read from an empty list.
    ASSERT_EQ(clients.Rows.size(), 1u);
    EXPECT_EQ(clients.Rows[0].Uid, m_ivan);
    EXPECT_EQ(clients.Rows[0].Name, S("Иван"));
    EXPECT_EQ(clients.Rows[0].Debet, 50000);
    EXPECT_EQ(clients.Rows[0].Credit, 0);
    // The comparison is exact, so the runs of four spaces and the space at the end of the line
    // count too.
    EXPECT_EQ(FormatDebtStatus(clients), S("Всего клиентов: 1    нам должны: 500.00    мы должны: 0.00 "));

    const std::vector<TDebtOperation> rows = CollectDebtOperations(m_ivan);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Uid, m_credit);
    EXPECT_FALSE(rows[0].Profit);
    // The texts stand in the order of the DEBT_COLUMN values, because the loop index serves as
    // both the column and the array position.
    const char* expected[DEBT_COLUMN_COUNT] = {"1", "10.02.2016", "Выдача кредита", "500.00", "до зарплаты"};
    for (int c = 0; c < DEBT_COLUMN_COUNT; ++c)
        EXPECT_EQ(GetDebtOperationCell(rows[0], 0, c), S(expected[c])) << c;
    // The row of an operation deleted since keeps its number only.
    ASSERT_TRUE(DeleteOperation(FindOperation(m_credit)));
    // The row was collected before the deletion, yet its date is now blank, so the text depends on
    // the journal at the time of the call. The number survives because it comes from the row index
    // passed in: 0 gives "1".
    EXPECT_EQ(GetDebtOperationCell(rows[0], 0, DEBT_COLUMN_NUM), "1");
    EXPECT_EQ(GetDebtOperationCell(rows[0], 0, DEBT_COLUMN_DATE), "");
}

TEST_F(DebtListTest, OnlyArticlesWithAPositiveBalanceAreListedByNameWithSignedTotals)
{
    const int wallet = NewAccount("Кошелёк")->UID;
    const wxDateTime day = Day(2020, 5, 1);
    // Both balances zero after a credit and its full return: not listed.
    const int settled = NewBill("Пётр", 0, BILL_CREDIT)->UID;
    NewOperation(OPER_CREDIT_GIVE, day, wallet, settled, 1000, 1000);
    NewOperation(OPER_CREDIT_RETURN, day, settled, wallet, 1000, 1000);
    // Owed one hundredth by the household only: listed.
    const int tiny = NewBill("банк", 0, BILL_CREDIT)->UID;
    NewOperation(OPER_CREDIT_GET, day, tiny, wallet, 1, 1);
    // A positive debt and an overpaid (negative) credit: listed, sign kept.
    const int mixed = NewBill("Анна", 0, BILL_EXPENSE)->UID;
    // The article is marked for expenses only, without the credit flag, so being listed depends on
    // the balance and not on the article's kind.
    NewOperation(OPER_CREDIT_GIVE, day, wallet, mixed, 30000, 30000);
    NewOperation(OPER_CREDIT_REPAY, day, wallet, mixed, 2500, 2500);
    // Only negative: not listed.
    const int negative = NewBill("Борис", 0, BILL_CREDIT)->UID;
    // A return with no credit before it takes the debt to -700, and the other balance stays zero.
    NewOperation(OPER_CREDIT_RETURN, day, negative, wallet, 700, 700);
    // A group with an opening debt of its own is never a client.
    TBill* group = NewBill("Должники", 0, 0, true);
    // If the group were counted, the list would have a third row and the debt total would be
    // 129900 instead of 30000.
    group->DEBET = 99900;
    ASSERT_TRUE(UpdateBill(group));
    // Incomes and expenses do not count as debts.
    const int shop = NewBill("Магазин", 0, BILL_EXPENSE)->UID;
    NewOperation(OPER_EXPENSE, day, wallet, shop, 4000, 4000);

    const TDebtClients clients = CollectDebtClients();
    ASSERT_EQ(clients.Rows.size(), 2u);
    // Capital Cyrillic letters come before small ones.
    EXPECT_EQ(clients.Rows[0].Uid, mixed);
    EXPECT_EQ(clients.Rows[0].Debet, 30000);
    EXPECT_EQ(clients.Rows[0].Credit, -2500);
    EXPECT_EQ(clients.Rows[1].Uid, tiny);
    EXPECT_EQ(clients.Rows[1].Credit, 1);
    EXPECT_EQ(clients.TotalDebet, 30000);
    // The totals add signed balances: -2500 for one client and 1 for the other make -2499. The
    // -700 of the unlisted article does not enter the debt total.
    EXPECT_EQ(clients.TotalCredit, -2499);
    (void)settled;
    (void)negative;
}

TEST_F(DebtListTest, OperationsOfAClientAreItsFourCreditKindsInDateOrderWithTheAccountSide)
{
    TMoney* dollar = NewMoney("USD", 60, 1, "$#.##");
    const int wallet = NewAccount("Кошелёк")->UID;
    const int dollars = NewAccount("Доллары", 0, dollar->UID)->UID;
    const int client = NewBill("Иван", 0, BILL_CREDIT | BILL_INCOME | BILL_EXPENSE)->UID;
    const int other = NewBill("Пётр", 0, BILL_CREDIT)->UID;
    // The operations are created out of date order, so a list in creation order would fail. The
    // first sum belongs to the source and the second to the destination: 1500 dollar cents at a
    // rate of 60 are 90000 in base money.
    const int repay = NewOperation(OPER_CREDIT_REPAY, Day(2021, 3, 4), dollars, client, 1500, 90000)->UID;
    const int get = NewOperation(OPER_CREDIT_GET, Day(2021, 1, 2), client, wallet, 70000, 70000)->UID;
    const int give = NewOperation(OPER_CREDIT_GIVE, Day(2021, 2, 3), wallet, client, 20000, 20000)->UID;
    // This shares its date with the credit given just before it, and the expected rows keep the
    // two in creation order. The account is the destination here, so the second sum, 1000, is the
    // one shown as $10.00.
    const int back = NewOperation(OPER_CREDIT_RETURN, Day(2021, 2, 3), client, dollars, 60000, 1000)->UID;
    // Not the client's credit side, or not a credit kind at all.
    NewOperation(OPER_CREDIT_GIVE, Day(2021, 1, 1), wallet, other, 100, 100);
    // The client accepts incomes and expenses as well, so these two can be left out only because
    // of their kind.
    NewOperation(OPER_INCOME, Day(2021, 1, 1), client, wallet, 100, 100);
    NewOperation(OPER_EXPENSE, Day(2021, 1, 1), wallet, client, 100, 100);

    const std::vector<TDebtOperation> rows = CollectDebtOperations(client);
    struct Row
    {
        int uid;
        const char *num, *date, *kind, *value;
        bool profit;
    };
    // Profit is true where money enters the account, as in a credit received or returned to us,
    // and false where it leaves.
    const Row expected[] = {
        {get, "1", "02.01.2021", "Получение кредита", "700.00", true},
        {give, "2", "03.02.2021", "Выдача кредита", "200.00", false},
        {back, "3", "03.02.2021", "Возврат кредита", "$10.00", true},
        {repay, "4", "04.03.2021", "Погашение кредита", "$15.00", false},
    };
    ASSERT_EQ(rows.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Uid, expected[i].uid) << i;
        EXPECT_EQ(GetDebtOperationCell(rows[i], int(i), DEBT_COLUMN_NUM), S(expected[i].num)) << i;
        EXPECT_EQ(GetDebtOperationCell(rows[i], int(i), DEBT_COLUMN_DATE), S(expected[i].date)) << i;
        EXPECT_EQ(GetDebtOperationCell(rows[i], int(i), DEBT_COLUMN_OPER), S(expected[i].kind)) << i;
        EXPECT_EQ(GetDebtOperationCell(rows[i], int(i), DEBT_COLUMN_VALUE), S(expected[i].value)) << i;
        EXPECT_EQ(rows[i].Profit, expected[i].profit) << i;
    }
}

// A long journal is searched in stretches on several threads: the rows are
// those of one walk, in the same order also among operations of one date.
TEST_F(DebtListTest, OperationsFoundInStretchesAreThoseOfOneWalk)
{
    const int wallet = NewAccount("Кошелёк")->UID;
    const int client = NewBill("Иван", 0, BILL_CREDIT)->UID;
    const int other = NewBill("Пётр", 0, BILL_CREDIT)->UID;
    const int kinds[] = {OPER_CREDIT_GIVE, OPER_CREDIT_RETURN, OPER_CREDIT_GET, OPER_CREDIT_REPAY, OPER_EXPENSE};
    for (int i = 0; i < 300; ++i) {
        const int kind = kinds[i % 5];
        // Two operations in three go to the client and the rest to the other article, so matches
        // are mixed with rows that must be skipped.
        const int side = i % 3 ? client : other;
        // Every eleventh operation has an invalid date, and the others share at most 60 dates,
        // since month and day repeat after 60 steps. This gives the ordering many ties to keep.
        const wxDateTime day = i % 11 ? Day(2020, 1 + i % 12, 1 + i % 5) : wxDateTime();
        // The sign of the kind sets the direction: positive kinds run from the article to the
        // wallet, the others from the wallet to the article.
        if (kind > 0)
            NewOperation(kind, day, side, wallet, 100 + i, 100 + i);
        else
            NewOperation(kind, day, wallet, side, 100 + i, 100 + i);
    }
    const auto uids = [&] {
        std::vector<int> found;
        for (const TDebtOperation& row : CollectDebtOperations(client))
            found.push_back(row.Uid);
        return found;
    };
    const std::vector<int> oneWalk = uids();
    SetJurnalFilterStretchForTesting(7);
    const std::vector<int> stretches = uids();
    // The setting is put back before the checks, so it does not stay at 7 whatever their outcome.
    SetJurnalFilterStretchForTesting(0);
    EXPECT_EQ(stretches, oneWalk);
    // Two empty lists would also be equal, so a minimum size is required. The client has 200
    // operations, of which 40 are expenses, leaving at most 160 to find.
    EXPECT_GT(oneWalk.size(), 100u);
}

TEST(DebtAddCall, EachCommandOpensTheEditorOnItsKindWithTheClientOnItsSide)
{
    // Any nonzero number will do, since 0 stands for no client chosen.
    const int ivan = 7;
    struct Case
    {
        TDebtAddCommand command;
        bool haveClients;
        int selected;
        bool open;
        int type, source, dest;
    };
    const Case cases[] = {
        {DEBT_ADD_BUTTON, true, ivan, true, OPER_CREDIT_RETURN, ivan, 0},
        {DEBT_ADD_GIVE, true, ivan, true, OPER_CREDIT_GIVE, 0, ivan},
        {DEBT_ADD_RETURN, true, ivan, true, OPER_CREDIT_RETURN, ivan, 0},
        {DEBT_ADD_GET, true, ivan, true, OPER_CREDIT_GET, ivan, 0},
        {DEBT_ADD_REPAY, true, ivan, true, OPER_CREDIT_REPAY, 0, ivan},
        // No clients at all: a credit given, nothing preselected.
        {DEBT_ADD_BUTTON, false, 0, true, OPER_CREDIT_GIVE, 0, 0},
        {DEBT_ADD_GET, false, 0, true, OPER_CREDIT_GIVE, 0, 0},
        // Clients, none chosen: no editor.
        {DEBT_ADD_BUTTON, true, 0, false, 0, 0, 0},
        {DEBT_ADD_REPAY, true, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TDebtAddCall call = GetDebtAddCall(c.command, c.haveClients, c.selected);
        EXPECT_EQ(call.Open, c.open) << c.command << " " << c.haveClients;
        // When no editor is to open, the kind and both sides are not checked, so the zeros in
        // those cases are only fillers.
        if (!c.open)
            continue;
        EXPECT_EQ(call.Type, c.type) << c.command;
        EXPECT_EQ(call.Source, c.source) << c.command;
        EXPECT_EQ(call.Dest, c.dest) << c.command;
    }
}

TEST_F(DebtListTest, ListPrintIsTheWholeListWithTotals)
{
    SeedIvan();
    // Only the rows are passed, not the collected totals, so the sums in the last line have to
    // come from the rows themselves.
    const wxString html = BuildDebtListHtml(CollectDebtClients().Rows);
    EXPECT_EQ(html, S("<html><head></head><body><h2 align='center'>Должники и кредиторы</h2>"
                      "<table width='100%' border='0'>"
                      "<tr><th align='left'>Клиент</th><th align='right'>Нам должны</th>"
                      "<th align='right'>Мы должны</th></tr>"
                      "<tr><td>&nbsp;&nbsp;Иван</td><td align='right'>500.00</td><td align='right'>0.00</td></tr>"
                      "<tr><th align='left'>Итого:</th><th align='right'>500.00</th><th align='right'>0.00</th></tr>"
                      "</table></body></html>"));
}

TEST_F(DebtListTest, CardPrintIsOneClientWithItsOperations)
{
    SeedIvan();
    // The client is copied because the collected list is a temporary that ends with this
    // statement. An empty list makes at() throw instead of reading past the end.
    const TDebtClient ivan = CollectDebtClients().Rows.at(0);
    const wxString html = BuildDebtCardHtml(ivan, CollectDebtOperations(m_ivan));
    EXPECT_EQ(html, S("<html><head></head><body><h2 align='center'>Должники и кредиторы</h2>"
                      "<table width='100%' border='0'><tr><th>Клиент: Иван</th><th>Нам должен: 500.00</th>"
                      "<th>Мы должны: 0.00</th></tr></table><hr><table width='100%' border='0'>"
                      "<tr><th align='right'>#</th><th align='right'>Дата</th>"
                      "<th align='left'>Операция</th><th align='right'>Сумма</th>"
                      "<th align='left'>Примечания</th></tr>"
                      "<tr><td align='right'>1</td><td align='right'>10.02.2016</td>"
                      "<td align='left'>Выдача кредита</td><td align='right'>500.00</td>"
                      "<td align='left'>до зарплаты</td></tr></table></body></html>"));
}

TEST_F(DebtListTest, PrintedNamesCommentsAndPatternsAreEscaped)
{
    // The currency pattern is user text as well and reaches the page through each formatted
    // amount: 100 becomes "1.00 <b>" before escaping.
    GetBaseMoney()->FORMATSTR = S("#.## <b>");
    ASSERT_TRUE(UpdateMoney(GetBaseMoney()));
    const int wallet = NewAccount("Кошелёк")->UID;
    const int client = NewBill("<i>Tom & 'Jerry'</i>", 0, BILL_CREDIT)->UID;
    NewOperation(OPER_CREDIT_GIVE, Day(2016, 2, 10), wallet, client, 100, 100, "<script>\"x\"</script>");

    const TDebtClients clients = CollectDebtClients();
    const wxString list = BuildDebtListHtml(clients.Rows);
    // Each special character must be escaped exactly once. Replacing the ampersand after the angle
    // brackets would turn &lt; into &amp;lt; and fail here.
    EXPECT_NE(list.Find("&lt;i&gt;Tom &amp; &#39;Jerry&#39;&lt;/i&gt;"), wxNOT_FOUND) << list;
    EXPECT_NE(list.Find("1.00 &lt;b&gt;"), wxNOT_FOUND) << list;
    const wxString card = BuildDebtCardHtml(clients.Rows.at(0), CollectDebtOperations(client));
    EXPECT_NE(card.Find("&lt;script&gt;&quot;x&quot;&lt;/script&gt;"), wxNOT_FOUND) << card;
    // The printouts use none of these three tags in their own markup, so a match could only come
    // from unescaped data.
    for (const wxString& html : {list, card}) {
        EXPECT_EQ(html.Find("<i>"), wxNOT_FOUND);
        EXPECT_EQ(html.Find("<b>"), wxNOT_FOUND);
        EXPECT_EQ(html.Find("<script>"), wxNOT_FOUND);
    }
}
