#include "common/Translate.h"

#include <gtest/gtest.h>

#include "support/CatalogueLanguage.h"

// Without any catalogue the key itself comes back, intact whatever the C
// library locale is.
TEST(Translate, UntranslatedRussianKeyComesBackWhole)
{
    wxString text = _("Приход");
    EXPECT_EQ(text.length(), 6u);
    EXPECT_EQ(text, wxString(L"Приход"));
}

// A text with a count takes the form that the count asks for in the
// language's catalogue: Russian has three forms (1, 21, 101; 2-4, 22-24;
// 0, 5-20, 25-30, 111), French two, with 0 and 1 in the singular.
TEST(Translate, CountsTakeTheirLanguagesForms)
{
    const struct
    {
        const char* language;
        unsigned count;
        const char* text;
    } cases[] = {
        {"ru", 1, "день"},  {"ru", 2, "дня"},   {"ru", 4, "дня"},    {"ru", 5, "дней"},  {"ru", 11, "дней"},
        {"ru", 12, "дней"}, {"ru", 21, "день"}, {"ru", 22, "дня"},   {"ru", 25, "дней"}, {"ru", 101, "день"},
        {"ru", 111, "дней"}, {"ru", 0, "дней"}, {"fr", 0, "jour"},   {"fr", 1, "jour"},  {"fr", 2, "jours"},
        {"fr", 21, "jours"}, {"de", 0, "Tage"}, {"de", 1, "Tag"},    {"de", 2, "Tage"},  {"en_GB", 1, "day"},
        {"en_GB", 0, "days"}, {"es", 1, "día"}, {"es", 2, "días"},
    };
    for (const auto& c : cases) {
        CatalogueLanguage language(c.language);
        EXPECT_EQ(wxPLURAL("день", "дней", c.count), wxString::FromUTF8(c.text)) << c.language << " " << c.count;
    }
}
