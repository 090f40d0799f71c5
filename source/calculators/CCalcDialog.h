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

    // After a text event of an amount field: whether its text reads as an
    // amount (empty counts as 0), with the number in value. A text that does
    // not read turns the field grey; one that does turns it normal again.
    bool ReadAmountField(wxTextCtrl* field, double& value);
    // Greys the field: its text was refused and its kept value stays.
    void RefuseAmountField(wxTextCtrl* field);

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
};
