#include "common/Languages.h"

#include "common/Translate.h"

#include <wx/intl.h>

namespace {

const int kLanguageCount = 5;

const wxString gLanguageCodes[kLanguageCount] = {"de_DE", "fr_FR", "en_GB", "es_ES", "ru_RU"};

const wxString gLanguageNames[kLanguageCount] = {
    U8("Deutsch"), U8("Français"), U8("English"), U8("Español"), U8("Русский")};

struct DefaultMoney
{
    int language;
    const char* name;  // UTF-8
    const char* code;
};

const DefaultMoney kDefaultMoney[] = {
    {wxLANGUAGE_AZERI, "Azərbaycan manatı", "AZN"},
    {wxLANGUAGE_AZERI_CYRILLIC, "Azərbaycan manatı", "AZN"},
    {wxLANGUAGE_AZERI_LATIN, "Azərbaycan manatı", "AZN"},
    {wxLANGUAGE_BASQUE, "Euro", "EUR"},
    {wxLANGUAGE_CATALAN, "Euro", "EUR"},
    {wxLANGUAGE_FINNISH, "Euro", "EUR"},
    {wxLANGUAGE_FRENCH, "Euro", "EUR"},
    {wxLANGUAGE_FRENCH_BELGIAN, "Euro", "EUR"},
    {wxLANGUAGE_FRENCH_LUXEMBOURG, "Euro", "EUR"},
    {wxLANGUAGE_GERMAN, "Euro", "EUR"},
    {wxLANGUAGE_GERMAN_AUSTRIAN, "Euro", "EUR"},
    {wxLANGUAGE_GERMAN_BELGIUM, "Euro", "EUR"},
    {wxLANGUAGE_GERMAN_LUXEMBOURG, "Euro", "EUR"},
    {wxLANGUAGE_ITALIAN, "Euro", "EUR"},
    {wxLANGUAGE_PORTUGUESE, "Euro", "EUR"},
    {wxLANGUAGE_SLOVAK, "Euro", "EUR"},
    {wxLANGUAGE_SPANISH, "Euro", "EUR"},
    {wxLANGUAGE_SWEDISH_FINLAND, "Euro", "EUR"},
    {wxLANGUAGE_BELARUSIAN, "Беларускі рубель", "BYR"},
    {wxLANGUAGE_BULGARIAN, "Български лев", "BGN"},
    {wxLANGUAGE_ENGLISH_UK, "Pound sterling", "GBP"},
    {wxLANGUAGE_ENGLISH_CANADA, "Canadian dollar", "CAD"},
    {wxLANGUAGE_ESTONIAN, "Eesti kroon", "EEK"},
    {wxLANGUAGE_FRENCH_CANADIAN, "Dollar canadien", "CAD"},
    {wxLANGUAGE_FRENCH_SWISS, "Franc suisse", "CHF"},
    {wxLANGUAGE_GERMAN_LIECHTENSTEIN, "Schweizer Franken", "CHF"},
    {wxLANGUAGE_GERMAN_SWISS, "Schweizer Franken", "CHF"},
    {wxLANGUAGE_GREEK, "Ευρώ", "EUR"},
    {wxLANGUAGE_HEBREW, "שקל חדש", "ILS"},
    {wxLANGUAGE_ICELANDIC, "Íslensk króna", "ISK"},
    {wxLANGUAGE_IRISH, "Eoró", "EUR"},
    {wxLANGUAGE_ITALIAN_SWISS, "Franco svizzero", "CHF"},
    {wxLANGUAGE_KAZAKH, "Қазақстан теңгесі", "KZT"},
    {wxLANGUAGE_KIRGHIZ, "Кыргыз сом", "KGS"},
    {wxLANGUAGE_LATVIAN, "Latvijas lats", "LVL"},
    {wxLANGUAGE_LITHUANIAN, "Lietuvos litas", "LTL"},
    {wxLANGUAGE_MALTESE, "Ewro", "EUR"},
    {wxLANGUAGE_MOLDAVIAN, "Leu moldovenesc", "MDL"},
    {wxLANGUAGE_NORWEGIAN_BOKMAL, "Norsk krone", "NOK"},
    {wxLANGUAGE_NORWEGIAN_NYNORSK, "Norsk krone", "NOK"},
    {wxLANGUAGE_POLISH, "Polski złoty", "PLN"},
    {wxLANGUAGE_ROMANIAN, "Leu românesc", "RON"},
    {wxLANGUAGE_RUSSIAN_UKRAINE, "Украинская гривна", "UAH"},
    {wxLANGUAGE_SLOVENIAN, "Evro", "EUR"},
    {wxLANGUAGE_UKRAINIAN, "Українська гривня", "UAH"},
};

// The home country of each plain language of the table above. The system
// reports a language with its region (ru_RU, de_DE, ...); in its home
// country that is the plain language, whose row then applies. A region not
// listed here (es_MX, pt_BR, ru_KZ) is another country with a currency of
// its own, and a variant the table does not name gets the fallback.
const struct
{
    const char* language;
    const char* region;
} kHomeRegions[] = {
    {"az", "AZ"}, {"be", "BY"}, {"bg", "BG"}, {"ca", "ES"}, {"de", "DE"}, {"el", "GR"},
    {"es", "ES"}, {"et", "EE"}, {"eu", "ES"}, {"fi", "FI"}, {"fr", "FR"}, {"ga", "IE"},
    {"he", "IL"}, {"is", "IS"}, {"it", "IT"}, {"kk", "KZ"}, {"ky", "KG"}, {"lt", "LT"},
    {"lv", "LV"}, {"mo", "MD"}, {"mt", "MT"}, {"nb", "NO"}, {"nn", "NO"}, {"pl", "PL"},
    {"pt", "PT"}, {"ro", "RO"}, {"ru", "RU"}, {"sk", "SK"}, {"sl", "SI"}, {"uk", "UA"},
};

// The plain language for a variant spoken in the language's home country
// (wxLANGUAGE_RUSSIAN for wxLANGUAGE_RUSSIAN_RUSSIA); the language itself
// for anything else.
int HomeVariantToPlain(int language)
{
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(language);
    if (!info)
        return language;
    const wxString canonical = info->CanonicalName.BeforeFirst('@');
    const wxString code = canonical.BeforeFirst('_');
    const wxString region = canonical.AfterFirst('_');
    for (const auto& home : kHomeRegions) {
        if (code == home.language && region == home.region) {
            const wxLanguageInfo* plain = wxLocale::FindLanguageInfo(code);
            return plain ? plain->Language : language;
        }
    }
    return language;
}

} // namespace

int GetLanguageCount()
{
    return kLanguageCount;
}

wxString GetLanguageCode(unsigned index)
{
    return index < unsigned(kLanguageCount) ? gLanguageCodes[index] : wxString();
}

wxString GetLanguageName(unsigned index)
{
    return index < unsigned(kLanguageCount) ? gLanguageNames[index] : wxString();
}

const wxString* GetLanguageNames()
{
    return gLanguageNames;
}

void GetDefaultMoneyFor(int language, wxString& name, wxString& code)
{
    bool named = false;
    for (const DefaultMoney& row : kDefaultMoney)
        named = named || row.language == language;
    if (!named)
        language = HomeVariantToPlain(language);
    // The Russian texts are catalogue keys, so a Russian system running an
    // interface in another language gets that language's name of the rouble.
    if (language == wxLANGUAGE_RUSSIAN) {
        name = _("Российский рубль");
        code = _("RUR");
        return;
    }
    for (const DefaultMoney& row : kDefaultMoney) {
        if (row.language == language) {
            name = wxString::FromUTF8(row.name);
            code = row.code;
            return;
        }
    }
    name = "US Dollar";
    code = "USD";
}

void GetDefaultMoney(wxString& name, wxString& code)
{
    GetDefaultMoneyFor(wxLocale::GetSystemLanguage(), name, code);
}
