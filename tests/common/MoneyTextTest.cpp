#include "common/MoneyText.h"

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/numformatter.h>

#include <limits>
#include <memory>

namespace {

// Runs a test under one of the interface locales, or under none.
class MoneyLocale : public testing::Test
{
protected:
    // False when the system locale is not installed.
    bool Use(wxLanguage language)
    {
        wxLogNull quiet;
        m_locale.reset(new wxLocale);
        return m_locale->Init(language, wxLOCALE_DONT_LOAD_DEFAULT);
    }
    void TearDown() override
    {
        m_locale.reset();
        SetBaseMoneyPatternSource(nullptr);
    }

    std::unique_ptr<wxLocale> m_locale;
};

const wxLanguage kLanguages[] = {wxLANGUAGE_ENGLISH_UK, wxLANGUAGE_RUSSIAN, wxLANGUAGE_GERMAN,
                                 wxLANGUAGE_FRENCH, wxLANGUAGE_SPANISH};

wxString gBase;
wxString BasePattern()
{
    return gBase;
}

} // namespace

// Both "." and "," are the decimal point whatever the locale's is.
TEST_F(MoneyLocale, ParsingTable)
{
    const struct { const char* text; bool money; int64_t hundredths; double value; } cases[] = {
        {"12.5", true, 1250, 12.5},
        {"12,5", true, 1250, 12.5},
        {"", true, 0, 0},
        {"   ", true, 0, 0},
        {"7 \t\r\n", true, 700, 7},
        {"  7", true, 700, 7},
        {"12abc", false, 1200, 12},
        {"abc", false, 0, 0},
        {"1.234,56", false, 123, 1.234},
        {"0.125", true, 13, 0.125},
        {"-0.125", true, -13, -0.125},
        {"-1.5", true, -150, -1.5},
        {"-5", true, -500, -5},
        {"1.115", true, 111, 1.115},
        {"1e3", true, 100000, 1000},
        {"+3,10", true, 310, 3.1},
        {"1 000", false, 100, 1},
        {"inf", false, 0, 0},
        {"nan", false, 0, 0},
        {"1e400", false, 0, 0},
        {"1e17", false, 0, 1e17},  // hundredths beyond 64 bits
        {"92233720368547758.07", false, 0, 92233720368547758.07},
    };
    for (wxLanguage language : kLanguages) {
        if (!Use(language)) {
            ADD_FAILURE() << "locale " << language << " not installed (scripts/setup.sh makes it)";
            continue;
        }
        for (const auto& c : cases) {
            wxString text = wxString::FromUTF8(c.text);
            EXPECT_EQ(IsMoneyText(text), c.money) << c.text << " in " << language;
            EXPECT_EQ(TextToMoney(text), c.hundredths) << c.text << " in " << language;
            EXPECT_DOUBLE_EQ(TextToDouble(text), c.value) << c.text << " in " << language;
        }
    }
    m_locale.reset();
    EXPECT_EQ(TextToMoney("12,5"), 1250);
    EXPECT_TRUE(IsMoneyText("12,5"));
}

TEST_F(MoneyLocale, ParsersLeaveTheTextAlone)
{
    wxString text = "12,5  ";
    IsMoneyText(text);
    TextToMoney(text);
    TextToDouble(text);
    EXPECT_EQ(text, "12,5  ");
}

TEST_F(MoneyLocale, FormatWithPattern)
{
    ASSERT_TRUE(Use(wxLANGUAGE_ENGLISH_UK));
    const struct { int64_t amount; const char* pattern; const char* text; } cases[] = {
        {123456, "#.##", "1,234.56"},
        {5, "#.##", "0.05"},
        {-5, "#.##", "-0.05"},
        {-150, "#.##", "-1.50"},
        {0, "#.##", "0.00"},
        {-123456789, "#.##", "-1,234,567.89"},
        {123456, "###", "561,234"},
        {123456, "no amount", "no amount"},
        {123456, "$ # (##)", "$ 1,234 (56)"},
        {100, "#,##", "1,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMoney(c.amount, c.pattern), c.text) << c.amount << " " << c.pattern;
}

TEST_F(MoneyLocale, ThousandsSeparatorFollowsTheLocale)
{
    EXPECT_EQ(FormatMoney(123456789, "#.##"), "1234567.89");  // no locale: no separator
    ASSERT_TRUE(Use(wxLANGUAGE_GERMAN));
    // The German separator is the pattern's point: a no-break space groups
    // instead, so the amount does not read as "1.234.567.89".
    EXPECT_EQ(FormatMoney(123456789, "#.##"), wxString::FromUTF8("1\u00A0234\u00A0567.89"));
    EXPECT_EQ(FormatMoney(123456789, "#,##"), "1.234.567,89");
    ASSERT_TRUE(Use(wxLANGUAGE_SPANISH));
    EXPECT_EQ(FormatMoney(114975, "#.##"), wxString::FromUTF8("1\u00A0149.75"));
    ASSERT_TRUE(Use(wxLANGUAGE_RUSSIAN));
    // The Russian separator is a (no-break) space, or none where the C
    // library gives more than one byte for it.
    wxString text = FormatMoney(123456789, "#.##");
    EXPECT_TRUE(text == "1234567.89" || (text.length() == 12 && text.EndsWith("567.89")))
        << text.utf8_str().data();
}

// The whole units are grouped as the toolkit's number formatter groups
// them, in every language, up to the largest amounts.
TEST_F(MoneyLocale, WholeUnitsAreGroupedAsTheToolkitGroupsThem)
{
    const int64_t amounts[] = {0, 99, 100, 99999, 100000, 123456789012, -100, -99999, -100000, -123456789012,
                               std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
    for (wxLanguage language : {wxLANGUAGE_ENGLISH_UK, wxLANGUAGE_GERMAN, wxLANGUAGE_FRENCH, wxLANGUAGE_RUSSIAN}) {
        ASSERT_TRUE(Use(language));
        for (int64_t amount : amounts) {
            // Brackets: no literal of the pattern is a separator.
            const wxString whole =
                wxNumberFormatter::ToString(static_cast<wxLongLong_t>(amount / 100), wxNumberFormatter::Style_WithThousandsSep);
            EXPECT_EQ(FormatMoney(amount, "[#]"), "[" + whole + "]") << amount << " " << language;
            EXPECT_EQ(FormatMoneyForEdit(amount, "[#]"), "[" + wxString::Format("%lld", static_cast<long long>(amount / 100)) + "]")
                << amount;
        }
    }
}

// Edit fields get amounts without grouping, which the parsers read back.
TEST_F(MoneyLocale, EditFormReadsBack)
{
    for (wxLanguage language : kLanguages) {
        ASSERT_TRUE(Use(language));
        for (int64_t amount : {int64_t(0), int64_t(-5), int64_t(100000), int64_t(123456789),
                               int64_t(-98765432101), int64_t(99)}) {
            wxString text = FormatMoneyForEdit(amount);
            EXPECT_TRUE(IsMoneyText(text)) << text << " in " << language;
            EXPECT_EQ(TextToMoney(text), amount) << text << " in " << language;
        }
        EXPECT_EQ(FormatMoneyForEdit(123456789), "1234567.89");
        EXPECT_EQ(FormatMoneyForEdit(-5), "-0.05");
    }
}

TEST_F(MoneyLocale, EmptyPatternTakesTheBaseCurrencys)
{
    ASSERT_TRUE(Use(wxLANGUAGE_ENGLISH_UK));
    EXPECT_EQ(FormatMoney(123456, ""), "1,234.56");  // no database yet
    SetBaseMoneyPatternSource(&BasePattern);
    gBase = wxString::FromUTF8("# руб. ## коп.");
    EXPECT_EQ(FormatMoney(123456, ""), wxString::FromUTF8("1,234 руб. 56 коп."));
    gBase.clear();
    EXPECT_EQ(FormatMoney(123456, ""), "1,234.56");
    gBase = "#";
    EXPECT_EQ(FormatMoney(123456, "#.##"), "1,234.56");  // a pattern given wins
}

// Stored amounts stop at 10^10 units either way, so that a million of them
// still add up inside 64 bits; beyond, a field refuses the text.
TEST(MoneyLimits, StoredAmountsStopAtTenBillionUnits)
{
    const struct
    {
        const char* Text;
        bool Stored;
    } cases[] = {
        {"10000000000", true},          {"-10000000000", true},   {"9999999999.99", true},
        {"10000000000.01", false},      {"-10000000000.01", false}, {"50000000000000000", false},
        {"1e10", true},                 {"1.00000001e10", false}, {"", true},
        {"12abc", false},               {"0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsStoredMoneyText(c.Text), c.Stored) << c.Text;
    EXPECT_EQ(TextToMoney("10000000000"), MAX_STORED_MONEY);
    // A million of the largest amounts fit.
    EXPECT_LT(MAX_STORED_MONEY, std::numeric_limits<int64_t>::max() / 1000000);
}

TEST(MoneyLimits, SumsAreHeldAtTheEndsOfTheRange)
{
    const int64_t max = std::numeric_limits<int64_t>::max(), min = std::numeric_limits<int64_t>::min();
    const struct
    {
        int64_t A, B, Sum, Difference;
    } cases[] = {
        {1, 2, 3, -1},
        {max, 1, max, max - 1},
        {max - 5, 10, max, max - 15},
        {min, -1, min, min + 1},
        {min, 1, min + 1, min},
        {5000000000000000000, 5000000000000000000, max, 0},
        {-5000000000000000000, 5000000000000000000, 0, min},
        {0, min, min, max},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturatedAdd(c.A, c.B), c.Sum) << c.A << " + " << c.B;
        EXPECT_EQ(SaturatedSub(c.A, c.B), c.Difference) << c.A << " - " << c.B;
    }
}
