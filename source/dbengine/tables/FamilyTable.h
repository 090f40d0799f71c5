// The user table "family.table": the members of the family with their
// password digests, roles and pictures. The program keeps one user, UID 1.
#pragma once

#include "common/Paths.h"

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "dbengine/tables/RecordTable.h"

// Size of a user's picture field: a marker byte and the PNG data.
constexpr int USER_AVATAR_SIZE = 10240;
// Room for the PNG data after the marker byte.
constexpr int USER_AVATAR_DATA = USER_AVATAR_SIZE - 1;
// The most users a table holds: one per bit of a 32-bit id.
constexpr int USER_MAX_COUNT = 32;

// User roles (TUser::ROLE).
enum
{
    USER_ROLE_MEMBER = 1,  // family member
    USER_ROLE_HEAD = 2     // head of the family
};

// One user. A record copies member by member, the picture bytes included.
struct TUser
{
    int32_t UID = 0;    // id: a power of two (1, 2, 4, ...); 2^31 is stored as its bit pattern
    wxString NAME;      // the user's name
    wxString PASSWD;    // upper-case hex MD5 of the password's UTF-8 bytes; the digest of "" = no password
    int32_t ROLE = 0;   // USER_ROLE_HEAD or USER_ROLE_MEMBER
    // Byte 0: 0 = no picture of the user's own, any other value (2 is
    // written) = a PNG picture follows from byte 1 on.
    unsigned char AVATAR[USER_AVATAR_SIZE] = {};
};

// The records of the user table, owned by it, in ascending UID order.
using UserArray = std::vector<TUser*>;

// UID ascending.
int CompareUserIds(const TUser* a, const TUser* b);

class CFamilyTable : public TRecordTable<TUser>
{
public:
    // The table file in `folder` (with its trailing separator): by default
    // the database folder.
    explicit CFamilyTable(const wxString& folder = GetDatabaseDir());
    ~CFamilyTable();

    // Brings the file to the current schema, creates the default user when
    // the table is empty and reads every record. False when a file step
    // fails.
    bool Load();
    // Reads the users as the file holds them, changing nothing on disk: the
    // file is read into memory (TDSTable::OpenInMemory, an older version
    // converted there), and each user comes out as Load would give it (a
    // file from before passwords gives every user none, a missing field its
    // zero) but nothing is written: an empty table gives no user, where
    // Load would add the default one. False when the file cannot be read as
    // a table: missing, unreadable, not a table or damaged; and when an
    // older version has no room in memory to be converted in: `noRoom`
    // (when given) then receives the system's reason, and 0 otherwise.
    bool LoadAsStored(int* noRoom = nullptr);

    // Writes the record's fields over the file record with the same UID.
    bool Update(TUser* record);

    // A new family member with the smallest power of two above every id,
    // no name and no password, stored and added; null when the table holds
    // 32 users, no id is left, or a file step fails.
    // With `filled`, the new record is a copy of it under the new UID
    // (the UID of `filled` is ignored), stored in one step.
    TUser* Add(const TUser* filled = nullptr);

    // Users are deleted by id only.
    bool Delete(const TUser* record) = delete;

    // Copy between the engine's current record and a record.
    bool ReadRecord(TUser* record);
    bool WriteRecord(const TUser* record);

private:
    // The indexes of the fields in the open file; -1 for a missing one.
    void LookUpFields();

    int16_t m_fUID = -1;
    int16_t m_fNAME = -1;
    int16_t m_fPASSWD = -1;
    int16_t m_fROLE = -1;
    int16_t m_fAVATAR = -1;
};
