/*
 * Holds the loading, saving and creation of records shared by the account and bill tables, written
 * once as a template over the record type. Load prepares the fields, caches their indexes, makes
 * sure record 0 exists and then reads everything. The common fields are copied here, and the rest
 * go through ReadOwnFields and WriteOwnFields.
 */
#include "dbengine/tables/GroupedTable.h"

#include "dbengine/format/TDSTable.h"
#include "dbengine/tables/AccountTable.h"
#include "dbengine/tables/BillTable.h"
#include "dbengine/tables/TableColor.h"

// Each field is added and filled in one rewrite of the file: a crash never
// leaves it added with some records not yet given their value.
bool EnsureColorField(TRecordFile& file)
{
    TDSTable& table = file.Table();
    return file.EnsureFilledField("COLOR", [&] {
        // Indexes are looked up inside the callback because COLOR has none until the field has
        // been added. The color depends on the UID alone.
        const int32_t uid = table.GetInteger(table.FieldIndex("UID"));
        table.SetInteger(table.FieldIndex("COLOR"), BackfilledColor(uid));
    });
}

bool EnsureEnableField(TRecordFile& file)
{
    TDSTable& table = file.Table();
    return file.EnsureFilledField("ENABLE", [&] {
        // Records from a file without this field count as enabled.
        table.SetBoolean(table.FieldIndex("ENABLE"), true);
    });
}

template <class R> bool TGroupedTable<R>::Load()
{
    TRecordFile& file = this->m_File;
    if (!file.Open() || !EnsureFields()) {
        file.Close();
        return false;
    }

    // These must be set before the root is ensured below, since WriteRecord uses them.
    m_fUID = file.FieldIndex("UID");
    m_fGROUP = file.FieldIndex("GROUP");
    m_fNAME = file.FieldIndex("NAME");
    m_fCREDIT = file.FieldIndex("CREDIT");
    m_fCOLOR = file.FieldIndex("COLOR");
    m_fENABLE = file.FieldIndex("ENABLE");

    R root;
    root.NAME = RootName();
    root.COLOR = ColorFromStored(0xFFFFFF);
    root.ENABLE = true;
    if (!file.EnsureRecord(0, [&] { WriteRecord(&root); })) {
        file.Close();
        return false;
    }

    // Reached only when the file is ready; an earlier failure leaves the old contents in place.
    m_Group.clear();
    return this->ReadRecords(m_fUID, [this](R* record) { ReadRecord(record); });
}

template <class R> bool TGroupedTable<R>::ReadRecord(R* record)
{
    const TDSTable& table = this->m_File.Table();
    record->UID = table.GetInteger(m_fUID);
    record->GROUP = table.GetInteger(m_fGROUP);
    AssignText(record->NAME, table.GetAsString(m_fNAME));
    record->CREDIT = table.GetMoney(m_fCREDIT);
    record->COLOR = ColorFromStored(table.GetInteger(m_fCOLOR));
    record->ENABLE = table.GetBoolean(m_fENABLE);
    ReadOwnFields(table, record);
    // The root group's name follows the interface language of each run; the
    // file keeps the language in which it was written.
    if (record->UID == 0)
        record->NAME = RootName();
    return true;
}

template <class R> bool TGroupedTable<R>::WriteRecord(const R* record)
{
    TDSTable& table = this->m_File.Table();
    table.SetInteger(m_fUID, record->UID);
    table.SetInteger(m_fGROUP, record->GROUP);
    // ReadRecord replaces the root's name in memory, so updating the root stores it in the current
    // language.
    table.SetString(m_fNAME, record->NAME);
    table.SetMoney(m_fCREDIT, record->CREDIT);
    table.SetInteger(m_fCOLOR, ColorToStored(record->COLOR));
    table.SetBoolean(m_fENABLE, record->ENABLE);
    WriteOwnFields(table, record);
    return true;
}

template <class R> bool TGroupedTable<R>::Update(R* record)
{
    return record && this->m_File.Update(record->UID, [&] { WriteRecord(record); });
}

template <class R> R* TGroupedTable<R>::Add(bool isGroup, const R* filled)
{
    int32_t uid = 0;
    // The id is obtained before anything is allocated, so a refusal leaves nothing to free.
    if (!NewId(isGroup, uid))
        return nullptr;
    // A copy keeps its own GROUP and name, and isGroup then affects only the id; a blank record
    // starts in group 0.
    R* record = new R(filled ? *filled : NewRecord(0, NewName(isGroup)));
    record->UID = uid;
    return this->Store(record, [&] { WriteRecord(record); });
}

// Only builds a value: nothing is stored, and Add assigns the UID.
template <class R> R TGroupedTable<R>::NewRecord(int groupUid, const wxString& name)
{
    R record;
    record.GROUP = groupUid;
    record.NAME = name;
    record.ENABLE = true;
    record.COLOR = NewRecordColor();
    return record;
}

// The two grouped tables.
template class TGroupedTable<TAccount>;
// The template bodies are in this source file, so another record type needs its own instantiation
// here to link.
template class TGroupedTable<TBill>;
