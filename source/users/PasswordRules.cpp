/*
 * Compares and chooses password digests, with the MD5 of the empty text standing for no password.
 */
#include "users/PasswordRules.h"

#include "common/MD5.h"

wxString PasswordPlaceholder() { return wxString('*', 8); }

wxString NoPasswordDigest() { return GetMD5Hex(wxString()); }

bool HasPassword(const wxString& digest) { return digest != NoPasswordDigest(); }

bool PasswordsMatch(const TPasswordInput& input)
{
    // Typing in either field alone is enough to make the two texts be compared.
    if (!input.Protect || (!input.Typed && !input.ConfirmTyped))
        return true;
    return input.Password == input.Confirm;
}

wxString PasswordDigestToStore(const TPasswordInput& input, const wxString& stored)
{
    if (!input.Protect)
        return NoPasswordDigest();
    if (input.Typed)
        return GetMD5Hex(input.Password);
    return stored;
}
