// The credit calculator: the monthly repayment schedule of a credit by the
// annuity or the differentiated formula, with its fees and grand total.
#pragma once

#include "calculators/CCalcDialog.h"
#include "calculators/CalcSchedules.h"

class CCreditCalc : public CCalcDialog
{
public:
    CCreditCalc(wxWindow* parent, wxWindowID id);

    wxString MakeHtml() const override;

    // The inputs and geometry kept for the run of the program.
    static const CreditInputs& GetKeptInputs();
    // Forgets them, as a new run of the program would (for tests).
    static void ForgetKeptValues();

    wxTextCtrl* GetSumField() const { return m_sum; }
    wxSpinCtrl* GetTermField() const { return m_term; }
    wxTextCtrl* GetRateField() const { return m_rate; }
    wxTextCtrl* GetOpeningFeeField() const { return m_openingFee; }
    wxTextCtrl* GetServiceFeeField() const { return m_serviceFee; }
    wxChoice* GetFormulaChoice() const { return m_formula; }

private:
    // Any input changed: the inputs the fields show are taken when their
    // page is finite; otherwise the changed input is refused.
    void OnInputChanged(wxCommandEvent& event);

    wxTextCtrl* m_sum;
    wxSpinCtrl* m_term;
    wxTextCtrl* m_rate;
    wxTextCtrl* m_openingFee;
    wxTextCtrl* m_serviceFee;
    wxChoice* m_formula;
};
