// The budget cell editor: the planned income and expense of one article for
// the period the budget page shows. It reads and writes no table: it shows
// the texts it is given, checks the fields the article allows, and gives the
// texts back.
#pragma once

#include <wx/dialog.h>

struct TBill;
class wxStaticText;
class wxTextCtrl;

class CBudgetDialog : public wxDialog
{
public:
    explicit CBudgetDialog(wxWindow* parent);
    ~CBudgetDialog() override;

    // Shows the article's name and the caption, enables each field by the
    // article's type and runs the dialog. On OK the two texts receive what
    // the fields hold (a disabled field gives back what it was given) and the
    // result is true; otherwise both stay and the result is false.
    bool Execute(const TBill* bill, const wxString& caption, wxString& profit, wxString& depense);

    wxTextCtrl* GetProfitField() const { return m_profit; }
    wxTextCtrl* GetDepenseField() const { return m_depense; }

private:
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxStaticText* m_billLabel;
    wxStaticText* m_periodLabel;
    wxTextCtrl* m_profit;
    wxTextCtrl* m_depense;

    // Where the last editor of the run was closed; the next opens there.
    static wxPoint s_position;

    wxDECLARE_EVENT_TABLE();
};
