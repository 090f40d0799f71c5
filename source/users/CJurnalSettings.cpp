/*
 * Lets the user pick the text colours of the journal's operations. One row index ties everything
 * together: the sample field, the colour button's id and the option in kRows. The colour being
 * edited lives only in the sample's foreground colour: LoadSettings puts it there, OnColour
 * changes it, and SaveSettings reads it back into the options, so a choice is not stored before
 * the save.
 */
#include "users/CJurnalSettings.h"

#include <wx/bmpbuttn.h>
#include <wx/colordlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "common/Bitmaps.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"

namespace {

const wxWindowID kSampleIds[JURNAL_SAMPLE_COUNT] = {wxNewId(), wxNewId(), wxNewId()};
const wxWindowID kButtonIds[JURNAL_SAMPLE_COUNT] = {wxNewId(), wxNewId(), wxNewId()};

// Text is only marked for translation here and goes through _() when the controls are built, since
// a static table is filled before a translation is loaded.
struct TSampleRow
{
    const char* Text;
    int Option;
};
// The order must follow the JURNAL_SAMPLE_ values, because the same index picks the sample and its
// button.
const TSampleRow kRows[JURNAL_SAMPLE_COUNT] = {
    {wxTRANSLATE("Приходная операция"), OPT_JURNAL_PROFIT_FONT_COLOR},
    {wxTRANSLATE("Расходная операция"), OPT_JURNAL_DEPENSE_FONT_COLOR},
    {wxTRANSLATE("Переводная операция"), OPT_JURNAL_EXCHANGE_FONT_COLOR},
};

} // namespace

wxColour ColourFromOption(const wxString& text)
{
    wxColour colour;
    if (!colour.Set(text))
        return wxColour();
    return colour;
}

// Red 255, green 128, blue 0 becomes "#FF8000".
wxString ColourToOption(const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).Upper(); }

// The button ids are made at run time and kept in an array, so one entry takes every button and
// OnColour finds the row.
wxBEGIN_EVENT_TABLE(CJurnalSettings, CPrefsPage)
    EVT_BUTTON(wxID_ANY, CJurnalSettings::OnColour)
wxEND_EVENT_TABLE()

wxWindowID CJurnalSettings::GetColourButtonId(int row) { return kButtonIds[row]; }

CJurnalSettings::CJurnalSettings(wxWindow* parent, wxWindowID id) : CPrefsPage(parent, id), m_samples()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Цвета операций"));
    for (int row = 0; row < JURNAL_SAMPLE_COUNT; ++row) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        m_samples[row] = new wxTextCtrl(box->GetStaticBox(), kSampleIds[row], _(kRows[row].Text), wxDefaultPosition,
                                        wxDefaultSize, wxTE_READONLY | wxTE_CENTRE, wxDefaultValidator, "text");
        line->Add(m_samples[row], 1, wxEXPAND);
        auto* colour = new wxBitmapButton(box->GetStaticBox(), kButtonIds[row], GetBitmapOrBlank("color_wheel"),
                                          wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator,
                                          "button");
        // Named after its row: three buttons called just "colour" would not
        // tell a screen-reader user which one is which.
        SetToolCaption(colour, wxString::Format(_("Выбрать цвет: %s"), _(kRows[row].Text)));
        line->Add(colour, 0, wxEXPAND);
        box->Add(line, 0, wxEXPAND | wxALL, 4);
    }
    sizer->Add(box, 1, wxEXPAND | wxALL, 4);
    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    // Must come last: it colours the samples, which have to exist by now.
    LoadSettings();
}

bool CJurnalSettings::LoadSettings()
{
    for (int row = 0; row < JURNAL_SAMPLE_COUNT; ++row) {
        // An unreadable text leaves the field's own text colour.
        const wxColour colour = ColourFromOption(COptions::GetString(kRows[row].Option));
        // wxNullColour takes back a colour set earlier, so a reload does not keep the old one.
        m_samples[row]->SetForegroundColour(colour.IsOk() ? colour : wxNullColour);
        m_samples[row]->Refresh();
    }
    return true;
}

bool CJurnalSettings::SaveSettings()
{
    for (int row = 0; row < JURNAL_SAMPLE_COUNT; ++row)
        COptions::SetString(kRows[row].Option, ColourToOption(m_samples[row]->GetForegroundColour()));
    return true;
}

void CJurnalSettings::OnColour(wxCommandEvent& event)
{
    int row = 0;
    while (row < JURNAL_SAMPLE_COUNT && kButtonIds[row] != event.GetId())
        ++row;
    // Not one of the colour buttons: Skip passes the event on to other handlers.
    if (row == JURNAL_SAMPLE_COUNT) {
        event.Skip();
        return;
    }
    auto* dialog = new wxColourDialog(this);
    // The colour dialog opens on the row's present colour; after Cancel the sample keeps it.
    dialog->GetColourData().SetColour(m_samples[row]->GetForegroundColour());
    if (dialog->ShowModal() == wxID_OK) {
        m_samples[row]->SetForegroundColour(dialog->GetColourData().GetColour());
        m_samples[row]->Refresh();
    }
    dialog->Destroy();
}
