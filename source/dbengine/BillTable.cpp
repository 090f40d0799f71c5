/*
 * Keeps the articles of a grouped table in memory and in the file bill.table. Load checks the
 * file's fields, looks up their indexes, makes sure that the root record exists and then reads the
 * records through ReadRecord. Add and Update go the other way, each handing the base class or the
 * file a callback that runs WriteRecord. Both directions use the field indexes that Load sets, so
 * Load has to come first.
 */
#include "dbengine/BillTable.h"

#include "common/Translate.h"
#include "dbengine/TDSTable.h"
#include "dbengine/TableColor.h"

namespace {

// Name of the root group, in the current interface language.
wxString RootName()
{
    return _("Все статьи");
}

}  // namespace

int CompareBillIds(const TBill* a, const TBill* b)
{
    return CompareById(a, b);
}

int CompareBillGroupItems(const TBill* a, const TBill* b)
{
    return CompareGroupItems(a, b);
}

CBillTable::CBillTable(const wxString& folder) : TGroupedTable<TBill>(folder + "bill.table") {}

CBillTable::~CBillTable() = default;

bool CBillTable::Load()
{
    // The chain stops at the first step that fails, so no field is checked unless the file opened.
    const bool schema =
        m_File.Open() &&
        m_File.EnsureField("UID", dsInteger) &&
        m_File.EnsureField("TYPE", dsInteger) &&
        m_File.EnsureField("GROUP", dsInteger) &&
        m_File.EnsureField("NAME", dsString, 48) &&
        m_File.EnsureField("CREDIT", dsMoney) &&
        m_File.EnsureField("DEBET", dsMoney) &&
        EnsureColorField(m_File) &&
        EnsureEnableField(m_File);
    if (!schema) {
        m_File.Close();
        return false;
    }

    // These must be set before EnsureRecord below, whose callback writes the root through
    // WriteRecord.
    m_fUID = m_File.FieldIndex("UID");
    m_fTYPE = m_File.FieldIndex("TYPE");
    m_fGROUP = m_File.FieldIndex("GROUP");
    m_fNAME = m_File.FieldIndex("NAME");
    m_fCREDIT = m_File.FieldIndex("CREDIT");
    m_fDEBET = m_File.FieldIndex("DEBET");
    m_fCOLOR = m_File.FieldIndex("COLOR");
    m_fENABLE = m_File.FieldIndex("ENABLE");

    // Only name, colour and enabled state are set; the UID and the other fields stay at TBill's
    // defaults.
    TBill root;
    root.NAME = RootName();
    root.COLOR = ColorFromStored(0xFFFFFF);
    root.ENABLE = true;
    if (!m_File.EnsureRecord(0, [&] { WriteRecord(&root); })) {
        m_File.Close();
        return false;
    }

    m_Group.clear();
    return ReadRecords(m_fUID, [this](TBill* record) { ReadRecord(record); });
}

bool CBillTable::ReadRecord(TBill* record)
{
    const TDSTable& table = m_File.Table();
    record->UID = table.GetInteger(m_fUID);
    record->TYPE = table.GetInteger(m_fTYPE);
    record->GROUP = table.GetInteger(m_fGROUP);
    AssignText(record->NAME, table.GetAsString(m_fNAME));
    record->CREDIT = table.GetMoney(m_fCREDIT);
    record->DEBET = table.GetMoney(m_fDEBET);
    // The counterpart of ColorToStored in WriteRecord; the two conversions have to change
    // together.
    record->COLOR = ColorFromStored(table.GetInteger(m_fCOLOR));
    record->ENABLE = table.GetBoolean(m_fENABLE);
    // The root group's name follows the interface language of each run.
    if (record->UID == 0)
        record->NAME = RootName();
    return true;
}

bool CBillTable::WriteRecord(const TBill* record)
{
    TDSTable& table = m_File.Table();
    table.SetInteger(m_fUID, record->UID);
    table.SetInteger(m_fTYPE, record->TYPE);
    table.SetInteger(m_fGROUP, record->GROUP);
    table.SetString(m_fNAME, record->NAME);
    table.SetMoney(m_fCREDIT, record->CREDIT);
    table.SetMoney(m_fDEBET, record->DEBET);
    table.SetInteger(m_fCOLOR, ColorToStored(record->COLOR));
    table.SetBoolean(m_fENABLE, record->ENABLE);
    return true;
}

bool CBillTable::Update(TBill* record)
{
    // A null record gives false before its UID is read; that UID tells the file which record to
    // overwrite.
    return record && m_File.Update(record->UID, [&] { WriteRecord(record); });
}

TBill* CBillTable::Add(bool isGroup, const TBill* filled)
{
    int32_t uid = 0;
    // Taken before anything is allocated, so a refusal leaves nothing to free.
    if (!NewId(isGroup, uid))
        return nullptr;

    TBill* record = filled ? new TBill(*filled) : new TBill;
    record->UID = uid;
    // A filled record keeps its own values, even ENABLE false; only its UID is replaced.
    if (!filled) {
        record->NAME = isGroup ? _("Новая группа") : _("Новая статья");
        record->ENABLE = true;
        record->COLOR = NewRecordColor();
    }
    return Store(record, [&] { WriteRecord(record); });
}

TBill* CBillTable::AddNamed(int groupUid, const wxString& name, int type, bool isGroup)
{
    // The new record's defaults with the group, name and type, stored in
    // one step.
    TBill record;
    record.GROUP = groupUid;
    record.NAME = name;
    record.TYPE = type;
    record.ENABLE = true;
    record.COLOR = NewRecordColor();
    // Add skips its defaults for a filled record, hence the ones set above, and copies it, so a
    // local is enough.
    return Add(isGroup, &record);
}
