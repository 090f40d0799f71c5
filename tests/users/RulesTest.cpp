// The rules of the user windows without a window: which digest a password
// input stores, when two fields match, and the language table's rows.
#include <gtest/gtest.h>

#include "common/MD5.h"
#include "users/CLangSettings.h"
#include "users/PasswordRules.h"

// Puts tables of cases through the password rules and the language lookup, without a window or a
// database. The cases fill a TPasswordInput, whose flags tell whether a password is wanted and
// which fields were typed into. PasswordsMatch compares the two fields, and PasswordDigestToStore
// chooses between a new digest, the stored one and the digest of no password.
TEST(PasswordRules, TheDigestStoredFollowsTheBoxAndWhatWasTyped)
{
    const wxString stored = GetMD5Hex("old");
    const wxString none = GetMD5Hex(wxString());
    struct Case
    {
        const char* what;
        bool protect, typed;
        const char* password;
        wxString expected;
    };
    // The Typed flag decides, not the text: in the second row "********" is the placeholder, and
    // taking its digest would replace the stored password.
    const Case cases[] = {
        {"a new password typed", true, true, "new", GetMD5Hex("new")},
        {"nothing typed keeps the stored one", true, false, "********", stored},
        {"a password typed and erased means none", true, true, "", none},
        {"the box cleared means none", false, true, "new", none},
        {"the box cleared, nothing typed, means none", false, false, "", none},
    };
    for (const Case& c : cases) {
        TPasswordInput input;
        input.Protect = c.protect;
        input.Typed = c.typed;
        input.Password = c.password;
        EXPECT_EQ(PasswordDigestToStore(input, stored), c.expected) << c.what;
    }
    // A user without a password who ticks the box and types nothing still
    // has none.
    TPasswordInput ticked;
    // A fresh input has the box ticked and nothing typed, so the stored digest is kept, here the
    // one of no password.
    EXPECT_EQ(PasswordDigestToStore(ticked, none), none);
    EXPECT_FALSE(HasPassword(none));
    EXPECT_TRUE(HasPassword(stored));
}

TEST(PasswordRules, TypedPasswordsMustMatchExactly)
{
    struct Case
    {
        const char* what;
        bool protect, typed, confirmTyped;
        const char *password, *confirm;
        bool match;
    };
    // One field typed alone is a mismatch, whichever it is. With the box cleared the fields are
    // not compared, so even "a" and "b" pass.
    const Case cases[] = {
        {"both typed alike", true, true, true, "Secret", "Secret", true},
        {"letter case differs", true, true, true, "Secret", "secret", false},
        {"only one typed", true, true, false, "Secret", "", false},
        {"only the confirmation typed", true, false, true, "", "Secret", false},
        {"nothing typed", true, false, false, "********", "", true},
        {"no password wanted", false, true, true, "a", "b", true},
    };
    for (const Case& c : cases) {
        TPasswordInput input;
        input.Protect = c.protect;
        input.Typed = c.typed;
        input.ConfirmTyped = c.confirmTyped;
        input.Password = c.password;
        input.Confirm = c.confirm;
        EXPECT_EQ(PasswordsMatch(input), c.match) << c.what;
    }
}

TEST(LanguageRows, EachRowStandsForItsLocaleCode)
{
    const char* const codes[] = {"de_DE", "fr_FR", "en_GB", "es_ES", "ru_RU"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(LanguageRowOf(codes[row]), row) << codes[row];
    // No row is -1. The code must be complete: "ru" does not find the row of "ru_RU".
    EXPECT_EQ(LanguageRowOf(""), -1);
    EXPECT_EQ(LanguageRowOf("ru"), -1);
    EXPECT_EQ(LanguageRowOf("ja_JP"), -1);
}
