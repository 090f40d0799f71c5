// The editor of one article or article group, opened by the articles page
// and, to add an article in place, by the operation editor. It works as the
// account editor does; instead of a currency and a balance it edits the
// article's use (credit, income, expense) and, for a credit article, the two
// opening debts.
#pragma once

#include "accounts/RecordDialog.h"
#include "accounts/RecordForms.h"

class wxCheckBox;
class wxStaticBoxSizer;
struct TBill;

class CBillDialog : public CRecordDialog
{
public:
    // The position is not used: the dialog opens where the last article
    // editor was closed (centred on the parent the first time).
    CBillDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // As CAccountDialog::EditAccount, for articles.
    bool EditBill(TBill** record, TBill* parent, bool group);

    // The form as the controls hold it.
    TBillForm GetForm() const;

private:
    void OnOK(wxCommandEvent& event);
    // Ticking or clearing "Кредит" resets both debts to 0 and shows the debt
    // row only while the box is ticked.
    void OnCredit(wxCommandEvent& event);
    void ShowDebtRow(bool show);

    wxStaticBoxSizer* m_typeBox;
    wxCheckBox* m_credit;
    wxCheckBox* m_income;
    wxCheckBox* m_expense;
    wxBoxSizer* m_debtRow;
    wxTextCtrl* m_owedToUs;
    wxTextCtrl* m_weOwe;
    wxCheckBox* m_enabled;
    bool m_isGroup;
};
