/*
 * Supplies what the shared grouped table needs to handle accounts: the column list, access to the
 * MONEY column and the default names. EnsureFields has to succeed before ReadOwnFields or
 * WriteOwnFields runs, because it finds the position that both use. Comparing and adding records
 * are passed on to the shared code.
 */
#include "dbengine/tables/AccountTable.h"

#include "common/Translate.h"
#include "dbengine/format/TDSTable.h"

int CompareAccountIds(const TAccount* a, const TAccount* b)
{
    return CompareById(a, b);
}

int CompareAccountGroupItems(const TAccount* a, const TAccount* b)
{
    return CompareGroupItems(a, b);
}

CAccountTable::CAccountTable(const wxString& folder)
    : TGroupedTable<TAccount>(folder + "account.table",
                              {{"UID", dsInteger},
                               {"GROUP", dsInteger},
                               {"NAME", dsString, 48},
                               {"MONEY", dsInteger},
                               {"CREDIT", dsMoney},
                               {"COLOR", dsInteger},
                               {"ENABLE", dsBoolean}})
{
}

CAccountTable::~CAccountTable() = default;

bool CAccountTable::EnsureFields()
{
    // The chain stops at the first step that fails; m_fMONEY then keeps its earlier value, -1 in a
    // new table object.
    if (!(m_File.EnsureField("UID") &&
          m_File.EnsureField("GROUP") &&
          m_File.EnsureField("NAME") &&
          m_File.EnsureField("MONEY") &&
          m_File.EnsureField("CREDIT") &&
          EnsureColorField(m_File) &&
          m_File.DropObsoleteField("OWNER") &&
          EnsureEnableField(m_File)))
        return false;
    // Looked up last, since a position taken before a column is added or dropped could be out of
    // date.
    m_fMONEY = m_File.FieldIndex("MONEY");
    return true;
}

void CAccountTable::ReadOwnFields(const TDSTable& table, TAccount* record) const
{
    record->MONEY = table.GetInteger(m_fMONEY);
}

void CAccountTable::WriteOwnFields(TDSTable& table, const TAccount* record) const
{
    table.SetInteger(m_fMONEY, record->MONEY);
}

wxString CAccountTable::RootName() const
{
    return _("Все счета");
}

wxString CAccountTable::NewName(bool isGroup) const
{
    return isGroup ? _("Новая группа") : _("Новый счет");
}

TAccount* CAccountTable::AddNamed(int groupUid, const wxString& name, bool isGroup)
{
    const TAccount record = NewRecord(groupUid, name);
    return Add(isGroup, &record);
}
