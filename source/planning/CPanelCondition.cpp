/*
 * Lets the user choose one of four ways for an event to end and enables just the inputs of the
 * chosen one. The row number ties it together: it indexes the radio buttons and is compared with
 * the CONDITION_ constants. Load turns the event into a TConditionForm and shows it; GetForm reads
 * the controls back into one, and both Validate and Save work from that. Controls set from code
 * send no events, so the code calls ApplyRadio and ShowCountWord itself after such changes.
 */
#include "planning/CPanelCondition.h"

#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "planning/EventDates.h"
#include "planning/PlanningWindows.h"

namespace {

// One id for each row, and the event table below lists the same four. A further row needs an entry
// in both; an initialiser left out here would give the id 0.
const wxWindowID ID_CONDITION_RADIO[CONDITION_ROWS] = {wxNewId(), wxNewId(), wxNewId(), wxNewId()};

} // namespace

wxBEGIN_EVENT_TABLE(CPanelCondition, wxPanel)
    EVT_RADIOBUTTON(ID_CONDITION_RADIO[0], CPanelCondition::OnRadio)
    EVT_RADIOBUTTON(ID_CONDITION_RADIO[1], CPanelCondition::OnRadio)
    EVT_RADIOBUTTON(ID_CONDITION_RADIO[2], CPanelCondition::OnRadio)
    EVT_RADIOBUTTON(ID_CONDITION_RADIO[3], CPanelCondition::OnRadio)
wxEND_EVENT_TABLE()

CPanelCondition::CPanelCondition(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    // The texts are only marked for translation here and translated when the buttons are made.
    // Their order must follow the CONDITION_ constants, which pick the rows for the inputs further
    // down.
    const char* const labels[CONDITION_ROWS] = {
        wxTRANSLATE("без ограничений"), wxTRANSLATE("выполнить"), wxTRANSLATE("выполнять с"),
        wxTRANSLATE("выполнять до суммы")};
    const char* const names[CONDITION_ROWS] = {"nolimit", "count", "range", "sumlimit"};
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* rows[CONDITION_ROWS];
    // Row 0 opens the radio group and the following buttons join it, so choosing one clears the
    // others. A wxRB_GROUP on a later row would split the group and allow two choices at once.
    for (int row = 0; row < CONDITION_ROWS; ++row) {
        rows[row] = new wxBoxSizer(wxHORIZONTAL);
        m_radio[row] = new wxRadioButton(this, ID_CONDITION_RADIO[row], Translate(labels[row]),
                                         wxDefaultPosition, wxDefaultSize,
                                         row == 0 ? wxRB_GROUP : 0, wxDefaultValidator,
                                         names[row]);
        rows[row]->Add(m_radio[row], 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        column->Add(rows[row], 0);
    }
    auto label = [this](const wxString& text) {
        return new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                wxALIGN_RIGHT);
    };

    m_count = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS | wxALIGN_RIGHT, CONDITION_COUNT_MIN,
                             CONDITION_COUNT_MAX, CONDITION_COUNT_MIN, "countfield");
    rows[CONDITION_COUNT]->Add(m_count, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_countWord = new wxStaticText(this, wxID_ANY, GetConditionCountLabel(CONDITION_COUNT_MIN), wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_RIGHT, "countword");
    rows[CONDITION_COUNT]->Add(m_countWord, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    FollowSpinCount(m_count, [this](int count) { ShowCountWord(count); });

    m_from = CreateEventDatePicker(this, "from");
    rows[CONDITION_RANGE]->Add(m_from, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    rows[CONDITION_RANGE]->Add(label(_("по")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_to = CreateEventDatePicker(this, "to");
    rows[CONDITION_RANGE]->Add(m_to, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    // The filter restricts the characters typed, not the whole text: "1-" consists of permitted
    // characters and is no number. That is left to ValidateConditionForm.
    m_sum = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                           wxTextValidator(wxFILTER_NUMERIC), "sumfield");
    rows[CONDITION_SUM]->Add(m_sum, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 0, wxALL, 6);
    SetSizer(outer);
    outer->Fit(this);
    outer->SetSizeHints(this);
    m_radio[CONDITION_NO_LIMIT]->SetValue(true);
    ApplyRadio();
}

void CPanelCondition::Load(const TEvent* event)
{
    const TConditionForm form = EventToConditionForm(event, wxDateTime::Today());
    // A negative row leaves the buttons as they are; in a new panel that is the constructor's "no
    // limit".
    if (form.Row >= 0)
        m_radio[form.Row]->SetValue(true);
    if (form.Row == CONDITION_COUNT)
        m_count->SetValue(form.Count);
    // Taken from the control and not from the form, since the count is copied only for the count
    // row and the word has to fit the number on show.
    ShowCountWord(m_count->GetValue());
    if (form.Row == CONDITION_RANGE) {
        m_from->SetValue(form.From);
        m_to->SetValue(form.To);
    }
    if (form.Row == CONDITION_SUM)
        m_sum->ChangeValue(form.Sum);
    ApplyRadio();
}

bool CPanelCondition::Validate()
{
    // This replaces wxWindow::Validate, so the child controls' own validators are not run from
    // here.
    const TConditionFault fault = ValidateConditionForm(GetForm());
    if (fault == CONDITION_OK)
        return true;
    SetStatusMessage(this, GetConditionFaultMessage(fault));
    if (fault == CONDITION_BAD_RANGE)
        m_to->SetFocus();
    else
        m_sum->SetFocus();
    return false;
}

void CPanelCondition::Save(TEvent* event) const
{
    ConditionFormToRecord(GetForm(), event);
}

TConditionForm CPanelCondition::GetForm() const
{
    TConditionForm form;
    form.Row = CONDITION_NONE;
    // Buttons of one group exclude each other, so at most one sets the row; with none set it stays
    // CONDITION_NONE.
    for (int row = 0; row < CONDITION_ROWS; ++row)
        if (m_radio[row]->GetValue())
            form.Row = row;
    // The inputs are read whatever the row is, the disabled ones included; Row tells which of them
    // count.
    form.Count = m_count->GetValue();
    form.From = m_from->GetValue();
    form.To = m_to->GetValue();
    form.Sum = m_sum->GetValue();
    return form;
}

void CPanelCondition::OnRadio(wxCommandEvent&)
{
    ApplyRadio();
}

void CPanelCondition::ShowCountWord(int count)
{
    m_countWord->SetLabel(GetConditionCountLabel(count));
    // The word's width changes with its form, so the row is laid out again.
    Layout();
}

void CPanelCondition::ApplyRadio()
{
    // Disabling keeps the value, so a user who goes to another row and back finds the old input.
    // With the range row chosen, for example, both dates are enabled while count and sum are grey.
    m_count->Enable(m_radio[CONDITION_COUNT]->GetValue());
    m_from->Enable(m_radio[CONDITION_RANGE]->GetValue());
    m_to->Enable(m_radio[CONDITION_RANGE]->GetValue());
    m_sum->Enable(m_radio[CONDITION_SUM]->GetValue());
}
