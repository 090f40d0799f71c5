#include "dbengine/format/TDSText.h"

#include "dbengine/format/TDSFormat.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace dstext
{
size_t Utf8CutLength(const char* text, size_t length, size_t limit)
{
    if (length <= limit)
        return length;
    size_t cut = limit;
    // A continuation byte at the cut means the character before it would be
    // split: step back to where that character begins.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

namespace
{
// True when every one of the `size` bytes is 0. A string field is mostly
// padding and every record passes here, so this compares whole blocks.
bool AllZero(const unsigned char* bytes, size_t size)
{
    static const unsigned char zeros[4096] = {};
    while (size > 0)
    {
        const size_t part = size < sizeof zeros ? size : sizeof zeros;
        if (std::memcmp(bytes, zeros, part) != 0)
            return false;
        bytes += part;
        size -= part;
    }
    return true;
}

// Walks UTF-8, calling put(c) with each character: the number of wide
// characters it makes (two for a character beyond U+FFFF where wchar_t has
// 16 bits), or -1 when the bytes are not valid UTF-8 (a stray or missing
// continuation byte, an overlong form, a surrogate, or a value above
// U+10FFFF).
template <class Put> long WalkUtf8(const unsigned char* text, size_t length, Put put)
{
    long count = 0;
    size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = text[i];
        if (lead < 0x80)
        {
            put(char32_t(lead));
            ++count;
            ++i;
            continue;
        }
        size_t extra;
        char32_t c, lowest;
        if ((lead & 0xE0) == 0xC0)
            extra = 1, c = lead & 0x1F, lowest = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, c = lead & 0x0F, lowest = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, c = lead & 0x07, lowest = 0x10000;
        else
            return -1;
        if (length - i <= extra)
            return -1;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = text[i + k];
            if ((next & 0xC0) != 0x80)
                return -1;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return -1;
        put(c);
        count += (sizeof(wchar_t) == 2 && c > 0xFFFF) ? 2 : 1;
        i += extra + 1;
    }
    return count;
}

// True when the bytes are valid UTF-8.
bool IsUtf8(const unsigned char* text, size_t length)
{
    // Most texts are ASCII, or begin with a run of it.
    size_t ascii = 0;
    while (ascii < length && text[ascii] < 0x80)
        ++ascii;
    return ascii == length || WalkUtf8(text + ascii, length - ascii, [](char32_t) {}) >= 0;
}

// Decodes valid UTF-8 into `out` (room for `length` wide characters): the
// number of them, or -1 when the bytes are not valid UTF-8.
long DecodeUtf8(const unsigned char* text, size_t length, wchar_t* out)
{
    long count = 0;
    const long made = WalkUtf8(text, length, [&](char32_t c) {
        if (sizeof(wchar_t) == 2 && c > 0xFFFF)
        {
            // Two UTF-16 units; four bytes were read, so the room suffices.
            out[count++] = wchar_t(0xD800 + ((c - 0x10000) >> 10));
            out[count++] = wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            out[count++] = wchar_t(c);
    });
    return made;
}
} // namespace

std::string_view StringFieldBytes(const unsigned char* field, size_t size)
{
    // A field of no bytes holds no text (and its pointer may be null).
    if (size == 0)
        return std::string_view();
    const char* text = reinterpret_cast<const char*>(field);
    const void* nul = std::memchr(text, 0, size);
    const size_t textLength = nul ? static_cast<const char*>(nul) - text : size;
    // The whole field must be valid UTF-8. Behind the NUL there are normally
    // only NUL bytes, which are; anything else there is checked by decoding
    // the whole field.
    if (!AllZero(field + textLength, size - textLength) && wxString::FromUTF8(text, size).empty())
        return std::string_view();
    return IsUtf8(field, textLength) ? std::string_view(text, textLength) : std::string_view();
}

wxString DecodeStringField(const unsigned char* field, size_t size)
{
    const std::string_view text = StringFieldBytes(field, size);
    if (text.empty())
        return wxString();
    wchar_t small[512];
    std::vector<wchar_t> large;
    wchar_t* out = small;
    if (text.size() > sizeof small / sizeof small[0])
    {
        large.resize(text.size());
        out = large.data();
    }
    const long count = DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
    return count < 0 ? wxString() : wxString(out, size_t(count));
}

std::string AsciiFieldName(const wxString& name)
{
    std::string result;
    for (wxString::const_iterator it = name.begin(); it != name.end() && result.size() < dsformat::kNameSize; ++it)
    {
        const wxUniChar c = *it;
        result += c.IsAscii() ? static_cast<char>(c.GetValue()) : '_';
    }
    return result;
}

namespace
{
// Code points of the bytes 0x80 to 0xBF of code page 1251; 0xC0 to 0xFF are
// the Cyrillic capitals and small letters U+0410 to U+044F in order.
const char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char32_t Cp1251CodePoint(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kCp1251High[byte - 0x80];
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

std::string Cp1251ToUtf8(const unsigned char* text, size_t length)
{
    std::string result;
    result.reserve(length * 2);
    for (size_t i = 0; i < length; ++i)
        AppendUtf8(result, Cp1251CodePoint(text[i]));
    return result;
}

std::string Cp1251FieldName(const unsigned char* name, size_t length)
{
    std::string result;
    for (size_t i = 0; i < length && result.size() < dsformat::kNameSize; ++i)
        result += name[i] < 0x80 ? static_cast<char>(name[i]) : '_';
    return result;
}
} // namespace dstext
