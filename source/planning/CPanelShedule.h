// The second page of the event editor: how often the event recurs and on
// which days. The masks and checks live in SheduleForm.h.
#pragma once

#include <cstdint>

#include <wx/panel.h>

#include "planning/SheduleForm.h"

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxGridSizer;
class wxFlexGridSizer;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxStaticText;
struct TEvent;

class CPanelShedule : public wxPanel
{
public:
    CPanelShedule(wxWindow* parent, wxWindowID id = wxID_ANY,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxTAB_TRAVERSAL);

    // Shows the event's rule; without one, "once" on today.
    void Load(const TEvent* event);
    // A weekly, monthly or yearly rule needs a day that comes; a failure is
    // reported in the main window's status bar with the focus on the first
    // box of the grid.
    bool Validate() override;
    // Writes PERIOD and MASK of the chosen kind into the record in memory.
    void Save(TEvent* event) const;

    TSheduleForm GetForm() const;
    // The month the yearly editor shows, 0 = January.
    int GetShownMonth() const { return m_month; }

private:
    void OnPeriodChoice(wxCommandEvent& event);
    void OnPrevMonth(wxCommandEvent& event);
    void OnNextMonth(wxCommandEvent& event);
    void OnWorkDays(wxCommandEvent& event);
    void OnWeekEnd(wxCommandEvent& event);
    void OnWeekDay(wxCommandEvent& event);
    void OnMonthDay(wxCommandEvent& event);

    // Shows the inputs of the chosen kind and hides the others.
    void ApplyPeriod();
    // Shows a month of the year mask in the day grid.
    void ShowMonth(int month);
    void MoveMonth(int step);
    void UpdateWeekGroups();
    // Puts the words around the every-N field in the forms that N asks for.
    void ShowEveryWords(int every);

    wxBoxSizer* m_column;
    wxStaticBoxSizer* m_box;
    wxBoxSizer* m_dateRow;
    wxBoxSizer* m_everyRow;
    wxFlexGridSizer* m_weekGrid;
    wxGridSizer* m_dayGrid;
    wxBoxSizer* m_monthRow;
    wxChoice* m_period;
    wxButton* m_monthButton;
    wxDatePickerCtrl* m_date;
    wxSpinCtrl* m_every;
    wxStaticText* m_everyBefore;
    wxStaticText* m_everyAfter;
    wxCheckBox* m_workDays;
    wxCheckBox* m_weekEnd;
    wxCheckBox* m_weekdays[WEEKDAYS];
    wxCheckBox* m_days[31];
    int m_month = 0;
    uint32_t m_yearMask[EVENT_MASK_WORDS] = {};

    wxDECLARE_EVENT_TABLE();
};
