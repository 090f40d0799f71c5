/*
 * Builds and runs the modal editor of one account or account group. The constructor creates the
 * controls and binds OK; EditAccount then hides what a group does not need, fills the controls
 * from an existing record or with defaults, and shows the dialog. OnOK closes it only when the
 * form passes validation, after which EditAccount reads the form again and stores it. The dialog
 * writes nothing to the record itself: all values travel through TAccountForm.
 */
#include "accounts/CAccountDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combo.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "common/Translate.h"
#include "dbengine/Database.h"
#include "dbengine/gui/RecordColour.h"
#include "journal/CComboTree.h"

namespace {

// Where the last account editor was closed, for the run of the program.
wxPoint gAccountDialogPosition = wxDefaultPosition;

} // namespace

CAccountDialog::CAccountDialog(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : CRecordDialog(parent, gAccountDialogPosition, 0), m_isGroup(false)
{
    AddGroupNameColourRows();
    const int labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL;

    m_moneyLabel = new wxStaticText(this, wxID_ANY, _("Валюта"));
    m_grid->Add(m_moneyLabel, 0, labelFlags, 2);
    m_money = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                           "currency");
    // Rows are appended in table order, so a row of the choice has the same index as its currency
    // in the table. SelectMoney and GetForm both rely on this; sorting the choice would pair names
    // with the wrong currencies.
    for (int i = 0, count = GetMoneyCount(); i < count; ++i)
        m_money->Append(GetMoney(i)->NAME);
    m_grid->Add(m_money, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    m_balanceLabel = new wxStaticText(this, wxID_ANY, _("Остаток"));
    m_grid->Add(m_balanceLabel, 0, labelFlags, 2);
    m_balance = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                               wxTextValidator(wxFILTER_NUMERIC), "balance");
    m_grid->Add(m_balance, 0, wxALL, 2);

    m_activeLabel = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_grid->Add(m_activeLabel, 0, labelFlags, 2);
    m_enabled = new wxCheckBox(this, wxID_ANY, _("Счёт активен"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "active");
    m_enabled->SetValue(true);
    m_grid->Add(m_enabled, 0, wxALL, 2);

    m_mainSizer->Add(m_grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 6);
    FinishLayout();
    Bind(wxEVT_BUTTON, &CAccountDialog::OnOK, this, wxID_OK);
}

bool CAccountDialog::EditAccount(TAccount** record, TAccount* parent, bool group)
{
    TAccount* existing = *record;
    // An existing record decides its own kind and the group argument is ignored: UID -3 opens as a
    // group, UID 5 as an account.
    m_isGroup = existing ? existing->UID <= 0 : group;
    if (m_isGroup) {
        for (wxWindow* window : {static_cast<wxWindow*>(m_moneyLabel), static_cast<wxWindow*>(m_money),
                                 static_cast<wxWindow*>(m_balanceLabel), static_cast<wxWindow*>(m_balance), static_cast<wxWindow*>(m_activeLabel),
                                 static_cast<wxWindow*>(m_enabled)})
            window->Hide();
    }
    const bool chooseGroup = !existing && !parent;
    ShowGroupRow(chooseGroup);
    // This parent only presets the selection in the group tree; the group that gets stored is the
    // one GetForm reads back from that tree.
    if (chooseGroup)
        parent = FindAccount(0);
    Refit();

    if (!existing) {
        SetTitle(m_isGroup ? _("Добавление новой группы") : _("Добавление нового счёта"));
        SelectMoney(0);
        m_groupTree->SelectById(parent ? parent->UID : 0);
    } else {
        SetTitle(m_isGroup ? _("Изменение группы") : _("Изменение счёта"));
        const TAccountForm form = AccountToForm(*existing);
        m_groupTree->SelectById(form.Group);
        m_name->ChangeValue(form.Name);
        m_colour->SetColour(ToColour(form.Color));
        SelectMoney(existing->MONEY);
        m_balance->ChangeValue(form.Balance);
        m_enabled->SetValue(form.Enabled);
    }
    // A second refit, because the title and values set since the first one can differ from those
    // it measured.
    Refit();
    if (ShowModal() != wxID_OK)
        return false;

    // The controls still exist after the modal loop ends, so the form can be read here. *record is
    // assigned only after a successful store, which leaves the caller's pointer unchanged on
    // failure.
    TAccount* stored = StoreAccountForm(GetForm(), existing);
    if (!stored) {
        ShowStoreError();
        return false;
    }
    *record = stored;
    return true;
}

void CAccountDialog::SelectMoney(int uid)
{
    for (unsigned i = 0; i < m_money->GetCount(); ++i) {
        const TMoney* money = GetMoney(int(i));
        if (money && money->UID == uid) {
            m_money->SetSelection(int(i));
            return;
        }
    }
}

TAccountForm CAccountDialog::GetForm() const
{
    TAccountForm form;
    form.Group = m_groupTree->GetSelectedId();
    form.Name = m_name->GetValue();
    form.Color = FromColour(m_colour->GetColour());
    // With no row selected, the lookup is skipped and the form carries NO_MONEY instead of a UID.
    const TMoney* money = m_money->GetSelection() == wxNOT_FOUND ? nullptr : GetMoney(m_money->GetSelection());
    form.Money = money ? money->UID : NO_MONEY;
    form.Balance = m_balance->GetValue();
    form.Enabled = m_enabled->GetValue();
    // Hidden controls of a group are still read above, so this flag is what tells the validating
    // and storing code which kind of record the form describes.
    form.IsGroup = m_isGroup;
    return form;
}

void CAccountDialog::OnOK(wxCommandEvent&)
{
    const TRecordField field = ValidateAccountForm(GetForm());
    if (field == FIELD_NONE) {
        EndModal(wxID_OK);
        return;
    }
    // Any field other than the name and the currency ends up at the balance, so a new validated
    // field needs its own case here.
    wxWindow* focus = field == FIELD_NAME ? static_cast<wxWindow*>(m_name)
                      : field == FIELD_CURRENCY ? static_cast<wxWindow*>(m_money)
                                                : static_cast<wxWindow*>(m_balance);
    ReportField(GetAccountFieldMessage(field), focus);
}
