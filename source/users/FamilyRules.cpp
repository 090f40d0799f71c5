/*
 * Decides whether the acting user may add, delete or edit a user, and words the refusal. Each
 * check returns the first rule that fails, so the order of the tests decides which message is
 * shown. The checks change nothing; the caller must ask before storing.
 */
#include "users/FamilyRules.h"

#include <algorithm>

#include "common/Translate.h"
#include "dbengine/Database.h"

bool IsFamilyHead(const TUser* user) { return user && user->ROLE == USER_ROLE_HEAD; }

TFamilyCheck CheckAddUser(const TUser* acting)
{
    if (!IsFamilyHead(acting))
        return FAMILY_NOT_HEAD;
    if (GetUserCount() >= USER_MAX_COUNT)
        return FAMILY_TABLE_FULL;
    return FAMILY_ALLOWED;
}

TFamilyCheck CheckDeleteUser(const TUser* acting, const TUser* target)
{
    if (GetUserCount() <= 1)
        return FAMILY_ONLY_USER;
    if (!IsFamilyHead(acting))
        return FAMILY_NOT_HEAD;
    // The acting user cannot be null here, since the head test above has already refused null.
    if (target && target->UID == acting->UID)
        return FAMILY_SELF;
    // Deleting a head takes one away just as demoting does, so the role rule answers for both.
    if (IsFamilyHead(target) && !CanSetUserRole(target, USER_ROLE_MEMBER))
        return FAMILY_LAST_HEAD;
    return FAMILY_ALLOWED;
}

// A member who keeps ROLE 1 may store a new password for UID 5 only when their own UID is 5;
// without a password change, another user's record passes too.
TFamilyCheck CheckEditUser(const TUser* acting, const TUser* target, int role, bool passwordChanged)
{
    if (IsFamilyHead(acting))
        return FAMILY_ALLOWED;
    if (!acting || !target)
        return FAMILY_NOT_HEAD;
    if (role != target->ROLE)
        return FAMILY_NOT_HEAD;
    if (target->UID != acting->UID && passwordChanged)
        return FAMILY_NOT_HEAD;
    return FAMILY_ALLOWED;
}

wxString FamilyCheckText(TFamilyCheck check)
{
    switch (check) {
    case FAMILY_ALLOWED: return wxString();
    case FAMILY_NOT_HEAD:
        return _("Только глава семьи может добавлять и удалять пользователей,\nменять их права и пароли других пользователей.");
    case FAMILY_TABLE_FULL: return _("Невозможно добавить пользователя.\nДостигнуто наибольшее число пользователей.");
    case FAMILY_ONLY_USER: return _("Невозможно удалить пользователя.\nЭто единственный пользователь программы.");
    case FAMILY_SELF: return _("Невозможно удалить пользователя.\nС программой сейчас работает этот пользователь.");
    case FAMILY_LAST_HEAD: return _("Невозможно удалить пользователя.\nЭто единственный глава семьи.");
    }
    return wxString();
}

std::vector<int> GetUserIdsByName()
{
    std::vector<const TUser*> users;
    for (int i = 0; i < GetUserCount(); ++i)
        if (const TUser* user = GetUser(i))
            users.push_back(user);
    // Stable, so users with equal names keep their table order.
    std::stable_sort(users.begin(), users.end(),
                     [](const TUser* a, const TUser* b) { return a->NAME.compare(b->NAME) < 0; });
    std::vector<int> ids;
    for (const TUser* user : users)
        ids.push_back(user->UID);
    return ids;
}
