// The operation table "operation.table": the journal, every recorded movement
// of money.
#pragma once

#include "common/Paths.h"

#include <cstdint>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "dbengine/format/PackedText.h"
#include "dbengine/tables/RecordTable.h"

// Operation kinds (TOperation::TYPE and TEvent::TYPE). The sign says whether
// money comes into (positive) or goes out of (negative) the household's
// accounts: for a negative kind the account is SOURCE and the article DEST,
// for a positive kind the article is SOURCE and the account DEST, and a
// transfer has accounts on both sides.
enum
{
    OPER_CREDIT_GIVE = -3,   // a credit given: account -> debtor article
    OPER_CREDIT_REPAY = -2,  // a credit repaid: account -> creditor article
    OPER_EXPENSE = -1,       // account -> article
    OPER_TRANSFER = 0,       // account -> account
    OPER_INCOME = 1,         // article -> account
    OPER_CREDIT_GET = 2,     // a credit received: creditor article -> account
    OPER_CREDIT_RETURN = 3   // a credit returned: debtor article -> account
};

// One operation of the journal.
struct TOperation
{
    int32_t UID = 0;       // id; the first operation of an empty journal gets 0
    int32_t TYPE = 0;      // operation kind (OPER_*)
    wxDateTime DATE;       // date of the operation
    int32_t SOURCE = 0;    // id of the source account or article, by kind
    int32_t DEST = 0;      // id of the destination account or article, by kind
    int64_t SRCSUM = 0;    // amount on the source side, hundredths
    int64_t DSTSUM = 0;    // amount on the destination side, hundredths
    TPackedText COMMENTS;  // free comment (its UTF-8 bytes: a million of them add up)
    int32_t EVENT = 0;     // id of the scheduled event it came from; 0 = none
    bool Visible = false;  // passes the journal filter; not stored
};

// The records of the operation table, owned by it, in ascending UID order.
using TOperationArray = std::vector<TOperation*>;

// UID ascending.
int CompareOperationIds(const TOperation* a, const TOperation* b);

// The load reads a journal on several threads, one stretch of at least
// this many operations each (up to the usable processors); tests set it
// lower to read a small journal so, 0 restoring the default.
void SetOperationLoadStretchForTesting(size_t operations);
// The stretches, each read on a thread of its own, in which the load reads
// a journal of that many operations.
int OperationLoadStretches(int operations);

class COperationTable : public TRecordTable<TOperation>
{
public:
    // The table file in `folder` (with its trailing separator): by default
    // the database folder.
    explicit COperationTable(const wxString& folder = GetDatabaseDir());
    ~COperationTable();

    // Brings the file to the current schema (old comment fields moved into
    // COMMENTS) and reads every record. False when a file step fails.
    bool Load();

    // Writes the record's fields over the file record with the same UID;
    // with `before`, the stored values it replaces are read into it first.
    bool Update(TOperation* record, TOperation* before = nullptr);
    // Writes several records (distinct ones) in one change of the file: all
    // or none. With `before`, it receives the stored values they replace.
    bool Update(const std::vector<TOperation*>& records, std::vector<TOperation>* before = nullptr);

    // A new transfer of today (local midnight) with zero amounts, UID one
    // above the largest (0 in an empty journal), stored and added; null when
    // a file step fails.
    // With `filled`, the new record is a copy of it under the new UID
    // (the UID of `filled` is ignored), stored in one step.
    TOperation* Add(const TOperation* filled = nullptr);

    // Copy between the engine's current record and a record.
    bool ReadRecord(TOperation* record);
    bool WriteRecord(const TOperation* record);

private:
    // ReadRecord from the current record of `table` (the file's engine or a
    // reader of it), with the comment's bytes put into `texts` when given.
    void ReadFields(const TDSTable& table, TOperation* record, TPackedTextStore* texts) const;

    // The comments read by the last Load, which its records borrow.
    TPackedTextStore m_Comments;
    int16_t m_fUID = -1;
    int16_t m_fTYPE = -1;
    int16_t m_fDATE = -1;
    int16_t m_fSOURCE = -1;
    int16_t m_fDEST = -1;
    int16_t m_fSRCSUM = -1;
    int16_t m_fDSTSUM = -1;
    int16_t m_fCOMMENTS = -1;
    int16_t m_fEVENT = -1;
};
