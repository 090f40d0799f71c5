#include "dbengine/Database.h"

#include <wx/file.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstring>

#include "common/MoneyText.h"
#include "common/Paths.h"
#include "common/Stretches.h"
#include "dbengine/FolderSwap.h"
#include "dbengine/TDSFile.h"
#include "common/Translate.h"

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

// The journal filter; made with the operation table and released with it.
std::unique_ptr<CFilter> gJurnalFilter;

// True while every operation's Visible flag is the journal filter's result:
// a change of the journal, the accounts or the articles clears it.
bool gFilterCurrent = false;

// Why the last OpenDatabase failed; empty after a success.
wxString gOpenFailure;

void FinishEventChange();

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

template <class T, class R> bool UpdateRecord(const std::unique_ptr<T>& table, R* record)
{
    return table && record && table->Update(record);
}


template <class T, class R> bool DeleteRecord(const std::unique_ptr<T>& table, R* record)
{
    return table && record && table->Delete(record);
}

// A change of the accounts, articles or currencies: the kept balances are
// by record and may no longer match the tables.
template <class R> R Invalidating(R result)
{
    InvalidateBalances();
    gFilterCurrent = false;
    return result;
}

bool SameDate(const wxDateTime& a, const wxDateTime& b)
{
    return a.IsValid() == b.IsValid() && (!a.IsValid() || a == b);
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

// The earliest (later = false) or latest operation date at local midnight.
wxDateTime OperationDateBound(bool later)
{
    wxDateTime result;
    const int count = GetOperationCount();
    for (int i = 0; i < count; ++i) {
        const wxDateTime& date = GetOperation(i)->DATE;
        if (!date.IsValid())
            continue;
        if (!result.IsValid() || (later ? date > result : date < result))
            result = date;
    }
    if (result.IsValid())
        result.ResetTime();
    return result;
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
    // A replacement of table files that a crash interrupted is finished
    // (or undone) before any table is read.
    RecoverDatabaseFolder();
    gOpenFailure.clear();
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
    // A change of an event and the journal that a crash cut short.
    FinishEventChange();
    InvalidateBalances();
    gFilterCurrent = false;
    gJurnalFilter = std::make_unique<CFilter>();
    return true;
}

void CloseDatabase()
{
    InvalidateBalances();
    gJurnalFilter.reset();
    gBudgetTable.reset();
    gOperationTable.reset();
    gEventTable.reset();
    gAccountTable.reset();
    gBillTable.reset();
    gMoneyTable.reset();
    gFamilyTable.reset();
}

wxString GetDatabaseOpenFailure()
{
    return gOpenFailure;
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

TUser* AddUser() { return gFamilyTable ? gFamilyTable->Add() : nullptr; }
TUser* AddUser(const TUser& filled)
{
    return gFamilyTable ? gFamilyTable->Add(&filled) : nullptr;
}
bool UpdateUser(TUser* user) { return UpdateRecord(gFamilyTable, user); }
bool CanDeleteUser(const TUser*) { return true; }

bool DeleteUser(TUser* user)
{
    return gFamilyTable && user && gFamilyTable->DeleteById(user->UID);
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

wxImage GetUserAvatar(const TUser* user)
{
    wxImage image = GetImage("user_u");
    if (!user || user->AVATAR[0] == 0)
        return image;
    wxMemoryInputStream stream(user->AVATAR + 1, USER_AVATAR_DATA);
    wxImage stored;
    // Quiet: a picture that does not decode leaves the default one.
    wxLogNull quiet;
    if (stored.LoadFile(stream, wxBITMAP_TYPE_ANY) && stored.IsOk())
        return stored;
    return image;
}

bool SetUserAvatar(TUser* user, const wxImage& image)
{
    if (!user || !image.IsOk())
        return false;
    wxMemoryOutputStream stream;
    if (!image.SaveFile(stream, wxBITMAP_TYPE_PNG))
        return false;
    const size_t size = size_t(stream.GetLength());
    // A picture that does not fit would run past the field: refuse it.
    if (size == 0 || size > size_t(USER_AVATAR_DATA))
        return false;
    stream.CopyTo(user->AVATAR + 1, size);
    user->AVATAR[0] = kAvatarStored;
    return true;
}

bool SetUserAvatarBitmap(TUser* user, const wxBitmap& bitmap)
{
    return bitmap.IsOk() && SetUserAvatar(user, bitmap.ConvertToImage());
}

int GetCurrentUserId() { return gCurrentUserId; }
TUser* GetCurrentUser() { return FindUser(gCurrentUserId); }
void SetCurrentUserId(int uid) { gCurrentUserId = uid; }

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

TMoney* AddMoney() { return Invalidating(gMoneyTable ? gMoneyTable->Add() : nullptr); }
TMoney* AddMoney(const TMoney& filled)
{
    return Invalidating(gMoneyTable ? gMoneyTable->Add(&filled) : nullptr);
}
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

TBill* AddBill(bool isGroup) { return Invalidating(gBillTable ? gBillTable->Add(isGroup) : nullptr); }
TBill* AddBill(bool isGroup, const TBill& filled)
{
    return Invalidating(gBillTable ? gBillTable->Add(isGroup, &filled) : nullptr);
}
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

TAccount* AddAccount(bool isGroup) { return Invalidating(gAccountTable ? gAccountTable->Add(isGroup) : nullptr); }
TAccount* AddAccount(bool isGroup, const TAccount& filled)
{
    return Invalidating(gAccountTable ? gAccountTable->Add(isGroup, &filled) : nullptr);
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
    TOperation* added = gOperationTable ? gOperationTable->Add() : nullptr;
    gFilterCurrent = false;
    if (added)
        BalancesAddOperation(*added);
    return added;
}

TOperation* AddOperation(const TOperation& filled)
{
    TOperation* added = gOperationTable ? gOperationTable->Add(&filled) : nullptr;
    gFilterCurrent = false;
    if (added)
        BalancesAddOperation(*added);
    return added;
}

bool UpdateOperation(TOperation* operation)
{
    if (!gOperationTable || !operation)
        return false;
    // The record in memory holds the new values already; the old ones are
    // read from the file record as it is overwritten.
    gFilterCurrent = false;
    TOperation before;
    if (!gOperationTable->Update(operation, &before)) {
        // Memory and file now differ in a way the kept sums cannot follow.
        InvalidateBalances();
        return false;
    }
    BalancesRemoveOperation(before);
    BalancesAddOperation(*operation);
    return true;
}

bool DeleteOperation(TOperation* operation)
{
    if (!gOperationTable || !operation)
        return false;
    const TOperation gone = *operation;
    if (!gOperationTable->Delete(operation))
        return false;
    BalancesRemoveOperation(gone);
    return true;
}
wxDateTime GetFirstOperationDate() { return OperationDateBound(false); }
wxDateTime GetLastOperationDate() { return OperationDateBound(true); }

void SetJurnalFilter(wxDateTime date, int periodKind, int accountUid, int billUid, const wxString& text)
{
    SetJurnalFilter(date, periodKind, accountUid, billUid, text, nullptr);
}

namespace {

// The least number of operations that one stretch of the filter tests; a
// journal shorter than two of them is tested by the calling thread alone.
size_t gFilterStretch = size_t(1) << 15;

// Tests the operations of positions [first, last) against the filter, sets
// their Visible flags and calls pass(position, operation) for each that
// passes. Only reads the tables besides the flags of its own stretch, so
// that stretches can be tested side by side.
template <class Pass> void FilterStretch(size_t first, size_t last, bool narrowing, bool everything, Pass pass)
{
    for (size_t i = first; i < last; ++i) {
        TOperation* op = GetOperation(int(i));
        if (narrowing && !op->Visible)
            continue;
        const bool visible = everything || gJurnalFilter->Match(op);
        // Written only when it changes: a flag that stays as it was leaves
        // the record's memory clean, which matters across a million records.
        if (op->Visible != visible)
            op->Visible = visible;
        if (visible)
            pass(i, *op);
    }
}

} // namespace

void SetJurnalFilterStretchForTesting(int operations)
{
    gFilterStretch = operations > 0 ? size_t(operations) : size_t(1) << 15;
}

int GetJurnalFilterStretches()
{
    return StretchCount(size_t(GetOperationCount()), gFilterStretch);
}

void SetJurnalFilter(wxDateTime date, int periodKind, int accountUid, int billUid, const wxString& text,
                     const std::function<void(int, int, const TOperation&)>& shown)
{
    if (!gOperationTable || !gJurnalFilter)
        return;
    // A search text that grows (typing on) with the rest of the filter
    // unchanged can only hide operations: only those shown are tested.
    const CFilter& was = *gJurnalFilter;
    const bool narrowing = gFilterCurrent && was.Kind == periodKind && was.Account == accountUid
                           && was.Bill == billUid && SameDate(was.Date, date)
                           && UpperText(text).find(was.Text) != wxString::npos;
    gJurnalFilter->Set(date, periodKind, accountUid, billUid, text);
    // With no limit at all every operation passes: the test is left out.
    const bool everything = periodKind == PERIOD_ALL && accountUid == 0 && billUid == 0
                            && gJurnalFilter->Text.empty();
    // A long journal is tested on several cores, each thread over a
    // stretch of its own (above all the comment search of the first letter
    // typed), and what passes is handed on from the thread of its stretch.
    const size_t count = size_t(GetOperationCount());
    OnStretches(GetJurnalFilterStretches(), count, [&](int stretch, size_t first, size_t last) {
        FilterStretch(first, last, narrowing, everything, [&](size_t i, const TOperation& op) {
            if (shown)
                shown(stretch, int(i), op);
        });
    });
    gFilterCurrent = true;
}

// ---- Scheduled events ----

int GetEventCount() { return Count(gEventTable); }
TEvent* GetEvent(int index) { return Item(gEventTable, index); }
TEvent* FindEvent(int uid) { return Find(gEventTable, uid); }
bool IsEventNameFree(const wxString& name) { return NameAvailable(gEventTable, name, false, 0); }

bool IsEventNameUnique(const TEvent* event, const wxString& name)
{
    return NameAvailable(gEventTable, name, event != nullptr, event ? event->UID : 0);
}

TEvent* AddEvent() { return gEventTable ? gEventTable->Add() : nullptr; }
TEvent* AddEvent(const TEvent& filled)
{
    return gEventTable ? gEventTable->Add(&filled) : nullptr;
}
bool UpdateEvent(TEvent* event) { return UpdateRecord(gEventTable, event); }

namespace {

// The intent of a change of an event that touches the operation table,
// one step a line:
//   if-operation K | if-event K  the change began only when the operation
//                                (event) with UID K exists: it is the first
//                                record the change adds, and K is the UID it
//                                was bound to get, which no record had before
//   unlink E                     operations with EVENT E get 0
//   update E COND0 COND3 LAST NEXT  the event's counters and dates (dates as
//                                   ticks, "-" for none)
//   delete E                     the event goes
// Every step can be done again: the next opening carries out the whole list.
const char kEventIntentName[] = "event.intent";

wxString EventIntentPath()
{
    return GetDatabaseDir() + kEventIntentName;
}

wxString DateWord(const wxDateTime& date)
{
    return date.IsValid() ? wxString::Format("%lld", (long long)date.GetValue().GetValue()) : wxString("-");
}

bool ParseDate(const wxString& word, wxDateTime* date)
{
    if (word == "-") {
        *date = wxDateTime();
        return true;
    }
    wxLongLong_t ticks = 0;
    if (!word.ToLongLong(&ticks))
        return false;
    *date = wxDateTime(wxLongLong(ticks));
    return true;
}

wxString UpdateLine(int uid, const TEvent& after)
{
    return wxString::Format("update %d %d ", uid, after.COND0) + wxString::FromCDouble(after.COND3) + " "
           + DateWord(after.LAST) + " " + DateWord(after.NEXT) + "\n";
}

// On the disk (file and folder entry) before it returns true.
bool WriteEventIntent(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    dsfile::ReplacementFile file;
    return file.Create(EventIntentPath()) && file.Write(bytes.data(), bytes.length()) && file.Commit();
}

bool RemoveEventIntent()
{
    const bool removed = dsfile::Remove(EventIntentPath());
    dsfile::SyncFolder(GetDatabaseDir());
    return removed;
}

// The counters and dates that advancing an event changes.
void TakeAdvance(TEvent* event, const TEvent& after)
{
    event->COND0 = after.COND0;
    event->COND3 = after.COND3;
    event->LAST = after.LAST;
    event->NEXT = after.NEXT;
}

// Clears every link to the event; false when a write failed.
bool UnlinkOperations(int eventUid)
{
    bool done = true;
    const int operations = GetOperationCount();
    for (int i = 0; i < operations; ++i) {
        TOperation* op = GetOperation(i);
        if (op->EVENT == eventUid) {
            op->EVENT = 0;
            done = UpdateOperation(op) && done;
        }
    }
    return done;
}

bool HasLinkedOperations(int eventUid)
{
    const int operations = GetOperationCount();
    for (int i = 0; i < operations; ++i)
        if (GetOperation(i)->EVENT == eventUid)
            return true;
    return false;
}

int NextOperationUid()
{
    const int count = GetOperationCount();
    return count ? GetOperation(count - 1)->UID + 1 : 0;
}

int NextEventUid()
{
    const int count = GetEventCount();
    return count ? GetEvent(count - 1)->UID + 1 : 1;
}

enum TStepsResult
{
    STEPS_DONE,      // carried out, or nothing to do
    STEPS_FAILED,    // a write failed: the intent stays for the next opening
    STEPS_GARBLED    // a line not understood: nothing was done
};

// Carries out the steps when the intent's condition holds.
TStepsResult RunEventSteps(const wxString& text)
{
    const wxArrayString lines = wxSplit(text, '\n', 0);
    // Every line is understood before anything is written on its word.
    struct Step
    {
        wxString kind;
        long uid = 0;
        TEvent after;
    };
    std::vector<Step> steps;
    bool began = true;
    for (const wxString& line : lines) {
        if (line.empty())
            continue;
        const wxArrayString words = wxSplit(line, ' ', 0);
        Step step;
        step.kind = words[0];
        if (words.size() < 2 || !words[1].ToLong(&step.uid))
            return STEPS_GARBLED;
        if (step.kind == "if-operation") {
            began = began && FindOperation(int(step.uid)) != nullptr;
        } else if (step.kind == "if-event") {
            began = began && FindEvent(int(step.uid)) != nullptr;
        } else if (step.kind == "update") {
            long cond0 = 0;
            if (words.size() != 6 || !words[2].ToLong(&cond0) || !words[3].ToCDouble(&step.after.COND3)
                || !ParseDate(words[4], &step.after.LAST) || !ParseDate(words[5], &step.after.NEXT))
                return STEPS_GARBLED;
            step.after.COND0 = int32_t(cond0);
            steps.push_back(step);
        } else if (step.kind == "unlink" || step.kind == "delete") {
            steps.push_back(step);
        } else {
            return STEPS_GARBLED;
        }
    }
    if (!began)
        return STEPS_DONE;  // killed before the first table write: nothing to undo
    bool done = true;
    for (const Step& step : steps) {
        TEvent* event = FindEvent(int(step.uid));
        if (step.kind == "unlink") {
            done = UnlinkOperations(int(step.uid)) && done;
        } else if (step.kind == "update" && event) {
            TakeAdvance(event, step.after);
            done = UpdateEvent(event) && done;
        } else if (step.kind == "delete" && event) {
            done = gEventTable->Delete(event) && done;
        }
    }
    return done ? STEPS_DONE : STEPS_FAILED;
}

// Finishes (or, when it had not begun, drops) an event change that a crash
// cut short. Run by every opening, so the intent never outlives the session
// that left it: no record added later can meet its UIDs.
void FinishEventChange()
{
    if (!wxFileExists(EventIntentPath()))
        return;
    wxString text;
    {
        wxLogNull quiet;
        wxFile file(EventIntentPath());
        if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8))
            return;
    }
    // An intent that cannot be understood holds nothing of the user's and
    // names no step that could be trusted: it goes, the tables stay.
    if (RunEventSteps(text) != STEPS_FAILED)
        RemoveEventIntent();
}

} // namespace

bool DeleteEvent(TEvent* event)
{
    if (!gEventTable || !event || FindEvent(event->UID) != event)
        return false;
    const int uid = event->UID;
    // A copy or an event never carried out touches its own table only.
    if (!HasLinkedOperations(uid))
        return gEventTable->Delete(event);
    const wxString intent = wxString::Format("unlink %d\ndelete %d\n", uid, uid);
    if (!WriteEventIntent(intent))
        return false;
    const bool done = UnlinkOperations(uid) && gEventTable->Delete(event);
    // A write that failed is done again by the next opening.
    if (done)
        RemoveEventIntent();
    return done;
}

TOperation* BookEventOperation(const TOperation& oper, TEvent* counted, const TEvent& after, TEvent* booked)
{
    if (!gOperationTable || !gEventTable)
        return nullptr;
    const int operationUid = NextOperationUid();
    wxString intent = wxString::Format("if-operation %d\n", operationUid);
    if (counted)
        intent += UpdateLine(counted->UID, after);
    if (booked)
        intent += wxString::Format("delete %d\n", booked->UID);
    if (!WriteEventIntent(intent))
        return nullptr;
    TOperation* stored = AddOperation(oper);
    if (!stored) {
        // Not stored: the intent's condition fails, so it may go.
        RemoveEventIntent();
        return nullptr;
    }
    // From here the booking stands: a write that fails now is done again
    // by the next opening, as after a crash.
    bool done = true;
    if (counted) {
        TakeAdvance(counted, after);
        done = UpdateEvent(counted);
    }
    if (booked)
        done = gEventTable->Delete(booked) && done;
    if (done)
        RemoveEventIntent();
    return stored;
}

TEvent* PostponeEvent(const TEvent& copy, TEvent* event, const TEvent& after)
{
    if (!gEventTable || !event)
        return nullptr;
    const int eventUid = event->UID;
    const int copyUid = NextEventUid();
    if (!WriteEventIntent(wxString::Format("if-event %d\n", copyUid) + UpdateLine(eventUid, after)))
        return nullptr;
    TEvent* stored = AddEvent(copy);
    if (!stored) {
        RemoveEventIntent();
        return nullptr;
    }
    // The vector of records may have moved; the event is found again.
    event = FindEvent(eventUid);
    if (event) {
        TakeAdvance(event, after);
        if (UpdateEvent(event))
            RemoveEventIntent();
    }
    return stored;
}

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
    return gBudgetTable && gBudgetTable->Set(line) != -1;
}

bool DeleteBudget(int year, int billUid)
{
    return gBudgetTable && gBudgetTable->DeleteLines(year, billUid);
}
