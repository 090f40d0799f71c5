// The budget table: lines by value, the deletion of lines that plan
// nothing, the selection by year and article, and older schemas.
#include <gtest/gtest.h>

#include <cstring>

#include <wx/filefn.h>

#include "dbengine/tables/BudgetTable.h"
#include "TablesTestSupport.h"

namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own m_Dir and begins
// without a budget.table.
class BudgetTableTest : public ::testing::Test
{
protected:
    // A line of `year` and `article` planning `income` in March.
    static TBudget Line(CBudgetTable& table, int year, int article, int64_t income)
    {
        // Get returns the stored line with its UID, or a blank one with UID -1, so Set on the
        // result changes an existing line and creates a missing one. Amounts other than Profit[2]
        // are carried over from the stored line.
        TBudget line = table.Get(year, article);
        line.YEAR = year;
        line.ARTICLE = article;
        line.Profit[2] = income;
        return line;
    }

    static bool SameLine(const TBudget& a, const TBudget& b)
    {
        // Profit and Depense are arrays inside the record, so each sizeof covers all twelve months
        // and memcmp compares every amount.
        return a.UID == b.UID && a.YEAR == b.YEAR && a.ARTICLE == b.ARTICLE &&
               std::memcmp(a.Profit, b.Profit, sizeof a.Profit) == 0 &&
               std::memcmp(a.Depense, b.Depense, sizeof a.Depense) == 0;
    }

    TempProgramDir m_Dir;
};

TEST_F(BudgetTableTest, NewFileHasTheMonthFieldsAndNoLines)
{
    CBudgetTable table;
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(table.GetCount(), 0);
    // The file is a header of 18 bytes plus 36 bytes per field. The 27 fields are UID, YEAR,
    // ARTICLE and two amounts for each of twelve months, which gives 990 bytes.
    EXPECT_EQ(TableFileSize("budget.table"), 18 + 36 * 27);
    const wxString names = FieldNames("budget.table");
    EXPECT_TRUE(names.StartsWith("UID YEAR ARTICLE PROFIT_Jan DEPENSE_Jan PROFIT_Feb "));
    EXPECT_TRUE(names.EndsWith(" PROFIT_Dec DEPENSE_Dec"));
    // Lines are handed out by value, so a position past the end yields a blank line with UID -1
    // where the pointer tables return null.
    const TBudget past = table.Item(0);
    EXPECT_EQ(past.UID, -1);
    EXPECT_EQ(past.YEAR, 0);
}

TEST_F(BudgetTableTest, LinesAreCreatedFoundAndKeptByValue)
{
    CBudgetTable table;
    ASSERT_TRUE(table.Load());
    const TBudget fresh = table.Get(2016, 7);
    EXPECT_EQ(fresh.UID, -1);
    EXPECT_EQ(fresh.YEAR, 2016);
    EXPECT_EQ(fresh.ARTICLE, 7);
    EXPECT_EQ(fresh.Profit[2], 0);

    // Set returns the id of the line. Ids start at 0, so 0 is a success here and failure has to be
    // -1.
    EXPECT_EQ(table.Set(Line(table, 2016, 7, 1500)), 0);
    EXPECT_EQ(table.Set(Line(table, 2015, 7, 200)), 1);
    EXPECT_EQ(table.Set(Line(table, 2016, 9, 300)), 2);
    // A new line is stored even when it plans nothing.
    EXPECT_EQ(table.Set(Line(table, 2017, 9, 0)), 3);
    EXPECT_EQ(table.GetCount(), 4);

    EXPECT_EQ(table.Get(0, 7).UID, 0);     // any year: the smallest id
    // Ids 0 and 2 both belong to 2016, and the smaller one wins.
    EXPECT_EQ(table.Get(2016, 0).UID, 0);  // any article
    EXPECT_EQ(table.Get(2015, 0).UID, 1);
    EXPECT_EQ(table.Get(2016, 9).Profit[2], 300);

    // Changing a copy changes nothing until it is set.
    TBudget copy = table.Get(2016, 7);
    copy.Depense[11] = 42;
    EXPECT_EQ(table.Get(2016, 7).Depense[11], 0);
    // The copy carries UID 0, so Set overwrites that line instead of adding a fifth; the count of
    // 4 after the reload confirms it.
    EXPECT_EQ(table.Set(copy), 0);

    CBudgetTable reloaded;
    ASSERT_TRUE(reloaded.Load());
    ASSERT_EQ(reloaded.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SameLine(reloaded.Item(i), table.Item(i))) << i;
    EXPECT_EQ(reloaded.Get(2016, 7).Depense[11], 42);
}

TEST_F(BudgetTableTest, OnlyALineOfNothingButZerosIsDeletedWhenSet)
{
    CBudgetTable table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.Set(Line(table, 2020, 1, 100)), 0);
    ASSERT_EQ(table.Set(Line(table, 2020, 2, 100)), 1);

    // +100 in one month and -100 in another is a plan, not nothing.
    TBudget balanced = table.Get(2020, 1);
    // The two amounts add up to 0, so a test on the line's sum would wrongly delete it. Each month
    // has to be looked at by itself.
    balanced.Profit[2] = 100;
    balanced.Profit[5] = -100;
    EXPECT_EQ(table.Set(balanced), 0);
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(RecordCount("budget.table"), 2);

    TBudget zero = table.Get(2020, 2);
    // March was the only month planned, so clearing it leaves all 24 amounts at zero. Set then
    // deletes the line and still returns its id, 1, rather than -1.
    zero.Profit[2] = 0;
    EXPECT_EQ(table.Set(zero), 1);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.Get(2020, 2).UID, -1);
    EXPECT_EQ(RecordCount("budget.table"), 1);
}

TEST_F(BudgetTableTest, DeletingLinesOfAnArticleStopsAtAFailure)
{
    CBudgetTable table;
    ASSERT_TRUE(table.Load());
    for (int year = 2010; year < 2014; ++year)
        ASSERT_GE(table.Set(Line(table, year, 7, 100)), 0);
    // The line of article 8 shares the year 2010 with one of the lines to be deleted, and must
    // survive.
    ASSERT_GE(table.Set(Line(table, 2010, 8, 100)), 0);

    // Year 0 stands for any year, so the four lines from 2010 to 2013 go in one call.
    EXPECT_TRUE(table.DeleteLines(0, 7));
    EXPECT_EQ(table.Get(0, 7).UID, -1);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(RecordCount("budget.table"), 1);
    // Get finds no line and returns a blank one with UID -1, which Delete refuses.
    EXPECT_FALSE(table.Delete(table.Get(0, 7)));

    // With the file gone no deletion can succeed: the first failure ends
    // the walk instead of finding the same line for ever.
    ASSERT_TRUE(wxRemoveFile(TablePath("budget.table")));
    EXPECT_FALSE(table.DeleteLines(0, 8));
    EXPECT_EQ(table.GetCount(), 1);
}

TEST_F(BudgetTableTest, ALineThatCannotBeStoredStaysOutOfMemory)
{
    CBudgetTable table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.Set(Line(table, 2020, 1, 100)), 0);
    ASSERT_TRUE(wxRemoveFile(TablePath("budget.table")));

    EXPECT_EQ(table.Set(Line(table, 2021, 1, 100)), -1);
    EXPECT_EQ(table.GetCount(), 1);
    TBudget changed = table.Get(2020, 1);
    changed.Profit[0] = 5;
    EXPECT_EQ(table.Set(changed), -1);
    // The edit was made on a copy and could not be stored, so the line in memory still has 0 in
    // January.
    EXPECT_EQ(table.Get(2020, 1).Profit[0], 0);
    // With January and March both 0 the line plans nothing, so this Set takes the deletion path.
    // That fails as well, and the line stays.
    changed.Profit[0] = 0;
    changed.Profit[2] = 0;
    EXPECT_EQ(table.Set(changed), -1);
    EXPECT_EQ(table.GetCount(), 1);
}

TEST_F(BudgetTableTest, OlderFileGainsTheMissingMonthFields)
{
    ASSERT_TRUE(WriteFixture("budget.table",
                             {{"UID", dsInteger, 64}, {"YEAR", dsInteger, 64},
                              {"ARTICLE", dsInteger, 64}, {"PROFIT_Jan", dsMoney, 64},
                              {"DEPENSE_Jan", dsMoney, 64}},
                             2, [](TDSTable& t, int i) {
                                 // The ids are written as 1 and then 0, so the load has to sort
                                 // them.
                                 t.SetInteger(0, 1 - i);
                                 t.SetInteger(1, 2015);
                                 t.SetInteger(2, 3);
                                 t.SetMoney(3, 1000 + i);
                                 t.SetMoney(4, 7);
                             }));
    CBudgetTable table;
    ASSERT_TRUE(table.Load());
    // A record takes 3 integers of 4 bytes and 24 amounts of 8 bytes, 204 in all. With two records
    // the widened file has 990 + 408 = 1398 bytes.
    EXPECT_EQ(TableFileSize("budget.table"), 18 + 36 * 27 + 2 * 204);
    ASSERT_EQ(table.GetCount(), 2);
    // Position 0 holds UID 0, which was the second record written, hence the 1001 in January.
    const TBudget first = table.Item(0);
    EXPECT_EQ(first.UID, 0);
    EXPECT_EQ(first.Profit[0], 1001);
    EXPECT_EQ(first.Depense[0], 7);
    EXPECT_EQ(first.Profit[11], 0);
    EXPECT_EQ(table.Set(Line(table, 2016, 3, 5)), 2);
}

}  // namespace
