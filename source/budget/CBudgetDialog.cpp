/*
 * Lays out the two-field editor and runs it modally. The caller's texts go into the fields in
 * Execute; OnOK copies the fields into a TBudgetForm and lets CheckBudgetForm decide whether the
 * dialog may close. Only after an accepted OK does Execute copy the fields back to the caller. The
 * closing position is kept in a static member that all instances share.
 */
#include "budget/CBudgetDialog.h"

#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "budget/BudgetForm.h"
#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/tables/BillTable.h"

wxPoint CBudgetDialog::s_position = wxDefaultPosition;

wxBEGIN_EVENT_TABLE(CBudgetDialog, wxDialog)
    EVT_BUTTON(wxID_OK, CBudgetDialog::OnOK)
    EVT_BUTTON(wxID_CANCEL, CBudgetDialog::OnCancel)
wxEND_EVENT_TABLE()

CBudgetDialog::CBudgetDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Бюджет"), s_position, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    // The three numbers are the columns and the two gaps; rows are added as controls come, label
    // first and value second.
    wxFlexGridSizer* labels = new wxFlexGridSizer(2, 2, 2);
    wxFont bold = wxNORMAL_FONT->Bold();
    labels->Add(new wxStaticText(this, wxID_ANY, _("Статья") + ": ", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT),
                0, wxEXPAND);
    m_billLabel = new wxStaticText(this, wxID_ANY, wxString());
    m_billLabel->SetFont(bold);
    labels->Add(m_billLabel, 0, wxEXPAND);
    labels->Add(new wxStaticText(this, wxID_ANY, _("Период") + ": ", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT),
                0, wxEXPAND);
    m_periodLabel = new wxStaticText(this, wxID_ANY, wxString());
    m_periodLabel->SetFont(bold);
    labels->Add(m_periodLabel, 0, wxEXPAND);
    sizer->Add(labels, 0, wxEXPAND | wxALL, 6);

    wxGridSizer* fields = new wxGridSizer(2, 2, 2);
    fields->Add(new wxStaticText(this, wxID_ANY, _("Приход"), wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE),
                0, wxALIGN_CENTRE);
    fields->Add(new wxStaticText(this, wxID_ANY, _("Расход"), wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE),
                0, wxALIGN_CENTRE);
    m_profit = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                              wxDefaultValidator, "text");
    m_depense = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                               wxDefaultValidator, "text");
    fields->Add(m_profit, 0, wxALIGN_CENTRE);
    fields->Add(m_depense, 0, wxALIGN_CENTRE);
    sizer->Add(fields, 0, wxEXPAND | wxALL, 6);

    sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(10, -1)), 0, wxEXPAND | wxALL, 1);

    sizer->Add(CreateOkCancelButtons(this), 0, wxEXPAND | wxALL, 6);

    // The name and period labels are still empty here, so this size is provisional; Execute fits
    // the dialog again.
    SetSizerAndFit(sizer);
    PlaceDialog(this, s_position);
}

CBudgetDialog::~CBudgetDialog()
{
    // Read while the window still exists, since the base class is destroyed after this body. It
    // runs whether the dialog ended with OK or Cancel.
    s_position = GetPosition();
}

bool CBudgetDialog::Execute(const TBill* bill, const wxString& caption, wxString& profit, wxString& depense)
{
    // As typed: an "&" in a name is no mnemonic.
    m_billLabel->SetLabelText(bill ? bill->NAME : wxString());
    m_periodLabel->SetLabelText(caption);
    // Without an article the type is 0, which disables both fields, and OnOK then has nothing to
    // check.
    const int type = bill ? bill->TYPE : 0;
    m_profit->Enable((type & BILL_INCOME) != 0);
    // ChangeValue, unlike SetValue, sends no text event for the filling.
    m_profit->ChangeValue(profit);
    m_depense->Enable((type & BILL_EXPENSE) != 0);
    m_depense->ChangeValue(depense);
    // Sized again for the names just shown.
    FitToContent(this);
    if (ShowModal() != wxID_OK)
        return false;
    profit = m_profit->GetValue();
    depense = m_depense->GetValue();
    return true;
}

void CBudgetDialog::OnOK(wxCommandEvent&)
{
    TBudgetForm form;
    // The enabled state set in Execute carries the article's type to this check, so the dialog
    // keeps no pointer to the article.
    form.ProfitEnabled = m_profit->IsEnabled();
    form.DepenseEnabled = m_depense->IsEnabled();
    form.Profit = m_profit->GetValue();
    form.Depense = m_depense->GetValue();
    // A refused field gets a message and the focus, and the dialog stays open because EndModal is
    // not reached. With both fields wrong, the expense is reported first.
    switch (CheckBudgetForm(form)) {
    case BUDGET_FORM_BAD_DEPENSE:
        SetStatusMessage(this, _("Введите расход"));
        m_depense->SetFocus();
        return;
    case BUDGET_FORM_BAD_PROFIT:
        SetStatusMessage(this, _("Введите приход"));
        m_profit->SetFocus();
        return;
    default:
        EndModal(wxID_OK);
    }
}

void CBudgetDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
