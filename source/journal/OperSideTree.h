// Filling a drop-down tree for one side of an operation kind, for every
// editor that offers the kinds of the operation editor's list.
#pragma once

#include "journal/OperKind.h"

class CComboTree;

// Fills the tree with the accounts, or with the articles that hold every bit
// of the side's type mask; with activeOnly, inactive records are left out. A
// side of no kind (a separator row, no row) leaves the tree as it is.
void FillOperSideTree(CComboTree* tree, const TOperTree& side, bool activeOnly);
