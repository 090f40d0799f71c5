#include "dbengine/Filter.h"

#include <array>

#include "dbengine/Database.h"

namespace {

// The upper-case letter of c, or c itself. Covers the alphabets a household
// writes its comments in (Latin with its European accents, Greek, Cyrillic);
// the table is our own so that the result never depends on the C library's
// locale.
constexpr wchar_t UpperCharOf(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') ? wchar_t(c - 0x20) : c;
    if (c >= 0xE0 && c <= 0xFE)
        return c == 0xF7 ? c : wchar_t(c - 0x20); // 0xF7 is the division sign
    if (c == 0xFF)
        return 0x178;
    // Latin Extended-A: pairs of capital (even) and small (odd) letters,
    // except two runs where the capital is odd.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? wchar_t(c - 1) : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : wchar_t(c - 1);
    // Greek small letters; final sigma becomes the capital sigma.
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB)
        return wchar_t(c - 0x20);
    if (c == 0x3AC)
        return 0x386;
    if (c >= 0x3AD && c <= 0x3AF)
        return wchar_t(c - 0x25);
    if (c == 0x3CC)
        return 0x38C;
    if (c == 0x3CD || c == 0x3CE)
        return wchar_t(c - 0x3F);
    // Cyrillic: а..я, ѐ..џ (ё among them), then the pairs of the historic
    // and national letters.
    if (c >= 0x430 && c <= 0x44F)
        return wchar_t(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return wchar_t(c - 0x50);
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c & 1) ? wchar_t(c - 1) : c;
    if (c >= 0x4C1 && c <= 0x4CE)
        return (c & 1) ? c : wchar_t(c - 1);
    if (c == 0x4CF)
        return 0x4C0;
    return c;
}

constexpr size_t kUpperTableSize = 0x530;

constexpr std::array<wchar_t, kUpperTableSize> MakeUpperTable()
{
    std::array<wchar_t, kUpperTableSize> upper{};
    for (size_t i = 0; i < upper.size(); ++i)
        upper[i] = UpperCharOf(wchar_t(i));
    return upper;
}

// UpperCharOf by a table over the letters it maps, made by the compiler: the
// comment search calls it for every character of every comment, and a table
// made at run time would cost a check that it is ready on each call.
constexpr std::array<wchar_t, kUpperTableSize> kUpperTable = MakeUpperTable();

inline wchar_t UpperChar(wchar_t c)
{
    return size_t(c) < kUpperTableSize ? kUpperTable[size_t(c)] : c;
}

// The first moment of the local day of date.
wxDateTime DayStart(const wxDateTime& date)
{
    return wxDateTime(date.GetDay(), date.GetMonth(), date.GetYear());
}

// The last moment of the local day of date, 23:59:59.999.
wxDateTime DayEnd(const wxDateTime& date)
{
    return wxDateTime(date.GetDay(), date.GetMonth(), date.GetYear(), 23, 59, 59, 999);
}

// True when the record is the group or item uid, or lies below group uid.
template <class R> bool Matches(const R* record, int uid, bool (*inGroup)(const R*, int))
{
    return record && inGroup(record, uid);
}

} // namespace

wxString UpperText(const wxString& text)
{
    std::wstring result(text.wc_str());
    for (auto& c : result)
        c = UpperChar(c);
    return wxString(result);
}

namespace {

// ContainsUpper, where `first` (count > 0) holds every character whose
// upper-case form is the needle's first: the text is scanned for those by
// plain comparison, and only where one stands is the rest compared by
// upper-case forms. A comment search over a whole journal spends its time
// in this scan.
bool ContainsUpperFrom(const wxString& text, const wxString& upperNeedle, const wchar_t* first, int count)
{
    if (upperNeedle.empty())
        return true;
    // wc_str() is the string's own storage in wide-character builds and a
    // temporary buffer elsewhere; either lives to the end of this function.
    const auto hayText = text.wc_str();
    const auto needleText = upperNeedle.wc_str();
    const wchar_t* hay = hayText;
    const wchar_t* needle = needleText;
    const size_t hayLength = text.length();
    const size_t needleLength = upperNeedle.length();
    if (needleLength > hayLength)
        return false;
    // Unused places repeat the first character: the test stays three
    // comparisons whatever the count.
    const wchar_t a = first[0];
    const wchar_t b = count > 1 ? first[1] : a;
    const wchar_t c = count > 2 ? first[2] : a;
    for (size_t start = 0; start + needleLength <= hayLength; ++start) {
        const wchar_t h = hay[start];
        if (h != a && h != b && h != c)
            continue;
        size_t i = 1;
        while (i < needleLength && UpperChar(hay[start + i]) == needle[i])
            ++i;
        if (i == needleLength)
            return true;
    }
    return false;
}

// ContainsUpper by upper-case forms throughout, for a first character with
// more than three lower-case forms.
bool ContainsUpperEach(const wxString& text, const wxString& upperNeedle)
{
    if (upperNeedle.empty())
        return true;
    const auto hayText = text.wc_str();
    const auto needleText = upperNeedle.wc_str();
    const wchar_t* hay = hayText;
    const wchar_t* needle = needleText;
    const size_t hayLength = text.length();
    const size_t needleLength = upperNeedle.length();
    if (needleLength > hayLength)
        return false;
    for (size_t start = 0; start + needleLength <= hayLength; ++start) {
        size_t i = 0;
        while (i < needleLength && UpperChar(hay[start + i]) == needle[i])
            ++i;
        if (i == needleLength)
            return true;
    }
    return false;
}

} // namespace

int UpperPreimages(wchar_t c, wchar_t* found, int room)
{
    int count = 0;
    const auto add = [&](wchar_t x) {
        if (count < room)
            found[count] = x;
        ++count;
    };
    // Beyond the table every character is its own upper-case form.
    if (size_t(c) >= kUpperTableSize)
        add(c);
    for (size_t i = 0; i < kUpperTableSize; ++i)
        if (kUpperTable[i] == c)
            add(wchar_t(i));
    return count;
}

bool ContainsUpper(const wxString& text, const wxString& upperNeedle)
{
    if (upperNeedle.empty())
        return true;
    wchar_t first[3];
    const int count = UpperPreimages(upperNeedle[0], first, 3);
    if (count == 0)
        return false;   // no character has that upper-case form
    return count <= 3 ? ContainsUpperFrom(text, upperNeedle, first, count) : ContainsUpperEach(text, upperNeedle);
}

CFilter::CFilter()
    : Kind(PERIOD_MONTH), Account(0), Bill(0)
{
    Set(wxDateTime::Today(), PERIOD_MONTH, 0, 0, wxString());
}

bool CFilter::Set(const wxDateTime& date, int kind, int account, int bill, const wxString& text)
{
    Date = date;
    Kind = kind;
    Account = account;
    Bill = bill;
    Text = UpperText(text);
    m_firstCount = Text.empty() ? 0 : UpperPreimages(Text[0], m_first, kFirstCount);

    if (!date.IsValid()) {
        // No day to build a period around: only PERIOD_ALL lets anything pass.
        Begin = End = wxDateTime();
        return true;
    }
    wxDateTime first = DayStart(date);
    wxDateTime last = first;
    switch (kind) {
    case PERIOD_MONTH:
        first.SetDay(1);
        last.SetToLastMonthDay(date.GetMonth(), date.GetYear());
        break;
    case PERIOD_WEEK: {
        // wxDateTime counts Sunday as day 0; our weeks run Monday to Sunday.
        const int sinceMonday = (int(date.GetWeekDay()) + 6) % 7;
        first -= wxDateSpan::Days(sinceMonday);
        last = first + wxDateSpan::Days(6);
        break;
    }
    case PERIOD_YEAR:
        first = wxDateTime(1, wxDateTime::Jan, date.GetYear());
        last = wxDateTime(31, wxDateTime::Dec, date.GetYear());
        break;
    default:
        break;
    }
    Begin = DayStart(first);
    End = DayEnd(last);
    return true;
}

bool CFilter::Match(const TOperation* operation) const
{
    if (!operation)
        return false;
    if (Kind != PERIOD_ALL) {
        if (!operation->DATE.IsValid() || !Begin.IsValid())
            return false;
        if (operation->DATE < Begin || operation->DATE > End)
            return false;
    }
    if (Account != 0) {
        const bool source = operation->TYPE <= 0
                            && Matches<TAccount>(FindAccount(operation->SOURCE), Account, IsAccountInGroup);
        const bool dest = !source && operation->TYPE >= 0
                          && Matches<TAccount>(FindAccount(operation->DEST), Account, IsAccountInGroup);
        if (!source && !dest)
            return false;
    }
    if (Bill != 0) {
        bool match = false;
        if (operation->TYPE > 0)
            match = Matches<TBill>(FindBill(operation->SOURCE), Bill, IsBillInGroup);
        else if (operation->TYPE < 0)
            match = Matches<TBill>(FindBill(operation->DEST), Bill, IsBillInGroup);
        if (!match)
            return false;
    }
    if (Text.empty())
        return true;
    if (m_firstCount == 0)
        return false;   // no character has the upper-case form the text starts with
    return m_firstCount <= kFirstCount ? ContainsUpperFrom(operation->COMMENTS, Text, m_first, m_firstCount)
                                       : ContainsUpperEach(operation->COMMENTS, Text);
}
