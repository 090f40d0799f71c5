// Membership of an account or article in a group of its tree.
#pragma once

struct TAccount;
struct TBill;

// Whether the record matches groupUid: every record matches 0, a positive id
// matches the record with that UID, a negative id every record below that
// group at any depth (not the group record itself). A chain of GROUP links
// that names a missing group, or runs in a circle, ends with false.
bool IsBillInGroup(const TBill* bill, int groupUid);
bool IsAccountInGroup(const TAccount* account, int groupUid);
