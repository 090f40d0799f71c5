// The rules of the password fields of the user windows, without a window.
//
// A user's password is never shown: while one is set, a masked field shows
// a fixed placeholder instead, and a new digest is stored only when the user
// has typed into the field. A field that shows the placeholder is emptied as
// soon as the user enters it, so that what is typed is the whole password and
// never the placeholder with characters added.
#pragma once

#include <wx/string.h>

// The text that a masked field shows while a password is set.
wxString PasswordPlaceholder();

// The digest of the empty text: the user has no password.
wxString NoPasswordDigest();

// Whether the digest stands for a password.
bool HasPassword(const wxString& digest);

// What the password fields of a window hold.
struct TPasswordInput
{
    bool Protect = true;     // the password is wanted (the protection box, or always)
    bool Typed = false;      // the user typed into the password field
    wxString Password;       // its text
    bool ConfirmTyped = false;
    wxString Confirm;        // the confirmation field's text
};

// True when the input may be stored: no password wanted, nothing typed, or
// the two fields equal (exactly, case-sensitive).
bool PasswordsMatch(const TPasswordInput& input);

// The digest to store: of the empty text when no password is wanted; of the
// typed password when the user typed one; otherwise the stored digest.
wxString PasswordDigestToStore(const TPasswordInput& input, const wxString& stored);
