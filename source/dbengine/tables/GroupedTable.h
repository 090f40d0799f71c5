// The tables whose records form a tree of groups (accounts and articles):
// negative ids are groups, positive ids items, 0 the root group; every record
// names its parent in GROUP. Besides the record array they keep a selection
// of the direct members of one group.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "dbengine/tables/RecordTable.h"

class TDSTable;

// The fields that older account and article files lack, added when missing
// and then filled in every record: COLOR with the record's UID times a fresh
// value of the colour sequence (the root thus black), ENABLE with true.
// False when a step fails.
bool EnsureColorField(TRecordFile& file);
bool EnsureEnableField(TRecordFile& file);

// Group order: two groups, or two items, by NAME compared code unit by code
// unit (case-sensitive, no locale); otherwise by UID, which puts groups
// (negative) before items (positive).
template <class R>
int CompareGroupItems(const R* a, const R* b)
{
    const bool sameKind = (a->UID < 0 && b->UID < 0) || (a->UID > 0 && b->UID > 0);
    if (sameKind)
        return a->NAME.compare(b->NAME);
    return a->UID < b->UID ? -1 : (a->UID > b->UID ? 1 : 0);
}

// The record table of accounts or articles. What the two share lives here:
// the fields every grouped record has (UID, GROUP, NAME, CREDIT, COLOR,
// ENABLE), the root group, loading, storing and adding; each table adds its
// own fields, their place in a new file, and its texts. Instantiated for
// TAccount and TBill in GroupedTable.cpp.
template <class R>
class TGroupedTable : public TRecordTable<R>
{
public:
    // Brings the file to the current schema, ensures the root group and
    // reads every record. False when a file step fails.
    bool Load();

    // Writes the record's fields over the file record with the same UID.
    bool Update(R* record);

    // A new group (UID one below the smallest) or item (one above the
    // largest), stored and added; null when a file step fails. With
    // `filled`, the new record is a copy of it under the new UID (the UID of
    // `filled` is ignored), stored in one step.
    R* Add(bool isGroup, const R* filled = nullptr);

    // Copy between the engine's current record and a record.
    bool ReadRecord(R* record);
    bool WriteRecord(const R* record);

    // Rebuilds the selection with the direct members of group `groupUid`,
    // groups first, each block in name order. The root record is never a
    // member, not even of group 0. Always true.
    bool SelectGroup(int groupUid)
    {
        m_Group.clear();
        for (R* record : this->m_Items)
            if (record->GROUP == groupUid && record->UID != 0)
                m_Group.push_back(record);
        std::stable_sort(m_Group.begin(), m_Group.end(),
                         [](const R* a, const R* b) { return CompareGroupItems(a, b) < 0; });
        return true;
    }

    // Number of records in the selection.
    int GetGroupCount() const { return static_cast<int>(m_Group.size()); }

    // The record at that position of the selection; null past the end.
    R* GroupItem(unsigned index) const
    {
        return index < m_Group.size() ? m_Group[index] : nullptr;
    }

    // Deletions as in every record table; a deleted record also leaves the
    // selection, so that a caller that does not select again never reaches a
    // freed record through it.
    bool DeleteAt(unsigned index)
    {
        R* record = this->Item(index);
        if (!record)
            return false;
        std::vector<R*> kept = m_Group;
        m_Group.erase(std::remove(m_Group.begin(), m_Group.end(), record), m_Group.end());
        if (TRecordTable<R>::DeleteAt(index))
            return true;
        m_Group.swap(kept);
        return false;
    }
    bool DeleteById(int uid)
    {
        const int index = this->IndexOf(uid);
        return index >= 0 && DeleteAt(static_cast<unsigned>(index));
    }
    bool Delete(const R* record) { return record && DeleteById(record->UID); }

    // The order of the selection on two records.
    int Compare(const R* a, const R* b) const { return CompareGroupItems(a, b); }

protected:
    TGroupedTable(const wxString& fileName, std::vector<TDSFieldShape> fields)
        : TRecordTable<R>(fileName, std::move(fields))
    {
    }
    ~TGroupedTable() = default;

    // ---- What each table adds ----

    // Adds the missing fields of the open file, the shared ones among them,
    // in the order a new file gets them, and notes the positions of the
    // table's own fields. False when a file step fails.
    virtual bool EnsureFields() = 0;
    // Copy of the table's own fields between the engine's current record
    // and a record.
    virtual void ReadOwnFields(const TDSTable& table, R* record) const = 0;
    virtual void WriteOwnFields(TDSTable& table, const R* record) const = 0;
    // Name of the root group, in the current interface language.
    virtual wxString RootName() const = 0;
    // Name of a new group or item added without a filled record.
    virtual wxString NewName(bool isGroup) const = 0;

    // A new record of group `groupUid` named `name`: in use, with the next
    // colour of the sequence.
    static R NewRecord(int groupUid, const wxString& name);

    // The id of a new group (one below the smallest id, counting down from
    // the root's 0) or item (one above the largest); false when the ids of
    // that kind are used up.
    bool NewId(bool isGroup, int32_t& uid) const
    {
        const int32_t smallest = std::min<int32_t>(this->SmallestId(0), 0);
        const int32_t largest = std::max<int32_t>(this->LargestId(0), 0);
        if (isGroup ? smallest == std::numeric_limits<int32_t>::min()
                    : largest == std::numeric_limits<int32_t>::max())
            return false;
        uid = isGroup ? smallest - 1 : largest + 1;
        return true;
    }

    // References to records of the table; the table owns the records.
    std::vector<R*> m_Group;

private:
    // Positions of the shared fields in the file's records.
    int16_t m_fUID = -1;
    int16_t m_fGROUP = -1;
    int16_t m_fNAME = -1;
    int16_t m_fCREDIT = -1;
    int16_t m_fCOLOR = -1;
    int16_t m_fENABLE = -1;
};
