/*
 * Keeps the currency records in step with their table file: loading upgrades the file's layout,
 * makes sure record 0 exists and then reads every record into memory. ReadRecord and WriteRecord
 * move one currency between the engine's current record and a TMoney, through field positions that
 * Load looks up, so Load has to succeed before either is used. Update and Add hand WriteRecord as
 * a callback to the shared record code, which handles the file change around it. The quotient Rate
 * is never stored; it is derived again from EXCHA and EXCHB on each read and write.
 */
#include "dbengine/tables/MoneyTable.h"

#include <limits>

#include "common/Languages.h"
#include "common/Translate.h"
#include "dbengine/format/TDSTable.h"

namespace {

// Output pattern of a currency: the whole part and two decimals after a point.
const char* const kDefaultPattern = "#.##";

// A rate field of an older file as a number, whatever type it was stored as.
double ReadRate(const TDSTable& table, int16_t field)
{
    // Money fields hold hundredths, so a stored 250 becomes a rate of 2.5. A type not listed here
    // yields 0.
    switch (table.GetFieldType(field)) {
    case dsDouble:
        return table.GetDouble(field);
    case dsMoney:
        return static_cast<double>(table.GetMoney(field)) / 100.0;
    case dsInteger:
        return table.GetInteger(field);
    default:
        return 0.0;
    }
}

}  // namespace

int CompareMoneyIds(const TMoney* a, const TMoney* b)
{
    return CompareById(a, b);
}

CMoneyTable::CMoneyTable(const wxString& folder)
    : TRecordTable<TMoney>(folder + "money.table",
                           {{"UID", dsInteger},
                            {"NAME", dsString, 32},
                            {"CODE", dsString, 3},
                            {"EXCHA", dsDouble},
                            {"EXCHB", dsDouble},
                            {"FORMATSTR", dsString, 32}})
{
}

CMoneyTable::~CMoneyTable() = default;

bool CMoneyTable::Load()
{
    TDSTable& table = m_File.Table();
    // The chain stops at the first step that fails, so no later step touches the file after a
    // failure.
    bool schema =
        m_File.Open() &&
        m_File.EnsureField("UID") &&
        m_File.EnsureField("NAME") &&
        m_File.EnsureField("CODE") &&
        m_File.EnsureField("EXCHA") &&
        m_File.EnsureField("EXCHB") &&
        m_File.DropField("FORMAT") &&
        m_File.EnsureFilledField("FORMATSTR", [&] {
            table.SetString(table.FieldIndex("FORMATSTR"), kDefaultPattern);
        });
    // Older files kept one rate; it becomes the numerator over 1.
    if (schema && table.FieldExists("EXCHANGE")) {
        // The old field is dropped only after its values have been copied, since it is their only
        // source. An old rate of 2.5 becomes EXCHA 2.5 and EXCHB 1, which gives the same Rate.
        schema = m_File.ForEachRecord([&] {
                     const double rate = ReadRate(table, table.FieldIndex("EXCHANGE"));
                     table.SetDouble(table.FieldIndex("EXCHA"), rate);
                     table.SetDouble(table.FieldIndex("EXCHB"), 1.0);
                     return true;
                 }) &&
                 m_File.DropField("EXCHANGE");
    }
    if (!schema) {
        m_File.Close();
        return false;
    }

    // Looked up only after the last field has been added or dropped, so that the positions match
    // the final layout. The base record written below already depends on them.
    m_fUID = m_File.FieldIndex("UID");
    m_fNAME = m_File.FieldIndex("NAME");
    m_fCODE = m_File.FieldIndex("CODE");
    m_fEXCHA = m_File.FieldIndex("EXCHA");
    m_fEXCHB = m_File.FieldIndex("EXCHB");
    m_fFORMATSTR = m_File.FieldIndex("FORMATSTR");

    // The base currency is named by the system's language when it is made;
    // its name is stored as it is and not translated later.
    TMoney base;
    GetDefaultMoney(base.NAME, base.CODE);
    base.EXCHA = 1.0;
    base.EXCHB = 1.0;
    base.FORMATSTR = kDefaultPattern;
    // The UID of base is still its default 0, the id asked for here. An existing record 0 is left
    // as it is, so a renamed base currency keeps its name.
    if (!m_File.EnsureRecord(0, [&] { WriteRecord(&base); })) {
        m_File.Close();
        return false;
    }

    return ReadRecords(m_fUID, [this](TMoney* record) { ReadRecord(record); });
}

bool CMoneyTable::ReadRecord(TMoney* record)
{
    const TDSTable& table = m_File.Table();
    record->UID = table.GetInteger(m_fUID);
    AssignText(record->NAME, table.GetAsString(m_fNAME));
    AssignText(record->CODE, table.GetAsString(m_fCODE));
    record->EXCHA = table.GetDouble(m_fEXCHA);
    record->EXCHB = table.GetDouble(m_fEXCHB);
    AssignText(record->FORMATSTR, table.GetAsString(m_fFORMATSTR));
    record->Rate = record->EXCHA / record->EXCHB;
    return true;
}

bool CMoneyTable::WriteRecord(TMoney* record)
{
    TDSTable& table = m_File.Table();
    table.SetInteger(m_fUID, record->UID);
    table.SetString(m_fNAME, record->NAME);
    table.SetString(m_fCODE, record->CODE);
    table.SetDouble(m_fEXCHA, record->EXCHA);
    table.SetDouble(m_fEXCHB, record->EXCHB);
    table.SetString(m_fFORMATSTR, record->FORMATSTR);
    record->Rate = record->EXCHA / record->EXCHB;
    return true;
}

bool CMoneyTable::Update(TMoney* record)
{
    // The callback runs only once the id has been found, but before the change is made on disk: a
    // failed write can still leave Rate recomputed in memory.
    return record && m_File.Update(record->UID, [&] { WriteRecord(record); });
}

TMoney* CMoneyTable::Add(const TMoney* filled)
{
    const int32_t largest = LargestId(0);
    // Checked before the addition below, which would overflow at the largest id. With 4 as the
    // largest id, the new currency gets 5.
    if (largest == std::numeric_limits<int32_t>::max())
        return nullptr;

    if (filled) {
        TMoney* record = new TMoney(*filled);
        record->UID = largest + 1;
        return Store(record, [&] { WriteRecord(record); });
    }
    TMoney* record = new TMoney;
    record->UID = largest + 1;
    // CODE is left empty for the caller to fill in.
    record->NAME = FreeName(_("Новая валюта"));
    record->EXCHA = 1.0;
    record->EXCHB = 1.0;
    record->Rate = 1.0;
    // The same pattern as the base currency: amounts with a point and two
    // decimals.
    record->FORMATSTR = kDefaultPattern;
    return Store(record, [&] { WriteRecord(record); });
}
