// The frame shared by the two calculators: a row of save and print buttons
// above a splitter with the inputs on the left and the result page on the
// right. The result is shown again whenever an input changes.
//
// A calculator keeps its window geometry and its inputs for the run of the
// program (never in the configuration): the next opening shows the same
// place, size, split, inputs and result.
#pragma once

#include <wx/dialog.h>
#include <wx/gdicmn.h>

#include <vector>

class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxHtmlWindow;
class wxPanel;
class wxSpinCtrl;
class wxSplitterWindow;
class wxStaticBoxSizer;
class wxTextCtrl;

// Where and how large a calculator was when it closed last in this run;
// before the first closing the dialog is sized to its inputs.
struct CalcGeometry
{
    wxPoint Position = wxDefaultPosition;
    wxSize Size = wxDefaultSize; // the inside of the window, without its frame
    int Sash = -1;               // the splitter's sash, pixels from the left
};

class CCalcDialog : public wxDialog
{
public:
    CCalcDialog(const CCalcDialog&) = delete;
    CCalcDialog& operator=(const CCalcDialog&) = delete;

    // The page of the kept inputs; empty when they allow no computation.
    virtual wxString MakeHtml() const = 0;
    // Shows MakeHtml in the result window (blank for an empty page).
    void UpdateResult();

    wxSplitterWindow* GetSplitter() const { return m_splitter; }
    wxHtmlWindow* GetResultWindow() const { return m_result; }

protected:
    // The dialog with its button row, splitter, result window and an empty
    // input pane. The calculator adds its inputs and then calls FinishLayout.
    CCalcDialog(wxWindow* parent, wxWindowID id, const wxString& title, CalcGeometry& geometry);
    // Stores position, size and sash into the kept geometry.
    ~CCalcDialog() override;

    // Inputs, top to bottom, each under its label.
    wxTextCtrl* AddAmountField(wxWindowID id, const wxString& label, double value);
    wxSpinCtrl* AddTermField(wxWindowID id, const wxString& label, int value);
    wxChoice* AddChoice(wxWindowID id, const wxString& label, const wxString& first, const wxString& second,
                        int selection);
    wxCheckBox* AddCheckBox(wxWindowID id, const wxString& label, bool value);
    // Lays out the input pane, splits the window and sizes it: as kept, or
    // the first time with every input and its label whole and the result
    // page beside them; then shows the result.
    void FinishLayout();

    // Whether the amount field's text reads as an amount (empty counts as
    // 0), with the number in value; value stays as it was when it does not.
    static bool ReadAmount(wxTextCtrl* field, double& value);
    // Shows which inputs the page was computed from, after a change of the
    // input with the id: when the inputs the fields show were taken, every
    // input in its normal colour; when they were refused (their page would
    // not be finite), the changed input grey and the others as they were.
    // An amount field whose text does not read is grey either way: the
    // page keeps its last value. A grey input shows what was refused.
    void MarkInputs(wxWindowID changed, bool taken);

private:
    void OnSave(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void AddLabel(const wxString& label);

    CalcGeometry& m_geometry;
    wxSplitterWindow* m_splitter;
    wxHtmlWindow* m_result;
    wxPanel* m_inputPane;
    wxBoxSizer* m_inputSizer;
    wxStaticBoxSizer* m_box;
    std::vector<wxWindow*> m_inputs; // every input, in the order added
};
