// The planning page's rows and print without a window.
#include <gtest/gtest.h>

#include "PlanningTestDb.h"
#include "planning/EventRows.h"

namespace {

// Checks how stored events are turned into the text of table rows and into the printed HTML list.
// Events made in the test database go through GetEventRow, while BuildEventListHtml is given ready
// rows, so formatting and escaping are tested apart.
class EventRowsTest : public PlanningTestDb
{
};

TEST_F(EventRowsTest, RowsShowTheSumInItsSidesPatternAndFinishedEvents)
{
    const TEvent* income = NewEvent("Pay", 1, salary, dollars, 12345, 'D', 1, 'N', Day(2024, 2, 3));
    // The invalid date means that nothing more is due, and the row shows a word in its place.
    const TEvent* expense = NewEvent("Food", -1, wallet, food, 99, 'D', 1, 'N', wxDateTime());
    // Sums are in hundredths, so 100 becomes 1.00, with the dollar sign coming from the source
    // account.
    const TEvent* transfer = NewEvent("Move", 0, dollars, wallet, 100, 'D', 1, 'N', Day(2030, 12, 31));
    TEventRow row = GetEventRow(*income);
    EXPECT_EQ(row.Name, "Pay");
    EXPECT_EQ(row.Sum, "123.45") << "an income's sum is its article side, in the base currency";
    EXPECT_EQ(row.Next, "03.02.2024");
    row = GetEventRow(*expense);
    EXPECT_EQ(row.Sum, "0.99");
    EXPECT_EQ(row.Next, wxString::FromUTF8("нет"));
    EXPECT_EQ(GetEventRow(*transfer).Sum, "$1.00") << "a transfer in its source's currency";
}

TEST_F(EventRowsTest, PrintEscapesEveryCell)
{
    const wxString empty = BuildEventListHtml({});
    EXPECT_NE(empty.Find(wxString::FromUTF8("Запланированные события")), wxNOT_FOUND);
    EXPECT_NE(empty.Find(wxString::FromUTF8("<th align='right'>Следующее</th></tr></table>")),
              wxNOT_FOUND) << "title and header only";

    const wxString html = BuildEventListHtml({{"<b>Rent & co</b>", "1.00", wxString::FromUTF8("нет")}});
    EXPECT_NE(html.Find("<tr><td align='left'>&lt;b&gt;Rent &amp; co&lt;/b&gt;</td>"
                        "<td align='right'>1.00</td>"),
              wxNOT_FOUND) << html;
    // Not one raw tag from the name may survive anywhere in the page.
    EXPECT_EQ(html.Find("<b>"), wxNOT_FOUND);
    EXPECT_EQ(GetEventSummary(3), wxString::FromUTF8("Всего событий: 3"));
}

} // namespace
