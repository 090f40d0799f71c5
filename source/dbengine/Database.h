// The database access layer: the only way in which the windows reach records.
//
// Free functions over the seven table objects that the layer holds from
// OpenDatabase to CloseDatabase. Records are handed out as pointers into the
// tables' arrays; a pointer stays valid until that record is deleted or the
// database is closed. Positions count from 0 in ascending UID order (for
// accounts and articles: the groups, then the root record, then the items);
// an item outside the table and a missing id give null. Names compare as
// whole texts, case-sensitive. Every change goes to its table file at once
// and is on the disk when it reports success; one that reports failure has
// changed nothing, in memory or on the disk (RecordChange.h).
//
// While the database is closed (or after a failed open) every accessor
// answers as for an empty table: counts 0, records null, changes false.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

#include "dbengine/tables/AccountTable.h"
#include "dbengine/tables/BillTable.h"
#include "dbengine/tables/BudgetTable.h"
#include "dbengine/tables/EventTable.h"
#include "dbengine/tables/FamilyTable.h"
#include "dbengine/tables/MoneyTable.h"
#include "dbengine/tables/OperationTable.h"

// The tables, owned by the layer while the database is open, empty otherwise.
// The report builders walk some of them directly.
extern std::unique_ptr<CFamilyTable> gFamilyTable;
extern std::unique_ptr<CMoneyTable> gMoneyTable;
extern std::unique_ptr<CBillTable> gBillTable;
extern std::unique_ptr<CAccountTable> gAccountTable;
extern std::unique_ptr<CEventTable> gEventTable;
extern std::unique_ptr<COperationTable> gOperationTable;
extern std::unique_ptr<CBudgetTable> gBudgetTable;

// Loads the seven tables of the database folder (users, currencies, articles,
// accounts, events, operations, budget), after finishing any replacement of
// table files that a crash interrupted (RecoverDatabaseFolder), and then
// finishes a change of two tables that a crash cut short (TableChanges.h).
// A rewrite of records that a crash or a power loss interrupted is
// completed as its table loads (RecordChange.h). On a
// failure, also when either of those cannot be finished, nothing stays open:
// the tables already loaded are released and false comes back. The open
// database holds the folder's lock (DatabaseLock.h) until CloseDatabase;
// while another process holds it, nothing is read and the open fails.
bool OpenDatabase();
// Releases the tables, and the open database's hold on the folder's lock;
// every record pointer becomes invalid. Writes nothing.
void CloseDatabase();
// True between a successful OpenDatabase and CloseDatabase.
bool IsDatabaseOpen();
// True when the database folder holds no household's tables yet: no table
// file at all, or only the account and article tables (the default data of
// a first start that ended before the database was opened). The start makes
// such a folder a new database, and the open creates the tables it lacks,
// without a word.
bool IsNewDatabaseFolder();
// In a folder that is not new, the table files that are missing or hold no
// bytes: a table lost by the disk, a synchronisation or a hand, whose
// records the daily archives still hold. The open puts an empty table in
// each one's place (so that the program can run), and the start tells the
// user, as it tells of a damaged table. Empty for a new folder.
std::vector<TDamagedTable> FindVanishedTables();

// Why the last OpenDatabase failed, in words that name the file and, where
// the user can help, say what to do; empty after a success. Tables that it
// found damaged and kept aside (replaced by empty ones, or opened with
// their whole records) do not fail it: TakeDamagedTables (RecordFile.h)
// lists them.
wxString GetDatabaseOpenFailure();
// What the user is told when a change, or an archive of the tables, was not
// made: `failed` (what could not be done), followed, while a change of this
// run is left half done and cannot be finished (every change and archive
// is refused until it is), by what happened and what to do. Tries once more
// to finish it.
wxString ChangeFailureText(const wxString& failed);

// Why an account or article may not be deleted.
enum {
    USAGE_NONE = 0,      // it may be deleted
    USAGE_GROUP = 1,     // a group that still has members
    USAGE_OPERATION = 2, // an operation uses it
    USAGE_EVENT = 3      // a scheduled event uses it
};

// Adding a filled record: the editors fill a record of their own and hand it
// to Add*(…, filled), which gives it the table's next UID (a group's is
// negative), stores it and returns the record in the table, or null with the
// table unchanged. The UID of `filled` is ignored. The record reaches its
// table file in one write, complete, before the file's record count admits
// it: a crash leaves the table with the whole record or without it. The
// argument-less Add*
// store a default record that the caller fills and stores with Update*; a
// crash between the two leaves the default record, so editors use the
// one-step form.

// Users
int GetUserCount();
TUser* GetUser(int index);
TUser* FindUser(int uid);
bool IsUserNameFree(const wxString& name);
bool IsUserNameUnique(const TUser* user, const wxString& name);
TUser* AddUser();
// Stores a copy of the filled record under a new UID in one change (see
// "Adding a filled record" above); null, with nothing stored, on failure.
TUser* AddUser(const TUser& filled);
bool UpdateUser(TUser* user);
bool CanDeleteUser(const TUser* user);
bool DeleteUser(TUser* user);
// True when the role is 2 (head of the family) or another user is the head.
bool CanSetUserRole(const TUser* user, int role);
// The user's stored picture: the picture field after its marker byte, the
// whole USER_AVATAR_DATA bytes of it (an image file, PNG as the program
// writes it, then whatever the field held after its end); empty when no
// user is given or no picture is stored. The windows decode it
// (users/AvatarImage.h).
std::vector<unsigned char> GetUserAvatar(const TUser* user);
// Stores the bytes of a picture file at the start of the record's picture
// field in memory and marks the field as holding one (the caller saves it
// with UpdateUser). False, with the record unchanged, when no bytes are
// given or they do not fit into the field (USER_AVATAR_DATA bytes).
bool SetUserAvatar(TUser* user, const std::vector<unsigned char>& picture);
int GetCurrentUserId();
TUser* GetCurrentUser();
void SetCurrentUserId(int uid);
// For a log-on before the database is opened (a restore asked for on the
// command line replaces the tables without ever opening them): loads the
// user table alone, read into memory as the file holds it
// (CFamilyTable::LoadAsStored), so that the database folder is left exactly
// as it is and nothing is written anywhere else. Until CloseDatabase the
// user accessors answer from it and the other accessors as for a closed
// database. Nothing is loaded unless it says Loaded.
enum class TLogonUsers
{
    Loaded,      // the users are loaded, to be asked for their password
    NoneToAsk,   // no user table guards the folder: there is none, it cannot be
                 // read as one (unreadable, damaged, not a table), or it holds
                 // no user
    NotChecked,  // there is a user table, but it could not be read now for want
                 // of memory for it (`systemError` says why): its password
                 // cannot be asked for
};
TLogonUsers LoadUsersForLogon(int* systemError = nullptr);

// Currencies
int GetMoneyCount();
TMoney* GetMoney(int index);
TMoney* FindMoney(int uid);
TMoney* GetBaseMoney();
bool IsMoneyNameFree(const wxString& name);
bool IsMoneyNameUnique(const TMoney* money, const wxString& name);
TMoney* AddMoney();
TMoney* AddMoney(const TMoney& filled);
bool UpdateMoney(TMoney* money);
// True when no account record (groups and the root included) uses it.
bool IsMoneyUnused(const TMoney* money);
bool DeleteMoney(TMoney* money);

// Articles
int GetBillCount();
TBill* GetBill(int index);
TBill* FindBill(int uid);
TBill* GetRootBill();
bool IsBillNameFree(const wxString& name);
bool IsBillNameUnique(const TBill* bill, const wxString& name);
TBill* AddBill(bool isGroup);
TBill* AddBill(bool isGroup, const TBill& filled);
bool UpdateBill(TBill* bill);
int GetBillUsage(const TBill* bill);
bool DeleteBill(TBill* bill);
// Deletes the article together with its budget lines of every year, as one
// change (see "Changes that span two tables" below). False, with the article
// and every line kept, when a write fails or the record is the root article.
bool DeleteBillWithBudget(TBill* bill);
void SelectBillGroup(int groupUid);
int GetBillGroupCount();
TBill* GetBillGroupItem(int index);
int CompareBills(const TBill* first, const TBill* second);

// Accounts
int GetAccountCount();
TAccount* GetAccount(int index);
TAccount* FindAccount(int uid);
TAccount* GetRootAccount();
bool IsAccountNameFree(const wxString& name);
bool IsAccountNameUnique(const TAccount* account, const wxString& name);
TAccount* AddAccount(bool isGroup);
TAccount* AddAccount(bool isGroup, const TAccount& filled);
bool UpdateAccount(TAccount* account);
int GetAccountUsage(const TAccount* account);
bool DeleteAccount(TAccount* account);
void SelectAccountGroup(int groupUid);
int GetAccountGroupCount();
TAccount* GetAccountGroupItem(int index);
int CompareAccounts(const TAccount* first, const TAccount* second);

// Operations
int GetOperationCount();
TOperation* GetOperation(int index);
TOperation* FindOperation(int uid);
TOperation* AddOperation();
TOperation* AddOperation(const TOperation& filled);
bool UpdateOperation(TOperation* operation);
// Stores several operations (distinct ones), changed in memory, as one
// change of the journal file: all of them or, with false, none; one sync
// whatever their number.
bool UpdateOperations(const std::vector<TOperation*>& operations);
bool DeleteOperation(TOperation* operation);
// The earliest (latest) DATE of the journal at 00:00 local time; the invalid
// date when the journal is empty.
wxDateTime GetFirstOperationDate();
wxDateTime GetLastOperationDate();
// Both at once, from one walk over the journal.
void GetOperationDateBounds(wxDateTime& first, wxDateTime& last);
// Sets the journal filter (made with the database as the current month, any
// account, article and text) and flags every operation's Visible with it.
void SetJurnalFilter(wxDateTime date, int periodKind, int accountUid, int billUid,
                     const wxString& text);
// The number of stretches the filter (and any other walk over the whole
// journal on several threads) cuts the journal into: the operations of
// ascending positions, one stretch per thread that walks them side by side
// (1 for a short journal); stretch s of n begins at StretchBegin(s, n, count).
int GetJurnalFilterStretches();
// The same, and hands every operation that passes to shown(stretch,
// position, operation) in the same walk: on the thread that tests its
// stretch, in ascending position (and so UID) order within the stretch, the
// positions of a stretch all before those of the next. `shown` may change
// nothing but what belongs to its stretch.
void SetJurnalFilter(wxDateTime date, int periodKind, int accountUid, int billUid, const wxString& text,
                     const std::function<void(int stretch, int position, const TOperation&)>& shown);
// Tests only: the least number of operations one thread of the filter
// tests (0 restores the program's own); a journal shorter than two of them
// is tested by the calling thread alone.
void SetJurnalFilterStretchForTesting(int operations);

// Scheduled events
int GetEventCount();
TEvent* GetEvent(int index);
TEvent* FindEvent(int uid);
bool IsEventNameFree(const wxString& name);
bool IsEventNameUnique(const TEvent* event, const wxString& name);
TEvent* AddEvent();
TEvent* AddEvent(const TEvent& filled);
bool UpdateEvent(TEvent* event);

// Changes that span two tables are each made as one change (TableChanges.h):
// whatever moment a crash stops one at, the next OpenDatabase finds the
// tables as before it or finishes it; a write that fails undoes what was
// written before it, and the change reports failure with both tables as
// they were. While a change could be neither finished nor undone (the disk
// refusing both), every change of the layer is refused until it is settled.
//
// Clears the links of the operations made from the event (EVENT 0), then
// deletes it. Its postponed copies keep the event's UID in STATUS: new events
// take the largest UID plus one and a copy is always made after its event, so
// no later event can take that UID while a copy stands. False, with the
// event and its links kept, when a write fails.
bool DeleteEvent(TEvent* event);

//
// Stores `oper`, booked from a scheduled event; then `counted` (null: none)
// takes the end-condition counters and dates of `after` (COND0, COND3, LAST,
// NEXT), and `booked` (null: none), a postponed copy, is deleted. The stored
// operation, or null when a write failed; nothing is changed then.
TOperation* BookEventOperation(const TOperation& oper, TEvent* counted, const TEvent& after,
                               TEvent* booked = nullptr);
// Adds `copy`, an event postponed from `event`, then gives `event` the
// counters and dates of `after`. The stored copy, or null when a write
// failed; nothing is changed then.
TEvent* PostponeEvent(const TEvent& copy, TEvent* event, const TEvent& after);

// Budget lines, by value
TBudget GetBudget(int year, int billUid);
bool SetBudget(TBudget line);
bool DeleteBudget(int year, int billUid);

#include "dbengine/Balances.h"
#include "dbengine/DefaultData.h"
#include "dbengine/Filter.h"
#include "dbengine/GroupMembership.h"
#include "dbengine/ListCompare.h"
#include "dbengine/tables/NextEventDate.h"
