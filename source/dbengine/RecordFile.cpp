#include "dbengine/RecordFile.h"

#include <algorithm>
#include <cerrno>

#include <wx/filename.h>
#include <wx/log.h>

#include "common/Paths.h"
#include "common/Translate.h"
#include "dbengine/TDSFile.h"
#include "dbengine/TDSTable.h"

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

TRecordFile::TRecordFile(const wxString& path)
    : m_Path(path), m_Table(new TDSTable)
{
    m_Table->SetFileName(m_Path);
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
    if (m_Table->Open())
        return true;
    const int error = m_Table->GetOpenErrno();
    switch (m_Table->GetOpenError()) {
    case dsOpenMissing:
        if (m_Table->Create() && m_Table->Open())
            return true;
        break;
    case dsOpenNotTable:
    case dsOpenDamaged:
        if (ReplaceDamaged())
            return true;
        break;
    default:
        // An unreadable file may be whole: it is the user's to mend (the
        // permissions, a disk), never to be replaced by an empty table.
        m_OpenFailure = wxString::Format(_("Не удалось прочитать файл %s: %s"), m_Path,
                                         wxSysErrorMsgStr(error ? error : EIO));
        return false;
    }
    if (m_OpenFailure.empty())
        m_OpenFailure = wxString::Format(_("Не удалось создать файл %s: %s"), m_Path,
                                         wxSysErrorMsgStr(errno ? errno : EIO));
    m_Table->Close();
    return false;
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

bool TRecordFile::EnsureField(const wxString& name, int type, int length, bool* added)
{
    return EnsureFilledField(name, type, length, std::function<void()>(), added);
}

bool TRecordFile::EnsureFilledField(const wxString& name, int type, int length,
                                    const std::function<void()>& fill, bool* added)
{
    if (added)
        *added = false;
    if (m_Table->FieldExists(name))
        return true;
    if (!m_Table->AddField(name, type, length, fill))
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
    // Only while records exist: a new file has none to write back.
    if (!m_Table->First())
        return false;
    for (int slot = 0; slot < m_Table->GetRecordCount(); ++slot) {
        if (slot > 0 && !m_Table->Next())
            return false;
        if (change() && !m_Table->Post())
            return false;
    }
    return true;
}

bool TRecordFile::EnsureRecord(int32_t uid, const std::function<void()>& write)
{
    const int16_t uidField = m_Table->FieldIndex(kUidField);
    if (m_Table->GetRecordCount() > 0 && m_Table->LocateAt(uidField, uid, 0))
        return true;
    if (!m_Table->IsOpen())
        return false;
    return m_Table->AppendNew(write);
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
    // A crash inside a deletion can leave the file's last record twice:
    // at its old slot and in the gap it was moving into. The first record
    // that carries the last record's id is checked, and the deletion
    // completed when it is the same record.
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
    return true;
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
    write();
    const bool posted = m_Table->Post();
    m_Table->Close();
    return posted;
}

bool TRecordFile::Append(int32_t uid, const std::function<void()>& write)
{
    return OpenForChange() && AppendOpen(uid, write);
}

bool TRecordFile::AppendOpen(int32_t uid, const std::function<void()>& write)
{
    // One step: the record is in the file complete before the count admits
    // it, so neither a failed write nor a crash leaves a zeroed record (a
    // second root, an operation of 1970 with id 0).
    const bool appended = m_Table->AppendNew(write);
    if (appended)
        SetSlot(uid, CurrentSlot());
    m_Table->Close();
    return appended;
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
    if (!m_Table->IsOpen())
        return false;
    if (!m_Table->Delete()) {
        m_Table->Close();
        return false;
    }
    ForgetSlot(uid);
    // The file's last record now fills the gap: remember where it went.
    if (m_Table->GetMovedFrom() >= 0 && m_Table->GetRecordCount() > 0)
        SetSlot(m_Table->GetInteger(m_UidField), CurrentSlot());
    m_Table->Close();
    return true;
}

bool TRecordFile::Remove(int32_t uid)
{
    return Seek(uid) && RemoveCurrent(uid);
}
