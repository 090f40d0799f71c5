/*
 * Decodes a user's stored picture bytes into a wxImage and encodes images back to PNG, both
 * through wx memory streams.
 */
#include "users/AvatarImage.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <vector>

#include "common/Bitmaps.h"
#include "dbengine/Database.h"

wxImage GetUserAvatarImage(const TUser* user)
{
    const std::vector<unsigned char> stored = GetUserAvatar(user);
    if (!stored.empty()) {
        // The stream reads the vector's buffer in place, so the vector must live until decoding is
        // done.
        wxMemoryInputStream stream(stored.data(), stored.size());
        wxImage image;
        // Quiet: a picture that does not decode leaves the default one.
        wxLogNull quiet;
        if (image.LoadFile(stream, wxBITMAP_TYPE_ANY) && image.IsOk())
            return image;
    }
    return GetImage("user_u");
}

bool SetUserAvatarImage(TUser* user, const wxImage& image)
{
    if (!user || !image.IsOk())
        return false;
    wxMemoryOutputStream stream;
    if (!image.SaveFile(stream, wxBITMAP_TYPE_PNG))
        return false;
    // Round brackets give a buffer of that many bytes for CopyTo to fill; braces would make a
    // one-byte list.
    std::vector<unsigned char> picture(size_t(stream.GetLength()));
    if (!picture.empty())
        stream.CopyTo(picture.data(), picture.size());
    return SetUserAvatar(user, picture);
}

bool SetUserAvatarBitmap(TUser* user, const wxBitmap& bitmap)
{
    return bitmap.IsOk() && SetUserAvatarImage(user, bitmap.ConvertToImage());
}
