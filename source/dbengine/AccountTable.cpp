/*
 * Keeps the account tree in memory in step with its table file by copying fields between a
 * TAccount and the engine's current record. Load settles the file's fields first, then looks up
 * their indexes, and ReadRecord and WriteRecord depend on those indexes, so nothing else here
 * works before it. Update and Add both store through WriteRecord, and AddNamed goes through Add.
 */
#include "dbengine/AccountTable.h"

#include "common/Translate.h"
#include "dbengine/TDSTable.h"
#include "dbengine/TableColor.h"

namespace {

// Name of the root group, in the current interface language.
wxString RootName()
{
    return _("Все счета");
}

}  // namespace

int CompareAccountIds(const TAccount* a, const TAccount* b)
{
    return CompareById(a, b);
}

int CompareAccountGroupItems(const TAccount* a, const TAccount* b)
{
    return CompareGroupItems(a, b);
}

CAccountTable::CAccountTable(const wxString& folder) : TGroupedTable<TAccount>(folder + "account.table") {}

CAccountTable::~CAccountTable() = default;

bool CAccountTable::Load()
{
    // The chain stops at the first step that fails, so Open has to come first and no later field
    // is touched after a failure.
    const bool schema =
        m_File.Open() &&
        m_File.EnsureField("UID", dsInteger) &&
        m_File.EnsureField("GROUP", dsInteger) &&
        m_File.EnsureField("NAME", dsString, 48) &&
        m_File.EnsureField("MONEY", dsInteger) &&
        m_File.EnsureField("CREDIT", dsMoney) &&
        EnsureColorField(m_File) &&
        m_File.DropObsoleteField("OWNER") &&
        EnsureEnableField(m_File);
    if (!schema) {
        m_File.Close();
        return false;
    }

    // Looked up only after the last field is added or dropped, so the indexes fit the final
    // layout. They must be set before the root is ensured, because its callback already writes
    // through them.
    m_fUID = m_File.FieldIndex("UID");
    m_fGROUP = m_File.FieldIndex("GROUP");
    m_fNAME = m_File.FieldIndex("NAME");
    m_fMONEY = m_File.FieldIndex("MONEY");
    m_fCREDIT = m_File.FieldIndex("CREDIT");
    m_fCOLOR = m_File.FieldIndex("COLOR");
    m_fENABLE = m_File.FieldIndex("ENABLE");

    TAccount root;
    root.UID = 0;
    root.GROUP = 0;
    root.NAME = RootName();
    root.COLOR = ColorFromStored(0xFFFFFF);
    root.ENABLE = true;
    if (!m_File.EnsureRecord(0, [&] { WriteRecord(&root); })) {
        m_File.Close();
        return false;
    }

    // The selected group holds bare pointers to records of an earlier load, so it is emptied
    // before the records are read again.
    m_Group.clear();
    return ReadRecords(m_fUID, [this](TAccount* record) { ReadRecord(record); });
}

// Leaves Balance, Profit, Depense and EndBalance alone, as the file has no fields for them.
bool CAccountTable::ReadRecord(TAccount* record)
{
    const TDSTable& table = m_File.Table();
    record->UID = table.GetInteger(m_fUID);
    record->GROUP = table.GetInteger(m_fGROUP);
    AssignText(record->NAME, table.GetAsString(m_fNAME));
    record->MONEY = table.GetInteger(m_fMONEY);
    record->CREDIT = table.GetMoney(m_fCREDIT);
    record->COLOR = ColorFromStored(table.GetInteger(m_fCOLOR));
    record->ENABLE = table.GetBoolean(m_fENABLE);
    // The root group's name follows the interface language of each run; the
    // file keeps the language in which it was written.
    if (record->UID == 0)
        record->NAME = RootName();
    return true;
}

bool CAccountTable::WriteRecord(const TAccount* record)
{
    TDSTable& table = m_File.Table();
    table.SetInteger(m_fUID, record->UID);
    table.SetInteger(m_fGROUP, record->GROUP);
    table.SetString(m_fNAME, record->NAME);
    table.SetInteger(m_fMONEY, record->MONEY);
    table.SetMoney(m_fCREDIT, record->CREDIT);
    table.SetInteger(m_fCOLOR, ColorToStored(record->COLOR));
    table.SetBoolean(m_fENABLE, record->ENABLE);
    return true;
}

bool CAccountTable::Update(TAccount* record)
{
    // The UID picks the file record to overwrite, so it must still be the stored one. A null
    // record gives false before it is dereferenced.
    return record && m_File.Update(record->UID, [&] { WriteRecord(record); });
}

TAccount* CAccountTable::Add(bool isGroup, const TAccount* filled)
{
    int32_t uid = 0;
    if (!NewId(isGroup, uid))
        return nullptr;

    TAccount* record = filled ? new TAccount(*filled) : new TAccount;
    // The copy brings the computed sums of `filled` along too; only the UID is replaced.
    record->UID = uid;
    // GROUP stays 0 here, which puts the new record directly under the root.
    if (!filled) {
        record->NAME = isGroup ? _("Новая группа") : _("Новый счет");
        record->ENABLE = true;
        record->COLOR = NewRecordColor();
    }
    return Store(record, [&] { WriteRecord(record); });
}

TAccount* CAccountTable::AddNamed(int groupUid, const wxString& name, bool isGroup)
{
    // The new record's defaults with the group and name, stored in one step.
    TAccount record;
    record.GROUP = groupUid;
    record.NAME = name;
    record.ENABLE = true;
    record.COLOR = NewRecordColor();
    // Add copies the local record, so its end with this call does no harm. MONEY and CREDIT keep
    // their 0: base currency, no opening balance.
    return Add(isGroup, &record);
}
