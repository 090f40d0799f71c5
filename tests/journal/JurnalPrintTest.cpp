// The printed journal's HTML: the exact text for a small journal, and names
// and comments printed as typed, never as markup.
#include "common/HtmlText.h"
#include "journal/JurnalPrint.h"
#include "journal/JurnalTestDb.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

// The page up to and including the column headings. The values of Filter() are written out in it,
// with nothing after "Статьи: " for the empty article text, so the two must change together.
const char* const kHead =
    "<html><head></head><body><h2 align='center'>Журнал операций</h2><table width='100%' border='0'><tr><td>"
    "Дата: 15.03.2024</td><td>Период: Месяц</td><td>Счета: Все счета</td><td>Статьи: </td></tr></table>"
    "<font size='2'><table width='100%' border='1' cellspacing='0' cellpadding='2'><tr><td>№ п/п</td><td>Дата</td>"
    "<td>Источник</td><td>Сумма</td><td>Назначение</td><td>Примечания</td></tr>";

} // namespace

class JurnalPrintTest : public JurnalTestDb
{
protected:
    static TJurnalPrintFilter Filter()
    {
        // The filter holds ready texts, not ids, so BuildJurnalHtml prints what it is given here
        // without looking up any record.
        return {"15.03.2024", S("Месяц"), GetRootAccount()->NAME, wxString()};
    }
};

TEST_F(JurnalPrintTest, EmptyJournalPrintsTitleFilterAndHeader)
{
    // kHead spells this name out, so a changed root name shows up here and not as a difference
    // inside a long string.
    ASSERT_EQ(GetRootAccount()->NAME, S("Все счета"));
    EXPECT_EQ(BuildJurnalHtml(Filter(), {}), S(kHead) + "</table></font></body></html>");
}

TEST_F(JurnalPrintTest, RowsFollowTheGivenOrder)
{
    TMoney* dollar = AddMoney();
    // The pattern puts the sign before the number, so an amount of 10000 in this currency prints
    // as $100.00.
    dollar->FORMATSTR = "$#.##";
    ASSERT_TRUE(UpdateMoney(dollar));
    const int cash = NewAccount("Наличные")->UID;
    const int card = NewAccount("Карта", 0, dollar->UID)->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    const int a = NewOperation(OPER_EXPENSE, Day(2024, 3, 9), cash, food, 25050, 25050, "хлеб")->UID;
    // An income shows the amount on the account's side: 10000 in dollars gives $100.00, and the
    // 300000 of the article's side is not printed.
    const int b = NewOperation(OPER_INCOME, Day(2024, 3, 2), salary, card, 300000, 10000)->UID;
    const int c = NewOperation(OPER_TRANSFER, Day(2024, 3, 5), card, cash, 100, 3000)->UID;

    // The order differs from that of the UIDs, so rows sorted by id would fail. No operation has
    // the id 12345: its row keeps the number 4 and its other cells are empty.
    const wxString html = BuildJurnalHtml(Filter(), {b, c, a, 12345});
    EXPECT_EQ(html,
              S(kHead) +
                  S("<tr><td>1</td><td>02.03.2024</td><td>Все статьи \\ Зарплата</td><td align='right'>$100.00</td>"
                    "<td>Все счета \\ Карта</td><td></td></tr>"
                    "<tr><td>2</td><td>05.03.2024</td><td>Все счета \\ Карта</td><td align='right'>$1.00</td>"
                    "<td>Все счета \\ Наличные</td><td></td></tr>"
                    "<tr><td>3</td><td>09.03.2024</td><td>Все счета \\ Наличные</td><td align='right'>250.50</td>"
                    "<td>Все статьи \\ Еда</td><td>хлеб</td></tr>"
                    "<tr><td>4</td><td></td><td></td><td align='right'></td><td></td><td></td></tr>"
                    "</table></font></body></html>"));
}

TEST_F(JurnalPrintTest, UserTextsAreEscaped)
{
    const int cash = NewAccount("<b>Сейф</b> & \"ящик\"")->UID;
    const int food = NewBill("Еда's", 0, BILL_EXPENSE)->UID;
    // Markup that would end the row and the table if it were printed as it stands.
    const int op = NewOperation(OPER_EXPENSE, Day(2024, 3, 9), cash, food, 100, 100,
                                "</td></tr> </table> <script> alert(1) </script>")->UID;
    TJurnalPrintFilter filter = Filter();
    filter.Account = S("<i>Сейф</i>");
    filter.Bill = S("a&b");

    const wxString html = BuildJurnalHtml(filter, {op});
    // The filter texts and the row texts are checked separately, because both carry user input
    // into the page.
    EXPECT_NE(html.Find(S("Счета: &lt;i&gt;Сейф&lt;/i&gt;</td>")), wxNOT_FOUND);
    EXPECT_NE(html.Find(S("Статьи: a&amp;b</td>")), wxNOT_FOUND);
    EXPECT_NE(html.Find(S("<td>Все счета \\ &lt;b&gt;Сейф&lt;/b&gt; &amp; &quot;ящик&quot;</td>")), wxNOT_FOUND);
    EXPECT_NE(html.Find(S("<td>Все статьи \\ Еда&#39;s</td>")), wxNOT_FOUND);
    EXPECT_NE(html.Find(S("<td>&lt;/td&gt;&lt;/tr&gt; &lt;/table&gt; &lt;script&gt; alert(1) &lt;/script&gt;</td></tr>")),
              wxNOT_FOUND);
    EXPECT_EQ(html.Find("<script>"), wxNOT_FOUND);
    // The page's own markup has no bold tag, so a match could come just from the account's name.
    EXPECT_EQ(html.Find("<b>"), wxNOT_FOUND);
    EXPECT_EQ(EscapeHtml(S("ничего особенного")), S("ничего особенного"));
}

// A word longer than the limit gets a space at every limit, so that the
// printed table wraps it; shorter words and the spaces between stay.
TEST(JurnalPrintWords, LongWordsAreBrokenForWrapping)
{
    // With a limit of 4, "abcdefghij" is cut after d and after h, while "abcd" is exactly at the
    // limit and stays whole. The count starts again at a space, so "cdefgh" is cut after f. The
    // Cyrillic case shows that characters are counted, not UTF-8 bytes, of which each letter has
    // two.
    const struct
    {
        const char* text;
        const char* printed;
    } cases[] = {
        {"", ""},
        {"abcd", "abcd"},
        {"abcde", "abcd e"},
        {"abcdefghij", "abcd efgh ij"},
        {"ab cdefgh ij", "ab cdef gh ij"},
        {"abcd efgh", "abcd efgh"},
        {"жжжжжж", "жжжж жж"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BreakLongWords(S(c.text), 4), S(c.printed)) << c.text;
}
