// The language page of the settings dialog: the five interface languages;
// on OK the chosen one is set and stored for the next start.
#pragma once

#include "users/CPrefsPage.h"

class wxListBox;

// The row of the language table whose code is exactly the locale name;
// -1 when none is.
int LanguageRowOf(const wxString& localeName);

class CLangSettings : public CPrefsPage
{
public:
    CLangSettings(wxWindow* parent, wxWindowID id);

    // Selects the language in force.
    bool LoadSettings() override;
    // Sets the chosen language and stores its name in the language option;
    // a language that cannot be set is told, the option is emptied (the
    // next start asks again) and the language in force stays. Without a
    // choice the system's language is set and the option emptied. Always
    // true: the dialog closes either way.
    bool SaveSettings() override;

    wxListBox* GetList() const { return m_list; }

private:
    wxListBox* m_list;   // row i is entry i of the language table
};
