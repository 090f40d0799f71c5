// The account table "account.table": the household's accounts and the groups
// that arrange them into a tree.
#pragma once

#include "common/Paths.h"

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "dbengine/tables/GroupedTable.h"
#include "dbengine/tables/TableColor.h"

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

    // Add of a new account or group under `groupUid` named `name`, with
    // the defaults of a new record, stored in one step.
    TAccount* AddNamed(int groupUid, const wxString& name, bool isGroup);

private:
    bool EnsureFields() override;
    void ReadOwnFields(const TDSTable& table, TAccount* record) const override;
    void WriteOwnFields(TDSTable& table, const TAccount* record) const override;
    wxString RootName() const override;
    wxString NewName(bool isGroup) const override;

    int16_t m_fMONEY = -1;  // position of MONEY in the file's records
};
