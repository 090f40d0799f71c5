// Changing the interface language from a settings window.
//
// The application object owns the language; the windows' libraries cannot
// see it, so it registers here the functions that set the language and name
// the current one.
#pragma once

#include <wx/string.h>

struct TLanguageSwitch
{
    // Sets a wxLanguage; false, with the language in force kept, when it
    // cannot be set.
    bool (*Set)(int language) = nullptr;
    // The canonical name of the language in force ("ru_RU"); empty when none.
    wxString (*LocaleName)() = nullptr;
};

// Registers the functions (an empty switch forgets them).
void SetLanguageSwitch(const TLanguageSwitch& functions);

// The registered functions; false and an empty name while none are.
bool SwitchLanguage(int language);
wxString GetCurrentLocaleName();
