/*
 * Ties the deposit input fields to the balance page. The inputs and the window geometry live at
 * file scope, so they outlast each dialog and fill the next one. Every change event goes to one
 * handler, which gathers a candidate set of inputs, has it tested for overflow and only then
 * stores it and refreshes the page.
 */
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

// MarkInputs is told which input changed by its id, so each input needs an id of its own.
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
        field->Bind(wxEVT_TEXT, &CDepositCalc::OnInputChanged, this);
    m_term->Bind(wxEVT_SPINCTRL, &CDepositCalc::OnInputChanged, this);
    m_capitalize->Bind(wxEVT_CHECKBOX, &CDepositCalc::OnInputChanged, this);
    m_mode->Bind(wxEVT_CHOICE, &CDepositCalc::OnInputChanged, this);
    FinishLayout();
}

wxString CDepositCalc::MakeHtml() const { return MakeDepositHtml(gInputs); }

const DepositInputs& CDepositCalc::GetKeptInputs() { return gInputs; }

void CDepositCalc::ForgetKeptValues()
{
    // A dialog that is still open holds a reference to gGeometry and stores into it again when
    // destroyed, so the reset lasts only with no calculator open.
    gGeometry = CalcGeometry();
    gInputs = DepositInputs();
}

void CDepositCalc::OnInputChanged(wxCommandEvent& event)
{
    // Every field is read, not just the changed one: a long term refused at a high rate is taken
    // together with the new rate once the rate is lowered.
    DepositInputs shown = gInputs;
    ReadAmount(m_sum, shown.Sum);
    ReadAmount(m_rate, shown.Rate);
    ReadAmount(m_topUp, shown.TopUp);
    shown.Term = m_term->GetValue();
    shown.Capitalize = m_capitalize->GetValue();
    shown.Mode = m_mode->GetSelection();
    // A term or a choice can overflow the schedule as well as an amount
    // (capitalised interest compounds month by month): whichever input would
    // put "inf" or "nan" into the page is refused.
    const bool taken = !DepositOverflows(shown);
    if (taken)
        gInputs = shown;
    MarkInputs(event.GetId(), taken);
    if (taken)
        UpdateResult();
}
