// The reminder that a scheduled event is due: shows the event and lets the
// user carry it out (through the operation editor), postpone or skip it.
// What each choice does lives in DoEvent.h.
#pragma once

#include <wx/dialog.h>

class wxChoice;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
struct TEvent;

class CDoEventDialog : public wxDialog
{
public:
    // Opens where the previous one was closed in this run of the program
    // (centred on the parent the first time); the position argument is not
    // used.
    CDoEventDialog(wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~CDoEventDialog() override;

    // Shows the event and runs the dialog, then carries out the chosen
    // action. True when the dialog was closed with OK, whatever the action
    // did; false, with nothing changed, otherwise. The event may be deleted
    // (a carried-out or skipped postponed copy), and a new copy may be
    // appended to the event table. A failed store is told in a message box.
    bool Execute(TEvent* event);

private:
    void OnRadio(wxCommandEvent& event);
    // Puts the unit rows' words in the forms that the count asks for.
    void ShowUnitsFor(int count);

    wxRadioButton* m_radioDo;
    wxRadioButton* m_radioDelay;
    wxRadioButton* m_radioSkip;
    wxSpinCtrl* m_spinCount;
    wxChoice* m_choiceUnit;
    wxStaticText* m_textDate;
    wxStaticText* m_textEvent;
    wxStaticText* m_textSource;
    wxStaticText* m_textDest;
    wxStaticText* m_textSum;

    wxDECLARE_EVENT_TABLE();
};
