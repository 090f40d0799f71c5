// The condition panel's form as plain data, and the rules that turn it into
// a scheduled event's end condition and back.
//
// CONDITION "N": no end; "C": COND0 executions still to come; "D": the
// event runs from COND1 to COND2 (both days included); "S": the event may
// still move COND3 hundredths. Only the chosen condition's fields are
// written; the others keep what they held.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

struct TEvent;

// The panel's four choices, in their order on the panel.
enum TConditionRow
{
    CONDITION_NONE = -1,   // a record whose CONDITION is no known letter
    CONDITION_NO_LIMIT = 0,
    CONDITION_COUNT,
    CONDITION_RANGE,
    CONDITION_SUM,
    CONDITION_ROWS
};

// The range of the count field.
constexpr int CONDITION_COUNT_MIN = 1;
constexpr int CONDITION_COUNT_MAX = 1024;

struct TConditionForm
{
    int Row = CONDITION_NO_LIMIT;
    int Count = CONDITION_COUNT_MIN;
    wxDateTime From;        // first day of the range, local 00:00
    wxDateTime To;          // last day of the range, local 00:00
    wxString Sum = "0";     // the sum field's text
};

// The form that shows the event's condition; null gives a new event's form.
// A count outside the field's range is brought into it (a used-up count of 0
// shows 1), a range date that the date fields cannot show shows `today`, and
// the remaining sum is cut toward zero to whole hundredths.
TConditionForm EventToConditionForm(const TEvent* event, const wxDateTime& today);

// Why a form cannot be stored.
enum TConditionFault
{
    CONDITION_OK = 0,
    CONDITION_BAD_RANGE,  // the range ends before it begins (one day is fine)
    CONDITION_BAD_SUM     // the sum is no number
};

TConditionFault ValidateConditionForm(const TConditionForm& form);

// The status-bar message of a fault.
wxString GetConditionFaultMessage(TConditionFault fault);

// The word after the count field ("выполнить 1 раз / 2 раза / 5 раз"), in
// the form that the count asks for.
wxString GetConditionCountLabel(int count);

// Writes CONDITION and the chosen condition's fields; without a row nothing.
void ConditionFormToRecord(const TConditionForm& form, TEvent* event);
