// The deposit calculator: month by month the sum on the account and the
// interest earned, with monthly interest (optionally capitalised) or
// interest at the end of the term, and monthly top-ups.
#pragma once

#include "calculators/CCalcDialog.h"
#include "calculators/CalcSchedules.h"

class CDepositCalc : public CCalcDialog
{
public:
    CDepositCalc(wxWindow* parent, wxWindowID id);

    wxString MakeHtml() const override;

    // The inputs and geometry kept for the run of the program.
    static const DepositInputs& GetKeptInputs();
    // Forgets them, as a new run of the program would (for tests).
    static void ForgetKeptValues();

    wxTextCtrl* GetSumField() const { return m_sum; }
    wxSpinCtrl* GetTermField() const { return m_term; }
    wxTextCtrl* GetRateField() const { return m_rate; }
    wxTextCtrl* GetTopUpField() const { return m_topUp; }
    wxCheckBox* GetCapitalizeBox() const { return m_capitalize; }
    wxChoice* GetModeChoice() const { return m_mode; }

private:
    // Any input changed: the inputs the fields show are taken when their
    // page is finite; otherwise the changed input is refused.
    void OnInputChanged(wxCommandEvent& event);

    wxTextCtrl* m_sum;
    wxSpinCtrl* m_term;
    wxTextCtrl* m_rate;
    wxTextCtrl* m_topUp;
    wxCheckBox* m_capitalize;
    wxChoice* m_mode;
};
