// Who may do what to the family's users, without a window.
//
// Only a head of the family adds users, deletes them, changes a user's role
// or another user's password; a member edits their own name, picture and
// password. The user who is logged on is never deleted, and the table always
// keeps a head of the family and at least one user.
#pragma once

#include <vector>

#include <wx/string.h>

struct TUser;

enum TFamilyCheck
{
    FAMILY_ALLOWED = 0,
    FAMILY_NOT_HEAD,     // the acting user is no head of the family
    FAMILY_TABLE_FULL,   // the table holds the most users it can
    FAMILY_ONLY_USER,    // the only user of the program
    FAMILY_SELF,         // the user who is logged on
    FAMILY_LAST_HEAD     // the last head of the family
};

bool IsFamilyHead(const TUser* user);

// Adding a user. A missing acting user counts as no head.
TFamilyCheck CheckAddUser(const TUser* acting);
// Deleting the target user.
TFamilyCheck CheckDeleteUser(const TUser* acting, const TUser* target);
// Storing the target with the role and, when passwordChanged, a new password.
TFamilyCheck CheckEditUser(const TUser* acting, const TUser* target, int role, bool passwordChanged);

// The message that tells the user why (empty for FAMILY_ALLOWED).
wxString FamilyCheckText(TFamilyCheck check);

// The users' UIDs ordered by name, code unit by code unit (capital Cyrillic
// letters before small ones, a name before its continuations).
std::vector<int> GetUserIdsByName();
