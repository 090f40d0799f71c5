/*
 * Passes Fill the current user's id for an account side, and the type mask for an article side.
 */
#include "journal/OperSideTree.h"

#include "dbengine/Database.h"
#include "journal/CComboTree.h"

void FillOperSideTree(CComboTree* tree, const TOperTree& side, bool activeOnly)
{
    if (side.Side == SIDE_ACCOUNT)
        tree->Fill(0, GetCurrentUserId(), false, activeOnly);
    else if (side.Side == SIDE_ARTICLE)
        tree->Fill(1, side.Mask, false, activeOnly);
}
