// The third page of the event editor: when the event ends. The rules live
// in ConditionForm.h.
#pragma once

#include <wx/panel.h>

#include "planning/ConditionForm.h"

class wxDatePickerCtrl;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
struct TEvent;

class CPanelCondition : public wxPanel
{
public:
    CPanelCondition(wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxTAB_TRAVERSAL);

    // Shows the event's condition; without one, "no limit".
    void Load(const TEvent* event);
    // A range must not end before it begins, a sum must be a number; a
    // failure is reported in the main window's status bar.
    bool Validate() override;
    // Writes CONDITION and the chosen condition's fields into the record.
    void Save(TEvent* event) const;

    TConditionForm GetForm() const;

private:
    void OnRadio(wxCommandEvent& event);
    void ApplyRadio();
    // Puts the word after the count field in the form that the count asks for.
    void ShowCountWord(int count);

    wxRadioButton* m_radio[CONDITION_ROWS];
    wxSpinCtrl* m_count;
    wxStaticText* m_countWord;
    wxDatePickerCtrl* m_from;
    wxDatePickerCtrl* m_to;
    wxTextCtrl* m_sum;

    wxDECLARE_EVENT_TABLE();
};
