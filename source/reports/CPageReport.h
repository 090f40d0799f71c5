// The report page: the report parameters on the left, the report in an HTML
// window on the right, and buttons that save it as a web page and print it.
// Every change of a parameter builds the report anew; printing and saving
// build it again from the current data rather than reuse what is shown.
#pragma once

#include "journal/CPage.h"

class wxBoxSizer;
class wxChoice;
class wxDatePickerCtrl;
class wxHtmlWindow;
class wxSplitterWindow;
class wxStaticBoxSizer;

class CPageReport : public CPage
{
public:
    CPageReport(wxWindow* parent, wxWindowID id);

    void RefreshPage() override;
    void UpdatePage() override;
    bool LoadSettings() override;
    bool SaveSettings() override;

    // The report of the parameters the controls hold now.
    wxString BuildCurrentReport() const;

    wxHtmlWindow* GetHtmlWindow() const { return m_html; }
    wxChoice* GetTypeChoice() const { return m_typeChoice; }
    wxChoice* GetPeriodChoice() const { return m_periodChoice; }
    wxChoice* GetExpandChoice() const { return m_expandChoice; }
    wxDatePickerCtrl* GetDatePicker() const { return m_datePicker; }
    wxSplitterWindow* GetSplitter() const { return m_splitter; }

protected:
    void BuildContents() override;

private:
    void OnSave(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnTypeChoice(wxCommandEvent& event);
    // Shows the period rows for the turnover reports, hides them for the
    // current state, which has no period.
    void ShowPeriodRows();

    wxSplitterWindow* m_splitter = nullptr;
    wxHtmlWindow* m_html = nullptr;
    wxChoice* m_typeChoice = nullptr;
    wxDatePickerCtrl* m_datePicker = nullptr;
    wxChoice* m_periodChoice = nullptr;
    wxChoice* m_expandChoice = nullptr;
    wxBoxSizer* m_panelSizer = nullptr;
    wxStaticBoxSizer* m_paramSizer = nullptr;

    wxDECLARE_EVENT_TABLE();
};
