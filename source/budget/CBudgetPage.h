// The budget page: the article tree with the plan, the fact and the
// execution of income and expense for one period of one year, the year and
// the period to show, and the editor of an article's plans.
#pragma once

#include "common/WindowUtils.h"
#include "journal/CPage.h"

class CBudgetModel;
class wxChoice;
class wxDataViewCtrl;
class wxDataViewEvent;
class wxSpinCtrl;
class wxSpinEvent;

class CBudgetPage : public CPage
{
public:
    CBudgetPage(wxWindow* parent, wxWindowID id);

    // Rebuilds the tree from the tables, then the summary.
    void RefreshPage() override;
    // Recalculates the tree and writes the summary to the status bar.
    void UpdatePage() override;
    // Creates the columns with their stored widths.
    bool LoadSettings() override;
    // Stores the widths of the name, plan, fact and execution columns.
    bool SaveSettings() override;

    // Opens the editor for the selected article row; nothing for a group,
    // the root or no selection.
    void OnEdit();

    CBudgetModel* GetModel() const { return m_model; }
    wxDataViewCtrl* GetDataView() const { return m_dataView; }
    wxChoice* GetPeriodChoice() const { return m_periodChoice; }
    wxSpinCtrl* GetYearSpin() const { return m_yearSpin; }

protected:
    void BuildContents() override;

private:
    // Writes the root's execution of the shown period to the status bar.
    void ShowSummary();
    // "<period> <year>" as the choice and the spin control show them.
    wxString GetCaption() const;
    // Widens the name column to the article names, each after its row's
    // indentation and icon, while no width of its own is stored.
    void FitNameColumn();

    void OnEditButton(wxCommandEvent& event);
    void OnItemActivated(wxDataViewEvent& event);
    void OnYearSpin(wxSpinEvent& event);
    void OnPeriodChoice(wxCommandEvent& event);

    CBudgetModel* m_model;         // held by the data view
    wxDataViewCtrl* m_dataView;
    wxChoice* m_periodChoice;
    wxSpinCtrl* m_yearSpin;
    CColumnFit m_nameFit;

    wxDECLARE_EVENT_TABLE();
};
