// The calculators' result pages as text: the schedules of the credit and the
// deposit calculator, their gates, and the mended cases (an annuity at 0 %,
// a service fee of 0.01, values that would not be finite).
#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <limits>

#include "calculators/CalcSchedules.h"
#include "common/TempDir.h"
#include "support/CatalogueLanguage.h"

namespace {

// Converting a plain char literal to wxString implicitly goes through the current locale, which
// can spoil Cyrillic or accented letters. Expected texts that hold such letters are therefore
// decoded as UTF-8 here, and pure ASCII ones are compared as they are.
wxString U(const char* text) { return wxString::FromUTF8(text); }

// The body rows of a page (the header row and the fee row left out).
std::vector<wxString> Rows(const wxString& html)
{
    // Works by consuming a copy of the page: cut to the next row marker, take the text through its
    // closing tag, carry on after it. A page without body rows, an empty one included, gives an
    // empty vector.
    std::vector<wxString> rows;
    wxString rest = html;
    // The marker has a space after the bare <td>, as a numbered row does. The header row is
    // centred and the fee row's first cell has a colspan, so neither matches. A change to the
    // spacing of the page's cells would make this find no rows at all.
    for (int at; (at = rest.Find("<tr align='right'><td> ")) != wxNOT_FOUND;) {
        rest = rest.Mid(at);
        const int end = rest.Find("</tr>");
        // The 5 is the length of "</tr>", so a stored row keeps its closing tag and the expected
        // strings have to end with it.
        rows.push_back(rest.Left(end + 5));
        rest = rest.Mid(end + 5);
    }
    return rows;
}

wxString Totals(const wxString& html)
{
    // The result runs from the label cell up to, but not including, "</table>", so it ends with
    // the row's "</tr>", just as TotalCells does. A page without a totals row gives an empty
    // string, which then fails the comparison with TotalCells.
    const int at = html.Find(U("<td><strong>Итого</strong></td>"));
    return at == wxNOT_FOUND ? wxString() : html.Mid(at, html.Find("</table>") - at);
}

wxString Cells(std::initializer_list<const char*> values, bool lastBold = true)
{
    // Builds the cells that follow the row number. Credit rows end in a bold monthly total, hence
    // the default; deposit rows have no such cell and pass false. For example {"110.00", "11.10"}
    // becomes "<td> 110.00 </td><td><strong> 11.10 </strong></td>".
    wxString row;
    size_t i = 0;
    for (const char* value : values) {
        // The counter is raised before the comparison, so it equals the size exactly at the last
        // value.
        const bool last = ++i == values.size();
        row << (last && lastBold ? "<td><strong> " : "<td> ") << value << (last && lastBold ? " </strong></td>" : " </td>");
    }
    return row;
}

wxString TotalCells(std::initializer_list<const char*> bold, const char* red)
{
    // The red cell holds the grand total of a credit, or the interest earned on a deposit. The
    // bold cells before it vary in number with the optional columns, so the caller lists just
    // those the page should have.
    wxString row = U("<td><strong>Итого</strong></td>");
    for (const char* value : bold)
        row << "<td><strong> " << value << " </strong></td>";
    row << "<td><strong><font color='#C00000'> " << red << " </font></strong></td></tr>";
    return row;
}

CreditInputs Credit(double sum, int term, double rate, int formula, double openingFee = 0, double serviceFee = 0)
{
    // Term is in months and Rate in per cent a year. Formula 0 is the annuity with equal payments,
    // 1 the differentiated credit with equal shares of the principal.
    CreditInputs in;
    in.Sum = sum;
    in.Term = term;
    in.Rate = rate;
    in.Formula = formula;
    in.OpeningFee = openingFee;
    in.ServiceFee = serviceFee;
    return in;
}

DepositInputs Deposit(double sum, int term, double rate, double topUp, bool capitalize, int mode = 0)
{
    // Mode 0 pays interest monthly and 1 at the end of the term. Capitalize has an effect in mode
    // 0 but not in mode 1, as the cases below show.
    DepositInputs in;
    in.Sum = sum;
    in.Term = term;
    in.Rate = rate;
    in.TopUp = topUp;
    in.Capitalize = capitalize;
    in.Mode = mode;
    return in;
}

} // namespace

TEST(CreditHtml, AnnuityOfTwelveMonths)
{
    const wxString html = MakeCreditHtml(Credit(120, 12, 12, 0));
    EXPECT_TRUE(html.StartsWith(U("<!doctype html public '-//w3c//dtd html 4.01 transitional//en'><html><head>"
                                "<meta http-equiv='content-type' content='text/html; charset=utf-8'>"
                                "<title>Кредитный калькулятор</title></head><body><div align='center'>"
                                "<h1>Расчет стоимости кредита</h1><h4>Кредит 120.00 на 12 месяцев под 12.00% годовых</h4>"
                                "<table border='1'><tr align='center'><td>Номер платежа</td><td>Задолженность по кредиту"
                                "</td><td>Платёж по кредиту</td><td>Проценты по кредиту</td><td>Общая сумма</td></tr>")));
    const auto rows = Rows(html);
    // An ASSERT, since a shorter vector would make the indexing below run out of range.
    ASSERT_EQ(rows.size(), 12u);
    // Spelled out in full instead of being built with Cells, so the exact markup is checked
    // independently of that helper. 12 % a year is 1 % a month: 1.20 of interest on 120, and 9.46
    // of the 10.66 payment goes to the principal, leaving the 110.54 of the next row.
    EXPECT_EQ(rows[0], "<tr align='right'><td> 1 </td><td> 120.00 </td><td> 9.46 </td><td> 1.20 </td><td><strong> 10.66 </strong></td></tr>");
    EXPECT_EQ(rows[1], "<tr align='right'><td> 2 </td>" + Cells({"110.54", "9.56", "1.11", "10.66"}) + "</tr>");
    EXPECT_EQ(rows[11], "<tr align='right'><td> 12 </td>" + Cells({"10.56", "10.56", "0.11", "10.66"}) + "</tr>");
    // Totals add up unrounded payments: twelve times 10.6619 is 127.94, whereas twelve times the
    // printed 10.66 would be 127.92.
    EXPECT_EQ(Totals(html), TotalCells({"0.00", "120.00", "7.94"}, "127.94"));
    EXPECT_TRUE(html.EndsWith("</table></div></body></html>"));
}

TEST(CreditHtml, SchedulesAndTotals)
{
    // A case lists just the rows worth checking, by index from 0; the row count and the totals are
    // checked for every case, even when the list is empty.
    struct Case
    {
        const char* what;
        CreditInputs in;
        size_t rowCount;
        std::vector<std::pair<size_t, wxString>> rows; // index, cells after the number
        wxString totals;
    };
    // The grand total is principal, interest, monthly fees and the one-time fee together: 1000 +
    // 29.37 + 30 + 50 = 1109.37 for the annuity with both fees. In the differentiated case the
    // principal share stays at 120 / 12 = 10 while interest falls from 1.20 to 0.10, which adds up
    // to 7.80.
    const Case cases[] = {
        {"differentiated 120 over 12 at 12 %", Credit(120, 12, 12, 1), 12,
         {{0, Cells({"120.00", "10.00", "1.20", "11.20"})}, {1, Cells({"110.00", "10.00", "1.10", "11.10"})},
          {11, Cells({"10.00", "10.00", "0.10", "10.10"})}},
         TotalCells({"0.00", "120.00", "7.80"}, "127.80")},
        {"annuity with both fees", Credit(1000, 6, 10, 0, 50, 5), 6,
         {{0, Cells({"1000.00", "163.23", "8.33", "5.00", "176.56"})}, {5, Cells({"170.14", "170.14", "1.42", "5.00", "176.56"})}},
         TotalCells({"0.00", "1000.00", "29.37", "30.00"}, "1109.37")},
        {"differentiated with both fees", Credit(1000, 6, 10, 1, 50, 5), 6,
         {{0, Cells({"1000.00", "166.67", "8.33", "5.00", "180.00"})}},
         TotalCells({"0.00", "1000.00", "29.17", "30.00"}, "1109.17")},
        {"differentiated at 0 %", Credit(100, 3, 0, 1), 3,
         {{0, Cells({"100.00", "33.33", "0.00", "33.33"})}, {2, Cells({"33.33", "33.33", "0.00", "33.33"})}},
         TotalCells({"0.00", "100.00", "0.00"}, "100.00")},
        // An instalment plan: the annuity at 0 % pays P/n every month.
        {"annuity at 0 %", Credit(120, 4, 0, 0), 4,
         {{0, Cells({"120.00", "30.00", "0.00", "30.00"})}, {3, Cells({"30.00", "30.00", "0.00", "30.00"})}},
         TotalCells({"0.00", "120.00", "0.00"}, "120.00")},
        {"one month", Credit(100, 1, 12, 0, 0, 2), 1,
         {{0, Cells({"100.00", "100.00", "1.00", "2.00", "103.00"})}},
         TotalCells({"0.00", "100.00", "1.00", "2.00"}, "103.00")},
        // A fee of 0.01 has no column, but every row holds it and so does
        // the grand total: 12 x 0.01 on top of 127.94.
        {"service fee of 0.01", Credit(120, 12, 12, 0, 0, 0.01), 12,
         {{0, Cells({"120.00", "9.46", "1.20", "10.67"})}},
         TotalCells({"0.00", "120.00", "7.94"}, "128.06")},
        // A negative one-time fee has no row but lowers the grand total.
        {"negative one-time fee", Credit(120, 12, 12, 0, -10), 12, {}, TotalCells({"0.00", "120.00", "7.94"}, "117.94")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString html = MakeCreditHtml(c.in);
        const auto rows = Rows(html);
        // A wrong count ends the whole test here, so the cases after it are not run.
        ASSERT_EQ(rows.size(), c.rowCount);
        for (const auto& row : c.rows)
            EXPECT_EQ(rows[row.first], wxString::Format("<tr align='right'><td> %d </td>", int(row.first + 1)) + row.second + "</tr>");
        EXPECT_EQ(Totals(html), c.totals);
    }
}

TEST(CreditHtml, FeeRowAndColumns)
{
    // The fee row's label spans all columns but the last, which holds the amount. The table has
    // six columns with a service fee, hence colspan 5, and five without it, hence 4.
    const wxString withBoth = MakeCreditHtml(Credit(1000, 6, 10, 0, 50, 5));
    EXPECT_NE(withBoth.Find(U("<td>Плата за обслуживание</td><td>Общая сумма</td></tr>"
                            "<tr align='right'><td colspan='5'>Плата за оформление кредита</td><td><strong> 50.00 </strong></td></tr>")),
              wxNOT_FOUND);
    const wxString feeOnly = MakeCreditHtml(Credit(1000, 6, 10, 0, 50, 0));
    EXPECT_NE(feeOnly.Find(U("<td colspan='4'>Плата за оформление кредита")), wxNOT_FOUND);
    EXPECT_EQ(feeOnly.Find(U("Плата за обслуживание")), wxNOT_FOUND);
    EXPECT_EQ(MakeCreditHtml(Credit(1000, 6, 10, 0, 0, 0)).Find(U("Плата за оформление")), wxNOT_FOUND);
}

TEST(CreditHtml, GatesGiveAnEmptyPage)
{
    // With this as the yearly rate, the growth factor over 1200 months, (1 + 1e15 / 1200) to the
    // power 1200, is far beyond a double's range. The annuity case therefore passes only if the
    // payment is still finite when that factor is not.
    const double huge = 1e15;
    const struct
    {
        const char* what;
        CreditInputs in;
        bool empty;
    } cases[] = {
        {"sum of 0.01", Credit(0.01, 12, 12, 0), true},
        {"sum of 0.02", Credit(0.02, 12, 12, 0), false},
        {"annuity at a negative rate", Credit(100, 12, -5, 0), true},
        {"differentiated at a negative rate", Credit(100, 12, -5, 1), false},
        // The largest amounts a field takes still give finite schedules.
        {"huge differentiated", Credit(huge, 1200, huge, 1, 0, huge), false},
        {"huge annuity", Credit(huge, 1200, huge, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString html = MakeCreditHtml(c.in);
        // Both directions matter: a gate that is too strict would blank a valid page, and one that
        // is too loose would print a schedule where none is expected.
        EXPECT_EQ(html.empty(), c.empty);
        EXPECT_EQ(html.Find("inf"), wxNOT_FOUND);
        EXPECT_EQ(html.Find("nan"), wxNOT_FOUND);
    }
    // A sum of 0.01 gives an empty page without being an overflow, so an empty page alone does not
    // tell the two apart.
    EXPECT_FALSE(CreditOverflows(Credit(0.01, 12, 12, 0)));
    EXPECT_FALSE(CreditOverflows(Credit(120, 12, 12, 0)));
}

TEST(DepositHtml, SchedulesAndTotals)
{
    struct Case
    {
        const char* what;
        DepositInputs in;
        size_t rowCount;
        std::vector<std::pair<size_t, wxString>> rows;
        wxString totals;
    };
    // Top-ups start in the second month, so three months at 100 give 200. With capitalisation the
    // second balance is 1000 + 5 + 100 = 1105; without it the balances are 1000, 1100 and 1200,
    // earning 5 + 5.50 + 6 = 16.50. With interest at the end the rows show 0.00, and the total is
    // 1 % of the balances 100, 110 up to 210, or 18.60, although capitalisation is switched on.
    const Case cases[] = {
        {"top-up with capitalisation", Deposit(1000, 3, 6, 100, true), 3,
         {{0, Cells({"1000.00", "0.00", "5.00"}, false)}, {1, Cells({"1105.00", "100.00", "5.53"}, false)},
          {2, Cells({"1210.53", "100.00", "6.05"}, false)}},
         TotalCells({"1216.58", "200.00"}, "16.58")},
        {"top-up without capitalisation", Deposit(1000, 3, 6, 100, false), 3, {}, TotalCells({"1216.50", "200.00"}, "16.50")},
        {"capitalisation over a year", Deposit(100, 12, 12, 0, true), 12,
         {{1, Cells({"101.00", "1.01"}, false)}, {11, Cells({"111.57", "1.12"}, false)}},
         TotalCells({"112.68"}, "12.68")},
        {"no capitalisation over a year", Deposit(100, 12, 12, 0, false), 12,
         {{11, Cells({"100.00", "1.00"}, false)}}, TotalCells({"112.00"}, "12.00")},
        {"interest at the end", Deposit(100, 12, 12, 10, true, 1), 12,
         {{11, Cells({"210.00", "10.00", "0.00"}, false)}}, TotalCells({"228.60", "110.00"}, "18.60")},
        // A top-up of 0.01 has no column but enters balances and the sum.
        {"top-up of 0.01", Deposit(100, 2, 0, 0.01, false), 2,
         {{1, Cells({"100.01", "0.00"}, false)}}, TotalCells({"100.01"}, "0.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString html = MakeDepositHtml(c.in);
        const auto rows = Rows(html);
        ASSERT_EQ(rows.size(), c.rowCount);
        for (const auto& row : c.rows)
            EXPECT_EQ(rows[row.first], wxString::Format("<tr align='right'><td> %d </td>", int(row.first + 1)) + row.second + "</tr>");
        EXPECT_EQ(Totals(html), c.totals);
    }
    // The heading below needs the Russian form used after 3, "месяца", so the Russian catalogue is
    // set up before the page is made.
    CatalogueLanguage russian("ru");
    EXPECT_NE(MakeDepositHtml(Deposit(1000, 3, 6, 100, true))
                  .Find(U("<h4>Депозит 1000.00 на 3 месяца под 6.00% годовых</h4><table border='1'><tr align='center'>"
                        "<td>Номер месяца</td><td>Сумма на счёте</td><td>Дополнительные вклады</td><td>Начисленные проценты</td></tr>")),
              wxNOT_FOUND);
}

// The heading's month agrees with the term: three Russian forms, and the
// singular for one month in the other languages.
TEST(CalculatorHeadings, MonthsAgreeWithTheTerm)
{
    // The Russian terms cover the traps of the rule: 21 takes the form of 1 and 24 that of 3, but
    // 11 and 111 take the third form although they end in 1.
    const struct
    {
        const char* language;
        int term;
        const char* credit;
        const char* deposit;
    } cases[] = {
        {"ru", 1, "Кредит 100.00 на 1 месяц под 5.00% годовых", "Депозит 100.00 на 1 месяц под 5.00% годовых"},
        {"ru", 3, "Кредит 100.00 на 3 месяца под 5.00% годовых", "Депозит 100.00 на 3 месяца под 5.00% годовых"},
        {"ru", 11, "Кредит 100.00 на 11 месяцев под 5.00% годовых", "Депозит 100.00 на 11 месяцев под 5.00% годовых"},
        {"ru", 21, "Кредит 100.00 на 21 месяц под 5.00% годовых", "Депозит 100.00 на 21 месяц под 5.00% годовых"},
        {"ru", 24, "Кредит 100.00 на 24 месяца под 5.00% годовых", "Депозит 100.00 на 24 месяца под 5.00% годовых"},
        {"ru", 111, "Кредит 100.00 на 111 месяцев под 5.00% годовых", "Депозит 100.00 на 111 месяцев под 5.00% годовых"},
        {"fr", 1, "Crédit de 100.00 sur 1 mois à 5.00% par an", "Dépôt de 100.00 sur 1 mois à 5.00% par an"},
        {"en_GB", 1, "Credit of 100.00 over 1 month at 5.00% a year", "Deposit of 100.00 over 1 month at 5.00% a year"},
        {"en_GB", 2, "Credit of 100.00 over 2 months at 5.00% a year", "Deposit of 100.00 over 2 months at 5.00% a year"},
        {"de", 1, "Kredit 100.00 über 1 Monat zu 5.00% p. a.", "Einlage 100.00 über 1 Monat zu 5.00% p. a."},
        {"es", 2, "Crédito de 100.00 a 2 meses al 5.00% anual", "Depósito de 100.00 a 2 meses al 5.00% anual"},
    };
    for (const auto& c : cases) {
        // Has to exist before the pages are made, as their headings are worded in the language in
        // force at that moment. It lives for one pass of the loop.
        CatalogueLanguage language(c.language);
        const wxString where = wxString::Format("%s %d", c.language, c.term);
        EXPECT_NE(MakeCreditHtml(Credit(100, c.term, 5, 0)).Find("<h4>" + U(c.credit) + "</h4>"), wxNOT_FOUND) << where;
        EXPECT_NE(MakeDepositHtml(Deposit(100, c.term, 5, 0, false)).Find("<h4>" + U(c.deposit) + "</h4>"),
                  wxNOT_FOUND)
            << where;
    }
}

TEST(DepositHtml, GatesAndOverflow)
{
    // The sum has to be above 0.01, the same limit as for a credit.
    EXPECT_TRUE(MakeDepositHtml(Deposit(0.01, 12, 12, 0, false)).empty());
    EXPECT_FALSE(MakeDepositHtml(Deposit(0.02, 12, 12, 0, false)).empty());
    const DepositInputs huge = Deposit(1e15, 1200, 1e15, 0, true);
    EXPECT_TRUE(MakeDepositHtml(huge).empty());
    EXPECT_TRUE(DepositOverflows(huge));
    EXPECT_FALSE(DepositOverflows(Deposit(0.01, 12, 12, 0, false)));

    // 1000 at 1000000 %: the term and the choices decide as much as the
    // amounts whether the page holds only finite numbers.
    const struct
    {
        // At 1000000 % a year a month multiplies a capitalised balance by about 834. One month is
        // harmless, but 120 months give roughly 10 to the power 353, beyond the 1.8e308 a double
        // can hold. Without capitalisation, or with interest at the end, growth is linear and
        // stays near 1e8.
        DepositInputs In;
        bool Overflows;
    } cases[] = {
        {Deposit(1000, 1, 1e6, 0, true), false},
        {Deposit(1000, 120, 1e6, 0, true), true},
        {Deposit(1000, 120, 1e6, 0, false), false},
        {Deposit(1000, 120, 1e6, 0, true, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "term " << c.In.Term << " capitalised " << c.In.Capitalize << " mode "
                                        << c.In.Mode);
        EXPECT_EQ(DepositOverflows(c.In), c.Overflows);
        // For these sums, which pass the lower limit, the page is empty exactly when the overflow
        // check says so.
        EXPECT_EQ(MakeDepositHtml(c.In).empty(), c.Overflows);
    }
}

TEST(SaveHtmlFile, WritesUtf8WithoutBomAndReportsFailure)
{
    TempProgramDir dir;
    const wxString path = dir.Path() + "result.html";
    // A file of the user's whose name a fixed temporary name would take.
    const wxString users = dir.Path() + "result.html.saving";
    {
        // The inner block closes this file, and so writes it out, before the save runs beside it.
        wxFFile file(users, "wb");
        file.Write(std::string("the user's own"));
    }
    ASSERT_TRUE(SaveHtmlFile(path, U("<p>Итого</p>")));
    wxString own;
    ASSERT_TRUE(wxFFile(users, "rb").ReadAll(&own));
    EXPECT_EQ(own, "the user's own");
    // Removed so that the count of files at the end covers nothing but what the saves themselves
    // left.
    ASSERT_TRUE(wxRemoveFile(users));
    wxFFile file(path, "rb");
    wxString text;
    ASSERT_TRUE(file.ReadAll(&text, wxConvUTF8));
    EXPECT_EQ(text, U("<p>Итого</p>"));
    // Counts bytes, not characters: seven ASCII ones and five Cyrillic letters of two bytes make
    // 17. A byte order mark would add three, which the comparison of the text alone might not
    // reveal.
    EXPECT_EQ(file.Length(), wxFileOffset(strlen("<p>Итого</p>")));
    // Closed before the next save replaces the file at the same path.
    file.Close();
    // Replaced whole; an empty page gives an empty file.
    ASSERT_TRUE(SaveHtmlFile(path, wxString()));
    EXPECT_EQ(wxFileName::GetSize(path), 0u);
    // A folder that does not exist, an empty path, a folder in the file's
    // place: refused, with nothing left behind.
    EXPECT_FALSE(SaveHtmlFile(dir.Path() + "missing/result.html", "<p></p>"));
    EXPECT_FALSE(SaveHtmlFile(wxString(), "<p></p>"));
    ASSERT_TRUE(wxMkdir(dir.Path() + "folder.html"));
    EXPECT_FALSE(SaveHtmlFile(dir.Path() + "folder.html", "<p></p>"));
    wxArrayString left;
    // Lists files, hidden ones too, and goes into subfolders, but does not count folders. So
    // folder.html adds nothing, while a temporary file left behind by a refused save, beside it or
    // inside it, would raise the count.
    wxDir::GetAllFiles(dir.Path(), &left);
    EXPECT_EQ(left.size(), 1u); // result.html
}
