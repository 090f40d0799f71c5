/*
 * Checks the table of interface languages and the choice of a default currency. The currency tests
 * start with fixed language ids passed to GetDefaultMoneyFor(), go on to GetDefaultMoney(), which
 * takes the language from the system, and end with a currency name translated through a loaded
 * catalogue. Two tests change process-wide state, the locale variables and the program folder, and
 * set it back at their end so that later tests do not see it.
 */
#include "common/Languages.h"
#include "common/Paths.h"
#include "TempDir.h"
#include "common/Translate.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

TEST(Languages, Table)
{
    // Fatal on a mismatch, because the loop below indexes GetLanguageNames() from 0 to 4.
    ASSERT_EQ(GetLanguageCount(), 5);
    const char* codes[] = {"de_DE", "fr_FR", "en_GB", "es_ES", "ru_RU"};
    const char* names[] = {"Deutsch", "Français", "English", "Español", "Русский"};
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(GetLanguageCode(i), codes[i]);
        EXPECT_EQ(GetLanguageName(i), U8(names[i]));
        EXPECT_EQ(GetLanguageNames()[i], U8(names[i]));
    }
    EXPECT_EQ(GetLanguageCode(5), "");
    EXPECT_EQ(GetLanguageName(5), "");
    // The -1 wraps to the largest unsigned value, so it counts as past the end just as 5 does.
    EXPECT_EQ(GetLanguageCode(unsigned(-1)), "");
}

TEST(Languages, DefaultMoneyBySystemLanguage)
{
    // The country decides the currency, not the language alone: Swedish in Finland gives the euro,
    // plain Swedish the dollar fallback. The name follows the language: UAH is "Украинская гривна"
    // for Russian in Ukraine and "Українська гривня" for Ukrainian.
    const struct { int language; const char* name; const char* code; } cases[] = {
        {wxLANGUAGE_RUSSIAN, "Российский рубль", "RUR"},
        {wxLANGUAGE_GERMAN, "Euro", "EUR"},
        {wxLANGUAGE_SWEDISH_FINLAND, "Euro", "EUR"},
        {wxLANGUAGE_SWEDISH, "US Dollar", "USD"},
        {wxLANGUAGE_DUTCH, "US Dollar", "USD"},
        {wxLANGUAGE_ENGLISH_US, "US Dollar", "USD"},
        {wxLANGUAGE_CHINESE, "US Dollar", "USD"},
        {wxLANGUAGE_UNKNOWN, "US Dollar", "USD"},
        {wxLANGUAGE_ENGLISH_UK, "Pound sterling", "GBP"},
        {wxLANGUAGE_AZERI_LATIN, "Azərbaycan manatı", "AZN"},
        {wxLANGUAGE_GREEK, "Ευρώ", "EUR"},
        {wxLANGUAGE_RUSSIAN_UKRAINE, "Украинская гривна", "UAH"},
        {wxLANGUAGE_GERMAN_SWISS, "Schweizer Franken", "CHF"},
        {wxLANGUAGE_NORWEGIAN_NYNORSK, "Norsk krone", "NOK"},
        // A language in its home country takes the plain language's row ...
        {wxLANGUAGE_RUSSIAN_RUSSIA, "Российский рубль", "RUR"},
        {wxLANGUAGE_GERMAN_GERMANY, "Euro", "EUR"},
        {wxLANGUAGE_FRENCH_FRANCE, "Euro", "EUR"},
        {wxLANGUAGE_SPANISH_SPAIN, "Euro", "EUR"},
        {wxLANGUAGE_ITALIAN_ITALY, "Euro", "EUR"},
        {wxLANGUAGE_GREEK_GREECE, "Ευρώ", "EUR"},
        {wxLANGUAGE_UKRAINIAN_UKRAINE, "Українська гривня", "UAH"},
        // ... elsewhere it is another country, with the fallback.
        {wxLANGUAGE_SPANISH_MEXICAN, "US Dollar", "USD"},
        {wxLANGUAGE_PORTUGUESE_BRAZILIAN, "US Dollar", "USD"},
        {wxLANGUAGE_RUSSIAN_KAZAKHSTAN, "US Dollar", "USD"},
        {wxLANGUAGE_ENGLISH_US, "US Dollar", "USD"},
    };
    for (const auto& c : cases) {
        // Preset to "x" so that a row where either output is left unwritten fails, the fallback
        // rows included.
        wxString name = "x", code = "x";
        GetDefaultMoneyFor(c.language, name, code);
        EXPECT_EQ(name, U8(c.name)) << c.language;
        EXPECT_EQ(code, c.code) << c.language;
    }
}

// A new database on a system set up in each interface language: the system
// language comes from the process's locale variables, as at a first start.
TEST(Languages, DefaultMoneyOnTheFiveSystemLocales)
{
    const struct { const char* locale; const char* name; const char* code; } cases[] = {
        {"ru_RU.UTF-8", "Российский рубль", "RUR"},
        {"de_DE.UTF-8", "Euro", "EUR"},
        {"fr_FR.UTF-8", "Euro", "EUR"},
        {"es_ES.UTF-8", "Euro", "EUR"},
        {"en_GB.UTF-8", "Pound sterling", "GBP"},
    };
    wxString saved[2];
    const char* const variables[2] = {"LC_ALL", "LANG"};
    // Tells an unset variable from one set to an empty text, which the saved string alone cannot.
    bool had[2];
    for (int i = 0; i < 2; ++i)
        had[i] = wxGetEnv(variables[i], &saved[i]);
    for (const auto& c : cases) {
        // LC_ALL takes precedence over LANG; with both set alike, the result does not depend on
        // which one is read.
        wxSetEnv("LC_ALL", c.locale);
        wxSetEnv("LANG", c.locale);
        wxString name, code;
        GetDefaultMoney(name, code);
        EXPECT_EQ(name, U8(c.name)) << c.locale;
        EXPECT_EQ(code, c.code) << c.locale;
    }
    // A variable that was unset before is removed again, not left behind as empty.
    for (int i = 0; i < 2; ++i)
        had[i] ? wxSetEnv(variables[i], saved[i]) : wxUnsetEnv(variables[i]);
}

TEST(Languages, DefaultMoneyFollowsTheSystemLanguage)
{
    // The expected values are computed, not written out, since they depend on the machine running
    // the test.
    wxString name, code, expectName, expectCode;
    GetDefaultMoney(name, code);
    GetDefaultMoneyFor(wxLocale::GetSystemLanguage(), expectName, expectCode);
    EXPECT_EQ(name, expectName);
    EXPECT_EQ(code, expectCode);
}

// A Russian system running the English interface names its base currency
// from the English catalogue (built into the resources folder).
TEST(Languages, RussianCurrencyThroughTheInterfaceCatalogue)
{
    wxInitializer init;
    SetProgramDirForTesting(BuiltProgramDir());
    {
        wxLogNull quiet;
        // Lives in an inner block so that the previous locale is back before the program folder is
        // reset and wxWidgets shuts down.
        wxLocale locale;
        ASSERT_TRUE(locale.Init(wxLANGUAGE_ENGLISH_UK, wxLOCALE_DONT_LOAD_DEFAULT));
        // Must come before AddCatalog(), which searches the folders registered so far.
        wxLocale::AddCatalogLookupPathPrefix(GetLocaleDir());
        ASSERT_TRUE(locale.AddCatalog("tamblin"));
        wxString name, code;
        GetDefaultMoneyFor(wxLANGUAGE_RUSSIAN, name, code);
        // The same language id gives "Российский рубль" in the table test above, where no
        // catalogue is loaded; the code stays RUR.
        EXPECT_EQ(name, "Russian rouble");
        EXPECT_EQ(code, "RUR");
    }
    SetProgramDirForTesting(wxString());
}
