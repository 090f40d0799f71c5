// The rows of the operation editor's kind list: which operation kind each row
// stands for, which tree each side of the operation is picked from, and the
// text of the check box that plans a credit's counter-operation.
#pragma once

#include <wx/string.h>

// Number of rows in the kind list, separators included.
constexpr int OPER_KIND_ROWS = 9;

// The text of the two separator rows: 17 hyphens.
constexpr char SEPARATOR_TEXT[] = "-----------------";

// What a side of an operation (source or destination) is picked from.
enum TOperSide
{
    SIDE_NONE = 0,     // a separator row: nothing is picked
    SIDE_ACCOUNT,      // the account tree
    SIDE_ARTICLE       // the article tree, limited by an article type mask
};

// The tree of one side of a kind row.
struct TOperTree
{
    TOperSide Side;
    int Mask;          // article type mask (every bit required); 0 for accounts
};

// One row of the kind list.
struct TOperKindRow
{
    bool Separator;        // true for the two separator rows, which carry no kind
    int Type;              // operation kind stored for the row (meaningless on a separator)
    TOperTree Source;
    TOperTree Dest;
};

// The row at a position of the list; null outside 0..OPER_KIND_ROWS-1.
const TOperKindRow* GetOperKindRow(int row);

// The text a row shows in the list: translated, except the separators.
wxString GetOperKindText(int row);

// True when the row carries an operation kind (not a separator, not "no row");
// the kind is then stored through type.
bool OperRowToType(int row, int* type);

// The row that shows an operation kind; -1 for a value that is no kind.
int OperTypeToRow(int type);

// The trees of each side of a row; SIDE_NONE for separators and "no row".
TOperTree GetOperSourceTree(int row);
TOperTree GetOperDestTree(int row);

// The text of the plan check box for a new operation of that row; empty when
// the check box is hidden on that row.
wxString GetOperPlanText(int row);
