// What the record tables of accounts, articles, currencies, operations,
// events and users share: an array of heap records owned by the table, kept
// in ascending order of UID, and the table file behind it. The array is a
// tiered vector, so that adding or deleting one record in a journal of a
// million costs what it costs in a small one.
//
// Records never move, so that a pointer handed out stays valid while other
// records are added, deleted and sorted. The records read at load share one
// block (one allocation instead of one per record: at a million operations
// the separate allocations and their page faults were half the load);
// records added later are heap objects of their own. A deleted record of the
// block stays allocated until the table is cleared.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/Stretches.h"

#include "dbengine/tables/RecordFile.h"
#include "dbengine/tables/TieredVector.h"

// Order of two records by UID ascending: -1, 0 or 1.
template <class R>
int CompareById(const R* a, const R* b)
{
    return a->UID < b->UID ? -1 : (a->UID > b->UID ? 1 : 0);
}

template <class R>
class TRecordTable
{
public:
    TRecordTable(const TRecordTable&) = delete;
    TRecordTable& operator=(const TRecordTable&) = delete;

    // Number of records in memory.
    int GetCount() const { return static_cast<int>(m_Items.size()); }

    // The record at that position of the UID-sorted array; null when the
    // index is past the end (a negative int handed in is a large unsigned
    // number and also gives null).
    R* Item(unsigned index) const
    {
        return index < m_Items.size() ? m_Items[index] : nullptr;
    }

    // The record with that UID (binary search); null when there is none.
    R* Find(int uid) const
    {
        int low = 0;
        int high = GetCount() - 1;
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            const int32_t found = m_Items[middle]->UID;
            if (found == uid)
                return m_Items[middle];
            if (found > uid)
                high = middle - 1;
            else
                low = middle + 1;
        }
        return nullptr;
    }

    // Deletes the record at that position from the file and from memory,
    // and frees it. False, with memory unchanged, when the index is past the
    // end or the file step fails.
    bool DeleteAt(unsigned index)
    {
        if (index >= m_Items.size())
            return false;
        R* record = m_Items[index];
        if (!m_File.Remove(record->UID))
            return false;
        m_Items.erase(index);
        Free(record);
        return true;
    }

    // DeleteAt of the first record in array order with that UID; false when
    // there is none.
    bool DeleteById(int uid)
    {
        const int index = IndexOf(uid);
        return index >= 0 && DeleteAt(static_cast<unsigned>(index));
    }

    // DeleteById of the record's UID.
    bool Delete(const R* record) { return record && DeleteById(record->UID); }

    // Position of the first record in array order with that UID; -1 when
    // there is none. The array is sorted by UID (records sharing one keep
    // their order), so the first of them is the lower bound.
    int IndexOf(int uid) const
    {
        const auto at = std::lower_bound(m_Items.begin(), m_Items.end(), uid,
                                         [](const R* a, int id) { return a->UID < id; });
        return at != m_Items.end() && (*at)->UID == uid ? static_cast<int>(at.Index()) : -1;
    }

    // The digest of the record with that UID as its file holds it, changed
    // by `write` (which sets the engine's current record, as the table's
    // WriteRecord does) when one is given; empty when the table has no such
    // record, which is then not looked for in the file. False when the file
    // cannot be read. See TRecordFile::DigestOf.
    bool DigestOf(int uid, const std::function<void()>& write, std::string& digest)
    {
        digest.clear();
        return !Find(uid) || m_File.DigestOf(uid, write, digest);
    }
    // The digest of a new record that `write` fills, as Add stores it.
    bool NewRecordDigest(const std::function<void()>& write, std::string& digest)
    {
        return m_File.NewRecordDigest(write, digest);
    }

    // Full path of the table file.
    const wxString& GetPath() const { return m_File.GetPath(); }
    // Why the file could not be opened by the last Load; empty when it could.
    wxString GetOpenFailure() const { return m_File.GetOpenFailure(); }

protected:
    // The table file at `path` (its full path).
    // The table file at `path` (its full path), whose schema names `fields`.
    TRecordTable(const wxString& path, std::vector<TDSFieldShape> fields) : m_File(path, std::move(fields)) {}
    ~TRecordTable() { Clear(); }

    // Frees every record.
    void Clear()
    {
        for (R* record : m_Items)
            Free(record);
        m_Items.clear();
        m_Block.reset();
        m_BlockSize = 0;
    }

    // Frees a record that is a heap object of its own; one of the load's
    // block goes with the block.
    void Free(R* record)
    {
        if (!InBlock(record))
            delete record;
    }

    bool InBlock(const R* record) const
    {
        const R* first = m_Block.get();
        return first && record >= first && record < first + m_BlockSize;
    }

    // Sorts the array by UID ascending (stable, so records of a damaged file
    // that share an id keep their file order).
    void SortById()
    {
        const auto byId = [](const R* a, const R* b) { return a->UID < b->UID; };
        if (std::is_sorted(m_Items.begin(), m_Items.end(), byId))
            return;
        std::vector<R*> sorted(m_Items.begin(), m_Items.end());
        std::stable_sort(sorted.begin(), sorted.end(), byId);
        for (size_t i = 0; i < sorted.size(); ++i)
            m_Items[i] = sorted[i];
    }

    // Takes ownership of a stored record and puts it at the place of its
    // UID in the array.
    void Insert(R* record)
    {
        auto at = std::upper_bound(
            m_Items.begin(), m_Items.end(), record,
            [](const R* a, const R* b) { return a->UID < b->UID; });
        m_Items.insert(at.Index(), record);
    }

    // Reads every record of the open file into a fresh array (each record
    // filled by `read`), closes the file and sorts the array by UID. False,
    // with the file closed, when a read fails.
    template <class Read>
    bool ReadRecords(int16_t uidField, Read read)
    {
        Clear();
        const size_t count = static_cast<size_t>(std::max(m_File.RecordCount(), 0));
        MakeBlock(count, 1);
        m_Items.reserve(count);
        const bool done = m_File.ReadAll(uidField, [&] {
            R* record = m_Items.size() < m_BlockSize ? m_Block.get() + m_Items.size() : new R;
            read(record);
            m_Items.push_back(record);
        });
        m_File.Close();
        SortById();
        return done;
    }

    // ReadRecords of a long table on `stretches` threads (see
    // TRecordFile::ReadAllSideBySide): `read(table, record, stretch)` fills a
    // record from `table`'s current record, on the thread of stretch
    // `stretch`, several at once. When the table is better read in one run,
    // `restart()` drops what the stretches made and ReadRecords reads it
    // with read(table, record, 0). The same records as ReadRecords.
    template <class Read, class Restart>
    bool ReadRecordsSideBySide(int16_t uidField, int stretches, Read read, Restart restart)
    {
        Clear();
        const size_t count = static_cast<size_t>(std::max(m_File.RecordCount(), 0));
        MakeBlock(count, stretches);
        const bool done = m_File.ReadAllSideBySide(uidField, stretches, [&](const TDSTable& table, int slot, int stretch) {
            read(table, m_Block.get() + slot, stretch);
        });
        if (!done) {
            restart();
            TDSTable& table = m_File.Table();
            return ReadRecords(uidField, [&](R* record) { read(table, record, 0); });
        }
        m_Items.reserve(count);
        for (size_t i = 0; i < count; ++i)
            m_Items.push_back(m_Block.get() + i);
        m_File.Close();
        SortById();
        return true;
    }

    // Appends a new record to the file (filled by `write`) and, when that
    // succeeded, takes it into the array; otherwise frees it and gives null,
    // leaving memory as it was.
    template <class Write>
    R* Store(R* record, Write write)
    {
        if (!m_File.Append(record->UID, write)) {
            delete record;
            return nullptr;
        }
        Insert(record);
        return record;
    }

    // `base`, or when some record already has that NAME, `base` followed by
    // a blank and the first number 1, 2, 3, ... that makes it unused.
    wxString FreeName(const wxString& base) const
    {
        wxString candidate = base;
        for (long k = 1; HasName(candidate); ++k)
            candidate = base + wxString::Format(" %ld", k);
        return candidate;
    }

    bool HasName(const wxString& name) const
    {
        for (const R* record : m_Items)
            if (record->NAME == name)
                return true;
        return false;
    }

    // Smallest and largest UID in memory; `empty` when the table is empty.
    int32_t SmallestId(int32_t empty) const
    {
        return m_Items.empty() ? empty : m_Items.front()->UID;
    }
    int32_t LargestId(int32_t empty) const
    {
        return m_Items.empty() ? empty : m_Items.back()->UID;
    }

    // The records by position, in ascending order of UID.
    TTieredVector<R*> m_Items;
    // The records read at load, m_BlockSize of them, in one allocation.
    struct TBlockFree
    {
        size_t Count = 0;
        void operator()(R* block) const
        {
            for (size_t i = 0; i < Count; ++i)
                block[i].~R();
            std::allocator<R>().deallocate(block, Count);
        }
    };
    std::unique_ptr<R, TBlockFree> m_Block;
    size_t m_BlockSize = 0;

    // A fresh block of `count` new records, made on `stretches` threads: the
    // first touch of a long journal's memory costs a fault of the system
    // every few records, which threads take side by side.
    void MakeBlock(size_t count, int stretches)
    {
        if (count == 0)
            return;
        R* block = std::allocator<R>().allocate(count);
        OnStretches(std::max(stretches, 1), count, [block](int, size_t first, size_t last) {
            for (size_t i = first; i < last; ++i)
                new (block + i) R();
        });
        m_Block = std::unique_ptr<R, TBlockFree>(block, TBlockFree{count});
        m_BlockSize = count;
    }
    TRecordFile m_File;
};
