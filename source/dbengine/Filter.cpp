#include "dbengine/Filter.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/Stretches.h"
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

// Upper-casing keeps the length of a character's UTF-8 form: every mapped
// letter and its capital take two bytes (a..z and A..Z one). The comment
// search compares UTF-8 texts byte by byte on that ground.
constexpr size_t Utf8Length(wchar_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
constexpr bool UpperKeepsLengths()
{
    for (size_t i = 0; i < kUpperTableSize; ++i)
        if (Utf8Length(wchar_t(i)) != Utf8Length(kUpperTable[i]))
            return false;
    return true;
}
static_assert(UpperKeepsLengths(), "the comment search needs capitals as long as their small letters");

// The UTF-8 form of c (at most four bytes) into out; its length.
size_t EncodeUtf8(wchar_t c, char* out)
{
    const uint32_t u = uint32_t(c);
    if (u < 0x80) {
        out[0] = char(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = char(0xC0 | (u >> 6));
        out[1] = char(0x80 | (u & 0x3F));
        return 2;
    }
    if (u < 0x10000) {
        out[0] = char(0xE0 | (u >> 12));
        out[1] = char(0x80 | ((u >> 6) & 0x3F));
        out[2] = char(0x80 | (u & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (u >> 18));
    out[1] = char(0x80 | ((u >> 12) & 0x3F));
    out[2] = char(0x80 | ((u >> 6) & 0x3F));
    out[3] = char(0x80 | (u & 0x3F));
    return 4;
}

// The first place from `from` on, before `stop`, that holds a, b or c;
// `stop` when there is none. Sixteen bytes at a time where the processor
// compares them side by side: the comment search spends its time here.
size_t FindAnyOf(const char* text, size_t from, size_t stop, char a, char b, char c)
{
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    const __m128i wantC = _mm_set1_epi8(c);
    for (; from + 16 <= stop; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, wantA), _mm_cmpeq_epi8(chunk, wantB)),
                                          _mm_cmpeq_epi8(chunk, wantC));
        const unsigned mask = unsigned(_mm_movemask_epi8(hits));
        if (mask != 0)
            return from + size_t(__builtin_ctz(mask));
    }
#endif
    for (; from < stop; ++from) {
        const char h = text[from];
        if (h == a || h == b || h == c)
            return from;
    }
    return stop;
}

} // namespace

TUpperNeedle::TUpperNeedle(const wxString& upperText)
{
    const wxScopedCharBuffer utf8 = upperText.utf8_str();
    m_text.assign(utf8.data(), utf8.length());
    if (upperText.empty())
        return;
    wchar_t first[kFirstCount];
    const int count = UpperPreimages(upperText[0], first, kFirstCount);
    m_none = count == 0;
    if (count > kFirstCount)
        return;   // compared at every character
    m_firstCount = count;
    for (int i = 0; i < count; ++i)
        m_firstLength = EncodeUtf8(first[i], m_first[i]);
}

bool TUpperNeedle::RestMatches(std::string_view text, size_t at, size_t from) const
{
    const size_t length = m_text.size();
    const char* needle = m_text.data();
    while (from < length) {
        if (at >= text.size())
            return false;
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            if (char(UpperChar(wchar_t(lead))) != needle[from])
                return false;
            ++at;
            ++from;
        } else if ((lead & 0xE0) == 0xC0 && at + 1 < text.size() && from + 1 < length) {
            // A two-byte character: the only kind whose capital differs
            // beyond ASCII, and which keeps two bytes.
            const wchar_t c = wchar_t(((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F));
            char upper[4];
            EncodeUtf8(UpperChar(c), upper);
            if (upper[0] != needle[from] || upper[1] != needle[from + 1])
                return false;
            at += 2;
            from += 2;
        } else {
            // Any other byte is its own capital.
            if (text[at] != needle[from])
                return false;
            ++at;
            ++from;
        }
    }
    return true;
}

bool TUpperNeedle::FoundIn(std::string_view text) const
{
    if (m_text.empty())
        return true;
    if (m_none || m_text.size() > text.size())
        return false;
    const size_t last = text.size() - m_text.size();
    if (m_firstCount == 0) {
        // Every character start (no continuation byte) is a candidate.
        for (size_t start = 0; start <= last; ++start)
            if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80 && RestMatches(text, start, 0))
                return true;
        return false;
    }
    // The text is scanned for the last byte of each starting character's
    // UTF-8 form (for Cyrillic the byte that tells the letter apart); only
    // where one stands is the rest compared. Unused places repeat the first
    // form.
    const size_t width = m_firstLength;
    const char a = m_first[0][width - 1];
    const char b = m_firstCount > 1 ? m_first[1][width - 1] : a;
    const char c = m_firstCount > 2 ? m_first[2][width - 1] : a;
    const char* bytes = text.data();
    const size_t stop = last + width;   // one past the last place of a first character's last byte
    for (size_t end = FindAnyOf(bytes, width - 1, stop, a, b, c); end < stop;
         end = FindAnyOf(bytes, end + 1, stop, a, b, c)) {
        const char* start = bytes + end + 1 - width;
        for (int i = 0; i < m_firstCount; ++i) {
            size_t k = 0;
            while (k < width && start[k] == m_first[i][k])
                ++k;
            if (k == width) {
                if (RestMatches(text, end + 1, width))
                    return true;
                break;
            }
        }
    }
    return false;
}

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
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return TUpperNeedle(upperNeedle).FoundIn(std::string_view(utf8.data(), utf8.length()));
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
    m_needle = TUpperNeedle(Text);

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
    return Text.empty() || m_needle.FoundIn(operation->COMMENTS.Utf8());
}

// ---- The journal filter of the open database ----

namespace {

// The journal filter; made as the database opens and dropped as it closes.
std::unique_ptr<CFilter> gJurnalFilter;

// True while every operation's Visible flag is the journal filter's result:
// a change of the journal, the accounts or the articles clears it.
bool gFilterCurrent = false;

bool SameDate(const wxDateTime& a, const wxDateTime& b)
{
    return a.IsValid() == b.IsValid() && (!a.IsValid() || a == b);
}

} // namespace

void ResetJurnalFilter(bool open)
{
    gFilterCurrent = false;
    if (open)
        gJurnalFilter = std::make_unique<CFilter>();
    else
        gJurnalFilter.reset();
}

void JurnalFilterOutdated()
{
    gFilterCurrent = false;
}

void SetJurnalFilter(wxDateTime date, int periodKind, int accountUid, int billUid, const wxString& text)
{
    SetJurnalFilter(date, periodKind, accountUid, billUid, text, nullptr);
}

namespace {

// The least number of operations that one stretch of the filter tests; a
// journal shorter than two of them is tested by the calling thread alone.
size_t gFilterStretch = size_t(1) << 15;

// Tests the operations of positions [first, last) against the filter, sets
// their Visible flags and calls pass(position, operation) for each that
// passes. Only reads the tables besides the flags of its own stretch, so
// that stretches can be tested side by side.
template <class Pass> void FilterStretch(size_t first, size_t last, bool narrowing, bool everything, Pass pass)
{
    // The table's own accessor, which inlines: a call per operation into
    // the access layer (GetOperation) showed in the filter's times.
    const COperationTable& table = *gOperationTable;
    for (size_t i = first; i < last; ++i) {
        TOperation* op = table.Item(unsigned(i));
        if (narrowing && !op->Visible)
            continue;
        const bool visible = everything || gJurnalFilter->Match(op);
        // Written only when it changes: a flag that stays as it was leaves
        // the record's memory clean, which matters across a million records.
        if (op->Visible != visible)
            op->Visible = visible;
        if (visible)
            pass(i, *op);
    }
}

} // namespace

void SetJurnalFilterStretchForTesting(int operations)
{
    gFilterStretch = operations > 0 ? size_t(operations) : size_t(1) << 15;
}

int GetJurnalFilterStretches()
{
    return StretchCount(size_t(GetOperationCount()), gFilterStretch);
}

void SetJurnalFilter(wxDateTime date, int periodKind, int accountUid, int billUid, const wxString& text,
                     const std::function<void(int, int, const TOperation&)>& shown)
{
    if (!gOperationTable || !gJurnalFilter)
        return;
    // A search text that grows (typing on) with the rest of the filter
    // unchanged can only hide operations: only those shown are tested.
    const CFilter& was = *gJurnalFilter;
    const bool narrowing = gFilterCurrent && was.Kind == periodKind && was.Account == accountUid
                           && was.Bill == billUid && SameDate(was.Date, date)
                           && UpperText(text).find(was.Text) != wxString::npos;
    gJurnalFilter->Set(date, periodKind, accountUid, billUid, text);
    // With no limit at all every operation passes: the test is left out.
    const bool everything = periodKind == PERIOD_ALL && accountUid == 0 && billUid == 0
                            && gJurnalFilter->Text.empty();
    // A long journal is tested on several cores, each thread over a
    // stretch of its own (above all the comment search of the first letter
    // typed), and what passes is handed on from the thread of its stretch.
    const size_t count = size_t(GetOperationCount());
    OnStretches(GetJurnalFilterStretches(), count, [&](int stretch, size_t first, size_t last) {
        FilterStretch(first, last, narrowing, everything, [&](size_t i, const TOperation& op) {
            if (shown)
                shown(stretch, int(i), op);
        });
    });
    gFilterCurrent = true;
}
