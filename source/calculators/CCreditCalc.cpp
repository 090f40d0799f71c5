#include "calculators/CCreditCalc.h"

#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "common/Translate.h"

namespace {

// Kept for the run of the program.
CalcGeometry gGeometry;
CreditInputs gInputs;

const wxWindowID ID_CREDIT_SUM = wxNewId();
const wxWindowID ID_CREDIT_TERM = wxNewId();
const wxWindowID ID_CREDIT_RATE = wxNewId();
const wxWindowID ID_CREDIT_OPENING_FEE = wxNewId();
const wxWindowID ID_CREDIT_SERVICE_FEE = wxNewId();
const wxWindowID ID_CREDIT_FORMULA = wxNewId();

} // namespace

CCreditCalc::CCreditCalc(wxWindow* parent, wxWindowID id)
    : CCalcDialog(parent, id, _("Кредитный калькулятор"), gGeometry)
{
    m_sum = AddAmountField(ID_CREDIT_SUM, _("Сумма кредита"), gInputs.Sum);
    m_term = AddTermField(ID_CREDIT_TERM, _("Срок кредита"), gInputs.Term);
    m_rate = AddAmountField(ID_CREDIT_RATE, _("Процентная ставка"), gInputs.Rate);
    m_openingFee = AddAmountField(ID_CREDIT_OPENING_FEE, _("Оформление кредита"), gInputs.OpeningFee);
    m_serviceFee = AddAmountField(ID_CREDIT_SERVICE_FEE, _("Обслуживание кредита"), gInputs.ServiceFee);
    m_formula = AddChoice(ID_CREDIT_FORMULA, _("Формула расчёта"), _("аннуитетная"), _("дифференцированная"),
                          gInputs.Formula);
    for (wxTextCtrl* field : {m_sum, m_rate, m_openingFee, m_serviceFee})
        field->Bind(wxEVT_TEXT, &CCreditCalc::OnTextChanged, this);
    m_term->Bind(wxEVT_SPINCTRL, &CCreditCalc::OnTermChanged, this);
    m_formula->Bind(wxEVT_CHOICE, &CCreditCalc::OnFormulaChanged, this);
    FinishLayout();
}

wxString CCreditCalc::MakeHtml() const { return MakeCreditHtml(gInputs); }

const CreditInputs& CCreditCalc::GetKeptInputs() { return gInputs; }

void CCreditCalc::ForgetKeptValues()
{
    gGeometry = CalcGeometry();
    gInputs = CreditInputs();
}

void CCreditCalc::OnTextChanged(wxCommandEvent& event)
{
    double CreditInputs::*member = nullptr;
    wxTextCtrl* field = nullptr;
    const wxWindowID id = event.GetId();
    if (id == ID_CREDIT_SUM)
        member = &CreditInputs::Sum, field = m_sum;
    else if (id == ID_CREDIT_RATE)
        member = &CreditInputs::Rate, field = m_rate;
    else if (id == ID_CREDIT_OPENING_FEE)
        member = &CreditInputs::OpeningFee, field = m_openingFee;
    else if (id == ID_CREDIT_SERVICE_FEE)
        member = &CreditInputs::ServiceFee, field = m_serviceFee;
    else
        return;
    double value;
    if (!ReadAmountField(field, value))
        return;
    CreditInputs tried = gInputs;
    tried.*member = value;
    // A value that would put "inf" or "nan" into the schedule is refused
    // like a text that does not read.
    if (CreditOverflows(tried)) {
        RefuseAmountField(field);
        return;
    }
    gInputs = tried;
    UpdateResult();
}

void CCreditCalc::OnTermChanged(wxSpinEvent&)
{
    gInputs.Term = m_term->GetValue();
    UpdateResult();
}

void CCreditCalc::OnFormulaChanged(wxCommandEvent&)
{
    gInputs.Formula = m_formula->GetSelection();
    UpdateResult();
}
