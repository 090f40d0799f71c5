// The editor of one currency: name, code, output pattern and the two
// exchange numbers against the base currency (hidden for the base currency
// itself). Opened by the currencies page.
#pragma once

#include <wx/dialog.h>

#include "accounts/RecordForms.h"

class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;
struct TMoney;

class TMoneyDialog : public wxDialog
{
public:
    // The position is not used: the dialog opens where the last currency
    // editor was closed (centred on the parent the first time).
    TMoneyDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    TMoneyDialog(const TMoneyDialog&) = delete;
    TMoneyDialog& operator=(const TMoneyDialog&) = delete;
    // Stores where the dialog was closed, for the next one.
    ~TMoneyDialog() override;

    // Adds a currency (*record null) or edits *record. True when the user
    // confirmed and the currency was stored, *record then pointing at it.
    // False after Cancel, and after a write the table file refused (the user
    // is told; no half-made currency is left and an edited one keeps its
    // values).
    bool EditMoney(TMoney** record);

    // The form as the controls hold it.
    TMoneyForm GetForm() const;

private:
    // Makes the exchange field at least wide enough for the text within the
    // margins of a text field; true when it grew.
    static bool FitExchangeField(wxTextCtrl* field, const wxString& text, int margins);
    // Both exchange fields wide enough for the numbers they show (a stored
    // number may need up to seventeen digits to come back exactly) and for
    // a typed eight-place rate; the dialog grows with them.
    void FitExchangeFields();

    void OnNameChanged(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxBoxSizer* m_mainSizer;
    wxStaticBoxSizer* m_exchangeBox;
    wxStaticText* m_nameEcho;
    wxTextCtrl* m_name;
    wxTextCtrl* m_code;
    wxTextCtrl* m_exchangeA;
    wxTextCtrl* m_exchangeB;
    wxTextCtrl* m_format;
    bool m_isBase;
};
