// The interface languages and the default base currency.
#pragma once

#include <wx/string.h>

// Number of interface languages: 5.
int GetLanguageCount();
// The locale code of language `index` ("de_DE", "fr_FR", "en_GB", "es_ES",
// "ru_RU"); empty for an index past the table.
wxString GetLanguageCode(unsigned index);
// The language's own name for itself ("Deutsch" ... "Русский"), never
// translated; empty for an index past the table.
wxString GetLanguageName(unsigned index);
// The five names in table order, for a choice control or single-choice dialog
// (with GetLanguageCount() as the count).
const wxString* GetLanguageNames();

// The name and three-letter code of the currency that a new database takes
// as its base currency, chosen by the operating system's language.
void GetDefaultMoney(wxString& name, wxString& code);
// The same for a given toolkit language (a wxLanguage value).
void GetDefaultMoneyFor(int language, wxString& name, wxString& code);
