// The first page of the event editor: what the event does when it is carried
// out (name, operation kind, source, destination, sum). The rules live in
// EventForm.h; the panel gathers and shows.
#pragma once

#include <wx/panel.h>

#include "planning/EventForm.h"

class wxChoice;
class wxComboCtrl;
class wxStaticText;
class wxTextCtrl;
class CComboTree;
struct TEvent;
struct TOperation;

class CPanelEvent : public wxPanel
{
public:
    CPanelEvent(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // Shows the event; without one, the counter-operation of the template,
    // or without either an empty form with the sum "0".
    void Load(const TEvent* event, const TOperation* templ);
    // Checks the fields in order; a failure is reported in the main window's
    // status bar with the focus on its field.
    bool Validate() override;
    // Copies the fields into the record in memory.
    void Save(TEvent* event) const;

    TEventForm GetForm() const;

private:
    void OnTypeChoice(wxCommandEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void ShowForm(const TEventForm& form);
    void FillTrees();
    void ShowCurrency();
    wxWindow* GetFieldWindow(TEventField field) const;

    wxTextCtrl* m_name;
    wxChoice* m_kind;
    wxComboCtrl* m_source;
    wxComboCtrl* m_dest;
    CComboTree* m_sourceTree;
    CComboTree* m_destTree;
    wxTextCtrl* m_sum;
    wxStaticText* m_currency;

    wxDECLARE_EVENT_TABLE();
};
