// The kind rows of the operation editor: the kind stored for each row, the row
// shown for each kind, and the trees each side is picked from.
#include <gtest/gtest.h>

#include "dbengine/tables/BillTable.h"
#include "dbengine/tables/OperationTable.h"
#include "journal/OperKind.h"

namespace {

// Each row of the kind list is checked against a table giving its stored kind, the tree and mask
// for both sides, and whether it offers a plan box. One loop puts every table entry through all
// the lookups and, where the row has a kind, back from kind to row. The remaining tests cover
// kinds without a row and the displayed texts.
struct RowCase
{
    int row;
    bool hasKind;
    int type;
    TOperSide source;
    int sourceMask;
    TOperSide dest;
    int destMask;
    bool plan;
};

// Separators 3 and 6 must answer exactly like positions -1 and 9: no kind, no trees, no plan text.
// Their type of 0 is a filler that is never compared. Only rows 4 and 7 offer a plan box.
const RowCase ROW_CASES[] = {
    {0, true, OPER_INCOME, SIDE_ARTICLE, BILL_INCOME, SIDE_ACCOUNT, 0, false},
    {1, true, OPER_EXPENSE, SIDE_ACCOUNT, 0, SIDE_ARTICLE, BILL_EXPENSE, false},
    {2, true, OPER_TRANSFER, SIDE_ACCOUNT, 0, SIDE_ACCOUNT, 0, false},
    {3, false, 0, SIDE_NONE, 0, SIDE_NONE, 0, false},
    {4, true, OPER_CREDIT_GIVE, SIDE_ACCOUNT, 0, SIDE_ARTICLE, 5, true},
    {5, true, OPER_CREDIT_RETURN, SIDE_ARTICLE, 3, SIDE_ACCOUNT, 0, false},
    {6, false, 0, SIDE_NONE, 0, SIDE_NONE, 0, false},
    {7, true, OPER_CREDIT_GET, SIDE_ARTICLE, 3, SIDE_ACCOUNT, 0, true},
    {8, true, OPER_CREDIT_REPAY, SIDE_ACCOUNT, 0, SIDE_ARTICLE, 5, false},
    // no row at all, and positions outside the list
    {-1, false, 0, SIDE_NONE, 0, SIDE_NONE, 0, false},
    {9, false, 0, SIDE_NONE, 0, SIDE_NONE, 0, false},
};

TEST(OperKind, EachRowHasItsKindTreesAndPlanBox)
{
    for (const RowCase& c : ROW_CASES)
    {
        SCOPED_TRACE(c.row);
        // The start value matches no row's kind, so a lookup that writes on failure is noticed.
        int type = 12345;
        EXPECT_EQ(OperRowToType(c.row, &type), c.hasKind);
        EXPECT_EQ(type, c.hasKind ? c.type : 12345) << "a row without kind leaves type alone";
        EXPECT_EQ(GetOperSourceTree(c.row).Side, c.source);
        EXPECT_EQ(GetOperSourceTree(c.row).Mask, c.sourceMask);
        EXPECT_EQ(GetOperDestTree(c.row).Side, c.dest);
        EXPECT_EQ(GetOperDestTree(c.row).Mask, c.destMask);
        EXPECT_EQ(!GetOperPlanText(c.row).empty(), c.plan);
        if (c.hasKind)
        {
            EXPECT_EQ(OperTypeToRow(c.type), c.row) << "the kind leads back to its row";
        }
    }
}

TEST(OperKind, KindsOutsideTheListSelectNoRow)
{
    // 4 is a valid row but not a kind, so this also catches a mix-up of the two numberings.
    for (int type : {-4, 4, 100, -100})
        EXPECT_EQ(OperTypeToRow(type), -1) << type;
}

TEST(OperKind, RowTextsAndSeparators)
{
    EXPECT_EQ(GetOperKindText(0), wxString::FromUTF8("Приход"));
    EXPECT_EQ(GetOperKindText(8), wxString::FromUTF8("Погашение кредита"));
    EXPECT_EQ(GetOperKindText(3), wxString(17, '-'));
    EXPECT_EQ(GetOperKindText(6), wxString(17, '-'));
    EXPECT_EQ(GetOperPlanText(4), wxString::FromUTF8("Запланировать возврат кредита"));
    EXPECT_EQ(GetOperPlanText(7), wxString::FromUTF8("Запланировать погашение кредита"));
    // Separators are included, as they too need a visible text.
    for (int row = 0; row < OPER_KIND_ROWS; ++row)
        EXPECT_FALSE(GetOperKindText(row).empty()) << row;
}

} // namespace
