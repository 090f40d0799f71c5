// The sample household of the picture tools (dialog_shots, page_shots): a
// database that fills every page and dialog with something to look at, and
// the program's pictures copied from the build.
#pragma once

#include <wx/string.h>

struct TEvent;
struct TOperation;

// The ids of the records the household holds.
struct SampleHousehold
{
    int dollar = 0, euro = 0;                  // USD at 90, EUR at 95.5
    int cards = 0;                             // the group of the cards
    int cash = 0, visa = 0, usdCard = 0, euroCard = 0;
    int home = 0;                              // the group of food and rent
    int food = 0, rent = 0;                    // expenses
    int salary = 0, bonus = 0;                 // incomes
    int anna = 0, boris = 0;                   // debtor and creditor
    TOperation* credit = nullptr;              // the credit given to Анна Петровна
};

// Adds the household to the open database: two foreign currencies, accounts
// in each (one with a name too long for a printed page), groups of articles,
// a salary, rent, food and a transfer in every month of this year so far, an
// income and an expense in a foreign currency this month, and a credit given
// and one taken.
SampleHousehold SeedSampleHousehold();

// Adds a monthly rent to the household's events, due today (for the
// planning dialogs and the due-event dialog).
TEvent* PlanSampleRent(const SampleHousehold& household);

// Copies the built program's pictures (BUILT/resources/bitmaps) into the
// bitmap folder of the program folder in use.
void CopyBuiltBitmaps(const wxString& built);
