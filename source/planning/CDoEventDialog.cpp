#include "planning/CDoEventDialog.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/COperDialog.h"
#include "planning/DoEvent.h"

namespace {

const wxWindowID ID_DO_CARRY_OUT = wxNewId();
const wxWindowID ID_DO_POSTPONE = wxNewId();
const wxWindowID ID_DO_SKIP = wxNewId();

// Where the last dialog was closed, for the run of the program.
wxPoint gLastPosition = wxDefaultPosition;

// The postponement's largest count.
constexpr int DELAY_COUNT_MAX = 1024;

} // namespace

wxBEGIN_EVENT_TABLE(CDoEventDialog, wxDialog)
    EVT_RADIOBUTTON(ID_DO_CARRY_OUT, CDoEventDialog::OnRadio)
    EVT_RADIOBUTTON(ID_DO_POSTPONE, CDoEventDialog::OnRadio)
    EVT_RADIOBUTTON(ID_DO_SKIP, CDoEventDialog::OnRadio)
wxEND_EVENT_TABLE()

CDoEventDialog::CDoEventDialog(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize& size)
    : wxDialog(parent, id, _("Время платить по счетам"), gLastPosition, size,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* planned = new wxStaticBoxSizer(wxVERTICAL, this, _("Вы запланировали следующий платеж"));
    wxWindow* box = planned->GetStaticBox();
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 0, 0);
    wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    bold.MakeBold();
    auto addValue = [&](const char* caption, const char* name) {
        grid->Add(new wxStaticText(box, wxID_ANY, Translate(caption) + " :", wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_RIGHT),
                  0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 2);
        wxStaticText* value = new wxStaticText(box, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                               wxDefaultSize, 0, name);
        value->SetFont(bold);
        grid->Add(value, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 2);
        return value;
    };
    m_textDate = addValue(wxTRANSLATE("Дата"), "date");
    m_textEvent = addValue(wxTRANSLATE("Событие"), "event");
    m_textSource = addValue(wxTRANSLATE("Источник"), "source");
    m_textDest = addValue(wxTRANSLATE("Назначение"), "dest");
    m_textSum = addValue(wxTRANSLATE("Сумма"), "sum");
    planned->Add(grid, 0, wxEXPAND);
    sizer->Add(planned, 0, wxEXPAND | wxALL, 4);

    wxStaticBoxSizer* action = new wxStaticBoxSizer(wxVERTICAL, this, _("Выберите желаемое действие"));
    box = action->GetStaticBox();
    m_radioDo = new wxRadioButton(box, ID_DO_CARRY_OUT, _("Выполнить запланированный платёж"),
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                                  wxDefaultValidator, "carryout");
    action->Add(m_radioDo, 0, wxEXPAND | wxALL, 2);
    wxBoxSizer* delayRow = new wxBoxSizer(wxHORIZONTAL);
    m_radioDelay = new wxRadioButton(box, ID_DO_POSTPONE, _("Отложить на"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, "postpone");
    delayRow->Add(m_radioDelay, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_spinCount = new wxSpinCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 1, DELAY_COUNT_MAX, 1, "count");
    delayRow->Add(m_spinCount, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_choiceUnit = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                wxDefaultValidator, "unit");
    // The rows' words agree with the count, so the choice is as wide as
    // their widest forms (those of 1, 2 and 5 cover every language's rule)
    // and does not change its width while the count changes.
    for (int unit = 0; unit < DELAY_UNITS; ++unit)
        m_choiceUnit->Append(wxString());
    int width = 0;
    for (int count : {2, 5, 1}) {
        ShowUnitsFor(count);
        m_choiceUnit->InvalidateBestSize();
        width = std::max(width, m_choiceUnit->GetBestSize().x);
    }
    m_choiceUnit->SetMinSize(wxSize(width, -1));
    m_choiceUnit->SetSelection(DELAY_DAYS);
    FollowSpinCount(m_spinCount, [this](int count) { ShowUnitsFor(count); });
    delayRow->Add(m_choiceUnit, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    action->Add(delayRow, 0, wxALIGN_CENTER_HORIZONTAL);
    m_radioSkip = new wxRadioButton(box, ID_DO_SKIP, _("Пропустить этот платёж"),
                                    wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                    "skip");
    action->Add(m_radioSkip, 0, wxEXPAND | wxALL, 2);
    sizer->Add(action, 0, wxEXPAND | wxALL, 4);

    sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL),
               0, wxEXPAND | wxALL, 1);
    sizer->Add(CreateOkCancelButtons(this), 0, wxEXPAND | wxALL, 6);

    m_radioDo->SetValue(true);
    m_spinCount->Disable();
    m_choiceUnit->Disable();
    SetSizer(sizer);
    FitToContent(this);
    PlaceDialog(this, gLastPosition);
}

CDoEventDialog::~CDoEventDialog()
{
    gLastPosition = GetPosition();
}

bool CDoEventDialog::Execute(TEvent* event)
{
    if (!event)
        return false;
    const TDoEventValues values = GetDoEventValues(*event);
    m_textDate->SetLabel(values.Date);
    m_textEvent->SetLabel(values.Event);
    m_textSource->SetLabel(values.Source);
    m_textDest->SetLabel(values.Dest);
    m_textSum->SetLabel(values.Sum);
    // Long names widen the window rather than being cut off.
    FitToContent(this);
    if (ShowModal() != wxID_OK)
        return false;

    const TDoEventAction action = m_radioDelay->GetValue() ? DO_EVENT_POSTPONE
                                  : m_radioSkip->GetValue() ? DO_EVENT_SKIP
                                                            : DO_EVENT_CARRY_OUT;
    const TOperationEditor edit = [this](TOperation* oper) {
        COperDialog* editor = new COperDialog(this);
        const bool confirmed = editor->FillOperation(oper);
        editor->Destroy();
        return confirmed;
    };
    const int unit = m_choiceUnit->GetSelection();
    const TDoEventResult result =
        DoEventAction(event, action, m_spinCount->GetValue(),
                      TDelayUnit(unit >= 0 && unit < DELAY_UNITS ? unit : DELAY_DAYS), edit,
                      wxDateTime::Today());
    if (result == DO_EVENT_STORE_FAILED)
        ShowMessageBox(ChangeFailureText(_("Не удалось сохранить изменения события")), GetTitle(),
                       wxOK | wxICON_ERROR, GetParent());
    return true;
}

void CDoEventDialog::ShowUnitsFor(int count)
{
    // The rows stay chosen by their place: only their words change.
    const int chosen = m_choiceUnit->GetSelection();
    for (int unit = 0; unit < DELAY_UNITS; ++unit)
        m_choiceUnit->SetString(unit, GetDelayUnitLabel(TDelayUnit(unit), count));
    m_choiceUnit->SetSelection(chosen);
}

void CDoEventDialog::OnRadio(wxCommandEvent&)
{
    const bool delay = m_radioDelay->GetValue();
    m_spinCount->Enable(delay);
    m_choiceUnit->Enable(delay);
}
