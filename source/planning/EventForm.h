// The event panel's form as plain data, and the rules that work on it: the
// order in which the fields are checked, the copy into an event record, and
// the counter-operation that a credit operation proposes.
#pragma once

#include <wx/string.h>

struct TEvent;
struct TOperation;

// Longest event name the table file holds.
constexpr int EVENT_NAME_MAX_LENGTH = 64;

// What the event panel's fields hold when OK is pressed. The rows are those
// of the operation editor's kind list (journal/OperKind.h).
struct TEventForm
{
    wxString Name;
    int Row = -1;       // chosen row of the kind list; -1 for none
    int Source = 0;     // id chosen in the source tree; 0 for none
    int Dest = 0;       // id chosen in the destination tree; 0 for none
    wxString Sum;       // the sum field's text
};

// The field that a check refers to, in the order in which they are checked.
enum TEventField
{
    EVENT_FIELD_NONE = 0,  // every check passed
    EVENT_FIELD_NAME,
    EVENT_FIELD_KIND,
    EVENT_FIELD_SOURCE,
    EVENT_FIELD_DEST,
    EVENT_FIELD_SUM
};

// The first field that fails its check, or EVENT_FIELD_NONE. A name of blanks
// is a name. A separator row is refused like no row at all: it carries no
// kind, and storing the trees' ids under the kind the record had before
// would pair them with a kind they were not picked for. Only an account or
// article (a positive id) counts as a chosen side. The sum may be empty
// (it counts as 0), zero or negative.
TEventField ValidateEventForm(const TEventForm& form);

// The status-bar message for a field that failed its check.
wxString GetEventFieldMessage(TEventField field);

// Copies the form into the record: NAME as typed, TYPE of the row (unchanged
// without a kind), SOURCE, DEST and SUMM. Only for a form that passed.
void EventFormToRecord(const TEventForm& form, TEvent* event);

// The form that shows an event.
TEventForm EventToForm(const TEvent& event);

// The form proposed for a credit operation's counter-operation: a credit
// given (-3) is returned (row "Возврат кредита"), a credit received (2) is
// repaid (row "Погашение кредита"); the two sides swapped and the sum the
// operation's destination amount. Any other kind leaves the row unchosen.
TEventForm CounterOperationForm(const TOperation& oper);

// The kind row of an operation kind; -1 for a value that is no kind.
int EventTypeToRow(int type);
