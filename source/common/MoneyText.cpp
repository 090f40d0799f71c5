#include "common/MoneyText.h"

#include <wx/numformatter.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cwchar>
#include <limits>

namespace {

BaseMoneyPatternSource gBasePattern = nullptr;

// Result of reading a money text.
struct Reading
{
    bool whole = false;   // the text was read to its end
    bool number = false;  // at least a leading part was read, without a range error
    double value = 0;     // the value read (0 when nothing was)
};

// Removes trailing ASCII white space and makes both "." and "," the decimal
// point of the C library's current locale, which the conversion uses.
wxString Normalise(const wxString& text)
{
    wxString s = text;
    size_t end = s.length();
    while (end > 0) {
        wxUniChar c = s[end - 1];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            break;
        --end;
    }
    s.Truncate(end);

    const char* point = std::localeconv()->decimal_point;
    wxString decimal = point && *point ? wxString(point) : wxString(".");
    if (decimal != ".")
        s.Replace(".", decimal);
    if (decimal != ",")
        s.Replace(",", decimal);
    return s;
}

Reading Read(const wxString& normalised)
{
    Reading r;
    wxWCharBuffer buffer = normalised.wc_str();
    const wchar_t* start = buffer.data();
    wchar_t* stop = nullptr;
    errno = 0;
    double value = std::wcstod(start, &stop);
    if (stop == start || errno == ERANGE || !std::isfinite(value))
        return r;
    r.number = true;
    r.value = value;
    r.whole = *stop == L'\0';
    return r;
}

// Hundredths of v rounded half away from zero; false when they do not fit.
// The product and the sum are formed in extended precision, where v * 100 is
// exact for every double.
bool ToHundredths(double v, int64_t& hundredths)
{
    long double scaled = static_cast<long double>(v) * 100.0L;
    scaled = v >= 0 ? scaled + 0.5L : scaled - 0.5L;
    long double whole = std::trunc(scaled);
    // 2^63 is exactly representable; the range of int64_t is [-2^63, 2^63).
    const long double limit = 9223372036854775808.0L;
    if (!(whole < limit && whole >= -limit))
        return false;
    hundredths = static_cast<int64_t>(whole);
    return true;
}

// The whole units of an amount in digits, a minus before them when the
// amount is below zero, and the separator (when not 0) between every three
// digits from the right, as the toolkit's number formatter groups them.
wxString WholeText(int64_t amount, wxChar separator)
{
    const int64_t whole = amount / 100;
    uint64_t rest = whole < 0 ? 0 - uint64_t(whole) : uint64_t(whole);
    wxChar text[48];
    size_t at = WXSIZEOF(text);
    int digits = 0;
    do {
        if (separator && digits > 0 && digits % 3 == 0)
            text[--at] = separator;
        text[--at] = wxChar('0' + rest % 10);
        rest /= 10;
        ++digits;
    } while (rest != 0);
    if (amount < 0)
        text[--at] = wxChar('-');
    return wxString(text + at, WXSIZEOF(text) - at);
}

wxString Format(int64_t amount, const wxString& pattern, int style)
{
    wxString result = pattern;
    if (result.empty() && gBasePattern)
        result = gBasePattern();
    if (result.empty())
        result = wxS("#.##");

    const int64_t whole = amount / 100;
    const int cents = static_cast<int>(amount - whole * 100);
    // Two digits, 00 to 99 (the remainder of a division by 100), and the
    // whole units below, without the formatted print and the number
    // formatter: the tree pages format every visible balance at every
    // repaint, and the list of the journal every amount it shows.
    const int shown = cents < 0 ? -cents : cents;
    const wxChar digits[] = {wxChar('0' + shown / 10), wxChar('0' + shown % 10), wxChar(0)};
    result.Replace(wxS("##"), digits);

    wxChar separator = 0;
    if ((style & wxNumberFormatter::Style_WithThousandsSep) &&
        wxNumberFormatter::GetThousandsSeparatorIfUsed(&separator)) {
        // Where the locale groups thousands with the very character the
        // pattern uses as its point (German and Spanish "." with "#.##"),
        // 1149.75 would read "1.149.75": group with a no-break space there
        // instead.
        wxString literals = pattern.empty() ? result : pattern;
        literals.Replace(wxS("#"), wxString());
        if (literals.Find(separator) != wxNOT_FOUND)
            separator = wxChar(0x00A0);
    }
    // "-0" for an amount between -1.00 and 0, whose whole units are 0.
    result.Replace(wxS("#"), WholeText(amount, separator));
    return result;
}

} // namespace

bool IsMoneyText(const wxString& text)
{
    wxString s = Normalise(text);
    if (s.empty())
        s = "0";
    Reading r = Read(s);
    int64_t hundredths;
    return r.whole && ToHundredths(r.value, hundredths);
}

double TextToDouble(const wxString& text)
{
    return Read(Normalise(text)).value;
}

int64_t TextToMoney(const wxString& text)
{
    int64_t hundredths = 0;
    if (!ToHundredths(TextToDouble(text), hundredths))
        return 0;
    return hundredths;
}

bool IsStoredMoneyText(const wxString& text)
{
    if (!IsMoneyText(text))
        return false;
    const int64_t amount = TextToMoney(text);
    return amount <= MAX_STORED_MONEY && amount >= -MAX_STORED_MONEY;
}

int64_t SaturatedAdd(int64_t a, int64_t b)
{
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SaturatedSub(int64_t a, int64_t b)
{
    int64_t difference;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t TruncateMoney(double hundredths)
{
    if (std::isnan(hundredths))
        return 0;
    // 2^63 as a double; every double below it converts exactly.
    const double limit = 9223372036854775808.0;
    if (hundredths >= limit)
        return std::numeric_limits<int64_t>::max();
    if (hundredths <= -limit)
        return std::numeric_limits<int64_t>::min();
    return int64_t(std::trunc(hundredths));
}

wxString FormatMoney(int64_t amount, const wxString& pattern)
{
    return Format(amount, pattern, wxNumberFormatter::Style_WithThousandsSep);
}

wxString FormatMoneyForEdit(int64_t amount, const wxString& pattern)
{
    return Format(amount, pattern, wxNumberFormatter::Style_None);
}

void SetBaseMoneyPatternSource(BaseMoneyPatternSource source)
{
    gBasePattern = source;
}
