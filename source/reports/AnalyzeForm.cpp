/*
 * Holds the analysis page's rules without touching a window: the tables of visible controls, the
 * choice texts, and the packing of choices into the builder's codes. Row numbers are the link
 * between them, so the order of the texts is part of the rules.
 */
#include "reports/AnalyzeForm.h"

#include <wx/translation.h>

#include "reports/analyze.h"

TAnalyzeControls GetAnalyzeControls(int typeRow)
{
    switch (typeRow) {
    case ANALYSIS_BALANCES:
        // The values fill TAnalyzeControls by position: Interval, AccountPick, BillPick, Average,
        // Trend, Debts, Profit, Percent. Reordering the struct's fields would silently change
        // every row here.
        return {true, true, false, true, true, false, false, false};
    case ANALYSIS_TURNOVERS:
        return {true, false, true, true, true, true, true, false};
    case ANALYSIS_DEBTS:
        return {true, false, true, true, true, false, false, false};
    default: // the pies: no buckets, so neither averages nor trends
        return {false, false, true, false, false, true, false, true};
    }
}

wxArrayString GetIntervalRows(int periodRow)
{
    static const char* const kRows[] = {wxTRANSLATE("ежегодно"), wxTRANSLATE("ежемесячно"),
                                        wxTRANSLATE("еженедельно"), wxTRANSLATE("ежедневно")};
    wxArrayString rows;
    // Period row 2 skips two names and offers weekly and daily; a negative row, meaning no choice,
    // offers all four.
    for (int i = periodRow < 0 ? 0 : periodRow; i < 4; ++i)
        rows.Add(wxString::FromUTF8(kRows[i]));
    return rows;
}

int GetIntervalCode(int periodRow, int intervalRow)
{
    // Period row 1 with interval row 2 gives 3, the index of the daily interval in the full list.
    return periodRow + intervalRow;
}

unsigned GetAnalysisFlags(const TAnalyzeChecks& checks)
{
    unsigned flags = 0;
    if (checks.Debts)
        flags |= ANALYSIS_FLAG_DEBTS;
    if (checks.Profit)
        flags |= ANALYSIS_FLAG_PROFIT;
    if (checks.Percent)
        flags |= ANALYSIS_FLAG_PERCENT;
    if (checks.Average)
        flags |= ANALYSIS_FLAG_AVERAGE;
    if (checks.Trend)
        flags |= ANALYSIS_FLAG_TREND;
    return flags;
}

wxArrayString GetAnalysisTypeRows()
{
    // The position of each text is the type code that GetAnalyzeControls switches on. wxTRANSLATE
    // only marks the text for the catalogue; the caller translates it.
    static const char* const kRows[] = {wxTRANSLATE("остатки"), wxTRANSLATE("приход/расход"),
                                        wxTRANSLATE("долги"), wxTRANSLATE("приход"), wxTRANSLATE("расход")};
    wxArrayString rows;
    for (const char* row : kRows)
        rows.Add(wxString::FromUTF8(row));
    return rows;
}

wxArrayString GetAnalysisPeriodRows()
{
    static const char* const kRows[] = {wxTRANSLATE("все"), wxTRANSLATE("последний год"),
                                        wxTRANSLATE("последний месяц"), wxTRANSLATE("последняя неделя")};
    wxArrayString rows;
    for (const char* row : kRows)
        rows.Add(wxString::FromUTF8(row));
    return rows;
}
