#include "dbengine/TableChanges.h"

#include "common/Translate.h"
#include "dbengine/Database.h"
#include "dbengine/durable/IntentFile.h"
#include "dbengine/durable/RecordChange.h"

#include <wx/arrstr.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

const CIntentFile kChangeIntent(kChangeIntentName);

// Set when a change of this run could be neither carried out nor undone:
// its intent stays until a later try settles it.
bool gUnsettled = false;
// Set while the intent is being settled: its steps are the change functions
// that ask MayChangeTables.
bool gSettling = false;

// Why a change left unfinished before cannot be settled, and what to do.
wxString ChangeFailure(const CIntentFile& intent)
{
    return _("Изменение базы данных, начатое ранее, не закончено: запись в файлы таблиц не удалась.") + "\n"
           + wxString::Format(_("Оно описано в файле %s; не удаляйте его. Проверьте диск и права доступа к "
                                "папке базы данных и запустите программу снова: она закончит начатое."),
                              intent.GetPath());
}

// ---- The intent's lines ----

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

// The remaining sum as written by UpdateLine, or as a decimal number by the
// builds before it.
bool ParseSum(const wxString& word, double* sum)
{
    wxLongLong_t whole = 0;
    if (word.ToLongLong(&whole)) {
        *sum = double(whole);
        return true;
    }
    return word.ToCDouble(sum);
}

wxString UpdateLine(int uid, const TEvent& after, const std::string& before, const std::string& advanced)
{
    // The sum exactly as the file will hold it: a decimal text of six
    // significant digits would round 1229567 to 1229570.
    return wxString::Format("update %d %d %lld ", uid, after.COND0, (long long)StoredEventSum(after.COND3))
           + DateWord(after.LAST) + " " + DateWord(after.NEXT) + " " + before + " " + advanced;
}

// ---- Steps, each of which can be carried out again ----

// The counters and dates that advancing an event changes.
void TakeAdvance(TEvent* event, const TEvent& after)
{
    event->COND0 = after.COND0;
    event->COND3 = after.COND3;
    event->LAST = after.LAST;
    event->NEXT = after.NEXT;
}

// Gives the event the counters and dates of `values` and stores it; on
// failure the record in memory keeps what the file still holds.
bool StoreAdvance(int eventUid, const TEvent& values)
{
    TEvent* event = FindEvent(eventUid);
    if (!event)
        return true;  // gone already
    const TEvent before = *event;
    TakeAdvance(event, values);
    if (UpdateEvent(event))
        return true;
    TakeAdvance(event, before);
    return false;
}

// Sets the operations' link to an event and stores them, all in one change
// of the journal (one sync however many); on failure the records in memory
// keep what the file still holds.
bool StoreLinks(const std::vector<TOperation*>& ops, int eventUid)
{
    std::vector<int> before;
    for (TOperation* op : ops) {
        before.push_back(op->EVENT);
        op->EVENT = eventUid;
    }
    if (UpdateOperations(ops))
        return true;
    for (size_t i = 0; i < ops.size(); ++i)
        ops[i]->EVENT = before[i];
    return false;
}

// The operations made from the event.
std::vector<TOperation*> LinkedOperations(int eventUid)
{
    std::vector<TOperation*> linked;
    const int operations = GetOperationCount();
    for (int i = 0; i < operations; ++i) {
        TOperation* op = GetOperation(i);
        if (op->EVENT == eventUid)
            linked.push_back(op);
    }
    return linked;
}

// Clears every link to the event.
bool UnlinkOperations(int eventUid)
{
    const std::vector<TOperation*> linked = LinkedOperations(eventUid);
    return linked.empty() || StoreLinks(linked, 0);
}

bool DeleteEventRecord(int uid)
{
    const TEvent* event = FindEvent(uid);
    return !event || gEventTable->Delete(event);
}

bool DeleteOperationRecord(int uid)
{
    TOperation* op = FindOperation(uid);
    return !op || DeleteOperation(op);
}

bool DeleteBillRecord(int uid)
{
    TBill* bill = FindBill(uid);
    return !bill || DeleteBill(bill);
}

// The digest of the record of `table` with that UID as its file holds it
// (empty when it holds none), changed by `write` when given; false when
// the file cannot be read.
template <class Table>
bool Digest(Table& table, int uid, std::string& digest, const std::function<void()>& write = nullptr)
{
    return table && table->DigestOf(uid, write, digest);
}

// The digest of the record that `write` fills as `table` adds it.
template <class Table>
bool NewDigest(Table& table, std::string& digest, const std::function<void()>& write)
{
    return table && table->NewRecordDigest(write, digest);
}

// The digests of an event before and after its counters and dates take
// those of `after`.
bool AdvanceDigests(const TEvent& event, const TEvent& after, std::string& before, std::string& advanced)
{
    TEvent changed = event;
    TakeAdvance(&changed, after);
    return Digest(gEventTable, event.UID, before)
           && Digest(gEventTable, event.UID, advanced, [&] { gEventTable->WriteRecord(&changed); });
}

enum TStepsResult
{
    STEPS_DONE,      // carried out, or nothing to do
    STEPS_FAILED,    // a write failed: the intent stays
    STEPS_FOREIGN    // a line not understood, or records it was not written
                     // for: nothing was done
};

// Whether the stored record matches a digest of the intent: `digests` are
// the forms it may have; an empty one stands for no record at all.
enum TMatch
{
    MATCH_YES,
    MATCH_NO,
    MATCH_UNREAD  // the table could not be read
};

template <class Table>
TMatch Matches(Table& table, int uid, std::initializer_list<std::string> digests)
{
    std::string stored;
    if (!Digest(table, uid, stored))
        return MATCH_UNREAD;
    for (const std::string& digest : digests)
        if (stored == digest)
            return MATCH_YES;
    return MATCH_NO;
}

// Carries out the intent's steps, in order, when its conditions hold.
// `proved`: an intent of this build's form, whose lines name the records'
// digests.
TStepsResult RunIntentSteps(const std::vector<wxString>& lines, bool proved)
{
    // Every line is understood, and every record it names checked, before
    // anything is written on its word.
    struct Step
    {
        wxString kind;
        long uid = 0;
        TEvent after;
    };
    std::vector<Step> steps;
    bool began = true;
    bool adds = false;            // the change adds a record first:
    int added = 0;                // its UID,
    bool addedOperation = false;  // an operation, or an event
    bool advances = false;        // the change advances an event:
    int advanced = 0;             // its UID
    bool matched = true;
    bool unread = false;
    const auto match = [&](TMatch found) {
        matched = matched && found == MATCH_YES;
        unread = unread || found == MATCH_UNREAD;
    };
    // A digest word of a proved line; none in the previous build's form.
    const auto digestAt = [&](const wxArrayString& words, size_t at, std::string& digest) {
        if (!proved)
            return words.size() == at;
        if (words.size() <= at || words[at].length() != 32)
            return false;
        digest = std::string(words[at].ToAscii());
        return true;
    };
    for (const wxString& line : lines) {
        const wxArrayString words = wxSplit(line, ' ', 0);
        Step step;
        step.kind = words[0];
        if (words.size() < 2 || !words[1].ToLong(&step.uid))
            return STEPS_FOREIGN;
        const int uid = int(step.uid);
        std::string digest;
        if (step.kind == "if-operation" || step.kind == "if-event") {
            const bool operation = step.kind == "if-operation";
            if (!digestAt(words, 2, digest) || words.size() != (proved ? 3u : 2u))
                return STEPS_FOREIGN;
            const bool exists = operation ? FindOperation(uid) != nullptr : FindEvent(uid) != nullptr;
            began = began && exists;
            if (!adds) {
                adds = true;
                added = uid;
                addedOperation = operation;
            }
            if (proved)
                match(operation ? Matches(gOperationTable, uid, {digest, std::string()})
                                : Matches(gEventTable, uid, {digest, std::string()}));
        } else if (step.kind == "update") {
            long cond0 = 0;
            if (words.size() != (proved ? 8u : 6u) || !words[2].ToLong(&cond0)
                || !ParseSum(words[3], &step.after.COND3) || !ParseDate(words[4], &step.after.LAST)
                || !ParseDate(words[5], &step.after.NEXT))
                return STEPS_FOREIGN;
            step.after.COND0 = int32_t(cond0);
            std::string before, after;
            if (proved) {
                if (!digestAt(words, 6, before) || !digestAt(words, 7, after))
                    return STEPS_FOREIGN;
                match(Matches(gEventTable, uid, {before, after}));
            }
            advances = true;
            advanced = uid;
            steps.push_back(step);
        } else if (step.kind == "delete" || step.kind == "delete-bill") {
            if (!digestAt(words, 2, digest) || words.size() != (proved ? 3u : 2u))
                return STEPS_FOREIGN;
            if (proved)
                match(step.kind == "delete" ? Matches(gEventTable, uid, {digest, std::string()})
                                            : Matches(gBillTable, uid, {digest, std::string()}));
            steps.push_back(step);
        } else if (step.kind == "unlink" || step.kind == "delete-budget") {
            // 0 would be every article's lines.
            if (words.size() != 2 || (step.kind == "delete-budget" && step.uid == 0))
                return STEPS_FOREIGN;
            steps.push_back(step);
        } else {
            return STEPS_FOREIGN;
        }
    }
    if (unread)
        return STEPS_FAILED;
    if (!matched)
        return STEPS_FOREIGN;
    if (adds && !began)
        return STEPS_DONE;  // stopped before the first table write: nothing to undo
    if (!proved) {
        // Of the previous build's form: carried out only where the tables
        // show that the change is this household's and nothing came after
        // it: the record it added is the newest of its table, made from the
        // event the change advances.
        bool ours = false;
        if (adds && advances) {
            if (addedOperation) {
                const int count = GetOperationCount();
                const TOperation* newest = count > 0 ? GetOperation(count - 1) : nullptr;
                ours = newest && newest->UID == added && newest->EVENT == advanced;
            } else {
                const int count = GetEventCount();
                const TEvent* newest = count > 0 ? GetEvent(count - 1) : nullptr;
                ours = newest && newest->UID == added && newest->STATUS == advanced;
            }
        }
        if (!ours)
            return STEPS_FOREIGN;
    }
    for (const Step& step : steps) {
        const int uid = int(step.uid);
        bool done = true;
        if (step.kind == "unlink")
            done = UnlinkOperations(uid);
        else if (step.kind == "update")
            done = StoreAdvance(uid, step.after);
        else if (step.kind == "delete")
            done = DeleteEventRecord(uid);
        else if (step.kind == "delete-budget")
            done = DeleteBudget(0, uid);
        else if (step.kind == "delete-bill")
            done = DeleteBillRecord(uid);
        if (!done)
            return STEPS_FAILED;
    }
    return STEPS_DONE;
}

// Settles the intent of that name; false when it stays, with `failure`
// (when given) saying why and what to do.
bool SettleIntent(const CIntentFile& intent, wxString* failure)
{
    std::vector<wxString> lines;
    const CIntentFile::TRead read = intent.Read(lines);
    TStepsResult result = STEPS_FOREIGN;
    switch (read) {
    case CIntentFile::INTENT_NONE:
        return true;
    case CIntentFile::INTENT_UNREADABLE:
        if (failure)
            *failure = ChangeFailure(intent);
        return false;
    case CIntentFile::INTENT_GARBLED:
        break;
    case CIntentFile::INTENT_READ:
    case CIntentFile::INTENT_UNCHECKED:
        result = RunIntentSteps(lines, read == CIntentFile::INTENT_READ);
        break;
    }
    if (result == STEPS_FAILED) {
        if (failure)
            *failure = ChangeFailure(intent);
        return false;
    }
    if (result == STEPS_FOREIGN) {
        // Nothing was done on its word: it is kept for whoever looks into
        // it, and the start tells the user.
        if (intent.KeepAside())
            return true;
        if (failure)
            *failure = intent.KeepAsideFailure();
        return false;
    }
    if (intent.Remove())
        return true;
    if (failure)
        *failure = ChangeFailure(intent);
    return false;
}

// ---- A change made by this run ----

// One step of a change: how to carry it out and how to undo it. Each leaves
// the records in memory as their files hold them, also when it fails.
struct TChangeStep
{
    std::function<bool()> Do;
    std::function<bool()> Undo;  // empty for the last step, never undone
};

// Makes the change: writes its intent, carries out the steps and removes
// the intent. A step that fails undoes the steps done before it, last first.
// True when every step was carried out.
bool MakeChange(const std::vector<wxString>& intent, const std::vector<TChangeStep>& steps)
{
    if (!MayChangeTables())
        return false;
    if (!kChangeIntent.Write(intent)) {
        // Nothing has changed; an intent that reached the disk all the same
        // must not be acted on later. Should it not go either (a disk that
        // refuses both), it is settled as any other: a change that had not
        // begun is dropped, a deletion is carried out after all.
        gUnsettled = !kChangeIntent.Remove();
        return false;
    }
    size_t done = 0;
    while (done < steps.size() && steps[done].Do())
        ++done;
    bool settled = true;
    if (done < steps.size())
        for (size_t i = done; i > 0 && settled; --i)
            settled = steps[i - 1].Undo();
    // What cannot be undone is finished later, by the intent.
    gUnsettled = !settled || !kChangeIntent.Remove();
    return done == steps.size();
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

bool PlansNothing(const TBudget& line)
{
    for (int month = 0; month < 12; ++month)
        if (line.Profit[month] != 0 || line.Depense[month] != 0)
            return false;
    return true;
}

} // namespace

bool FinishTableChange(wxString* failure)
{
    // The intent's conditions and steps are about the records of the tables.
    if (!IsDatabaseOpen())
        return false;
    gSettling = true;
    // The intent of an earlier build first: it is older than any of ours.
    const bool settled =
        SettleIntent(CIntentFile(kOldEventIntentName), failure) && SettleIntent(kChangeIntent, failure);
    gSettling = false;
    gUnsettled = !settled;
    return settled;
}

bool MayChangeTables(wxString* failure)
{
    if (gSettling)
        return true;
    return (!gUnsettled || FinishTableChange(failure)) && RecordChangesSettled(failure);
}

bool DeleteEvent(TEvent* event)
{
    if (!gEventTable || !event || FindEvent(event->UID) != event || !MayChangeTables())
        return false;
    const int uid = event->UID;
    const std::vector<TOperation*> linked = LinkedOperations(uid);
    // A copy or an event never carried out touches its own table only.
    if (linked.empty())
        return gEventTable->Delete(event);
    std::string digest;
    if (!Digest(gEventTable, uid, digest))
        return false;
    const std::vector<TChangeStep> steps = {
        {[linked] { return StoreLinks(linked, 0); }, [linked, uid] { return StoreLinks(linked, uid); }},
        {[uid] { return DeleteEventRecord(uid); }, nullptr},
    };
    return MakeChange({wxString::Format("unlink %d", uid), wxString::Format("delete %d %s", uid, digest)}, steps);
}

TOperation* BookEventOperation(const TOperation& oper, TEvent* counted, const TEvent& after, TEvent* booked)
{
    if (!gOperationTable || !gEventTable || !MayChangeTables())
        return nullptr;
    const int operationUid = NextOperationUid();
    // The operation as the journal will store it.
    TOperation stored = oper;
    stored.UID = operationUid;
    std::string added;
    if (!NewDigest(gOperationTable, added, [&] { gOperationTable->WriteRecord(&stored); }))
        return nullptr;
    std::vector<wxString> intent = {wxString::Format("if-operation %d %s", operationUid, added)};
    std::vector<TChangeStep> steps;
    steps.push_back({[&] { return AddOperation(oper) != nullptr; },
                     [operationUid] { return DeleteOperationRecord(operationUid); }});
    if (counted) {
        const int uid = counted->UID;
        const TEvent before = *counted;
        std::string found, advanced;
        if (!AdvanceDigests(before, after, found, advanced))
            return nullptr;
        intent.push_back(UpdateLine(uid, after, found, advanced));
        steps.push_back({[uid, after] { return StoreAdvance(uid, after); },
                         [uid, before] { return StoreAdvance(uid, before); }});
    }
    if (booked) {
        const int uid = booked->UID;
        std::string digest;
        if (!Digest(gEventTable, uid, digest))
            return nullptr;
        intent.push_back(wxString::Format("delete %d %s", uid, digest));
        steps.push_back({[uid] { return DeleteEventRecord(uid); }, nullptr});
    }
    return MakeChange(intent, steps) ? FindOperation(operationUid) : nullptr;
}

TEvent* PostponeEvent(const TEvent& copy, TEvent* event, const TEvent& after)
{
    if (!gEventTable || !event || !MayChangeTables())
        return nullptr;
    const int eventUid = event->UID;
    const int copyUid = NextEventUid();
    // The copy as the event table will store it.
    TEvent stored = copy;
    stored.UID = copyUid;
    std::string added, found, advanced;
    if (!NewDigest(gEventTable, added, [&] { gEventTable->WriteRecord(&stored); })
        || !AdvanceDigests(*event, after, found, advanced))
        return nullptr;
    const std::vector<TChangeStep> steps = {
        {[&] { return AddEvent(copy) != nullptr; }, [copyUid] { return DeleteEventRecord(copyUid); }},
        {[eventUid, after] { return StoreAdvance(eventUid, after); }, nullptr},
    };
    const bool made = MakeChange({wxString::Format("if-event %d %s", copyUid, added),
                                  UpdateLine(eventUid, after, found, advanced)},
                                 steps);
    return made ? FindEvent(copyUid) : nullptr;
}

bool DeleteBillWithBudget(TBill* bill)
{
    // The root article stays; and budget lines of article 0 would be all.
    if (!gBillTable || !gBudgetTable || !bill || bill->UID == 0 || FindBill(bill->UID) != bill)
        return false;
    const int uid = bill->UID;
    std::vector<TBudget> lines;
    for (int i = 0; i < gBudgetTable->GetCount(); ++i) {
        const TBudget line = gBudgetTable->Item(unsigned(i));
        if (line.ARTICLE == uid)
            lines.push_back(line);
    }
    if (lines.empty())
        return DeleteBill(bill);
    std::string digest;
    if (!MayChangeTables() || !Digest(gBillTable, uid, digest))
        return false;
    // The budget lines first: each can be stored again, under its own UID,
    // when the article's deletion fails; the article could not (an added
    // one gets a new UID).
    std::vector<TChangeStep> steps;
    for (const TBudget& line : lines) {
        steps.push_back({[line] { return gBudgetTable->Delete(line); },
                         [line] {
                             // Stored under its UID unless it plans nothing:
                             // such a line is stored as a new one.
                             TBudget again = line;
                             if (PlansNothing(line))
                                 again.UID = -1;
                             return SetBudget(again);
                         }});
    }
    steps.push_back({[uid] { return DeleteBillRecord(uid); }, nullptr});
    return MakeChange(
        {wxString::Format("delete-budget %d", uid), wxString::Format("delete-bill %d %s", uid, digest)}, steps);
}
