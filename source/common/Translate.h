// Translation lookup for the interface texts.
//
// The message ids are the Russian texts, written as UTF-8 literals. wxGTK keeps
// the C library locale at "C" until a wxLocale is set, and a narrow literal
// converted through that locale comes out empty; so every key is converted
// from UTF-8 explicitly before it is looked up.
#pragma once

#include <wx/string.h>
#include <wx/translation.h>

// A UTF-8 literal as a toolkit string, independent of the C library locale.
inline wxString U8(const char* text) { return wxString::FromUTF8(text); }

// The translation of a UTF-8 key in the current language; the key itself
// when no catalogue has it.
inline wxString Translate(const char* text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

// The translation of a text that holds a count: the catalogue's form for
// `count` (Russian has three, French and the others two, each with its own
// rule in the catalogue's header). The keys are the Russian singular and
// plural forms; without a catalogue entry the singular comes back for 1 and
// the plural for any other count.
inline wxString TranslatePlural(const char* singular, const char* plural, unsigned count)
{
    return wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural), count);
}

#ifndef _
#define _(s) Translate(s)
#endif
#ifndef wxPLURAL
#define wxPLURAL(singular, plural, count) TranslatePlural(singular, plural, count)
#endif
