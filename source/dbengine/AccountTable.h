// The account table "account.table": the household's accounts and the groups
// that arrange them into a tree.
#pragma once

#include "common/Paths.h"

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "dbengine/GroupedTable.h"
#include "dbengine/TableColor.h"

// One account or account group. Groups have negative ids, accounts positive
// ones, the root group (all accounts) 0; a group's MONEY and CREDIT are 0.
struct TAccount
{
    int32_t UID = 0;      // id
    int32_t GROUP = 0;    // id of the parent group; 0 = directly under the root
    wxString NAME;        // name shown in lists and trees
    int32_t MONEY = 0;    // id of the account's currency; 0 = the base currency
    int64_t CREDIT = 0;   // opening balance, in hundredths
    TColor COLOR;         // colour in trees and charts
    int64_t Balance = 0;     // running balance; computed, not stored
    int64_t Profit = 0;      // money in during a report period; computed
    int64_t Depense = 0;     // money out during a report period; computed
    int64_t EndBalance = 0;  // balance at the end of a report period; computed
    bool ENABLE = false;  // in use; active-only trees leave it out
};

// The records of the account table, owned by it, in ascending UID order.
using TAccountArray = std::vector<TAccount*>;
// The direct members of the group last selected; refers to, never owns.
using TAccountGroup = std::vector<TAccount*>;

// UID ascending.
int CompareAccountIds(const TAccount* a, const TAccount* b);
// Groups before accounts, each by name.
int CompareAccountGroupItems(const TAccount* a, const TAccount* b);

class CAccountTable : public TGroupedTable<TAccount>
{
public:
    // The table file in `folder` (with its trailing separator): by default
    // the database folder.
    explicit CAccountTable(const wxString& folder = GetDatabaseDir());
    ~CAccountTable();

    // Brings the file to the current schema, ensures the root group and
    // reads every record. False when a file step fails.
    bool Load();

    // Writes the record's fields over the file record with the same UID.
    bool Update(TAccount* record);

    // A new group (UID one below the smallest) or account (one above the
    // largest), stored and added; null when a file step fails.
    // With `filled`, the new record is a copy of it under the new UID
    // (the UID of `filled` is ignored), stored in one step.
    TAccount* Add(bool isGroup, const TAccount* filled = nullptr);

    // Add, then sets the parent group and the name and stores them (a failed
    // second store is ignored: the record keeps Add's values in the file).
    TAccount* AddNamed(int groupUid, const wxString& name, bool isGroup);

    // Copy between the engine's current record and a record.
    bool ReadRecord(TAccount* record);
    bool WriteRecord(const TAccount* record);

private:
    int16_t m_fUID = -1;
    int16_t m_fGROUP = -1;
    int16_t m_fNAME = -1;
    int16_t m_fMONEY = -1;
    int16_t m_fCREDIT = -1;
    int16_t m_fCOLOR = -1;
    int16_t m_fENABLE = -1;
};
