/*
 * Builds and runs the modal editor of one article or article group. The constructor lays out the
 * common rows, the type boxes, the two debts and the active box; EditBill then shows the parts
 * that suit the record, fills them and starts the modal loop. While it runs, OnCredit ties the
 * debt row to the credit box and OnOK refuses to close on an invalid form. Only after a confirmed
 * close is the form read again and stored, so Cancel leaves the record untouched.
 */
#include "accounts/CBillDialog.h"

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/combo.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "common/Translate.h"
#include "dbengine/Database.h"
#include "dbengine/gui/RecordColour.h"
#include "journal/CComboTree.h"

namespace {

// Where the last article editor was closed, for the run of the program.
wxPoint gBillDialogPosition = wxDefaultPosition;

// A separate identifier lets the handler be bound to the credit box alone; the income, expense and
// active boxes also send checkbox events, which must not reset the debts.
const wxWindowID ID_BILL_CREDIT = wxNewId();

} // namespace

CBillDialog::CBillDialog(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : CRecordDialog(parent, gBillDialogPosition, 1), m_isGroup(false)
{
    AddGroupNameColourRows();
    m_grid->AddGrowableCol(1);
    m_mainSizer->Add(m_grid, 0, wxEXPAND | wxALL, 4);

    m_typeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Тип статьи"));
    // The type boxes are created as children of the static box, not of the dialog, as wxWidgets
    // advises for controls placed inside one.
    wxWindow* box = m_typeBox->GetStaticBox();
    m_credit = new wxCheckBox(box, ID_BILL_CREDIT, _("Кредит"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "credit");
    m_income = new wxCheckBox(box, wxID_ANY, _("Приход"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "income");
    m_income->SetValue(true);
    m_expense = new wxCheckBox(box, wxID_ANY, _("Расход"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "expense");
    m_expense->SetValue(true);
    for (wxCheckBox* check : {m_credit, m_income, m_expense})
        m_typeBox->Add(check, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_mainSizer->Add(m_typeBox, 0, wxEXPAND | wxALL, 4);

    m_debtRow = new wxBoxSizer(wxHORIZONTAL);
    // Builds one framed amount field, adds it to the debt row and returns the control so that the
    // caller can keep it. Both fields start at "0" and share the row's width equally.
    auto addDebt = [this](const wxString& title, const char* name) {
        wxStaticBoxSizer* debt = new wxStaticBoxSizer(wxVERTICAL, this, title);
        wxTextCtrl* field = new wxTextCtrl(debt->GetStaticBox(), wxID_ANY, "0", wxDefaultPosition, wxDefaultSize,
                                           wxTE_RIGHT, wxTextValidator(wxFILTER_NUMERIC), name);
        debt->Add(field, 0, wxEXPAND | wxALL, 2);
        m_debtRow->Add(debt, 1, wxALL, 2);
        return field;
    };
    m_weOwe = addDebt(_("Мы должны"), "weOwe");
    m_owedToUs = addDebt(_("Нам должны"), "owedToUs");
    m_mainSizer->Add(m_debtRow, 0, wxEXPAND | wxALL, 4);

    m_enabled = new wxCheckBox(this, wxID_ANY, _("Статья активна"), wxDefaultPosition, wxDefaultSize,
                               wxALIGN_RIGHT, wxDefaultValidator, "active");
    m_enabled->SetValue(true);
    m_mainSizer->Add(m_enabled, 0, wxEXPAND | wxALL, 6);

    FinishLayout();
    Bind(wxEVT_BUTTON, &CBillDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_CHECKBOX, &CBillDialog::OnCredit, this, ID_BILL_CREDIT);
}

bool CBillDialog::EditBill(TBill** record, TBill* parent, bool group)
{
    TBill* existing = *record;
    // The group argument counts only for a new record; an existing one is a group when its UID is
    // 0 or less.
    m_isGroup = existing ? existing->UID <= 0 : group;
    if (m_isGroup) {
        // Hiding goes through the main sizer, with the recursive flag, because the type box is a
        // nested sizer and not a single window.
        m_mainSizer->Show(m_typeBox, false, true);
        m_enabled->Hide();
    }
    const bool chooseGroup = !existing && !parent;
    ShowGroupRow(chooseGroup);
    if (chooseGroup)
        parent = FindBill(0);
    // A new article starts with the credit box clear, so its debt row is hidden. The UID test
    // keeps the row hidden for a group even if its TYPE has the credit bit.
    ShowDebtRow(existing && existing->UID > 0 && (existing->TYPE & BILL_CREDIT));
    Refit();

    if (!existing) {
        SetTitle(m_isGroup ? _("Добавление новой группы") : _("Добавление новой статьи"));
        m_groupTree->SelectById(parent ? parent->UID : 0);
    } else {
        SetTitle(m_isGroup ? _("Изменение группы") : _("Изменение статьи"));
        const TBillForm form = BillToForm(*existing);
        m_groupTree->SelectById(form.Group);
        m_name->ChangeValue(form.Name);
        m_colour->SetColour(ToColour(form.Color));
        m_weOwe->ChangeValue(form.WeOwe);
        m_owedToUs->ChangeValue(form.OwedToUs);
        // SetValue sends no checkbox event, so OnCredit does not run here and the debts filled in
        // just above keep their values.
        m_credit->SetValue(form.Credit);
        m_income->SetValue(form.Income);
        m_expense->SetValue(form.Expense);
        m_enabled->SetValue(form.Enabled);
    }
    if (ShowModal() != wxID_OK)
        return false;

    // A null result means that nothing was stored, and *record must then stay as the caller passed
    // it.
    TBill* stored = StoreBillForm(GetForm(), existing);
    if (!stored) {
        ShowStoreError();
        return false;
    }
    *record = stored;
    return true;
}

TBillForm CBillDialog::GetForm() const
{
    TBillForm form;
    form.Group = m_groupTree->GetSelectedId();
    form.Name = m_name->GetValue();
    form.Color = FromColour(m_colour->GetColour());
    form.Credit = m_credit->GetValue();
    form.Income = m_income->GetValue();
    form.Expense = m_expense->GetValue();
    // The debts are read even while their row is hidden. When the user clears the credit box,
    // OnCredit has already set both to "0", so no hidden amount is left over.
    form.WeOwe = m_weOwe->GetValue();
    form.OwedToUs = m_owedToUs->GetValue();
    form.Enabled = m_enabled->GetValue();
    form.IsGroup = m_isGroup;
    return form;
}

void CBillDialog::ShowDebtRow(bool show)
{
    m_mainSizer->Show(m_debtRow, show, true);
}

void CBillDialog::OnCredit(wxCommandEvent&)
{
    // The reset happens on ticking as well as on clearing: an amount of 500 is lost when the box
    // is cleared and does not come back when it is ticked again.
    m_weOwe->ChangeValue("0");
    m_owedToUs->ChangeValue("0");
    ShowDebtRow(m_credit->GetValue());
    Refit();
}

void CBillDialog::OnOK(wxCommandEvent&)
{
    const TRecordField field = ValidateBillForm(GetForm());
    if (field == FIELD_NONE) {
        EndModal(wxID_OK);
        return;
    }
    // The name and the first amount have their own cases; every other reported field moves the
    // focus to the second debt.
    wxWindow* focus = field == FIELD_NAME ? static_cast<wxWindow*>(m_name)
                      : field == FIELD_AMOUNT1 ? static_cast<wxWindow*>(m_weOwe)
                                               : static_cast<wxWindow*>(m_owedToUs);
    ReportField(GetBillFieldMessage(field), focus);
}
