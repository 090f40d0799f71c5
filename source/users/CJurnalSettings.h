// The journal page of the settings dialog: the text colours of income,
// expense and transfer rows, each shown on a sample and chosen in the
// colour dialog.
#pragma once

#include <wx/colour.h>

#include "users/CPrefsPage.h"

class wxTextCtrl;

// The rows of the page.
enum
{
    JURNAL_SAMPLE_PROFIT = 0,   // income, option 26
    JURNAL_SAMPLE_DEPENSE,      // expense, option 27
    JURNAL_SAMPLE_EXCHANGE,     // transfer, option 28
    JURNAL_SAMPLE_COUNT
};

// A colour option's text as a colour: "#RRGGBB" or any other text form or
// colour name of the toolkit; the invalid colour for anything else.
wxColour ColourFromOption(const wxString& text);
// A colour as the options keep it: "#" and two upper-case hexadecimal digits
// each for red, green and blue.
wxString ColourToOption(const wxColour& colour);

class CJurnalSettings : public CPrefsPage
{
public:
    CJurnalSettings(wxWindow* parent, wxWindowID id);

    bool LoadSettings() override;
    bool SaveSettings() override;

    wxTextCtrl* GetSample(int row) const { return m_samples[row]; }
    // The id of a row's colour button.
    static wxWindowID GetColourButtonId(int row);

private:
    void OnColour(wxCommandEvent& event);

    wxTextCtrl* m_samples[JURNAL_SAMPLE_COUNT];   // the colour is the sample's text colour

    wxDECLARE_EVENT_TABLE();
};
