// The article table "bill.table": the categories of income and expense, which
// also stand for debtors and creditors, and the groups that arrange them.
#pragma once

#include "common/Paths.h"

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "dbengine/tables/GroupedTable.h"
#include "dbengine/tables/TableColor.h"

// Use mask of an article (TBill::TYPE); any combination.
enum
{
    BILL_CREDIT = 1,   // usable in credit operations, as debtor or creditor
    BILL_INCOME = 2,   // usable as the source of an income
    BILL_EXPENSE = 4   // usable as the destination of an expense
};

// One article or article group. Groups have negative ids, articles positive
// ones, the root group (all articles) 0.
struct TBill
{
    int32_t UID = 0;      // id
    int32_t TYPE = 0;     // use mask (BILL_*); 0 for groups and the root
    int32_t GROUP = 0;    // id of the parent group; 0 = directly under the root
    wxString NAME;        // name
    int64_t CREDIT = 0;   // opening amount the household owes this creditor, hundredths
    int64_t DEBET = 0;    // opening amount this debtor owes the household, hundredths
    TColor COLOR;         // colour in trees and charts
    bool ENABLE = false;  // in use; active-only trees leave it out
    int64_t DebetBalance = 0;   // what the debtor owes now; computed, not stored
    int64_t CreditBalance = 0;  // what is owed to the creditor now; computed
};

// The records of the article table, owned by it, in ascending UID order.
using TBillArray = std::vector<TBill*>;
// The direct members of the group last selected; refers to, never owns.
using TBillGroup = std::vector<TBill*>;

// UID ascending.
int CompareBillIds(const TBill* a, const TBill* b);
// Groups before articles, each by name.
int CompareBillGroupItems(const TBill* a, const TBill* b);

class CBillTable : public TGroupedTable<TBill>
{
public:
    // The table file in `folder` (with its trailing separator): by default
    // the database folder.
    explicit CBillTable(const wxString& folder = GetDatabaseDir());
    ~CBillTable();

    // Add of a new article or group under `groupUid` named `name`, with
    // the type mask `type` and the defaults of a new record, stored in one
    // step.
    TBill* AddNamed(int groupUid, const wxString& name, int type, bool isGroup);

private:
    bool EnsureFields() override;
    void ReadOwnFields(const TDSTable& table, TBill* record) const override;
    void WriteOwnFields(TDSTable& table, const TBill* record) const override;
    wxString RootName() const override;
    wxString NewName(bool isGroup) const override;

    // Positions of TYPE and DEBET in the file's records.
    int16_t m_fTYPE = -1;
    int16_t m_fDEBET = -1;
};
