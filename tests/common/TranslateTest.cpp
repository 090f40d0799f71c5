#include "common/Translate.h"

#include <gtest/gtest.h>

// Without any catalogue the key itself comes back, intact whatever the C
// library locale is.
TEST(Translate, UntranslatedRussianKeyComesBackWhole)
{
    wxString text = _("Приход");
    EXPECT_EQ(text.length(), 6u);
    EXPECT_EQ(text, wxString(L"Приход"));
}
