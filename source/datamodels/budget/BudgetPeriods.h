// The periods of a budget year: twenty rows of months, quarters, half-years,
// nine months and the year, in the order the budget page lists them (each
// aggregate right after the month that ends it). A row is its index 0..19
// everywhere; months count from 0 (January) to 11.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

// Number of period rows.
const unsigned kBudgetPeriodCount = 20;

// Months of the row; 0 for a row outside the table.
unsigned GetPeriodMonthCount(unsigned row);
// First month of the row; 0 for a row outside the table.
unsigned GetPeriodFirstMonth(unsigned row);
// Last month of the row; 11 for a row outside the table.
unsigned GetPeriodLastMonth(unsigned row);
// The row's untranslated name ("Январь", "1 квартал", ...); empty outside
// the table. The page shows it through the translation lookup.
const char* GetPeriodName(unsigned row);
// The row of a single month (0..11); the row of January for anything else.
unsigned GetMonthPeriodRow(int month);

// 00:00 of the first day of the row's first month in the year.
wxDateTime GetBudgetPeriodBegin(int year, unsigned row);
// 00:00 of the last day of the row's last month in the year: the turnovers
// count this bound inclusively, and operations carry 00:00 of their day.
wxDateTime GetBudgetPeriodEnd(int year, unsigned row);
