/*
 * Ties the credit input fields to the schedule page. The constructor fills the fields from inputs
 * kept at file scope, then routes their change events to one handler. That handler reads the
 * fields into a copy, tests the copy for overflow and replaces the kept inputs only when it
 * passes. MakeHtml reads the kept inputs alone, so the page never depends on a half-typed or
 * refused value.
 */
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
    // Bound only once all six inputs exist, because the handler reads every one of them whichever
    // changed.
    for (wxTextCtrl* field : {m_sum, m_rate, m_openingFee, m_serviceFee})
        field->Bind(wxEVT_TEXT, &CCreditCalc::OnInputChanged, this);
    m_term->Bind(wxEVT_SPINCTRL, &CCreditCalc::OnInputChanged, this);
    m_formula->Bind(wxEVT_CHOICE, &CCreditCalc::OnInputChanged, this);
    FinishLayout();
}

wxString CCreditCalc::MakeHtml() const { return MakeCreditHtml(gInputs); }

const CreditInputs& CCreditCalc::GetKeptInputs() { return gInputs; }

void CCreditCalc::ForgetKeptValues()
{
    gGeometry = CalcGeometry();
    gInputs = CreditInputs();
}

void CCreditCalc::OnInputChanged(wxCommandEvent& event)
{
    // Starting from the kept inputs matters: ReadAmount leaves its target alone when the text does
    // not read, so that amount keeps its last taken value.
    CreditInputs shown = gInputs;
    ReadAmount(m_sum, shown.Sum);
    ReadAmount(m_rate, shown.Rate);
    ReadAmount(m_openingFee, shown.OpeningFee);
    ReadAmount(m_serviceFee, shown.ServiceFee);
    shown.Term = m_term->GetValue();
    shown.Formula = m_formula->GetSelection();
    // A longer term sums more interest: whichever input would put "inf" or
    // "nan" into the page is refused.
    const bool taken = !CreditOverflows(shown);
    // Must come before UpdateResult, which shows the page MakeHtml builds from gInputs.
    if (taken)
        gInputs = shown;
    MarkInputs(event.GetId(), taken);
    if (taken)
        UpdateResult();
}
