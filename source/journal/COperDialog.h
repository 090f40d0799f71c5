// The operation editor: the modal dialog in which one operation of the
// journal is entered or changed. Its callers create it with themselves as
// parent, call exactly one of NewOperation, EditOperation, FillOperation or
// RepeatOperation (each runs the dialog; all but FillOperation store the
// result), and destroy it afterwards.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>

#include "journal/OperForm.h"

class wxBitmapButton;
class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxComboCtrl;
class wxDatePickerCtrl;
class wxStaticText;
class wxTextCtrl;
class CComboTree;
struct TOperation;

class COperDialog : public wxDialog
{
public:
    // The id, position and size are accepted for the callers' convenience and
    // not used: every editor opens where the last one was closed (centred the
    // first time in a run).
    COperDialog(wxWindow* parent, wxWindowID id = wxID_ANY,
                const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    ~COperDialog() override;

    // A new operation on the date (an invalid date means today), preset with
    // the kind and, when not 0, the source and destination ids. Returns the
    // UID of the stored operation, or -1 when the user cancels or the
    // operation cannot be stored (an error box then tells so).
    int NewOperation(wxDateTime date, int type, int source, int dest);

    // Edits an existing operation and stores it on OK. False when the user
    // cancels, or when the store fails (the record then keeps its values and an
    // error box tells so).
    bool EditOperation(TOperation* oper);

    // Shows an operation that is not stored and, on OK, copies the form into
    // it without storing anything; false when the user cancels. For a
    // scheduled event carried out: OK refuses an amount of 0 on one side
    // while the other side's is not.
    bool FillOperation(TOperation* oper);

    // A new operation with the kind, source and destination of the given one.
    // True when a new operation was stored.
    bool RepeatOperation(const TOperation* oper);

    // Copies the form into the record and stores it; the result of the store.
    bool SaveOperation(TOperation* oper);

    // The form's content as plain data.
    TOperForm GetForm() const;

private:
    void OnTypeChoice(wxCommandEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void OnExchange(wxCommandEvent& event);
    // Adds an account or article in place through its editor and chooses it
    // on that side.
    void OnAddRecord(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    // Refills the trees for the selected kind row, hides the exchange group,
    // clears the currency labels and shows the plan box where it belongs.
    void ApplyKind();
    // Currency labels and the exchange group for the chosen source and
    // destination.
    void ApplyCurrencies();
    void SelectKindRow(int row);
    void ShowExchange(bool show);
    bool IsDateInRange(const wxDateTime& date) const;
    void FitToContents();
    wxWindow* GetFieldWindow(TOperField field);
    void ShowStoreError();
    // Shows the operation under the edit title and runs the dialog; true on OK.
    bool RunOperation(const TOperation& oper);

    wxBoxSizer* m_exchangeSizer;
    wxStaticText* m_dateCaption;
    wxDatePickerCtrl* m_date;
    wxStaticText* m_kindCaption;
    wxChoice* m_kind;
    wxStaticText* m_sourceCaption;
    wxComboCtrl* m_source;
    wxStaticText* m_destCaption;
    wxComboCtrl* m_dest;
    wxTextCtrl* m_amount1;
    wxStaticText* m_currency1;
    wxBitmapButton* m_exchange;
    wxTextCtrl* m_amount2;
    wxStaticText* m_currency2;
    wxTextCtrl* m_comment;
    wxCheckBox* m_plan;
    wxButton* m_ok;
    wxButton* m_cancel;
    bool m_editing;
    // A scheduled event's operation (FillOperation): neither side may be
    // booked as 0 while the other is not.
    bool m_carryOut = false;
    CComboTree* m_sourceTree;
    CComboTree* m_destTree;

    wxDECLARE_EVENT_TABLE();
};
