#include "dbengine/ListCompare.h"

#include <climits>

#include "dbengine/Database.h"

// The callers hand in ids of existing records; an id that names none sorts
// last, so a stale row never brings the list down.

int wxCALLBACK CompareBillName(wxIntPtr item1, wxIntPtr item2, wxIntPtr)
{
    const TBill* first = FindBill(int(item1));
    const TBill* second = FindBill(int(item2));
    if (!first || !second)
        return int(second != nullptr) - int(first != nullptr);
    return first->NAME.compare(second->NAME);
}

int wxCALLBACK CompareOperDate(wxIntPtr item1, wxIntPtr item2, wxIntPtr)
{
    const TOperation* first = FindOperation(int(item1));
    const TOperation* second = FindOperation(int(item2));
    if (!first || !second)
        return int(second != nullptr) - int(first != nullptr);
    const wxLongLong a = first->DATE.IsValid() ? first->DATE.GetValue() : wxLongLong(LLONG_MIN);
    const wxLongLong b = second->DATE.IsValid() ? second->DATE.GetValue() : wxLongLong(LLONG_MIN);
    return a < b ? -1 : (a > b ? 1 : 0);
}
