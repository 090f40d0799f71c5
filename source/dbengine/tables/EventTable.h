// The scheduled-event table "event.table": planned operations with a
// recurrence rule and an end condition.
#pragma once

#include "common/Paths.h"

#include <cstdint>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "dbengine/tables/RecordTable.h"

// Number of 32-bit rule words in TEvent::MASK.
constexpr int EVENT_MASK_WORDS = 12;

// One scheduled event.
//
// PERIOD: 'O' once (MASK word 0: the day serial of the date), 'D' every N
// days (word 0: N), 'W' on chosen weekdays (word 0: 64 Monday, 32 Tuesday,
// 16 Wednesday, 8 Thursday, 4 Friday, 2 Saturday, 1 Sunday), 'M' on chosen
// days of every month (word 0: bit d - 1 for day d), 'Y' on chosen days of
// chosen months (word m for month m, 0 = January: bit d - 1 for day d).
// Words not named hold 0.
//
// CONDITION: 'N' no end, 'C' COND0 executions still to come, 'D' within the
// dates COND1 .. COND2, 'S' COND3 hundredths still to come.
struct TEvent
{
    int32_t UID = 0;        // id, from 1
    wxString NAME;          // name of the event
    int32_t TYPE = 0;       // kind of the operation to make (OPER_*)
    int32_t SOURCE = 0;     // id of the source account or article
    int32_t DEST = 0;       // id of the destination account or article
    int64_t SUMM = 0;       // planned amount, hundredths
    char PERIOD = 0;        // recurrence kind (above)
    uint32_t MASK[EVENT_MASK_WORDS] = {};  // rule words of the recurrence
    char CONDITION = 0;     // end condition (above)
    int32_t COND0 = 0;      // remaining number of executions ('C')
    wxDateTime COND1;       // first day of the date range ('D')
    wxDateTime COND2;       // last day of the date range ('D')
    double COND3 = 0.0;     // remaining sum in hundredths ('S'); whole hundredths in the file
    wxDateTime LAST;        // date from which the next due date is counted
    wxDateTime NEXT;        // next due date; invalid = the event is finished
    int32_t STATUS = 0;     // 0, or for a postponed copy the UID of its event
};

// The records of the event table, owned by it, in ascending UID order.
using TEventArray = std::vector<TEvent*>;

// UID ascending.
int CompareEventIds(const TEvent* a, const TEvent* b);

// The remaining sum (COND3) as the file stores it: whole hundredths, the
// fraction dropped toward zero, a value beyond the field's range clamped and
// one that is not a number 0.
int64_t StoredEventSum(double hundredths);

class CEventTable : public TRecordTable<TEvent>
{
public:
    // The table file in `folder` (with its trailing separator): by default
    // the database folder.
    explicit CEventTable(const wxString& folder = GetDatabaseDir());
    ~CEventTable();

    // Brings the file to the current schema and reads every record. False
    // when a file step fails.
    bool Load();

    // Writes the record's fields over the file record with the same UID.
    bool Update(TEvent* record);

    // A new event with a name no other event has, UID one above the largest
    // (1 in an empty table), no dates and everything else 0, stored and
    // added; null when a file step fails.
    // With `filled`, the new record is a copy of it under the new UID
    // (the UID of `filled` is ignored), stored in one step.
    TEvent* Add(const TEvent* filled = nullptr);

    // Copy between the engine's current record and a record.
    bool ReadRecord(TEvent* record);
    bool WriteRecord(const TEvent* record);

private:
    int16_t m_fUID = -1;
    int16_t m_fNAME = -1;
    int16_t m_fTYPE = -1;
    int16_t m_fSOURCE = -1;
    int16_t m_fDEST = -1;
    int16_t m_fSUMM = -1;
    int16_t m_fPERIOD = -1;
    int16_t m_fMASK = -1;
    int16_t m_fCONDITION = -1;
    int16_t m_fCOND0 = -1;
    int16_t m_fCOND1 = -1;
    int16_t m_fCOND2 = -1;
    int16_t m_fCOND3 = -1;
    int16_t m_fLAST = -1;
    int16_t m_fNEXT = -1;
    int16_t m_fSTATUS = -1;
};
