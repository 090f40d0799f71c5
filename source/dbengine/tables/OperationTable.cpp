#include "dbengine/tables/OperationTable.h"

#include <algorithm>
#include <limits>

#include "common/Stretches.h"
#include "dbengine/format/TDSTable.h"

namespace {
// Copying a long journal out of the system's cache and decoding its records
// costs about three times the copy alone on one thread: a long one is read
// in stretches side by side.
constexpr size_t kLoadStretch = size_t(1) << 15;
size_t gLoadStretch = kLoadStretch;
} // namespace

void SetOperationLoadStretchForTesting(size_t operations)
{
    gLoadStretch = operations > 0 ? operations : kLoadStretch;
}

int OperationLoadStretches(int operations)
{
    return StretchCount(size_t(std::max(0, operations)), gLoadStretch);
}

int CompareOperationIds(const TOperation* a, const TOperation* b)
{
    return CompareById(a, b);
}

COperationTable::COperationTable(const wxString& folder)
    : TRecordTable<TOperation>(folder + "operation.table",
                               {{"UID", dsInteger},
                                {"TYPE", dsInteger},
                                {"DATE", dsDateTime},
                                {"SOURCE", dsInteger},
                                {"DEST", dsInteger},
                                {"SRCSUM", dsMoney},
                                {"DSTSUM", dsMoney},
                                {"COMMENTS", dsString, 640},
                                {"EVENT", dsInteger}})
{
}

COperationTable::~COperationTable() = default;

bool COperationTable::Load()
{
    TDSTable& table = m_File.Table();
    // Older files kept the comment in REMARK, later ones in NOTE: each is
    // moved into COMMENTS and dropped, NOTE last so that it wins. An empty
    // NOTE does not win: in a file with both, a record whose comment was
    // only ever in REMARK would otherwise lose it.
    const auto moveComment = [&](const wxString& old) {
        if (!table.FieldExists(old))
            return true;
        return m_File.ForEachRecord([&] {
                   const wxString text = table.GetAsString(table.FieldIndex(old));
                   if (text.empty())
                       return false;
                   table.SetString(table.FieldIndex("COMMENTS"), text);
                   return true;
               }) &&
               m_File.DropObsoleteField(old);
    };
    // A new EVENT field holds 0 in every record, which is what older
    // operations get: none of them came from an event.
    const bool schema =
        m_File.Open() &&
        m_File.EnsureField("UID") &&
        m_File.EnsureField("TYPE") &&
        m_File.EnsureField("DATE") &&
        m_File.EnsureField("SOURCE") &&
        m_File.EnsureField("DEST") &&
        m_File.EnsureField("SRCSUM") &&
        m_File.EnsureField("DSTSUM") &&
        m_File.EnsureField("COMMENTS") &&
        moveComment("REMARK") &&
        moveComment("NOTE") &&
        m_File.EnsureField("EVENT") &&
        m_File.DropObsoleteField("OWNER");
    if (!schema) {
        m_File.Close();
        return false;
    }

    m_fUID = m_File.FieldIndex("UID");
    m_fTYPE = m_File.FieldIndex("TYPE");
    m_fDATE = m_File.FieldIndex("DATE");
    m_fSOURCE = m_File.FieldIndex("SOURCE");
    m_fDEST = m_File.FieldIndex("DEST");
    m_fSRCSUM = m_File.FieldIndex("SRCSUM");
    m_fDSTSUM = m_File.FieldIndex("DSTSUM");
    m_fCOMMENTS = m_File.FieldIndex("COMMENTS");
    m_fEVENT = m_File.FieldIndex("EVENT");

    // The comments go into stores of their own, one a stretch, then into
    // one: the records of the last load, which borrow the old store's, are
    // freed as the reading begins.
    const int stretches = OperationLoadStretches(m_File.RecordCount());
    std::vector<TPackedTextStore> stores(static_cast<size_t>(stretches));
    const bool read = ReadRecordsSideBySide(
        m_fUID, stretches,
        [&](const TDSTable& from, TOperation* record, int stretch) {
            ReadFields(from, record, &stores[size_t(stretch)]);
        },
        [&] {
            for (TPackedTextStore& store : stores)
                store.Clear();
        });
    TPackedTextStore comments;
    for (TPackedTextStore& store : stores)
        comments.Take(store);
    m_Comments.Swap(comments);
    return read;
}

bool COperationTable::ReadRecord(TOperation* record)
{
    ReadFields(m_File.Table(), record, nullptr);
    return true;
}

void COperationTable::ReadFields(const TDSTable& table, TOperation* record, TPackedTextStore* texts) const
{
    record->UID = table.GetInteger(m_fUID);
    record->TYPE = table.GetInteger(m_fTYPE);
    record->DATE = table.GetDateTime(m_fDATE);
    record->SOURCE = table.GetInteger(m_fSOURCE);
    record->DEST = table.GetInteger(m_fDEST);
    record->SRCSUM = table.GetMoney(m_fSRCSUM);
    record->DSTSUM = table.GetMoney(m_fDSTSUM);
    // Straight from the file's UTF-8, with no conversion on the way.
    const std::string_view comment = table.GetStringBytes(m_fCOMMENTS);
    if (texts)
        record->COMMENTS = texts->Add(comment);
    else
        record->COMMENTS = TPackedText::FromUtf8(comment);
    record->EVENT = table.GetInteger(m_fEVENT);
    record->Visible = false;
}

bool COperationTable::WriteRecord(const TOperation* record)
{
    TDSTable& table = m_File.Table();
    table.SetInteger(m_fUID, record->UID);
    table.SetInteger(m_fTYPE, record->TYPE);
    table.SetDateTime(m_fDATE, record->DATE);
    table.SetInteger(m_fSOURCE, record->SOURCE);
    table.SetInteger(m_fDEST, record->DEST);
    table.SetMoney(m_fSRCSUM, record->SRCSUM);
    table.SetMoney(m_fDSTSUM, record->DSTSUM);
    table.SetString(m_fCOMMENTS, record->COMMENTS.ToString());
    table.SetInteger(m_fEVENT, record->EVENT);
    return true;
}

bool COperationTable::Update(TOperation* record, TOperation* before)
{
    std::vector<TOperation> stored;
    if (!record || !Update(std::vector<TOperation*>{record}, before ? &stored : nullptr))
        return false;
    if (before)
        *before = stored[0];
    return true;
}

bool COperationTable::Update(const std::vector<TOperation*>& records, std::vector<TOperation>* before)
{
    std::vector<int32_t> uids;
    uids.reserve(records.size());
    for (const TOperation* record : records)
        uids.push_back(record->UID);
    if (before)
        before->assign(records.size(), TOperation());
    return m_File.UpdateMany(uids, [&](size_t i) {
        if (before)
            ReadRecord(&(*before)[i]);
        WriteRecord(records[i]);
    });
}

TOperation* COperationTable::Add(const TOperation* filled)
{
    const int32_t largest = LargestId(-1);
    if (largest == std::numeric_limits<int32_t>::max())
        return nullptr;

    TOperation* record = filled ? new TOperation(*filled) : new TOperation;
    record->UID = largest + 1;
    if (!filled) {
        record->TYPE = OPER_TRANSFER;
        record->DATE = wxDateTime::Today();
    }
    return Store(record, [&] { WriteRecord(record); });
}
