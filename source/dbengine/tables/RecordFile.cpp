#include "dbengine/tables/RecordFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>

#include <wx/filename.h>
#include <wx/log.h>

#include "common/Paths.h"
#include "common/Stretches.h"
#include "common/Translate.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/durable/RecordChange.h"
#include "dbengine/format/TDSFile.h"
#include "dbengine/format/TDSTable.h"

namespace {
const wxString kUidField = "UID";

// The damaged files met since TakeDamagedTables was last called.
std::vector<TDamagedTable> gDamagedTables;

// The first (id, slot) entry of the id-sorted array whose id is not below uid.
template <class Slots> auto FirstNotBelow(Slots& slots, int32_t uid)
{
    return std::lower_bound(
        slots.begin(), slots.end(), uid,
        [](const std::pair<int32_t, int32_t>& entry, int32_t id) { return entry.first < id; });
}
} // namespace

TRecordFile::TRecordFile(const wxString& path, std::vector<TDSFieldShape> fields)
    : m_Path(path), m_Fields(std::move(fields)), m_Table(new TDSTable)
{
    m_Table->SetFileName(m_Path);
    m_Table->SetSchema({m_Fields, kUidField});
    m_Durable = wxFileName(m_Path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) != GetPendingFolder();
}

TRecordFile::~TRecordFile() = default;

std::vector<TDamagedTable> TakeDamagedTables()
{
    std::vector<TDamagedTable> taken;
    taken.swap(gDamagedTables);
    return taken;
}

bool TRecordFile::Open()
{
    m_Table->Close();
    m_OpenFailure.clear();
    // What this run left half done comes first: it may be this table's.
    if (m_Durable && !RecordChangesSettled(&m_OpenFailure))
        return false;
    bool opened = m_Table->Open();
    if (!opened) {
        const int error = m_Table->GetOpenErrno();
        switch (m_Table->GetOpenError()) {
        case dsOpenMissing:
            opened = m_Table->Create() && m_Table->Open();
            break;
        case dsOpenCutShort:
            opened = KeepWholeRecords();
            break;
        case dsOpenNotTable:
        case dsOpenDamaged:
            opened = ReplaceDamaged();
            break;
        default:
            // An unreadable file may be whole: it is the user's to mend (the
            // permissions, a disk), never to be replaced by an empty table.
            m_OpenFailure = wxString::Format(_("Не удалось прочитать файл %s: %s"), m_Path,
                                             wxSysErrorMsgStr(error ? error : EIO));
            return false;
        }
        if (!opened) {
            if (m_OpenFailure.empty())
                m_OpenFailure = wxString::Format(_("Не удалось создать файл %s: %s"), m_Path,
                                                 wxSysErrorMsgStr(errno ? errno : EIO));
            m_Table->Close();
            return false;
        }
    }
    // A rewrite of records that a crash or a power cut cut short is
    // completed before anything reads them.
    if (m_Durable && !ReplayRedoEntry(*m_Table, m_Path, &m_OpenFailure)) {
        m_Table->Close();
        return false;
    }
    return true;
}

wxString TRecordFile::GetOpenFailure() const
{
    if (!m_OpenFailure.empty())
        return m_OpenFailure;
    const int error = m_Table->GetIoErrno();
    switch (m_Table->GetIoFailure()) {
    case dsIoRead:
        // A read that found the file ending early: another program cut it.
        return wxString::Format(_("Не удалось прочитать файл %s: %s"), m_Path,
                                error ? wxSysErrorMsgStr(error) : _("файл оказался короче, чем его записи"));
    case dsIoWrite:
        return wxString::Format(_("Не удалось обновить файл %s: %s"), m_Path, wxSysErrorMsgStr(error ? error : EIO));
    default:
        return wxString();
    }
}

bool TRecordFile::KeepWholeRecords()
{
    // The file as found is kept before its count changes: whoever looks
    // into what was lost finds every byte of it.
    wxString keptAs;
    if (!dsfile::CopyAside(m_Path, "damaged", &keptAs)) {
        m_OpenFailure = wxString::Format(_("Файл %s повреждён, и его копию не удалось сохранить: %s"), m_Path,
                                         wxSysErrorMsgStr(errno ? errno : EIO));
        return false;
    }
    if (!m_Table->OpenCutShort()) {
        const int error = m_Table->GetOpenErrno();
        m_OpenFailure = wxString::Format(_("Не удалось обновить файл %s: %s"), m_Path,
                                         wxSysErrorMsgStr(error ? error : EIO));
        return false;
    }
    gDamagedTables.push_back({m_Path, keptAs, m_Table->GetRecordCount()});
    return true;
}

bool TRecordFile::ReplaceDamaged()
{
    // An empty file holds nothing to keep or to report (a restore leaves one
    // for a table its archive lacks); anything else is kept aside for
    // whoever wants to look into it.
    if (wxFileName::GetSize(m_Path) == 0)
        return m_Table->Create() && m_Table->Open();
    wxString keptAs;
    if (!dsfile::MoveAside(m_Path, "damaged", &keptAs)) {
        m_OpenFailure = wxString::Format(_("Файл %s повреждён, и его не удалось переименовать: %s"),
                                         m_Path, wxSysErrorMsgStr(errno ? errno : EIO));
        return false;
    }
    gDamagedTables.push_back({m_Path, keptAs});
    return m_Table->Create() && m_Table->Open();
}

bool TRecordFile::Close()
{
    return m_Table->Close();
}

bool TRecordFile::EnsureField(const wxString& name, bool* added)
{
    return EnsureFilledField(name, std::function<void()>(), added);
}

bool TRecordFile::EnsureFilledField(const wxString& name, const std::function<void()>& fill, bool* added)
{
    if (added)
        *added = false;
    if (m_Table->FieldExists(name))
        return true;
    const auto field = std::find_if(m_Fields.begin(), m_Fields.end(),
                                    [&name](const TDSFieldShape& shape) { return shape.Name == name; });
    if (field == m_Fields.end() || !m_Table->AddField(name, field->Type, field->Length, fill))
        return false;
    if (added)
        *added = true;
    return true;
}

bool TRecordFile::DropField(const wxString& name)
{
    if (!m_Table->FieldExists(name))
        return true;
    return m_Table->DeleteField(name);
}

bool TRecordFile::DropObsoleteField(const wxString& name)
{
    if (DropField(name))
        return true;
    return m_Table->IsOpen() || m_Table->Open();
}

int16_t TRecordFile::FieldIndex(const wxString& name)
{
    return m_Table->FieldIndex(name);
}

bool TRecordFile::ForEachRecord(const std::function<bool()>& change)
{
    // A first walk only asks: the table is written anew only when some
    // record changes, and then in one replacement, since records rewritten
    // one by one in place could tear in a power cut (a status of -1 half
    // cleared is no status at all) and would each need a sync.
    if (!m_Table->First())
        return false;
    bool changes = false;
    for (int slot = 0; slot < m_Table->GetRecordCount() && !changes; ++slot) {
        if (slot > 0 && !m_Table->Next())
            return false;
        changes = change();
    }
    return !changes || m_Table->RewriteRecords([&change] { change(); });
}

bool TRecordFile::EnsureRecord(int32_t uid, const std::function<void()>& write)
{
    const int16_t uidField = m_Table->FieldIndex(kUidField);
    if (m_Table->GetRecordCount() > 0 && m_Table->LocateAt(uidField, uid, 0))
        return true;
    return AppendToOpen(write);
}

int TRecordFile::RecordCount() const
{
    return m_Table && m_Table->IsOpen() ? m_Table->GetRecordCount() : 0;
}

bool TRecordFile::ReadAll(int16_t uidField, const std::function<void()>& read)
{
    m_UidField = uidField;
    m_Slots.clear();
    if (!m_Table->First())
        return false;
    // A crash inside a deletion of a build that wrote no redo entry can
    // leave the file's last record twice: at its old slot and in the gap it
    // was moving into. The first record that carries the last record's id
    // is checked, and the deletion completed when it is the same record.
    const int count = m_Table->GetRecordCount();
    bool checkTwin = count > 1;
    int32_t lastUid = 0;
    if (checkTwin) {
        if (!m_Table->Last())
            return false;
        lastUid = m_Table->GetInteger(uidField);
        if (!m_Table->First())
            return false;
    }
    m_Slots.reserve(static_cast<size_t>(count));
    for (int slot = 0; slot < m_Table->GetRecordCount(); ++slot) {
        if (slot > 0 && !m_Table->Next())
            return false;
        if (checkTwin && slot < m_Table->GetRecordCount() - 1 &&
            m_Table->GetInteger(uidField) == lastUid) {
            checkTwin = false;
            m_Table->DropTwinOfLast(slot);
            if (!m_Table->IsOpen() || !m_Table->Go(slot))
                return false;
        }
        read();
        m_Slots.emplace_back(m_Table->GetInteger(uidField), slot);
    }
    SortSlots();
    return true;
}

bool TRecordFile::ReadAllSideBySide(int16_t uidField, int stretches,
                                    const std::function<void(const TDSTable&, int, int)>& read)
{
    const int count = m_Table->GetRecordCount();
    if (stretches < 2 || count < stretches || !m_Table->IsOpen() || !m_Table->Last())
        return false;
    // The trace of an interrupted deletion, as ReadAll looks for it: a
    // record before the last that carries the last record's id.
    const int32_t lastUid = m_Table->GetInteger(uidField);
    std::vector<std::pair<int32_t, int32_t>> slots(static_cast<size_t>(count));
    std::atomic<bool> stop{false};
    OnStretches(stretches, size_t(count), [&](int stretch, size_t first, size_t last) {
        TDSTable reader;
        if (!reader.OpenReader(*m_Table)) {
            stop = true;
            return;
        }
        reader.NoteSumsUpTo(int(last));
        for (size_t slot = first; slot < last && !stop; ++slot) {
            if (!(slot == first ? reader.Go(int(slot)) : reader.Next())) {
                stop = true;
                return;
            }
            const int32_t uid = reader.GetInteger(uidField);
            if (uid == lastUid && int(slot) < count - 1) {
                stop = true;
                return;
            }
            read(reader, int(slot), stretch);
            slots[slot] = std::make_pair(uid, int32_t(slot));
        }
    });
    if (stop)
        return false;
    m_UidField = uidField;
    m_Slots.swap(slots);
    SortSlots();
    return true;
}

void TRecordFile::SortSlots()
{
    // Files are mostly written in id order, so sorting is usually skipped.
    // A damaged file may hold an id twice; the first record keeps it, as a
    // scan from the first record would find.
    const auto byId = [](const std::pair<int32_t, int32_t>& a,
                         const std::pair<int32_t, int32_t>& b) { return a.first < b.first; };
    if (!std::is_sorted(m_Slots.begin(), m_Slots.end(), byId))
        std::stable_sort(m_Slots.begin(), m_Slots.end(), byId);
    m_Slots.erase(std::unique(m_Slots.begin(), m_Slots.end(),
                              [](const std::pair<int32_t, int32_t>& a,
                                 const std::pair<int32_t, int32_t>& b) { return a.first == b.first; }),
                  m_Slots.end());
}

int32_t TRecordFile::FindSlot(int32_t uid) const
{
    const auto at = FirstNotBelow(m_Slots, uid);
    return at != m_Slots.end() && at->first == uid ? at->second : -1;
}

void TRecordFile::SetSlot(int32_t uid, int32_t slot)
{
    const auto at = FirstNotBelow(m_Slots, uid);
    if (at != m_Slots.end() && at->first == uid)
        at->second = slot;
    else
        m_Slots.insert(at, {uid, slot});
}

void TRecordFile::ForgetSlot(int32_t uid)
{
    const auto at = FirstNotBelow(m_Slots, uid);
    // Marked rather than erased: erasing would move the whole array.
    if (at != m_Slots.end() && at->first == uid)
        at->second = -1;
}

bool TRecordFile::OpenForChange()
{
    // Nothing is read for a change before what an earlier one left half
    // done is finished: the records read would not be those the change ends
    // with.
    if (m_Durable && !RecordChangesSettled())
        return false;
    if (!m_Table->Open())
        return false;
    if (m_UidField < 0)
        m_UidField = m_Table->FieldIndex(kUidField);
    if (m_UidField < 0) {
        m_Table->Close();
        return false;
    }
    return true;
}

bool TRecordFile::Locate(int32_t uid)
{
    const int32_t known = FindSlot(uid);
    if (!m_Table->LocateAt(m_UidField, uid, known >= 0 ? known : 0))
        return false;
    SetSlot(uid, m_Table->GetRecNo());
    return true;
}

int32_t TRecordFile::CurrentSlot()
{
    return m_Table->GetRecNo();
}

bool TRecordFile::Update(int32_t uid, const std::function<void()>& write,
                         bool appendWhenMissing)
{
    if (!OpenForChange())
        return false;
    if (!Locate(uid)) {
        // A failed read has closed the file; a missing id has not.
        if (appendWhenMissing && m_Table->IsOpen())
            return AppendOpen(uid, write);
        m_Table->Close();
        return false;
    }
    const int32_t slot = CurrentSlot();
    const std::vector<unsigned char> before = m_Table->GetRecordBytes();
    write();
    TRecordChange change;
    change.CountBefore = change.CountAfter = m_Table->GetRecordCount();
    AddRecordPatches(change, slot, before, m_Table->GetRecordBytes());
    const bool stored = m_Table->IsOpen() && MakeRecordChange(*m_Table, m_Path, change, m_Durable);
    m_Table->Close();
    return stored;
}

bool TRecordFile::UpdateMany(const std::vector<int32_t>& uids, const std::function<void(size_t)>& write)
{
    if (!OpenForChange())
        return false;
    TRecordChange change;
    change.CountBefore = change.CountAfter = m_Table->GetRecordCount();
    for (size_t i = 0; i < uids.size(); ++i) {
        if (!Locate(uids[i])) {
            m_Table->Close();
            return false;
        }
        const int32_t slot = CurrentSlot();
        const std::vector<unsigned char> before = m_Table->GetRecordBytes();
        write(i);
        AddRecordPatches(change, slot, before, m_Table->GetRecordBytes());
    }
    // One change: one entry, one sync, however many records.
    const bool stored = m_Table->IsOpen() && MakeRecordChange(*m_Table, m_Path, change, m_Durable);
    m_Table->Close();
    return stored;
}

bool TRecordFile::Append(int32_t uid, const std::function<void()>& write)
{
    return OpenForChange() && AppendOpen(uid, write);
}

bool TRecordFile::AppendOpen(int32_t uid, const std::function<void()>& write)
{
    const int32_t slot = m_Table->GetRecordCount();
    const bool appended = AppendToOpen(write);
    if (appended)
        SetSlot(uid, slot);
    m_Table->Close();
    return appended;
}

bool TRecordFile::AppendToOpen(const std::function<void()>& write)
{
    TDSTable& table = *m_Table;
    const int32_t count = table.GetRecordCount();
    // Records of no bytes cannot be counted (the next open would take the
    // count for damage).
    if (!table.IsOpen() || count == std::numeric_limits<int32_t>::max() || table.GetRecordSize() <= 0)
        return false;
    table.ClearRecord();
    if (write)
        write();
    if (!table.IsOpen())
        return false;
    // Two changes: the whole record after the last one, where no count
    // admits it yet, on the disk before the count that admits it. Neither a
    // failure nor a power cut leaves a zeroed record (a second root, an
    // operation of 1970 with id 0), a torn one, or the bytes of a record
    // deleted earlier counted again.
    TRecordChange record;
    record.CountBefore = record.CountAfter = count;
    record.Patches.push_back({count, 0, table.GetRecordBytes()});
    TRecordChange counted;
    counted.CountBefore = count;
    counted.CountAfter = count + 1;
    return MakeRecordChange(table, m_Path, record, m_Durable)
           && MakeRecordChange(table, m_Path, counted, m_Durable);
}

bool TRecordFile::Seek(int32_t uid)
{
    if (!OpenForChange())
        return false;
    if (!Locate(uid)) {
        m_Table->Close();
        return false;
    }
    return true;
}

bool TRecordFile::RemoveCurrent(int32_t uid)
{
    TDSTable& table = *m_Table;
    if (!table.IsOpen() || table.GetRecordCount() == 0) {
        table.Close();
        return false;
    }
    const int32_t slot = CurrentSlot();
    const int32_t count = table.GetRecordCount();
    // The file's last record fills the gap, then the count goes down.
    TRecordChange change;
    change.CountBefore = count;
    change.CountAfter = count - 1;
    const bool moves = slot < count - 1;
    int32_t movedUid = 0;
    if (moves) {
        const std::vector<unsigned char> deleted = table.GetRecordBytes();
        if (!table.Go(count - 1)) {
            table.Close();
            return false;
        }
        movedUid = table.GetInteger(m_UidField);
        AddRecordPatches(change, slot, deleted, table.GetRecordBytes());
        // The count dropped leaves the moved record behind it: what an
        // entry found later checks that slot against.
        change.RecordsDropped[count - 1] = RecordDigest(table.GetRecordBytes());
    }
    const bool removed = MakeRecordChange(table, m_Path, change, m_Durable);
    table.Close();
    if (!removed)
        return false;
    ForgetSlot(uid);
    if (moves)
        SetSlot(movedUid, slot);
    return true;
}

bool TRecordFile::Remove(int32_t uid)
{
    return Seek(uid) && RemoveCurrent(uid);
}

bool TRecordFile::DigestOf(int32_t uid, const std::function<void()>& write, std::string& digest)
{
    digest.clear();
    if (!m_Table->Open())
        return false;
    if (m_UidField < 0)
        m_UidField = m_Table->FieldIndex(kUidField);
    const bool found = m_UidField >= 0 && m_Table->GetRecordCount() > 0 && Locate(uid);
    // A failed read has closed the file; a missing id has not.
    if (!m_Table->IsOpen())
        return false;
    if (found) {
        if (write)
            write();
        digest = RecordDigest(m_Table->GetRecordBytes());
    }
    m_Table->Close();
    return true;
}

bool TRecordFile::NewRecordDigest(const std::function<void()>& write, std::string& digest)
{
    digest.clear();
    if (!m_Table->Open())
        return false;
    m_Table->ClearRecord();
    write();
    digest = RecordDigest(m_Table->GetRecordBytes());
    m_Table->Close();
    return true;
}
