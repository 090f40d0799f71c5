// The event editor: a modal dialog with the event, schedule and condition
// pages. The caller constructs it, calls EditEvent once and destroys it.
#pragma once

#include <wx/dialog.h>

class wxNotebook;
struct TEventEditorForms;
class CPanelEvent;
class CPanelShedule;
class CPanelCondition;
struct TEvent;
struct TOperation;

class CEventDialog : public wxDialog
{
public:
    // The id, position and size are accepted for the callers' convenience
    // and not used: the dialog is centred on its parent.
    CEventDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    // One modal run on the event (null: a new event, prefilled as the
    // counter-operation of the template when one is given). On OK the pages'
    // values are stored with the schedule restarted from today, and true
    // comes back; an existing event whose pages the user left as they were
    // is not stored again (true as well). False when the user cancels or the
    // store fails (a message box then tells so and the table is as it was).
    bool EditEvent(TEvent* event, const TOperation* templ);

    // The notebook's pages, in order.
    enum { PAGE_EVENT = 0, PAGE_SHEDULE, PAGE_CONDITION };

private:
    // What the three pages hold now.
    TEventEditorForms GetForms() const;

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxNotebook* m_notebook;
    CPanelEvent* m_panelEvent;
    CPanelShedule* m_panelShedule;
    CPanelCondition* m_panelCondition;

    wxDECLARE_EVENT_TABLE();
};

// Plans the counter-operation of a stored credit operation in a new event
// (the operation editor's plan box); what the operation editor calls once
// the application has handed it over (journal/COperDialog.h).
void PlanCounterOperation(wxWindow* parent, const TOperation& stored);
