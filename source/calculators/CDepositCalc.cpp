#include "calculators/CDepositCalc.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "common/Translate.h"

namespace {

// Kept for the run of the program.
CalcGeometry gGeometry;
DepositInputs gInputs;

const wxWindowID ID_DEPOSIT_SUM = wxNewId();
const wxWindowID ID_DEPOSIT_TERM = wxNewId();
const wxWindowID ID_DEPOSIT_RATE = wxNewId();
const wxWindowID ID_DEPOSIT_TOP_UP = wxNewId();
const wxWindowID ID_DEPOSIT_CAPITALIZE = wxNewId();
const wxWindowID ID_DEPOSIT_MODE = wxNewId();

} // namespace

CDepositCalc::CDepositCalc(wxWindow* parent, wxWindowID id)
    : CCalcDialog(parent, id, _("Депозитный калькулятор"), gGeometry)
{
    m_sum = AddAmountField(ID_DEPOSIT_SUM, _("Сумма депозита"), gInputs.Sum);
    m_term = AddTermField(ID_DEPOSIT_TERM, _("Срок депозита"), gInputs.Term);
    m_rate = AddAmountField(ID_DEPOSIT_RATE, _("Процентная ставка"), gInputs.Rate);
    m_topUp = AddAmountField(ID_DEPOSIT_TOP_UP, _("Дополнительные вклады"), gInputs.TopUp);
    m_capitalize = AddCheckBox(ID_DEPOSIT_CAPITALIZE, _("Капитализация процентов"), gInputs.Capitalize);
    m_mode = AddChoice(ID_DEPOSIT_MODE, _("Начисление процентов"), _("ежемесячное"), _("в конце срока"),
                       gInputs.Mode);
    for (wxTextCtrl* field : {m_sum, m_rate, m_topUp})
        field->Bind(wxEVT_TEXT, &CDepositCalc::OnTextChanged, this);
    m_term->Bind(wxEVT_SPINCTRL, &CDepositCalc::OnTermChanged, this);
    m_capitalize->Bind(wxEVT_CHECKBOX, &CDepositCalc::OnCapitalizeChanged, this);
    m_mode->Bind(wxEVT_CHOICE, &CDepositCalc::OnModeChanged, this);
    FinishLayout();
}

wxString CDepositCalc::MakeHtml() const { return MakeDepositHtml(gInputs); }

const DepositInputs& CDepositCalc::GetKeptInputs() { return gInputs; }

void CDepositCalc::ForgetKeptValues()
{
    gGeometry = CalcGeometry();
    gInputs = DepositInputs();
}

void CDepositCalc::OnTextChanged(wxCommandEvent& event)
{
    double DepositInputs::*member = nullptr;
    wxTextCtrl* field = nullptr;
    const wxWindowID id = event.GetId();
    if (id == ID_DEPOSIT_SUM)
        member = &DepositInputs::Sum, field = m_sum;
    else if (id == ID_DEPOSIT_RATE)
        member = &DepositInputs::Rate, field = m_rate;
    else if (id == ID_DEPOSIT_TOP_UP)
        member = &DepositInputs::TopUp, field = m_topUp;
    else
        return;
    double value;
    if (!ReadAmountField(field, value))
        return;
    DepositInputs tried = gInputs;
    tried.*member = value;
    // A value that would put "inf" or "nan" into the schedule is refused
    // like a text that does not read.
    if (DepositOverflows(tried)) {
        RefuseAmountField(field);
        return;
    }
    gInputs = tried;
    UpdateResult();
}

void CDepositCalc::OnTermChanged(wxSpinEvent&)
{
    gInputs.Term = m_term->GetValue();
    UpdateResult();
}

void CDepositCalc::OnCapitalizeChanged(wxCommandEvent&)
{
    gInputs.Capitalize = m_capitalize->GetValue();
    UpdateResult();
}

void CDepositCalc::OnModeChanged(wxCommandEvent&)
{
    gInputs.Mode = m_mode->GetSelection();
    UpdateResult();
}
