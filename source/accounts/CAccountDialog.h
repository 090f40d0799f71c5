// The editor of one account or account group, opened by the accounts page
// and, to add an account in place, by the operation editor.
#pragma once

#include "accounts/RecordDialog.h"
#include "accounts/RecordForms.h"

class wxCheckBox;
class wxChoice;
struct TAccount;

class CAccountDialog : public CRecordDialog
{
public:
    // The position and size are not used: the dialog opens where the last
    // account editor was closed (centred on the parent the first time).
    CAccountDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    // Adds a record (*record null; group says which kind) under the parent,
    // or, without a parent, under the group the user picks in the dialog;
    // or edits *record (a record with UID 0 or less is a group). True when
    // the user confirmed and the record was stored, *record then pointing at
    // it. False after Cancel, and after a write the table file refused (the
    // user is told; nothing was added and an edited record keeps its values).
    bool EditAccount(TAccount** record, TAccount* parent, bool group);

    // Selects the first currency row of that UID; no change when none has it.
    void SelectMoney(int uid);

    // The form as the controls hold it.
    TAccountForm GetForm() const;

private:
    void OnOK(wxCommandEvent& event);

    wxStaticText* m_moneyLabel;
    wxChoice* m_money;
    wxStaticText* m_balanceLabel;
    wxTextCtrl* m_balance;
    wxStaticText* m_activeLabel;
    wxCheckBox* m_enabled;
    bool m_isGroup;
};
