/*
 * Answers questions about a period row from one table of month ranges, and turns a year and a row
 * into the two dates that bound it. The lookups check the row before indexing; the date functions
 * go through them, so a row outside the table gives the bounds of the whole year.
 */
#include "datamodels/budget/BudgetPeriods.h"

#include "common/Translate.h"

namespace {

struct TPeriodRow
{
    const char* Name;
    unsigned First;
    unsigned Last;
};

// The position is the row number, so kMonthRows has to change with any reordering. wxTRANSLATE
// only marks the text for extraction and leaves it untranslated.
const TPeriodRow kRows[kBudgetPeriodCount] = {
    {wxTRANSLATE("Январь"), 0, 0},       {wxTRANSLATE("Февраль"), 1, 1},     {wxTRANSLATE("Март"), 2, 2},
    {wxTRANSLATE("1 квартал"), 0, 2},    {wxTRANSLATE("Апрель"), 3, 3},      {wxTRANSLATE("Май"), 4, 4},
    {wxTRANSLATE("Июнь"), 5, 5},         {wxTRANSLATE("2 квартал"), 3, 5},   {wxTRANSLATE("1 полугодие"), 0, 5},
    {wxTRANSLATE("Июль"), 6, 6},         {wxTRANSLATE("Август"), 7, 7},      {wxTRANSLATE("Сентябрь"), 8, 8},
    {wxTRANSLATE("3 квартал"), 6, 8},    {wxTRANSLATE("9 месяцев"), 0, 8},   {wxTRANSLATE("Октябрь"), 9, 9},
    {wxTRANSLATE("Ноябрь"), 10, 10},     {wxTRANSLATE("Декабрь"), 11, 11},   {wxTRANSLATE("4 квартал"), 9, 11},
    {wxTRANSLATE("2 полугодие"), 6, 11}, {wxTRANSLATE("Год"), 0, 11},
};

// April is month 3 but row 4, because row 3 holds the first quarter.
const unsigned kMonthRows[12] = {0, 1, 2, 4, 5, 6, 9, 10, 11, 14, 15, 16};

} // namespace

unsigned GetPeriodMonthCount(unsigned row)
{
    // Both ends count: row 13 runs from 0 to 8 and gives 9.
    return row < kBudgetPeriodCount ? kRows[row].Last - kRows[row].First + 1 : 0;
}

unsigned GetPeriodFirstMonth(unsigned row)
{
    return row < kBudgetPeriodCount ? kRows[row].First : 0;
}

unsigned GetPeriodLastMonth(unsigned row)
{
    return row < kBudgetPeriodCount ? kRows[row].Last : 11;
}

const char* GetPeriodName(unsigned row)
{
    return row < kBudgetPeriodCount ? kRows[row].Name : "";
}

unsigned GetMonthPeriodRow(int month)
{
    return month >= 0 && month < 12 ? kMonthRows[month] : 0;
}

wxDateTime GetBudgetPeriodBegin(int year, unsigned row)
{
    return wxDateTime(1, wxDateTime::Month(GetPeriodFirstMonth(row)), year);
}

wxDateTime GetBudgetPeriodEnd(int year, unsigned row)
{
    const wxDateTime::Month month = wxDateTime::Month(GetPeriodLastMonth(row));
    // The year decides February's length: 29 days in 2024, 28 in 2025.
    return wxDateTime(wxDateTime::GetNumberOfDays(month, year), month, year);
}
