// A user's picture as an image: the default picture, a picture stored as
// PNG and read back after a reopen, one too large for the record, and bytes
// that do not decode.
#include <wx/filename.h>
#include <wx/image.h>

#include <cstring>

#include "dbengine/AccessTestDb.h"
#include "users/AvatarImage.h"

class AvatarImageTest : public AccessTestDb
{
};

TEST_F(AvatarImageTest, DecodedAndEncoded)
{
    wxInitAllImageHandlers();
    // The default picture, from the bitmaps folder.
    const wxString bitmaps = m_dir.Path() + "resources" + wxFileName::GetPathSeparator() + "bitmaps";
    ASSERT_TRUE(wxFileName::Mkdir(bitmaps, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxImage fallback(48, 48);
    fallback.SetRGB(wxRect(0, 0, 48, 48), 10, 20, 30);
    ASSERT_TRUE(fallback.SaveFile(bitmaps + wxFileName::GetPathSeparator() + "user_u.png", wxBITMAP_TYPE_PNG));

    TUser* user = GetUser(0);
    wxImage shown = GetUserAvatarImage(user);
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(shown.GetRed(5, 5), 10);

    wxImage picture(16, 16);
    picture.SetRGB(wxRect(0, 0, 16, 16), 200, 100, 50);
    ASSERT_TRUE(SetUserAvatarImage(user, picture));
    EXPECT_EQ(user->AVATAR[0], 2);
    ASSERT_TRUE(UpdateUser(user));
    CloseDatabase();
    ASSERT_TRUE(OpenDatabase());
    user = GetUser(0);
    shown = GetUserAvatarImage(user);
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(shown.GetWidth(), 16);
    EXPECT_EQ(shown.GetGreen(3, 3), 100);

    // A picture whose PNG does not fit is refused and changes nothing.
    wxImage noise(200, 200);
    unsigned seed = 1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            seed = seed * 1103515245u + 12345u;
            noise.SetRGB(x, y, seed >> 24, seed >> 16, seed >> 8);
        }
    unsigned char before[USER_AVATAR_SIZE];
    std::memcpy(before, user->AVATAR, sizeof(before));
    EXPECT_FALSE(SetUserAvatarImage(user, noise));
    EXPECT_EQ(std::memcmp(before, user->AVATAR, sizeof(before)), 0);

    // Bytes that do not decode show the default picture.
    std::memset(user->AVATAR + 1, 0xAB, 100);
    EXPECT_EQ(GetUserAvatarImage(user).GetRed(5, 5), 10);
}
