// The report builders as text over small databases: period bounds and
// captions, the three reports checked whole against hand-computed figures,
// escaping of names, damaged references and saving to a file.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "journal/JurnalTestDb.h"
#include "reports/ReportPeriod.h"
#include "reports/Reports.h"
#include "reports/analyze.h"
#include "support/FailStep.h"
#include "support/FileContents.h"

namespace {

// Decodes a literal as UTF-8 whatever the current locale is, so the Russian texts compare
// correctly even while a test switches locales.
wxString S(const char* text) { return wxString::FromUTF8(text); }

// Builds one plain table row as the reports print it. Each amount first closes the cell before it,
// so the last cell is closed once, at the end. The name goes in as given: the caller writes the
// "&nbsp;" indent and any escaping itself. The newline is part of the text compared.
wxString Item(const char* indentAndName, std::initializer_list<const char*> amounts)
{
    wxString row = "<tr><td align=\"left\">" + S(indentAndName);
    for (const char* amount : amounts)
        row << "</td><td align=\"right\">" << S(amount);
    return row + "</td></tr>\n";
}

// The same row for a group or a total, where the bold italic tags open and close inside each cell.
// It takes a wxString, since the root names come from the database and not from a literal.
wxString Group(const wxString& indentAndName, std::initializer_list<const char*> amounts)
{
    wxString row = "<tr><td align=\"left\"><b><i>" + indentAndName;
    for (const char* amount : amounts)
        row << "</i></b></td><td align=\"right\"><b><i>" << S(amount);
    return row + "</i></b></td></tr>\n";
}

// The fixed parts of a page, joined as kHead, title, kMeta, body, kTail. The reports are compared
// as whole strings, so quotes, case and spacing here must match the builders' output exactly.
const char* const kHead = "<!doctype html public '-//w3c//dtd html 4.01 transitional//en'><html><head><title>";
const char* const kMeta = "</title><meta http-equiv='content-type' content='text/html; charset=utf-8'></head>"
                          "<body><div align='center'>";
const char* const kTail = "</div></body></html>";

} // namespace

// Record 0 is the root of the accounts and of the articles. Its name is read from the database, so
// the expected rows hold whatever name the root was created with.
class ReportsTest : public JurnalTestDb
{
protected:
    wxString RootAccount() const { return FindAccount(0)->NAME; }
    wxString RootBill() const { return FindBill(0)->NAME; }
};

TEST_F(ReportsTest, PeriodBoundsAndCaptions)
{
    // A Wednesday with a time of day: the expected bounds start at 00:00, so the time must be
    // dropped.
    const wxDateTime feb10 = Day(2016, 2, 10, 14, 30);
    // Added to midnight of a day this gives its last millisecond, 23:59:59.999, which is where a
    // period ends.
    const wxTimeSpan lastMs(23, 59, 59, 999);
    // A week runs from Monday to Sunday, so Sunday 14 February still belongs to the week of the
    // 8th. February 2016 has 29 days. The last case is a period number that is not known: begin
    // and end both fall on midnight of the date and the caption is empty.
    const struct
    {
        wxDateTime Date;
        int Period;
        wxDateTime Begin, End;
        // The month's name in the expected caption comes from Format("%B"), so the case holds in
        // whatever locale the tests run.
        wxString Caption;
    } cases[] = {
        {feb10, PERIOD_WEEK, Day(2016, 2, 8), Day(2016, 2, 14) + lastMs, S("за неделю с 08.02.2016 по 14.02.2016")},
        {Day(2016, 2, 14), PERIOD_WEEK, Day(2016, 2, 8), Day(2016, 2, 14) + lastMs,
         S("за неделю с 08.02.2016 по 14.02.2016")},
        {feb10, PERIOD_MONTH, Day(2016, 2, 1), Day(2016, 2, 29) + lastMs,
         S("за ") + feb10.Format("%B") + S(" 2016 года")},
        {feb10, PERIOD_DAY, Day(2016, 2, 10), Day(2016, 2, 10) + lastMs, S("за 10.02.2016")},
        {Day(2016, 12, 31), PERIOD_YEAR, Day(2016, 1, 1), Day(2016, 12, 31) + lastMs, S("за 2016 год")},
        {feb10, 7, Day(2016, 2, 10), Day(2016, 2, 10), wxString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        const TReportPeriod period = GetReportPeriod(c.Date, c.Period);
        EXPECT_EQ(period.Begin, c.Begin) << period.Begin.FormatISOCombined();
        EXPECT_EQ(period.End, c.End) << period.End.FormatISOCombined();
        EXPECT_EQ(period.Caption, c.Caption);
    }

    // The whole journal: from its first to the end of its last day.
    const int cash = NewAccount("Касса")->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    NewOperation(OPER_EXPENSE, Day(2015, 3, 4), cash, food, 100, 100);
    NewOperation(OPER_EXPENSE, Day(2017, 5, 6), cash, food, 100, 100);
    // The date passed does not limit this period: 10 February 2016 lies between the two
    // operations, yet the bounds are 4 March 2015 and the end of 6 May 2017.
    const TReportPeriod all = GetReportPeriod(feb10, PERIOD_ALL);
    EXPECT_EQ(all.Begin, Day(2015, 3, 4));
    EXPECT_EQ(all.End, Day(2017, 5, 6) + lastMs);
    EXPECT_EQ(all.Caption, S("за весь период"));
}

// Russian captions and labels name the month in the nominative, as it
// stands alone; a date would decline it ("за декабря").
TEST_F(ReportsTest, RussianMonthNamesInCaptionsAndLabelsAreNominative)
{
    // A null locale only asks for the current one. The answer is copied into a string because a
    // later setlocale call may overwrite the buffer it points to.
    const char* old = std::setlocale(LC_TIME, nullptr);
    const std::string saved = old ? old : "C";
    ASSERT_NE(std::setlocale(LC_TIME, "ru_RU.UTF-8"), nullptr) << "the ru_RU locale is not generated";
    EXPECT_EQ(GetReportPeriod(Day(2026, 12, 10), PERIOD_MONTH).Caption, S("за декабрь 2026 года"));
    EXPECT_EQ(GetReportPeriod(Day(2016, 5, 31), PERIOD_MONTH).Caption, S("за май 2016 года"));

    const int cash = NewAccount("Касса")->UID;
    NewOperation(OPER_EXPENSE, Day(2016, 5, 3), cash, NewBill("Еда", 0, BILL_EXPENSE)->UID, 100, 100);
    // The last month counted back from 10 June reaches into May, so monthly intervals give two
    // items. June has its item although the operation entered here is in May. The labels use short
    // month names ("июн"), unlike the captions.
    const TAnalysis months =
        ComputeAnalysis(ANALYSIS_TURNOVERS, Day(2016, 6, 10), ANALYSIS_PERIOD_LAST_MONTH, INTERVAL_MONTHS, 0, 0);
    ASSERT_EQ(months.Items.size(), 2u);
    EXPECT_EQ(months.Items[0].Label, S("май 2016"));
    EXPECT_EQ(months.Items[1].Label, S("июн 2016"));
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_TIME, saved.c_str());
}

TEST_F(ReportsTest, YearEndsOnItsLastDayInBothTurnoverReports)
{
    const int cash = NewAccount("Касса", 0, 0, 0)->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    // The two amounts differ so that a sum shows which days were counted: 1000 is the last day of
    // 2016 alone, 6000 would mean that 1 January had slipped in.
    NewOperation(OPER_EXPENSE, Day(2016, 12, 31), cash, food, 1000, 1000);
    NewOperation(OPER_EXPENSE, Day(2017, 1, 1), cash, food, 5000, 5000);

    // The returned text is not needed here. Building the report leaves its figures in the account
    // and article records, and those are checked.
    BuildReport(REPORT_ACCOUNT_TURNOVER, Day(2016, 12, 31), PERIOD_YEAR, 4);
    EXPECT_EQ(FindAccount(cash)->Depense, 1000);
    // The account opens at 0, so the year ends at 0 - 1000 = -1000.
    EXPECT_EQ(FindAccount(cash)->EndBalance, -1000);
    BuildReport(REPORT_BILL_TURNOVER, Day(2016, 12, 31), PERIOD_YEAR, 4);
    EXPECT_EQ(FindBill(food)->CreditBalance, 1000);

    // The budget's form of the bounds: 00:00 of the first and of the last day.
    CalcBillTurnovers(Day(2017, 1, 1), Day(2017, 1, 1));
    // An end bound of 00:00 still takes in the operations of that day. The total is 5000 and not
    // 6000, so a new calculation replaces the figures of the one before.
    EXPECT_EQ(FindBill(food)->CreditBalance, 5000);
}

TEST_F(ReportsTest, ArticleTurnoverRowsByExpandLevel)
{
    const int cash = NewAccount("Касса")->UID;
    const int g = NewBill("G", 0, 0, true)->UID;
    const int a = NewBill("A", g, BILL_INCOME)->UID;
    const int b = NewBill("B", g, BILL_EXPENSE)->UID;
    // An article without operations, which must not get a row at any expand level.
    NewBill("Пусто", g, BILL_EXPENSE);
    NewOperation(OPER_INCOME, Day(2016, 2, 3), a, cash, 10000, 10000);
    NewOperation(OPER_EXPENSE, Day(2016, 2, 4), cash, b, 4000, 4000);
    // A transfer touches no article, so its 7.00 must appear in none of the sums below.
    NewOperation(OPER_TRANSFER, Day(2016, 2, 5), cash, cash, 700, 700);

    // Amounts are stored in hundredths: 10000 prints as 100.00. The root and the group G both
    // carry the sums of A and B.
    const wxString root = Group(RootBill(), {"100.00", "40.00"});
    const wxString group = Group("&nbsp;&nbsp;G", {"100.00", "40.00"});
    const wxString rowA = Item("&nbsp;&nbsp;&nbsp;&nbsp;A", {"100.00", "0.00"});
    const wxString rowB = Item("&nbsp;&nbsp;&nbsp;&nbsp;B", {"0.00", "40.00"});
    const wxString table = S("<table border='1' cellspacing='1' cellpadding='4'><tr><td align='left'><font "
                             "size='+1'><b>Статья</b></font></td><td align='right'><font size='+1'><b>Приход</b>"
                             "</font></td><td align='right'><font size='+1'><b>Расход</b></font></td></tr>");

    const wxString all = BuildReport(REPORT_BILL_TURNOVER, Day(2016, 2, 10), PERIOD_MONTH, 4);
    EXPECT_EQ(all, S(kHead) + S("Обороты по статьям") + S(kMeta) + S("<font size='+2'>Обороты по статьям<br>за ") +
                       Day(2016, 2, 1).Format("%B") + S(" 2016 года</font><br><br>") + table + root +
                       group + rowA + rowB + "</table>" + kTail);
    // Level -1 expands everything, just as level 4 does for this tree.
    EXPECT_EQ(BuildReport(REPORT_BILL_TURNOVER, Day(2016, 2, 10), PERIOD_MONTH, -1), all);

    const wxString none = BuildReport(REPORT_BILL_TURNOVER, Day(2016, 2, 10), PERIOD_MONTH, 0);
    // Level 0 lists the root and its direct child G. The closing table tag is part of the text
    // searched for, so a row of A or B after G would fail the check.
    EXPECT_NE(none.Find(root + group + "</table>"), wxNOT_FOUND);

    // March has no operations: G disappears with its articles, while the root row stays with
    // zeros.
    const wxString empty = BuildReport(REPORT_BILL_TURNOVER, Day(2016, 3, 10), PERIOD_MONTH, 4);
    EXPECT_NE(empty.Find(table + Group(RootBill(), {"0.00", "0.00"}) + "</table>"), wxNOT_FOUND);
}

TEST_F(ReportsTest, CurrentStateWholeWithSecondCurrencyAndDebts)
{
    // The rate is 5 to 2, so the 100.00 dollars below count as 100.00 * 5 / 2 = 250.00 in the
    // group and in the total.
    const int usd = NewMoney("USD", 5, 2, "$#.##")->UID;
    const int cards = NewAccount("Карты", 0, 0, 0, true)->UID;
    const int cash = NewAccount("Наличные", 0, 0, 10000)->UID;
    NewAccount("Долл", cards, usd, 10000);
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    const int boris = NewBill("Борис", 0, BILL_CREDIT)->UID;
    const int anna = NewBill("Анна", 0, BILL_CREDIT)->UID;
    const int bank = NewBill("Банк", 0, BILL_CREDIT)->UID;
    // Cash on 10 February: 100.00 + 50.00 - 30.00 - 10.00 + 200.00 = 310.00. With the 250.00 of
    // the cards the root shows 560.00.
    NewOperation(OPER_INCOME, Day(2016, 2, 1), salary, cash, 5000, 5000);
    NewOperation(OPER_CREDIT_GIVE, Day(2016, 2, 2), cash, boris, 3000, 3000);
    NewOperation(OPER_CREDIT_GIVE, Day(2016, 2, 3), cash, anna, 1000, 1000);
    NewOperation(OPER_CREDIT_GET, Day(2016, 2, 10), bank, cash, 20000, 20000);
    // After the report's day: not in the state.
    NewOperation(OPER_INCOME, Day(2016, 2, 11), salary, cash, 99900, 99900);

    const wxString spacer = "<tr><td>&nbsp;</td><td>&nbsp;</td></tr>";
    auto header = [](const char* name, const char* amount) {
        return S("<tr><td align='left'><font size='+1'><b>") + S(name) +
               S("</b></font></td><td align='right'><font size='+1'><b>") + S(amount) + S("</b></font></td></tr>");
    };
    // Boris is entered before Anna but listed after her: the rows go by name, not by order of
    // entry. An account row is in its own currency, a group row in the base one.
    const wxString expected =
        S(kHead) + S("Текущее положение дел") + S(kMeta) + "<table border='0'><tr><td align='center' colspan='2' "
        "nowrap><font size='+2'>" + S("Текущее положение дел") + "<br>10.02.2016</font></td></tr>" + spacer +
        header("Счета", "Остаток") + Group(RootAccount(), {"560.00"}) + Group(S("&nbsp;&nbsp;Карты"), {"250.00"}) +
        Item("&nbsp;&nbsp;&nbsp;&nbsp;Долл", {"$100.00"}) + Item("&nbsp;&nbsp;Наличные", {"310.00"}) + spacer +
        header("Должники", "Сумма") + Group(S("Всего"), {"40.00"}) + Item("&nbsp;&nbsp;Анна", {"10.00"}) +
        Item("&nbsp;&nbsp;Борис", {"30.00"}) + spacer + header("Кредиторы", "Сумма") +
        Group(S("Всего"), {"200.00"}) + Item("&nbsp;&nbsp;Банк", {"200.00"}) + "</table>" + kTail;

    // This report ignores the period, and the time of day in the date changes nothing: each call
    // must give the same text, with the loan of 10 February counted.
    for (int period : {PERIOD_ALL, PERIOD_MONTH, PERIOD_DAY})
        EXPECT_EQ(BuildReport(REPORT_CURRENT_STATE, Day(2016, 2, 10, 15), period, 4), expected);

    // Expand level 0: the group's total without its members.
    const wxString collapsed = BuildReport(REPORT_CURRENT_STATE, Day(2016, 2, 10), PERIOD_ALL, 0);
    // The two rows are searched for as one string, so the check fails if the dollar account stands
    // between them.
    EXPECT_NE(collapsed.Find(Group(S("&nbsp;&nbsp;Карты"), {"250.00"}) + Item("&nbsp;&nbsp;Наличные", {"310.00"})),
              wxNOT_FOUND);
    // An unknown report type gives an empty string, not a page without a body.
    EXPECT_EQ(BuildReport(7, Day(2016, 2, 10), PERIOD_ALL, 4), wxString());
}

TEST_F(ReportsTest, AccountTurnoverWholeWithTransferIntoSecondCurrency)
{
    const int usd = NewMoney("USD", 2, 1, "$#.##")->UID;
    const int group = NewAccount("Все деньги", 0, 0, 0, true)->UID;
    const int cash = NewAccount("Касса", group, 0, 10000)->UID;
    const int dollars = NewAccount("Долл", group, usd, 3)->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    // An operation before the period only moves the opening balance: 100.00 + 50.00 = 150.00.
    NewOperation(OPER_INCOME, Day(2016, 1, 20), salary, cash, 5000, 5000);
    NewOperation(OPER_EXPENSE, Day(2016, 2, 1), cash, food, 3000, 3000);
    // The last day of February in a leap year, so it must still be counted. The two sides differ
    // because 100.00 in the base currency buys 50.00 dollars at 2 to 1.
    NewOperation(OPER_TRANSFER, Day(2016, 2, 29), cash, dollars, 10000, 5000);
    NewOperation(OPER_EXPENSE, Day(2016, 3, 1), cash, food, 700, 700);

    // In the group rows the transfer counts on both sides: 100.00 in, and 100.00 of the 130.00
    // out. The closing balance is 20.00 + 50.03 * 2 = 120.06, which equals 150.06 + 100.00 -
    // 130.00.
    const wxString html = BuildReport(REPORT_ACCOUNT_TURNOVER, Day(2016, 2, 10), PERIOD_MONTH, 4);
    // Cash: 150.00 at the start, 30.00 + 100.00 out. Dollars: 0.03 at the
    // start (0.06 in the base currency), 50.00 in (100.00).
    const wxString rows = Group(RootAccount(), {"150.06", "100.00", "130.00", "120.06"}) +
                          Group(S("&nbsp;&nbsp;Все деньги"), {"150.06", "100.00", "130.00", "120.06"}) +
                          Item("&nbsp;&nbsp;&nbsp;&nbsp;Долл", {"$0.03", "$50.00", "$0.00", "$50.03"}) +
                          Item("&nbsp;&nbsp;&nbsp;&nbsp;Касса", {"150.00", "0.00", "130.00", "20.00"});
    const wxString expected =
        S(kHead) + S("Обороты по счетам") + S(kMeta) + S("<font size='+2'>Обороты по счетам<br>за ") +
        Day(2016, 2, 1).Format("%B") + S(" 2016 года</font><br><br>") +
        S("<table border='1' cellspacing='1' cellpadding='5'><tr><td align='center' rowspan='2'><font size='+1'>"
          "<b>Счета</b></font></td><td align='center' rowspan='2'><font size='+1'><b>Остаток<br>на начало</b>"
          "</font></td><td align='center' colspan='2'><font size='+1'><b>Обороты за период</b></font></td><td "
          "align='center' rowspan='2'><font size='+1'><b>Остаток<br>на конец</b></font></td></tr><tr><td "
          "align='center'><font size='+1'><b>Приход</b></font></td><td align='center'><font size='+1'><b>Расход"
          "</b></font></td></tr>") +
        rows + "</table>" + kTail;
    EXPECT_EQ(html, expected);
}

// Names and amounts: an output pattern is text of the user's (or of an
// archive's) whose every character but "#" stands in each amount.
TEST_F(ReportsTest, NamesAndAmountsAreEscaped)
{
    TMoney* base = FindMoney(0);
    base->FORMATSTR = "<u>#.##</u>&";
    ASSERT_TRUE(UpdateMoney(base));
    const int usd = NewMoney("USD", 2, 1, "<script>#.##")->UID;
    const int cash = NewAccount("<b>&")->UID;
    const int dollars = NewAccount("Долл", 0, usd)->UID;
    // Both flags are set so that one article appears in the turnover of articles and, through the
    // credit given below, among the debtors. The unusual name is thus present in all three
    // reports.
    const int bill = NewBill("<b>&", 0, BILL_EXPENSE | BILL_CREDIT)->UID;
    NewOperation(OPER_EXPENSE, Day(2016, 2, 3), cash, bill, 100, 100);
    NewOperation(OPER_EXPENSE, Day(2016, 2, 3), dollars, bill, 100, 100);
    NewOperation(OPER_CREDIT_GIVE, Day(2016, 2, 3), cash, bill, 100, 100);
    for (int type : {REPORT_CURRENT_STATE, REPORT_ACCOUNT_TURNOVER, REPORT_BILL_TURNOVER}) {
        const wxString html = BuildReport(type, Day(2016, 2, 10), PERIOD_MONTH, 4);
        EXPECT_NE(html.Find("&lt;b&gt;&amp;"), wxNOT_FOUND) << type;
        // The reports use "<b>" in their own markup, so the search includes the "&" that follows
        // it in the name.
        EXPECT_EQ(html.Find("<b>&"), wxNOT_FOUND) << type;
        // Every amount in the base currency's pattern.
        EXPECT_NE(html.Find("&lt;u&gt;"), wxNOT_FOUND) << type;
        EXPECT_EQ(html.Find("<u>"), wxNOT_FOUND) << type;
        // The end of the raw pattern right before the next tag. It catches an amount whose "&" was
        // left as it is.
        EXPECT_EQ(html.Find("</u>&<"), wxNOT_FOUND) << type;
        EXPECT_EQ(html.Find("<script"), wxNOT_FOUND) << type;
    }
    // The account's own currency in the account rows.
    EXPECT_NE(BuildReport(REPORT_CURRENT_STATE, Day(2016, 2, 10), PERIOD_MONTH, 4).Find("&lt;script&gt;"),
              wxNOT_FOUND);
}

TEST_F(ReportsTest, MissingRecordsAreLeftOutAndArticleSidesAddAsStored)
{
    const int usd = NewMoney("USD", 5, 2, "$#.##")->UID;
    const int cash = NewAccount("Касса")->UID;
    const int dollars = NewAccount("Долл", 0, usd)->UID;
    // Its currency, 77, does not exist. The account must still be listed, with its amounts in the
    // base currency's pattern.
    const int lost = NewAccount("Без валюты", 0, 77, 12300)->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    NewOperation(OPER_EXPENSE, Day(2016, 2, 1), cash, food, 1000, 1000);
    NewOperation(OPER_EXPENSE, Day(2016, 2, 2), dollars, food, 1000, 2500);
    NewOperation(OPER_EXPENSE, Day(2016, 2, 3), lost, food, 100, 100);
    NewOperation(OPER_EXPENSE, Day(2016, 2, 4), cash, 999, 5000, 5000);
    NewOperation(OPER_EXPENSE, Day(2016, 2, 5), 998, food, 7000, 7000);

    CalcBillTurnovers(Day(2016, 2, 1), Day(2016, 2, 29));
    // 10.00, then 10.00 dollars stored as 25.00 on the article side (the
    // base currency), then 1.00 from the account of the missing currency:
    // each article side as it stands. The operations whose article or
    // account is missing are left out.
    EXPECT_EQ(FindBill(food)->CreditBalance, 1000 + 2500 + 100);
    // The root sums the same three operations: neither the 50.00 to article 999 nor the 70.00 from
    // account 998 reaches it.
    EXPECT_EQ(FindBill(0)->CreditBalance, 3600);

    const wxString state = BuildReport(REPORT_CURRENT_STATE, Day(2016, 2, 10), PERIOD_ALL, 4);
    EXPECT_NE(state.Find(Item("&nbsp;&nbsp;Без валюты", {"122.00"})), wxNOT_FOUND);
    const wxString turnover = BuildReport(REPORT_ACCOUNT_TURNOVER, Day(2016, 2, 10), PERIOD_MONTH, 4);
    EXPECT_NE(turnover.Find(Item("&nbsp;&nbsp;Без валюты", {"123.00", "0.00", "1.00", "122.00"})), wxNOT_FOUND);
    // The operation with the missing article is absent from the article sums but still leaves its
    // account: 10.00 + 50.00 = 60.00 out.
    EXPECT_NE(turnover.Find(Item("&nbsp;&nbsp;Касса", {"0.00", "0.00", "60.00", "-60.00"})), wxNOT_FOUND);
}

TEST_F(ReportsTest, SavedFileIsTheReportInUtf8AndFailuresAreReported)
{
    const wxString html = BuildReport(REPORT_CURRENT_STATE, Day(2016, 2, 10), PERIOD_ALL, 4);
    const wxString path = m_dir.Path() + "report.html";
    ASSERT_TRUE(SaveReportFile(path, "old text that is longer than nothing"));
    // The second save must replace the first text and not append to it.
    ASSERT_TRUE(SaveReportFile(path, html));
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes, std::string(html.utf8_str().data()));
    // A search from the end that may only match at position 0, so it tests how the file begins. A
    // byte order mark before the doctype would fail it.
    EXPECT_EQ(bytes.rfind("<!doctype html public", 0), 0u);

    // A missing folder is not created: the save returns false.
    EXPECT_FALSE(SaveReportFile(m_dir.Path() + "no-such-folder/report.html", html));
}

// A report saved over an older one on a full disk: the save fails and the
// older report stays as it was (the file is not emptied first).
TEST_F(ReportsTest, SaveOnAFullDiskKeepsTheOlderReport)
{
    // The padding makes the report far larger than the space that can remain once the filler has
    // taken the disk.
    const wxString html = BuildReport(REPORT_CURRENT_STATE, Day(2016, 2, 10), PERIOD_ALL, 4) + wxString('x', 40000);
    // The steps report through a returned text because ASSERT macros work only in functions that
    // return void. An empty string means that every step went as expected.
    const std::string failure = OnSmallDisk(64 * 1024, [&html](const wxString& folder) -> std::string {
        const wxString path = folder + "report.html";
        if (!SaveReportFile(path, "<p>the older report</p>"))
            return "the older report was not saved";
        // The rest of the disk taken by another file.
        wxFFile filler(folder + "filler", "wb");
        const std::string block(4096, 'f');
        // Writes whole blocks until one is cut short, which is the sign that the disk is full.
        while (filler.Write(block.data(), block.size()) == block.size()) {
        }
        // Closing flushes what the file still buffers, so the space is really taken before the
        // next save.
        filler.Close();
        if (SaveReportFile(path, html))
            return "saved on a full disk";
        // Checking the result of the save is not enough: the older bytes must be whole. The
        // message shows only their first 40, so that a long report does not flood the output.
        if (ReadFileBytes(path) != "<p>the older report</p>")
            return "the older report is now: " + ReadFileBytes(path).substr(0, 40);
        return std::string();
    });
    EXPECT_EQ(failure, "");
}
