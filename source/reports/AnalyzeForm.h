// The analysis page's parameters as plain data, and the rules that work on
// them: which controls each analysis type shows and enables, which bucket
// lengths each period offers, and the flags and codes handed to the builder.
#pragma once

#include <wx/arrstr.h>

// What the page shows and enables for an analysis type (row of the type
// choice). The label "Анализировать" stays for every type.
struct TAnalyzeControls
{
    bool Interval;    // the "Интервал" label and the interval choice shown
    bool AccountPick; // the account picker shown
    bool BillPick;    // the article picker shown
    bool Average, Trend, Debts, Profit, Percent; // the check boxes enabled
};
TAnalyzeControls GetAnalyzeControls(int typeRow);

// The interval rows a period (row of the period choice) offers, untranslated.
// The list always starts at the bucket length whose code is the period row,
// so the interval code is the sum of the two rows.
wxArrayString GetIntervalRows(int periodRow);
int GetIntervalCode(int periodRow, int intervalRow);

// The ticks of the five boxes as the builder's flag bits; a box that is
// disabled still counts when ticked.
struct TAnalyzeChecks
{
    bool Debts = false, Profit = false, Percent = false, Average = false, Trend = false;
};
unsigned GetAnalysisFlags(const TAnalyzeChecks& checks);

// The rows of the type and period choices, untranslated.
wxArrayString GetAnalysisTypeRows();
wxArrayString GetAnalysisPeriodRows();
