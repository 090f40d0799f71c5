// A user's picture as an image: the access layer keeps the bytes of a PNG
// file in the user record (GetUserAvatar, SetUserAvatar); the windows decode
// and encode them here.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>

struct TUser;

// The user's picture, or the default picture "user_u" when none is stored or
// the stored one does not decode.
wxImage GetUserAvatarImage(const TUser* user);
// Stores the picture as PNG in the record in memory (the caller saves it
// with UpdateUser). False, with the record unchanged, when the PNG does not
// fit into the record's picture field or cannot be made.
bool SetUserAvatarImage(TUser* user, const wxImage& image);
bool SetUserAvatarBitmap(TUser* user, const wxBitmap& bitmap);
