#include "dbengine/tables/FamilyTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/MD5.h"
#include "common/Translate.h"
#include "dbengine/format/TDSTable.h"

int CompareUserIds(const TUser* a, const TUser* b)
{
    return CompareById(a, b);
}

CFamilyTable::CFamilyTable(const wxString& folder)
    : TRecordTable<TUser>(folder + "family.table",
                          {{"UID", dsInteger},
                           {"NAME", dsString, 48},
                           {"PASSWD", dsString, 32},
                           {"ROLE", dsInteger},
                           {"AVATAR", dsBinary, USER_AVATAR_SIZE}})
{
}

CFamilyTable::~CFamilyTable() = default;

bool CFamilyTable::Load()
{
    TDSTable& table = m_File.Table();
    const wxString noPassword = GetMD5Hex(wxString());
    // Every user of an older file starts without a password.
    const bool schema =
        m_File.Open() &&
        m_File.EnsureField("UID") &&
        m_File.EnsureField("NAME") &&
        m_File.DropField("PASS") &&
        m_File.EnsureFilledField("PASSWD", [&] {
            table.SetString(table.FieldIndex("PASSWD"), noPassword);
        }) &&
        m_File.EnsureField("ROLE") &&
        m_File.EnsureField("AVATAR");
    if (!schema) {
        m_File.Close();
        return false;
    }

    LookUpFields();

    // An empty table gets the one user of the program: the head of the
    // family, without password and picture.
    if (table.GetRecordCount() == 0) {
        TUser user;
        user.UID = 1;
        user.NAME = _("Пользователь");
        user.PASSWD = noPassword;
        user.ROLE = USER_ROLE_HEAD;
        if (!m_File.AppendToOpen([&] { WriteRecord(&user); })) {
            m_File.Close();
            return false;
        }
    }

    return ReadRecords(m_fUID, [this](TUser* record) { ReadRecord(record); });
}

bool CFamilyTable::LoadAsStored(int* noRoom)
{
    if (noRoom)
        *noRoom = 0;
    TDSTable& table = m_File.Table();
    if (!table.OpenInMemory()) {
        if (noRoom && table.GetOpenError() == dsOpenWriteFailed)
            *noRoom = table.GetOpenErrno() ? table.GetOpenErrno() : ENOMEM;
        return false;
    }
    LookUpFields();
    // Load gives a file without the password field one, with the digest of
    // no password in every record; the other fields it adds start at zero,
    // as a missing field reads.
    const bool passwords = m_fPASSWD >= 0;
    const wxString noPassword = GetMD5Hex(wxString());
    return ReadRecords(m_fUID, [&](TUser* record) {
        ReadRecord(record);
        if (!passwords)
            record->PASSWD = noPassword;
    });
}

void CFamilyTable::LookUpFields()
{
    m_fUID = m_File.FieldIndex("UID");
    m_fNAME = m_File.FieldIndex("NAME");
    m_fPASSWD = m_File.FieldIndex("PASSWD");
    m_fROLE = m_File.FieldIndex("ROLE");
    m_fAVATAR = m_File.FieldIndex("AVATAR");
}

bool CFamilyTable::ReadRecord(TUser* record)
{
    const TDSTable& table = m_File.Table();
    record->UID = table.GetInteger(m_fUID);
    AssignText(record->NAME, table.GetAsString(m_fNAME));
    AssignText(record->PASSWD, table.GetAsString(m_fPASSWD));
    record->ROLE = table.GetInteger(m_fROLE);
    table.GetBinary(m_fAVATAR, record->AVATAR, sizeof record->AVATAR);
    return true;
}

bool CFamilyTable::WriteRecord(const TUser* record)
{
    TDSTable& table = m_File.Table();
    table.SetInteger(m_fUID, record->UID);
    table.SetString(m_fNAME, record->NAME);
    table.SetString(m_fPASSWD, record->PASSWD);
    table.SetInteger(m_fROLE, record->ROLE);
    table.SetBinary(m_fAVATAR, record->AVATAR, sizeof record->AVATAR);
    return true;
}

bool CFamilyTable::Update(TUser* record)
{
    if (!record || !m_File.Update(record->UID, [&] { WriteRecord(record); }))
        return false;
    SortById();
    return true;
}

TUser* CFamilyTable::Add(const TUser* filled)
{
    if (GetCount() >= USER_MAX_COUNT)
        return nullptr;

    // The smallest power of two above every id, the ids taken as unsigned
    // (the 32nd user's 2^31 is stored as the bit pattern of a negative
    // int32). Worked in 64 bits, so no step overflows.
    std::vector<uint32_t> ids;
    for (const TUser* user : m_Items)
        ids.push_back(static_cast<uint32_t>(user->UID));
    std::sort(ids.begin(), ids.end());
    uint64_t candidate = 1;
    for (uint32_t id : ids)
        if (id >= candidate)
            candidate = uint64_t(id) * 2;
    if (candidate > (uint64_t(1) << 31))
        return nullptr;

    TUser* record = filled ? new TUser(*filled) : new TUser;
    record->UID = static_cast<int32_t>(static_cast<uint32_t>(candidate));
    if (!filled) {
        record->PASSWD = GetMD5Hex(wxString());
        record->ROLE = USER_ROLE_MEMBER;
    }
    return Store(record, [&] { WriteRecord(record); });
}
