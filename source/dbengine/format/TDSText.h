// Text conversions of the table files: UTF-8 string fields, ASCII field
// names, and the code page 1251 texts of the oldest file versions.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace dstext
{
// The length of the longest prefix of `text` (of `length` bytes) that is at
// most `limit` bytes and does not end inside a UTF-8 sequence.
size_t Utf8CutLength(const char* text, size_t length, size_t limit);

// The text of a string field of `size` bytes: what comes before the first
// NUL, or the whole field without one. A field that is not valid UTF-8 as a
// whole reads as the empty text.
wxString DecodeStringField(const unsigned char* field, size_t size);
// The same text as its UTF-8 bytes: a view into the field.
std::string_view StringFieldBytes(const unsigned char* field, size_t size);

// A field name as stored: each character outside ASCII becomes "_", and the
// result is cut to the 24 bytes of a descriptor.
std::string AsciiFieldName(const wxString& name);

// A code page 1251 text (one byte per character) in UTF-8. The one byte that
// code page leaves undefined becomes U+FFFD, so no text is ever dropped.
std::string Cp1251ToUtf8(const unsigned char* text, size_t length);

// A code page 1251 field name as stored in the current version: ASCII kept,
// every other character "_", at most 24 bytes.
std::string Cp1251FieldName(const unsigned char* name, size_t length);
} // namespace dstext
