/*
 * Loads scheduled events from their table file into memory and writes single records back. Load
 * first brings the file to the expected fields, then caches each field's index, and only then
 * reads. ReadRecord and WriteRecord copy between the file's current record and an event through
 * those indexes, so they depend on a successful Load. Update and Add hand WriteRecord to the file
 * layer as a callback, which fills in the record being written.
 */
#include "dbengine/tables/EventTable.h"

#include <cmath>
#include <limits>

#include "common/MoneyText.h"
#include "common/Translate.h"
#include "dbengine/format/TDSTable.h"

namespace {

// Bytes of the rule words in the file: twelve little-endian 32-bit words.
constexpr int kMaskBytes = EVENT_MASK_WORDS * 4;

}  // namespace

// The fraction is cut, not rounded: 150.75 becomes 150 and -150.75 becomes -150.
int64_t StoredEventSum(double hundredths)
{
    return TruncateMoney(hundredths);
}

int CompareEventIds(const TEvent* a, const TEvent* b)
{
    return CompareById(a, b);
}

// A field added to this list also needs an EnsureField call and an index lookup in Load, and a
// line in both ReadRecord and WriteRecord.
CEventTable::CEventTable(const wxString& folder)
    : TRecordTable<TEvent>(folder + "event.table",
                           {{"UID", dsInteger},
                            {"NAME", dsString, 64},
                            {"TYPE", dsInteger},
                            {"SOURCE", dsInteger},
                            {"DEST", dsInteger},
                            {"SUMM", dsMoney},
                            {"PERIOD", dsBinary, 1},
                            {"MASK", dsBinary, kMaskBytes},
                            {"CONDITION", dsBinary, 1},
                            {"COND0", dsInteger},
                            {"COND1", dsDateTime},
                            {"COND2", dsDateTime},
                            {"COND3", dsMoney},
                            {"LAST", dsDateTime},
                            {"NEXT", dsDateTime},
                            {"STATUS", dsInteger}})
{
}

CEventTable::~CEventTable() = default;

bool CEventTable::Load()
{
    TDSTable& table = m_File.Table();
    // The chain stops at the first step that fails, so the pass over the records runs only when
    // every field is in place.
    const bool schema =
        m_File.Open() &&
        m_File.EnsureField("UID") &&
        m_File.EnsureField("NAME") &&
        m_File.EnsureField("TYPE") &&
        m_File.EnsureField("SOURCE") &&
        m_File.EnsureField("DEST") &&
        m_File.EnsureField("SUMM") &&
        m_File.EnsureField("PERIOD") &&
        m_File.EnsureField("MASK") &&
        m_File.EnsureField("CONDITION") &&
        m_File.EnsureField("COND0") &&
        m_File.EnsureField("COND1") &&
        m_File.EnsureField("COND2") &&
        m_File.EnsureField("COND3") &&
        m_File.EnsureField("LAST") &&
        m_File.EnsureField("NEXT") &&
        m_File.DropObsoleteField("OWNER") &&
        m_File.EnsureField("STATUS") &&
        // Older files marked ordinary events with -1; they now hold 0, and
        // only postponed copies hold the id of their event.
        m_File.ForEachRecord([&] {
            // m_fSTATUS is not set until the whole chain has succeeded, so the index is looked up
            // here.
            const int16_t status = table.FieldIndex("STATUS");
            // True only for a record that held -1 and was changed; after a complete pass no -1
            // remains, and the next Load changes nothing here.
            return table.GetInteger(status) == -1 && table.SetInteger(status, 0);
        });
    if (!schema) {
        m_File.Close();
        return false;
    }

    // Indexes are taken after the last field has been added or dropped, so they describe the final
    // layout.
    m_fUID = m_File.FieldIndex("UID");
    m_fNAME = m_File.FieldIndex("NAME");
    m_fTYPE = m_File.FieldIndex("TYPE");
    m_fSOURCE = m_File.FieldIndex("SOURCE");
    m_fDEST = m_File.FieldIndex("DEST");
    m_fSUMM = m_File.FieldIndex("SUMM");
    m_fPERIOD = m_File.FieldIndex("PERIOD");
    m_fMASK = m_File.FieldIndex("MASK");
    m_fCONDITION = m_File.FieldIndex("CONDITION");
    m_fCOND0 = m_File.FieldIndex("COND0");
    m_fCOND1 = m_File.FieldIndex("COND1");
    m_fCOND2 = m_File.FieldIndex("COND2");
    m_fCOND3 = m_File.FieldIndex("COND3");
    m_fLAST = m_File.FieldIndex("LAST");
    m_fNEXT = m_File.FieldIndex("NEXT");
    m_fSTATUS = m_File.FieldIndex("STATUS");

    return ReadRecords(m_fUID, [this](TEvent* record) { ReadRecord(record); });
}

bool CEventTable::ReadRecord(TEvent* record)
{
    const TDSTable& table = m_File.Table();
    record->UID = table.GetInteger(m_fUID);
    AssignText(record->NAME, table.GetAsString(m_fNAME));
    record->TYPE = table.GetInteger(m_fTYPE);
    record->SOURCE = table.GetInteger(m_fSOURCE);
    record->DEST = table.GetInteger(m_fDEST);
    record->SUMM = table.GetMoney(m_fSUMM);
    unsigned char byte = 0;
    table.GetBinary(m_fPERIOD, &byte, 1);
    record->PERIOD = static_cast<char>(byte);
    unsigned char mask[kMaskBytes] = {};
    table.GetBinary(m_fMASK, mask, sizeof mask);
    // Word i sits in bytes 4i to 4i+3, lowest byte first, whatever the machine's byte order. Day
    // 10 of a monthly rule is bit 9, or 512, stored as 0, 2, 0, 0. Each byte is widened before its
    // shift because a byte of 128 or more shifted by 24 would not fit a signed int.
    for (int i = 0; i < EVENT_MASK_WORDS; ++i)
        record->MASK[i] = uint32_t(mask[4 * i]) | uint32_t(mask[4 * i + 1]) << 8 |
                          uint32_t(mask[4 * i + 2]) << 16 | uint32_t(mask[4 * i + 3]) << 24;
    // Cleared so that the PERIOD letter cannot pass into CONDITION if the read leaves the buffer
    // as it was.
    byte = 0;
    table.GetBinary(m_fCONDITION, &byte, 1);
    record->CONDITION = static_cast<char>(byte);
    record->COND0 = table.GetInteger(m_fCOND0);
    record->COND1 = table.GetDateTime(m_fCOND1);
    record->COND2 = table.GetDateTime(m_fCOND2);
    record->COND3 = static_cast<double>(table.GetMoney(m_fCOND3));
    record->LAST = table.GetDateTime(m_fLAST);
    record->NEXT = table.GetDateTime(m_fNEXT);
    record->STATUS = table.GetInteger(m_fSTATUS);
    return true;
}

bool CEventTable::WriteRecord(const TEvent* record)
{
    TDSTable& table = m_File.Table();
    table.SetInteger(m_fUID, record->UID);
    table.SetString(m_fNAME, record->NAME);
    table.SetInteger(m_fTYPE, record->TYPE);
    table.SetInteger(m_fSOURCE, record->SOURCE);
    table.SetInteger(m_fDEST, record->DEST);
    table.SetMoney(m_fSUMM, record->SUMM);
    const unsigned char period = static_cast<unsigned char>(record->PERIOD);
    table.SetBinary(m_fPERIOD, &period, 1);
    unsigned char mask[kMaskBytes];
    // Mirrors the assembly in ReadRecord; the two must keep the same byte order.
    for (int i = 0; i < EVENT_MASK_WORDS; ++i)
        for (int b = 0; b < 4; ++b)
            mask[4 * i + b] = static_cast<unsigned char>(record->MASK[i] >> (8 * b));
    table.SetBinary(m_fMASK, mask, sizeof mask);
    const unsigned char condition = static_cast<unsigned char>(record->CONDITION);
    table.SetBinary(m_fCONDITION, &condition, 1);
    table.SetInteger(m_fCOND0, record->COND0);
    table.SetDateTime(m_fCOND1, record->COND1);
    table.SetDateTime(m_fCOND2, record->COND2);
    // The record itself is not changed: with COND3 at 150.75 the file gets 150, while memory keeps
    // the fraction until the next Load.
    table.SetMoney(m_fCOND3, StoredEventSum(record->COND3));
    table.SetDateTime(m_fLAST, record->LAST);
    table.SetDateTime(m_fNEXT, record->NEXT);
    table.SetInteger(m_fSTATUS, record->STATUS);
    return true;
}

// Null gives false without reaching the file. The UID selects the file record to overwrite, so it
// must not be changed before this call.
bool CEventTable::Update(TEvent* record)
{
    return record && m_File.Update(record->UID, [&] { WriteRecord(record); });
}

TEvent* CEventTable::Add(const TEvent* filled)
{
    const int32_t largest = LargestId(0);
    // Adding one to the largest int32 would overflow, so no event is added once that id is taken.
    if (largest == std::numeric_limits<int32_t>::max())
        return nullptr;

    // A copy keeps the name it was given, even if another event has it; FreeName is used only for
    // a blank event.
    TEvent* record = filled ? new TEvent(*filled) : new TEvent;
    record->UID = largest + 1;
    if (!filled)
        record->NAME = FreeName(_("Новое событие"));
    // The returned event belongs to the table, so callers must not delete it.
    return Store(record, [&] { WriteRecord(record); });
}
