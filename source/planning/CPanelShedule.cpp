/*
 * Edits when an event is due: once, every so many days, on weekdays, on days of the month or on
 * days of each month of the year. All inputs exist from the start, and ApplyPeriod shows those of
 * the chosen kind. The 31 day boxes serve the monthly and the yearly kind; for the yearly one they
 * show a single month, while m_yearMask keeps the ticks of all months. Load fills the controls
 * from a TSheduleForm and ends in ApplyPeriod; Validate and Save read them back through GetForm.
 */
#include "planning/CPanelShedule.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "common/Bitmaps.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "planning/EventDates.h"
#include "planning/PlanningWindows.h"

namespace {

// Like the other ids here, defined above the event table, which copies the values when the file's
// statics are initialised in order.
const wxWindowID ID_SHEDULE_PERIOD = wxNewId();
const wxWindowID ID_SHEDULE_PREV = wxNewId();
const wxWindowID ID_SHEDULE_NEXT = wxNewId();
const wxWindowID ID_SHEDULE_WORKDAYS = wxNewId();
const wxWindowID ID_SHEDULE_WEEKEND = wxNewId();
// The weekday and day boxes: one id each, in a row.
const wxWindowID ID_SHEDULE_WEEKDAY = wxWindow::NewControlId(WEEKDAYS);
const wxWindowID ID_SHEDULE_DAY = wxWindow::NewControlId(31);

// The weekday ids count down from the first (NewControlId hands out
// decreasing ids).
wxWindowID WeekdayId(int day) { return ID_SHEDULE_WEEKDAY - day; }
wxWindowID DayId(int day) { return ID_SHEDULE_DAY - day; }

// The month button's label: the month's name as it stands alone. The
// locale's full names are the forms used inside a date in some languages
// (Russian "февраля" for "Февраль").
wxString MonthLabel(int month)
{
    // The table holds the untranslated names, marked for the translation catalogue; each call
    // translates the one it needs. The index runs from 0, so 1 is February, and a number outside 0
    // to 11 gives an empty label.
    static const char* const names[12] = {
        wxTRANSLATE("Январь"), wxTRANSLATE("Февраль"), wxTRANSLATE("Март"),
        wxTRANSLATE("Апрель"), wxTRANSLATE("Май"),     wxTRANSLATE("Июнь"),
        wxTRANSLATE("Июль"),   wxTRANSLATE("Август"),  wxTRANSLATE("Сентябрь"),
        wxTRANSLATE("Октябрь"), wxTRANSLATE("Ноябрь"), wxTRANSLATE("Декабрь")};
    return month >= 0 && month < 12 ? Translate(names[month]) : wxString();
}

} // namespace

// The weekday and day boxes are missing here because the constructor binds them in its loops.
wxBEGIN_EVENT_TABLE(CPanelShedule, wxPanel)
    EVT_CHOICE(ID_SHEDULE_PERIOD, CPanelShedule::OnPeriodChoice)
    EVT_BUTTON(ID_SHEDULE_PREV, CPanelShedule::OnPrevMonth)
    EVT_BUTTON(ID_SHEDULE_NEXT, CPanelShedule::OnNextMonth)
    EVT_CHECKBOX(ID_SHEDULE_WORKDAYS, CPanelShedule::OnWorkDays)
    EVT_CHECKBOX(ID_SHEDULE_WEEKEND, CPanelShedule::OnWeekEnd)
wxEND_EVENT_TABLE()

CPanelShedule::CPanelShedule(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
{
    m_column = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, _("Выполнять")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_period = new wxChoice(this, ID_SHEDULE_PERIOD, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            0, wxDefaultValidator, "choice");
    // The order of these entries is fixed: the selection index is compared with SHEDULE_ONCE,
    // SHEDULE_DAYS, SHEDULE_WEEKLY, SHEDULE_MONTHLY and SHEDULE_YEARLY and goes into the form as
    // Row.
    m_period->Append(_("Один раз"));
    m_period->Append(_("Ежедневно"));
    m_period->Append(_("Еженедельно"));
    m_period->Append(_("Ежемесячно"));
    m_period->Append(_("Ежегодно"));
    top->Add(m_period, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_column->Add(top, 0);

    m_box = new wxStaticBoxSizer(wxHORIZONTAL, this, wxEmptyString);
    wxStaticBoxSizer* box = m_box;
    // Controls inside the frame are children of the static box, as wxWidgets advises. Their
    // command events travel up to the panel, so its handlers still receive them.
    wxWindow* boxParent = box->GetStaticBox();

    m_dateRow = new wxBoxSizer(wxHORIZONTAL);
    m_dateRow->Add(new wxStaticText(boxParent, wxID_ANY, _("Дата")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_date = CreateEventDatePicker(boxParent, "date");
    m_dateRow->Add(m_date, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    box->Add(m_dateRow, 0, wxALL, 2);

    m_everyRow = new wxBoxSizer(wxHORIZONTAL);
    // The number stands in the middle of a phrase, and the words on both sides depend on it. They
    // start out for the spin control's initial value.
    m_everyBefore = new wxStaticText(boxParent, wxID_ANY, GetEveryLabelBefore(SHEDULE_EVERY_MIN),
                                     wxDefaultPosition, wxDefaultSize, 0, "everybefore");
    m_everyRow->Add(m_everyBefore, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_every = new wxSpinCtrl(boxParent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS | wxALIGN_RIGHT, SHEDULE_EVERY_MIN, SHEDULE_EVERY_MAX,
                             SHEDULE_EVERY_MIN, "every");
    m_everyRow->Add(m_every, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_everyAfter = new wxStaticText(boxParent, wxID_ANY, GetEveryLabelAfter(SHEDULE_EVERY_MIN),
                                    wxDefaultPosition, wxDefaultSize, 0, "everyafter");
    m_everyRow->Add(m_everyAfter, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    // Keeps the words in step while the user changes the number; Load calls ShowEveryWords itself.
    FollowSpinCount(m_every, [this](int every) { ShowEveryWords(every); });
    box->Add(m_everyRow, 0, wxALL, 2);

    m_weekGrid = new wxFlexGridSizer(2, 0, 0);
    m_workDays = new wxCheckBox(boxParent, ID_SHEDULE_WORKDAYS, _("Рабочие"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "workdays");
    m_weekEnd = new wxCheckBox(boxParent, ID_SHEDULE_WEEKEND, _("Выходные"), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "weekend");
    // The two group boxes fill the grid's first row and so head the columns of working days and
    // weekend days.
    m_weekGrid->Add(m_workDays, 0, wxALL, 6);
    m_weekGrid->Add(m_weekEnd, 0, wxALL, 6);
    const char* const names[WEEKDAYS] = {
        wxTRANSLATE("Понедельник"), wxTRANSLATE("Вторник"), wxTRANSLATE("Среда"),
        wxTRANSLATE("Четверг"),     wxTRANSLATE("Пятница"), wxTRANSLATE("Суббота"),
        wxTRANSLATE("Воскресенье")};
    // Index 0 is Monday and 6 is Sunday. OnWorkDays relies on 0 to 4 being the working days,
    // OnWeekEnd on 5 and 6 being the weekend.
    for (int day = 0; day < WEEKDAYS; ++day) {
        m_weekdays[day] = new wxCheckBox(boxParent, WeekdayId(day), Translate(names[day]),
                                         wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                         wxString::Format("weekday%d", day));
        Bind(wxEVT_CHECKBOX, &CPanelShedule::OnWeekDay, this, WeekdayId(day));
    }
    // Filled row by row: Monday | Saturday, Tuesday | Sunday, then the rest
    // of the working days alone.
    for (int row = 0; row < 5; ++row) {
        m_weekGrid->Add(m_weekdays[row], 0, wxALL, 2);
        // From the third row on there is no weekend day left. The empty spacer takes the second
        // cell; without it Thursday would move up beside Wednesday.
        if (row < 2)
            m_weekGrid->Add(m_weekdays[5 + row], 0, wxALL, 2);
        else
            m_weekGrid->AddSpacer(0);
    }
    box->Add(m_weekGrid, 0, wxALL, 2);

    // Seven columns give four full rows and a fifth with the days 29, 30 and 31.
    m_dayGrid = new wxGridSizer(7, 0, 0);
    for (int day = 0; day < 31; ++day) {
        // The index counts from 0 and the label from 1: m_days[0] is the 1st, m_days[30] the 31st.
        m_days[day] = new wxCheckBox(boxParent, DayId(day), wxString::Format("%d", day + 1),
                                     wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                     wxString::Format("day%d", day + 1));
        Bind(wxEVT_CHECKBOX, &CPanelShedule::OnMonthDay, this, DayId(day));
        m_dayGrid->Add(m_days[day], 0, wxALL, 2);
    }
    box->Add(m_dayGrid, 0, wxALL, 2);
    m_column->Add(box, 0, wxEXPAND | wxALL, 2);

    // The month row lies below the frame in m_column, so it is shown and hidden through that sizer
    // and not through m_box.
    m_monthRow = new wxBoxSizer(wxHORIZONTAL);
    wxBitmapButton* prev = new wxBitmapButton(this, ID_SHEDULE_PREV, GetBitmapOrBlank("prev"), wxDefaultPosition,
                                              wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "prev");
    SetToolCaption(prev, _("Предыдущий месяц"));
    m_monthRow->Add(prev, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_monthButton = new wxButton(this, wxID_ANY, MonthLabel(0), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "month");
    m_monthRow->Add(m_monthButton, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    wxBitmapButton* next = new wxBitmapButton(this, ID_SHEDULE_NEXT, GetBitmapOrBlank("next"), wxDefaultPosition,
                                              wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "next");
    SetToolCaption(next, _("Следующий месяц"));
    m_monthRow->Add(next, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_column->Add(m_monthRow, 0, wxEXPAND);

    wxBoxSizer* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(m_column, 1, wxEXPAND | wxALL, 6);
    SetSizer(outer);
    // Sized for the largest kind (the yearly editor) so that switching kinds
    // never needs a larger page; Load shows the chosen kind's inputs.
    box->Show(m_dateRow, false);
    box->Show(m_everyRow, false);
    box->Show(m_weekGrid, false);
    // A sizer leaves hidden items out of its measure. The day grid and the month row are therefore
    // hidden only after the size is taken.
    outer->Fit(this);
    outer->SetSizeHints(this);
    box->Show(m_dayGrid, false);
    m_column->Show(m_monthRow, false);
}

void CPanelShedule::Load(const TEvent* event)
{
    const TSheduleForm form = EventToSheduleForm(event, wxDateTime::Today());
    // With no valid row nothing is selected, and ApplyPeriod then hides the inputs of every kind.
    m_period->SetSelection(form.Row >= 0 ? form.Row : wxNOT_FOUND);
    // Without a valid date the picker keeps the one it has.
    if (form.Date.IsValid())
        m_date->SetValue(form.Date);
    m_every->SetValue(form.Every);
    // Setting the spin control from code is not relied on to update the words, so they are written
    // here from the value it now holds.
    ShowEveryWords(m_every->GetValue());
    for (int day = 0; day < WEEKDAYS; ++day)
        m_weekdays[day]->SetValue(form.Weekdays[day]);
    // Ticks set from code send no event, so the group boxes have to be brought in line by hand,
    // after all seven days are set.
    UpdateWeekGroups();
    for (int day = 0; day < 31; ++day)
        m_days[day]->SetValue(form.Days[day]);
    // The masks must be in place before ApplyPeriod, which for a yearly event ticks the day boxes
    // from them.
    for (int m = 0; m < EVENT_MASK_WORDS; ++m)
        m_yearMask[m] = form.YearMask[m];
    // Paging starts at January whatever months the event uses.
    m_month = 0;
    m_monthButton->SetLabel(MonthLabel(0));
    ApplyPeriod();
}

bool CPanelShedule::Validate()
{
    // Faults other than the missing weekday put the focus on the first day box, which the monthly
    // and yearly kinds share.
    const TSheduleFault fault = ValidateSheduleForm(GetForm());
    if (fault == SHEDULE_OK)
        return true;
    SetStatusMessage(this, _("Должен быть выбран хотя бы один день"));
    (fault == SHEDULE_NO_WEEKDAY ? m_weekdays[0] : m_days[0])->SetFocus();
    return false;
}

void CPanelShedule::Save(TEvent* event) const
{
    SheduleFormToRecord(GetForm(), event);
}

TSheduleForm CPanelShedule::GetForm() const
{
    TSheduleForm form;
    form.Row = m_period->GetSelection();
    form.Date = m_date->GetValue();
    form.Every = m_every->GetValue();
    // Inputs of the hidden kinds are read as well; Row tells which of them apply.
    for (int day = 0; day < WEEKDAYS; ++day)
        form.Weekdays[day] = m_weekdays[day]->GetValue();
    for (int day = 0; day < 31; ++day)
        form.Days[day] = m_days[day]->GetValue();
    // Nothing has to be collected from the boxes first, because OnMonthDay has already written the
    // shown month's ticks into its mask.
    for (int m = 0; m < EVENT_MASK_WORDS; ++m)
        form.YearMask[m] = m_yearMask[m];
    return form;
}

void CPanelShedule::ShowEveryWords(int every)
{
    m_everyBefore->SetLabel(GetEveryLabelBefore(every));
    m_everyAfter->SetLabel(GetEveryLabelAfter(every));
    // New words have new widths, and the number between them moves along.
    Layout();
}

void CPanelShedule::OnPeriodChoice(wxCommandEvent&)
{
    ApplyPeriod();
}

void CPanelShedule::ApplyPeriod()
{
    const int row = m_period->GetSelection();
    // At most one kind matches, so the inputs of the others disappear. The day grid stays for two
    // kinds, and the yearly one adds the month row to it.
    m_box->Show(m_dateRow, row == SHEDULE_ONCE, true);
    m_box->Show(m_everyRow, row == SHEDULE_DAYS, true);
    m_box->Show(m_weekGrid, row == SHEDULE_WEEKLY, true);
    m_box->Show(m_dayGrid, row == SHEDULE_MONTHLY || row == SHEDULE_YEARLY, true);
    m_column->Show(m_monthRow, row == SHEDULE_YEARLY, true);
    // A shorter month of the yearly kind may have left the last boxes disabled; a monthly schedule
    // offers all 31. The yearly kind sets both state and ticks from the month in m_month.
    if (row == SHEDULE_MONTHLY) {
        for (wxCheckBox* day : m_days)
            day->Enable();
    } else if (row == SHEDULE_YEARLY) {
        ShowMonth(m_month);
    }
    Layout();
}

void CPanelShedule::ShowMonth(int month)
{
    const int count = GetSheduleMonthDays(month);
    // Just the 30th and the 31st are switched. For a month of 30 days count is 30, so m_days[29]
    // is enabled and m_days[30] is not. In the mask bit 0 is the 1st: 17 = 1 + 16 has bits 0 and 4
    // and ticks the 1st and the 5th. SetValue sends no event, so OnMonthDay does not rewrite the
    // mask during the loop.
    m_days[29]->Enable(count >= 30);
    m_days[30]->Enable(count >= 31);
    // Disabled boxes keep their ticks, as the user left them.
    for (int day = 0; day < count; ++day)
        m_days[day]->SetValue((m_yearMask[month] & (1u << day)) != 0);
}

void CPanelShedule::MoveMonth(int step)
{
    const int month = m_month + step;
    // There is no wrap-around: a step back from January or on from December changes nothing. This
    // keeps m_month within 0 to 11, as an index into m_yearMask must be.
    if (month < 0 || month > 11)
        return;
    m_month = month;
    m_monthButton->SetLabel(MonthLabel(month));
    // The month being left needs no saving, since its mask was updated with each click.
    ShowMonth(month);
    Layout();
}

void CPanelShedule::OnPrevMonth(wxCommandEvent&)
{
    MoveMonth(-1);
}

void CPanelShedule::OnNextMonth(wxCommandEvent&)
{
    MoveMonth(1);
}

void CPanelShedule::OnWorkDays(wxCommandEvent&)
{
    // SetValue does not call OnWeekDay. If it did, UpdateWeekGroups would find only Monday ticked
    // after the first step, clear the group box, and the next step would copy that cleared state
    // to Tuesday.
    for (int day = 0; day < 5; ++day)
        m_weekdays[day]->SetValue(m_workDays->GetValue());
}

void CPanelShedule::OnWeekEnd(wxCommandEvent&)
{
    m_weekdays[5]->SetValue(m_weekEnd->GetValue());
    m_weekdays[6]->SetValue(m_weekEnd->GetValue());
}

void CPanelShedule::OnWeekDay(wxCommandEvent&)
{
    UpdateWeekGroups();
}

void CPanelShedule::UpdateWeekGroups()
{
    bool days[WEEKDAYS];
    for (int day = 0; day < WEEKDAYS; ++day)
        days[day] = m_weekdays[day]->GetValue();
    // Clearing Wednesday in a full working week thus clears the working-days box too, while the
    // weekend box is judged by its own two days.
    m_workDays->SetValue(HasAllWeekdays(days, WEEK_WORKDAYS));
    m_weekEnd->SetValue(HasAllWeekdays(days, WEEK_WEEKEND));
}

void CPanelShedule::OnMonthDay(wxCommandEvent&)
{
    // For a monthly schedule the boxes themselves hold the choice, and the yearly masks must not
    // change with them.
    if (m_period->GetSelection() != SHEDULE_YEARLY)
        return;
    bool days[31];
    for (int day = 0; day < 31; ++day)
        days[day] = m_days[day]->GetValue();
    // The mask is built anew from the boxes instead of switching one bit, so the handler need not
    // know which box was clicked.
    m_yearMask[m_month] = DaysToMask(days);
}
