#include "dbengine/Database.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>

#include "common/MoneyText.h"
#include "common/Paths.h"
#include "common/Stretches.h"
#include "common/Translate.h"
#include "dbengine/Backup.h"
#include "dbengine/durable/DatabaseLock.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/TableChanges.h"

std::unique_ptr<CFamilyTable> gFamilyTable;
std::unique_ptr<CMoneyTable> gMoneyTable;
std::unique_ptr<CBillTable> gBillTable;
std::unique_ptr<CAccountTable> gAccountTable;
std::unique_ptr<CEventTable> gEventTable;
std::unique_ptr<COperationTable> gOperationTable;
std::unique_ptr<CBudgetTable> gBudgetTable;

namespace {

// UID of the logged-on user; outlives closing and reopening the database.
int gCurrentUserId = 0;

// Marker of a stored picture in the first byte of the user's picture field.
const unsigned char kAvatarStored = 2;

// Why the last OpenDatabase failed; empty after a success.
wxString gOpenFailure;

// The open database's hold on the folder's lock: no other process works on
// the tables while this one has them in memory.
CDatabaseHold gOpenHold;

// Constructs a table into its global and loads it; a failure is noted in
// words that name the file.
template <class T> bool LoadTable(std::unique_ptr<T>& table)
{
    table = std::make_unique<T>();
    if (table->Load())
        return true;
    gOpenFailure = table->GetOpenFailure();
    if (gOpenFailure.empty())
        gOpenFailure = wxString::Format(_("Не удалось обновить файл %s"), table->GetPath());
    return false;
}

// The accessors shared by every table, over a table that may be absent.
template <class T> int Count(const std::unique_ptr<T>& table)
{
    return table ? int(table->GetCount()) : 0;
}

template <class T> auto Item(const std::unique_ptr<T>& table, int index) -> decltype(table->Item(0))
{
    // A negative index is a large unsigned one: outside every table.
    return table ? table->Item(unsigned(index)) : nullptr;
}

template <class T> auto Find(const std::unique_ptr<T>& table, int uid) -> decltype(table->Find(0))
{
    return table ? table->Find(uid) : nullptr;
}

// True when no record but the one with UID exceptUid has the name; with
// checkUid false, when no record at all has it.
template <class T>
bool NameAvailable(const std::unique_ptr<T>& table, const wxString& name, bool checkUid, int exceptUid)
{
    const int count = Count(table);
    for (int i = 0; i < count; ++i) {
        const auto* record = table->Item(unsigned(i));
        if (record->NAME == name && (!checkUid || record->UID != exceptUid))
            return false;
    }
    return true;
}

// Every change asks MayChangeTables first: none is made while an earlier
// change (of two tables, or of one table's records) is left half done.
template <class T, class R> bool UpdateRecord(const std::unique_ptr<T>& table, R* record)
{
    return table && record && MayChangeTables() && table->Update(record);
}

template <class T, class R> bool DeleteRecord(const std::unique_ptr<T>& table, R* record)
{
    return table && record && MayChangeTables() && table->Delete(record);
}

// Add() or Add(&filled) of the table; null when it is absent or refused.
template <class T, class... A> auto AddRecord(const std::unique_ptr<T>& table, A... args)
    -> decltype(table->Add(args...))
{
    return table && MayChangeTables() ? table->Add(args...) : nullptr;
}

// A change of the accounts, articles or currencies: the kept balances are
// by record and may no longer match the tables.
template <class R> R Invalidating(R result)
{
    InvalidateBalances();
    JurnalFilterOutdated();
    return result;
}

// Whether an operation or an event of kind type uses the account uid on
// its source or destination side: accounts are the source of the outgoing
// kinds, the destination of the incoming ones, and both sides of a transfer.
bool UsesAccount(int type, int source, int dest, int uid)
{
    return (type <= 0 && source == uid) || (type >= 0 && dest == uid);
}

// The same for an article: the destination of the outgoing kinds, the source
// of the incoming ones; a transfer has no article.
bool UsesBill(int type, int source, int dest, int uid)
{
    return (type < 0 && dest == uid) || (type > 0 && source == uid);
}

template <class T> bool GroupHasMembers(const std::unique_ptr<T>& table, int uid)
{
    const int count = Count(table);
    for (int i = 0; i < count; ++i)
        if (table->Item(unsigned(i))->GROUP == uid)
            return true;
    return false;
}

// The usage code of an account or article uid, tested with uses().
template <class T> int Usage(const std::unique_ptr<T>& table, int uid, bool (*uses)(int, int, int, int))
{
    if (uid < 0 && GroupHasMembers(table, uid))
        return USAGE_GROUP;
    const int operations = GetOperationCount();
    for (int i = 0; i < operations; ++i) {
        const TOperation* op = GetOperation(i);
        if (uses(op->TYPE, op->SOURCE, op->DEST, uid))
            return USAGE_OPERATION;
    }
    const int events = GetEventCount();
    for (int i = 0; i < events; ++i) {
        const TEvent* event = GetEvent(i);
        if (uses(event->TYPE, event->SOURCE, event->DEST, uid))
            return USAGE_EVENT;
    }
    return USAGE_NONE;
}

// The least number of operations that one thread reads for the journal's
// first and last date.
constexpr size_t kDateBoundStretch = size_t(1) << 15;

// The journal's first and last DATE (as instants) are kept after a walk
// over the journal, and each operation change brings them up to date, as
// the balances are kept: the reports and analyses of the whole journal ask
// for them on every build, and a walk over a million operations is not
// free. A change that may move a bound outward is followed; one that takes
// away an operation on a bound makes the next request walk again.
struct TKeptDateBounds
{
    bool Valid = false;
    bool Dated = false; // some operation has a date: First and Last hold
    int64_t First = 0;
    int64_t Last = 0;

    void Add(const TOperation& op)
    {
        if (!Valid || !op.DATE.IsValid())
            return;
        const int64_t at = op.DATE.GetValue().GetValue();
        First = Dated ? std::min(First, at) : at;
        Last = Dated ? std::max(Last, at) : at;
        Dated = true;
    }
    void Add(const TKeptDateBounds& other)
    {
        if (!other.Dated)
            return;
        First = Dated ? std::min(First, other.First) : other.First;
        Last = Dated ? std::max(Last, other.Last) : other.Last;
        Dated = true;
    }
    void Remove(const TOperation& op)
    {
        if (!Valid || !op.DATE.IsValid())
            return;
        const int64_t at = op.DATE.GetValue().GetValue();
        if (at <= First || at >= Last)
            Valid = false;
    }
};

TKeptDateBounds gKeptDates;

// The earliest and the latest operation date, each at local midnight, kept
// or from one walk over the journal (on several cores for a long one).
// Undated operations are passed over.
void OperationDateBounds(wxDateTime& first, wxDateTime& last)
{
    if (!gKeptDates.Valid) {
        const size_t count = size_t(std::max(0, GetOperationCount()));
        const int stretches = StretchCount(count, kDateBoundStretch);
        std::vector<TKeptDateBounds> found(static_cast<size_t>(stretches));
        OnStretches(stretches, count, [&found](int stretch, size_t from, size_t to) {
            TKeptDateBounds bounds;
            bounds.Valid = true;
            for (size_t i = from; i < to; ++i)
                bounds.Add(*GetOperation(int(i)));
            found[size_t(stretch)] = bounds;
        });
        TKeptDateBounds all;
        for (const TKeptDateBounds& bounds : found)
            all.Add(bounds);
        // Nothing is kept while the database is closed.
        all.Valid = gOperationTable != nullptr;
        gKeptDates = all;
    }
    first = last = wxDateTime();
    if (gKeptDates.Dated) {
        first = wxDateTime(wxLongLong(gKeptDates.First)).ResetTime();
        last = wxDateTime(wxLongLong(gKeptDates.Last)).ResetTime();
    }
}

// The pattern of the base currency, for amounts written without a pattern
// of their own; empty while the database is closed.
wxString BaseMoneyPattern()
{
    const TMoney* base = GetBaseMoney();
    return base ? base->FORMATSTR : wxString();
}

} // namespace

bool OpenDatabase()
{
    CloseDatabase();
    gOpenFailure.clear();
    if (gOpenHold.Take() != DatabaseLockState::Taken) {
        gOpenFailure = GetDatabaseLockFailure();
        return false;
    }
    // A replacement of table files that a crash interrupted is finished
    // (or undone) before any table is read; a folder that may hold a mix of
    // old and new tables is not opened.
    if (!RecoverDatabaseFolder(&gOpenFailure)) {
        CloseDatabase();
        return false;
    }
    SetBaseMoneyPatternSource(BaseMoneyPattern);
    const bool loaded = LoadTable(gFamilyTable) && LoadTable(gMoneyTable) && LoadTable(gBillTable)
                        && LoadTable(gAccountTable) && LoadTable(gEventTable)
                        && LoadTable(gOperationTable) && LoadTable(gBudgetTable);
    // A half-open database would let a caller that overlooks the failure work
    // on some tables and miss the rest; close it whole instead.
    if (!loaded) {
        CloseDatabase();
        return false;
    }
    // A change of two tables that a crash cut short; nothing is shown of
    // tables that hold half of it.
    if (!FinishTableChange(&gOpenFailure)) {
        CloseDatabase();
        return false;
    }
    InvalidateBalances();
    gKeptDates = TKeptDateBounds();
    ResetJurnalFilter(true);
    return true;
}

void CloseDatabase()
{
    InvalidateBalances();
    gKeptDates = TKeptDateBounds();
    ResetJurnalFilter(false);
    gBudgetTable.reset();
    gOperationTable.reset();
    gEventTable.reset();
    gAccountTable.reset();
    gBillTable.reset();
    gMoneyTable.reset();
    gFamilyTable.reset();
    gOpenHold.Release();
}

namespace {
// The tables that a first start that ended before its open leaves: the
// default data is put in place first.
bool IsDefaultDataTable(const wxString& name)
{
    return name == "account.table" || name == "bill.table";
}
} // namespace

bool IsNewDatabaseFolder()
{
    const wxString folder = GetDatabaseDir();
    for (const char* name : kTableFileNames) {
        // Anything under a table's name counts: a folder or a FIFO there is
        // no new database either.
        if (!IsDefaultDataTable(name) &&
            wxFileName::Exists(folder + name, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            return false;
    }
    return true;
}

std::vector<TDamagedTable> FindVanishedTables()
{
    std::vector<TDamagedTable> vanished;
    if (IsNewDatabaseFolder())
        return vanished;
    const wxString folder = GetDatabaseDir();
    for (const char* name : kTableFileNames) {
        const wxString path = folder + name;
        TDamagedTable table;
        table.path = path;
        if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            table.found = TTableFound::Missing;
        else if (wxFileName::FileExists(path) && wxFileName::GetSize(path) == 0)
            table.found = TTableFound::Empty;
        else
            continue;
        vanished.push_back(table);
    }
    return vanished;
}

wxString GetDatabaseOpenFailure()
{
    return gOpenFailure;
}

wxString ChangeFailureText(const wxString& failed)
{
    wxString unfinished;
    return MayChangeTables(&unfinished) || unfinished.empty() ? failed : failed + "\n\n" + unfinished;
}

bool IsDatabaseOpen()
{
    return gFamilyTable && gMoneyTable && gBillTable && gAccountTable && gEventTable && gOperationTable
           && gBudgetTable;
}

// ---- Users ----

int GetUserCount() { return Count(gFamilyTable); }
TUser* GetUser(int index) { return Item(gFamilyTable, index); }
TUser* FindUser(int uid) { return Find(gFamilyTable, uid); }
bool IsUserNameFree(const wxString& name) { return NameAvailable(gFamilyTable, name, false, 0); }

bool IsUserNameUnique(const TUser* user, const wxString& name)
{
    return NameAvailable(gFamilyTable, name, user != nullptr, user ? user->UID : 0);
}

TUser* AddUser() { return AddRecord(gFamilyTable); }
TUser* AddUser(const TUser& filled) { return AddRecord(gFamilyTable, &filled); }
bool UpdateUser(TUser* user) { return UpdateRecord(gFamilyTable, user); }
bool CanDeleteUser(const TUser*) { return true; }

bool DeleteUser(TUser* user)
{
    return gFamilyTable && user && MayChangeTables() && gFamilyTable->DeleteById(user->UID);
}

bool CanSetUserRole(const TUser* user, int role)
{
    if (role == 2)
        return true;
    const int count = GetUserCount();
    for (int i = 0; i < count; ++i) {
        const TUser* other = GetUser(i);
        if ((!user || other->UID != user->UID) && other->ROLE == 2)
            return true;
    }
    return false;
}

std::vector<unsigned char> GetUserAvatar(const TUser* user)
{
    if (!user || user->AVATAR[0] == 0)
        return {};
    return std::vector<unsigned char>(user->AVATAR + 1, user->AVATAR + 1 + USER_AVATAR_DATA);
}

bool SetUserAvatar(TUser* user, const std::vector<unsigned char>& picture)
{
    // A picture that does not fit would run past the field: refuse it.
    if (!user || picture.empty() || picture.size() > size_t(USER_AVATAR_DATA))
        return false;
    // The rest of the field keeps what it held: the picture file's own
    // length ends it when it is read.
    std::memcpy(user->AVATAR + 1, picture.data(), picture.size());
    user->AVATAR[0] = kAvatarStored;
    return true;
}

int GetCurrentUserId() { return gCurrentUserId; }
TUser* GetCurrentUser() { return FindUser(gCurrentUserId); }
void SetCurrentUserId(int uid) { gCurrentUserId = uid; }

TLogonUsers LoadUsersForLogon(int* systemError)
{
    wxLogNull quiet;
    CloseDatabase();
    // Read where it is and as it is: the folder the restore is to replace is
    // neither changed nor, when a table is damaged, moved aside, and nothing
    // is copied anywhere (a full temporary folder cannot cost the log-on).
    // A table without users guards nothing.
    auto users = std::make_unique<CFamilyTable>();
    int noRoom = 0;
    if (!users->LoadAsStored(&noRoom)) {
        // A table that was read but had no room to be converted in is not
        // one that guards nothing.
        if (noRoom == 0)
            return TLogonUsers::NoneToAsk;
        if (systemError)
            *systemError = noRoom;
        return TLogonUsers::NotChecked;
    }
    if (users->GetCount() == 0)
        return TLogonUsers::NoneToAsk;
    gFamilyTable = std::move(users);
    return TLogonUsers::Loaded;
}

// ---- Currencies ----

int GetMoneyCount() { return Count(gMoneyTable); }
TMoney* GetMoney(int index) { return Item(gMoneyTable, index); }
TMoney* FindMoney(int uid) { return Find(gMoneyTable, uid); }
TMoney* GetBaseMoney() { return FindMoney(0); }
bool IsMoneyNameFree(const wxString& name) { return NameAvailable(gMoneyTable, name, false, 0); }

bool IsMoneyNameUnique(const TMoney* money, const wxString& name)
{
    return NameAvailable(gMoneyTable, name, money != nullptr, money ? money->UID : 0);
}

TMoney* AddMoney() { return Invalidating(AddRecord(gMoneyTable)); }
TMoney* AddMoney(const TMoney& filled) { return Invalidating(AddRecord(gMoneyTable, &filled)); }
bool UpdateMoney(TMoney* money) { return Invalidating(UpdateRecord(gMoneyTable, money)); }

bool IsMoneyUnused(const TMoney* money)
{
    if (!money)
        return false;
    const int count = GetAccountCount();
    for (int i = 0; i < count; ++i)
        if (GetAccount(i)->MONEY == money->UID)
            return false;
    return true;
}

bool DeleteMoney(TMoney* money) { return Invalidating(DeleteRecord(gMoneyTable, money)); }

// ---- Articles ----

int GetBillCount() { return Count(gBillTable); }
TBill* GetBill(int index) { return Item(gBillTable, index); }
TBill* FindBill(int uid) { return Find(gBillTable, uid); }
TBill* GetRootBill() { return FindBill(0); }
bool IsBillNameFree(const wxString& name) { return NameAvailable(gBillTable, name, false, 0); }

bool IsBillNameUnique(const TBill* bill, const wxString& name)
{
    return NameAvailable(gBillTable, name, bill != nullptr, bill ? bill->UID : 0);
}

TBill* AddBill(bool isGroup) { return Invalidating(AddRecord(gBillTable, isGroup)); }
TBill* AddBill(bool isGroup, const TBill& filled) { return Invalidating(AddRecord(gBillTable, isGroup, &filled)); }
bool UpdateBill(TBill* bill) { return Invalidating(UpdateRecord(gBillTable, bill)); }

int GetBillUsage(const TBill* bill)
{
    return bill ? Usage(gBillTable, bill->UID, UsesBill) : USAGE_NONE;
}

bool DeleteBill(TBill* bill) { return Invalidating(DeleteRecord(gBillTable, bill)); }

void SelectBillGroup(int groupUid)
{
    if (gBillTable)
        gBillTable->SelectGroup(groupUid);
}

int GetBillGroupCount() { return gBillTable ? int(gBillTable->GetGroupCount()) : 0; }

TBill* GetBillGroupItem(int index)
{
    return gBillTable ? gBillTable->GroupItem(unsigned(index)) : nullptr;
}

int CompareBills(const TBill* first, const TBill* second)
{
    return gBillTable ? gBillTable->Compare(first, second) : 0;
}

// ---- Accounts ----

int GetAccountCount() { return Count(gAccountTable); }
TAccount* GetAccount(int index) { return Item(gAccountTable, index); }
TAccount* FindAccount(int uid) { return Find(gAccountTable, uid); }
TAccount* GetRootAccount() { return FindAccount(0); }
bool IsAccountNameFree(const wxString& name) { return NameAvailable(gAccountTable, name, false, 0); }

bool IsAccountNameUnique(const TAccount* account, const wxString& name)
{
    return NameAvailable(gAccountTable, name, account != nullptr, account ? account->UID : 0);
}

TAccount* AddAccount(bool isGroup) { return Invalidating(AddRecord(gAccountTable, isGroup)); }
TAccount* AddAccount(bool isGroup, const TAccount& filled)
{
    return Invalidating(AddRecord(gAccountTable, isGroup, &filled));
}
bool UpdateAccount(TAccount* account) { return Invalidating(UpdateRecord(gAccountTable, account)); }

int GetAccountUsage(const TAccount* account)
{
    return account ? Usage(gAccountTable, account->UID, UsesAccount) : USAGE_NONE;
}

bool DeleteAccount(TAccount* account) { return Invalidating(DeleteRecord(gAccountTable, account)); }

void SelectAccountGroup(int groupUid)
{
    if (gAccountTable)
        gAccountTable->SelectGroup(groupUid);
}

int GetAccountGroupCount() { return gAccountTable ? int(gAccountTable->GetGroupCount()) : 0; }

TAccount* GetAccountGroupItem(int index)
{
    return gAccountTable ? gAccountTable->GroupItem(unsigned(index)) : nullptr;
}

int CompareAccounts(const TAccount* first, const TAccount* second)
{
    return gAccountTable ? gAccountTable->Compare(first, second) : 0;
}

// ---- Operations ----

int GetOperationCount() { return Count(gOperationTable); }
TOperation* GetOperation(int index) { return Item(gOperationTable, index); }
TOperation* FindOperation(int uid) { return Find(gOperationTable, uid); }
// The kept balances follow each operation change by its difference.
TOperation* AddOperation()
{
    TOperation* added = AddRecord(gOperationTable);
    JurnalFilterOutdated();
    if (added) {
        BalancesAddOperation(*added);
        gKeptDates.Add(*added);
    }
    return added;
}

TOperation* AddOperation(const TOperation& filled)
{
    TOperation* added = AddRecord(gOperationTable, &filled);
    JurnalFilterOutdated();
    if (added) {
        BalancesAddOperation(*added);
        gKeptDates.Add(*added);
    }
    return added;
}

bool UpdateOperation(TOperation* operation)
{
    return operation && UpdateOperations({operation});
}

bool UpdateOperations(const std::vector<TOperation*>& operations)
{
    if (!gOperationTable || !MayChangeTables())
        return false;
    // The records in memory hold the new values already; the old ones are
    // read from the file records as they are overwritten.
    JurnalFilterOutdated();
    std::vector<TOperation> before;
    if (!gOperationTable->Update(operations, &before)) {
        // Memory and file now differ in a way the kept sums cannot follow.
        InvalidateBalances();
        gKeptDates.Valid = false;
        return false;
    }
    for (size_t i = 0; i < operations.size(); ++i) {
        BalancesRemoveOperation(before[i]);
        BalancesAddOperation(*operations[i]);
        gKeptDates.Remove(before[i]);
        gKeptDates.Add(*operations[i]);
    }
    return true;
}

bool DeleteOperation(TOperation* operation)
{
    if (!gOperationTable || !operation || !MayChangeTables())
        return false;
    const TOperation gone = *operation;
    if (!gOperationTable->Delete(operation))
        return false;
    BalancesRemoveOperation(gone);
    gKeptDates.Remove(gone);
    return true;
}
wxDateTime GetFirstOperationDate()
{
    wxDateTime first, last;
    OperationDateBounds(first, last);
    return first;
}
wxDateTime GetLastOperationDate()
{
    wxDateTime first, last;
    OperationDateBounds(first, last);
    return last;
}
void GetOperationDateBounds(wxDateTime& first, wxDateTime& last) { OperationDateBounds(first, last); }

// ---- Scheduled events ----

int GetEventCount() { return Count(gEventTable); }
TEvent* GetEvent(int index) { return Item(gEventTable, index); }
TEvent* FindEvent(int uid) { return Find(gEventTable, uid); }
bool IsEventNameFree(const wxString& name) { return NameAvailable(gEventTable, name, false, 0); }

bool IsEventNameUnique(const TEvent* event, const wxString& name)
{
    return NameAvailable(gEventTable, name, event != nullptr, event ? event->UID : 0);
}

TEvent* AddEvent() { return AddRecord(gEventTable); }
TEvent* AddEvent(const TEvent& filled) { return AddRecord(gEventTable, &filled); }
bool UpdateEvent(TEvent* event) { return UpdateRecord(gEventTable, event); }

// ---- Budget ----

TBudget GetBudget(int year, int billUid)
{
    if (!gBudgetTable) {
        TBudget line;
        line.YEAR = year;
        line.ARTICLE = billUid;
        return line;
    }
    return gBudgetTable->Get(year, billUid);
}

bool SetBudget(TBudget line)
{
    return gBudgetTable && MayChangeTables() && gBudgetTable->Set(line) != -1;
}

bool DeleteBudget(int year, int billUid)
{
    return gBudgetTable && MayChangeTables() && gBudgetTable->DeleteLines(year, billUid);
}
