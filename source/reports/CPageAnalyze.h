// The analysis page: a parameter panel beside a chart of balances,
// turnovers, debts, incomes or expenses. Every change of a parameter builds
// the analysis anew and redraws the chart; two buttons save the chart as an
// image and print it.
#pragma once

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "journal/CPage.h"

class CChart;
class CComboTree;

class CPageAnalyze : public CPage
{
public:
    CPageAnalyze(wxWindow* parent, wxWindowID id);

    // Refills the two pickers (keeping the choice while its record exists,
    // else all) and analyses.
    void RefreshPage() override;
    // Builds the analysis of the current parameters and redraws the chart.
    void UpdatePage() override;
    bool LoadSettings() override;
    bool SaveSettings() override;

    // For the window tests.
    CChart* GetChart() const { return m_chart; }
    wxChoice* GetTypeChoice() const { return m_typeChoice; }
    wxChoice* GetPeriodChoice() const { return m_periodChoice; }
    wxChoice* GetIntervalChoice() const { return m_intervalChoice; }
    wxDatePickerCtrl* GetDatePicker() const { return m_datePicker; }
    wxComboCtrl* GetAccountCombo() const { return m_accountCombo; }
    wxComboCtrl* GetBillCombo() const { return m_billCombo; }
    CComboTree* GetAccountTree() const { return m_accountTree; }
    CComboTree* GetBillTree() const { return m_billTree; }
    wxSplitterWindow* GetSplitter() const { return m_splitter; }
    wxCheckBox* GetDebtsCheck() const { return m_debtsCheck; }
    wxCheckBox* GetProfitCheck() const { return m_profitCheck; }
    wxCheckBox* GetPercentCheck() const { return m_percentCheck; }
    wxCheckBox* GetAverageCheck() const { return m_averageCheck; }
    wxCheckBox* GetTrendCheck() const { return m_trendCheck; }

protected:
    void BuildContents() override;

private:
    void FillPickers();

    void OnSave(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnTypeChanged(wxCommandEvent& event);
    void OnPeriodChanged(wxCommandEvent& event);

    wxSplitterWindow* m_splitter = nullptr;
    CChart* m_chart = nullptr;
    wxChoice* m_typeChoice = nullptr;
    wxDatePickerCtrl* m_datePicker = nullptr;
    wxChoice* m_periodChoice = nullptr;
    wxChoice* m_intervalChoice = nullptr;
    wxCheckBox* m_debtsCheck = nullptr;
    wxCheckBox* m_profitCheck = nullptr;
    wxCheckBox* m_percentCheck = nullptr;
    wxCheckBox* m_averageCheck = nullptr;
    wxCheckBox* m_trendCheck = nullptr;
    wxBoxSizer* m_panelSizer = nullptr;
    wxStaticBoxSizer* m_paramSizer = nullptr;
    wxComboCtrl* m_accountCombo = nullptr;
    CComboTree* m_accountTree = nullptr;
    wxComboCtrl* m_billCombo = nullptr;
    CComboTree* m_billTree = nullptr;

    wxDECLARE_EVENT_TABLE();
};
