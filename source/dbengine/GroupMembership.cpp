#include "dbengine/GroupMembership.h"

#include "dbengine/Database.h"

namespace {

// Walks up the GROUP links from the record. A chain longer than the table
// has records runs in a circle; a link to a missing group ends the walk.
template <class R> bool InGroup(const R* record, int groupUid, int (*count)(), R* (*find)(int))
{
    if (!record)
        return false;
    if (groupUid == 0)
        return true;
    if (groupUid > 0)
        return record->UID == groupUid;
    int group = record->GROUP;
    for (int steps = count(); group != 0 && steps >= 0; --steps) {
        if (group == groupUid)
            return true;
        const R* parent = find(group);
        if (!parent)
            return false;
        group = parent->GROUP;
    }
    return false;
}

} // namespace

bool IsBillInGroup(const TBill* bill, int groupUid)
{
    return InGroup<TBill>(bill, groupUid, GetBillCount, FindBill);
}

bool IsAccountInGroup(const TAccount* account, int groupUid)
{
    return InGroup<TAccount>(account, groupUid, GetAccountCount, FindAccount);
}
