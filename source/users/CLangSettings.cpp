/*
 * Offers the interface languages in a list and applies the chosen one. The list is filled straight
 * from the language table, so a list row is also the index for GetLanguageCode. LoadSettings
 * selects the row of the locale in force, and SaveSettings switches the language first and writes
 * the option only afterwards, to match the outcome.
 */
#include "users/CLangSettings.h"

#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/DialogButtons.h"
#include "common/LanguageSwitch.h"
#include "common/Languages.h"
#include "common/Options.h"
#include "common/Translate.h"

// The whole name must match, letter case included: "ru" does not find "ru_RU".
int LanguageRowOf(const wxString& localeName)
{
    for (int i = 0; i < GetLanguageCount(); ++i)
        if (GetLanguageCode(unsigned(i)) == localeName)
            return i;
    return -1;
}

CLangSettings::CLangSettings(wxWindow* parent, wxWindowID id) : CPrefsPage(parent, id)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Each language is shown by its own name, untranslated.
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, GetLanguageCount(),
                           GetLanguageNames(), wxLB_SINGLE, wxDefaultValidator, "listBox");
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 4);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("После смены языка необходимо перезапустить программу"),
                                wxDefaultPosition, wxDefaultSize, 0, "staticText"),
               0, wxEXPAND | wxALL, 4);
    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    LoadSettings();
}

bool CLangSettings::LoadSettings()
{
    // Taken from the running locale, not from the stored option, so the two may differ.
    const int row = LanguageRowOf(GetCurrentLocaleName());
    if (row >= 0)
        m_list->SetSelection(row);
    else
        m_list->SetSelection(wxNOT_FOUND);
    return true;
}

bool CLangSettings::SaveSettings()
{
    const int row = m_list->GetSelection();
    const wxString code = row == wxNOT_FOUND ? wxString() : GetLanguageCode(unsigned(row));
    if (code.empty()) {
        SwitchLanguage(wxLANGUAGE_DEFAULT);
        COptions::SetString(OPT_LANGUAGE, wxString());
        return true;
    }
    // A code that is not empty implies a selected row, so row is valid in the message below. An
    // unknown code gives null here and ends in that message too.
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code);
    if (info && SwitchLanguage(info->Language)) {
        COptions::SetString(OPT_LANGUAGE, info->CanonicalName);
        return true;
    }
    COptions::SetString(OPT_LANGUAGE, wxString());
    ShowMessageBox(wxString::Format(_("Невозможно изменить язык на %s, будет использоваться системный по умолчанию"),
                                  m_list->GetString(unsigned(row))),
                   _("Невозможно изменить язык"), wxOK | wxICON_EXCLAMATION, this);
    return true;
}
