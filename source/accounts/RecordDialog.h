// What the account and article editors share: the "Группа" drop-down of
// groups, the name and colour rows, the OK/Cancel row, the position that each
// editor class remembers for the run of the program, and how validation
// failures and failed writes are told.
#pragma once

#include <wx/dialog.h>

class wxColourPickerCtrl;
class wxComboCtrl;
class wxFlexGridSizer;
class wxBoxSizer;
class wxStaticText;
class wxTextCtrl;
class CComboTree;

class CRecordDialog : public wxDialog
{
public:
    CRecordDialog(const CRecordDialog&) = delete;
    CRecordDialog& operator=(const CRecordDialog&) = delete;
    // Stores where the dialog was closed, for the next one of its class.
    ~CRecordDialog() override;

protected:
    // A dialog at the remembered position, centred on the parent while that
    // is still the default; its groups drop-down lists the groups of the
    // account tree (kind 0) or the article tree (kind 1), active or not.
    CRecordDialog(wxWindow* parent, wxPoint& remembered, int treeKind);

    // The three rows of the two-column grid: "Группа", "Наименование", "Цвет".
    void AddGroupNameColourRows();
    // The line and the OK/Cancel row below the content; fits the dialog.
    void FinishLayout();
    // Shows or hides the "Группа" row.
    void ShowGroupRow(bool show);
    // Lays the dialog out again for the rows now visible.
    void Refit();

    // A failed check: the message in the main window's status bar, the focus
    // to the field; the dialog stays open.
    void ReportField(const wxString& message, wxWindow* field);
    // A write that the table file refused.
    void ShowStoreError();

    wxBoxSizer* m_mainSizer;
    wxFlexGridSizer* m_grid;
    wxStaticText* m_groupLabel;
    wxComboCtrl* m_groupCombo;
    CComboTree* m_groupTree;
    wxTextCtrl* m_name;
    wxColourPickerCtrl* m_colour;

private:
    void OnCancel(wxCommandEvent& event);

    wxPoint& m_remembered;
    int m_treeKind;
};
