/*
 * Adapts the shared grouped table to articles, adding the TYPE and DEBET columns to what it
 * handles for them. EnsureFields brings the file's columns up to date and notes where these two
 * stand; reading and writing a record rely on those positions. AddNamed prepares a complete record
 * before handing it to the shared Add.
 */
#include "dbengine/tables/BillTable.h"

#include "common/Translate.h"
#include "dbengine/format/TDSTable.h"

int CompareBillIds(const TBill* a, const TBill* b)
{
    return CompareById(a, b);
}

int CompareBillGroupItems(const TBill* a, const TBill* b)
{
    return CompareGroupItems(a, b);
}

CBillTable::CBillTable(const wxString& folder)
    : TGroupedTable<TBill>(folder + "bill.table",
                           {{"UID", dsInteger},
                            {"TYPE", dsInteger},
                            {"GROUP", dsInteger},
                            {"NAME", dsString, 48},
                            {"CREDIT", dsMoney},
                            {"DEBET", dsMoney},
                            {"COLOR", dsInteger},
                            {"ENABLE", dsBoolean}})
{
}

CBillTable::~CBillTable() = default;

bool CBillTable::EnsureFields()
{
    if (!(m_File.EnsureField("UID") &&
          m_File.EnsureField("TYPE") &&
          m_File.EnsureField("GROUP") &&
          m_File.EnsureField("NAME") &&
          m_File.EnsureField("CREDIT") &&
          m_File.EnsureField("DEBET") &&
          EnsureColorField(m_File) &&
          EnsureEnableField(m_File)))
        return false;
    // Reached only when every column is in place; after a failure both positions stay as they
    // were, -1 in a new table object.
    m_fTYPE = m_File.FieldIndex("TYPE");
    m_fDEBET = m_File.FieldIndex("DEBET");
    return true;
}

void CBillTable::ReadOwnFields(const TDSTable& table, TBill* record) const
{
    record->TYPE = table.GetInteger(m_fTYPE);
    record->DEBET = table.GetMoney(m_fDEBET);
}

void CBillTable::WriteOwnFields(TDSTable& table, const TBill* record) const
{
    table.SetInteger(m_fTYPE, record->TYPE);
    table.SetMoney(m_fDEBET, record->DEBET);
}

wxString CBillTable::RootName() const
{
    return _("Все статьи");
}

wxString CBillTable::NewName(bool isGroup) const
{
    return isGroup ? _("Новая группа") : _("Новая статья");
}

TBill* CBillTable::AddNamed(int groupUid, const wxString& name, int type, bool isGroup)
{
    TBill record = NewRecord(groupUid, name);
    // Set before Add, so that the record is stored with its mask at once. For example, 6 is
    // BILL_INCOME + BILL_EXPENSE (2 + 4): the article tree then shows the article for masks 0, 2,
    // 4 and 6, but not for 1. The mask is taken as given even when isGroup is true, so a caller
    // adding a group passes 0.
    record.TYPE = type;
    return Add(isGroup, &record);
}
