// The currency table "money.table". Currency 0 is the base currency, in which
// totals are shown; every other currency carries its rate against it.
#pragma once

#include "common/Paths.h"

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "dbengine/tables/RecordTable.h"

// One currency.
struct TMoney
{
    int32_t UID = 0;     // id; 0 = the base currency
    wxString NAME;       // name of the currency
    wxString CODE;       // short code (three characters)
    double Rate = 0.0;   // EXCHA / EXCHB; computed when read and when written
    double EXCHA = 0.0;  // numerator of the rate
    double EXCHB = 0.0;  // denominator of the rate
    wxString FORMATSTR;  // output pattern of amounts in this currency
};

// The records of the currency table, owned by it, in ascending UID order.
using TMoneyArray = std::vector<TMoney*>;

// UID ascending.
int CompareMoneyIds(const TMoney* a, const TMoney* b);

class CMoneyTable : public TRecordTable<TMoney>
{
public:
    // The table file in `folder` (with its trailing separator): by default
    // the database folder.
    explicit CMoneyTable(const wxString& folder = GetDatabaseDir());
    ~CMoneyTable();

    // Brings the file to the current schema, ensures the base currency and
    // reads every record. False when a file step fails.
    bool Load();

    // Writes the record's fields over the file record with the same UID and
    // recomputes its Rate.
    bool Update(TMoney* record);

    // A new currency with a name no other currency has, rate 1 and the
    // pattern "#.##", stored and added; null when a file step fails.
    // With `filled`, the new record is a copy of it under the new UID
    // (the UID of `filled` is ignored), stored in one step.
    TMoney* Add(const TMoney* filled = nullptr);

    // Copy between the engine's current record and a record.
    bool ReadRecord(TMoney* record);
    bool WriteRecord(TMoney* record);

private:
    int16_t m_fUID = -1;
    int16_t m_fNAME = -1;
    int16_t m_fCODE = -1;
    int16_t m_fEXCHA = -1;
    int16_t m_fEXCHB = -1;
    int16_t m_fFORMATSTR = -1;
};
