#include "dbengine/durable/RecordChange.h"

#include "common/MD5.h"
#include "common/Translate.h"
#include "dbengine/durable/IntentFile.h"

#include <wx/arrstr.h>
#include <wx/filename.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

const char kRedoIntentName[] = "redo.intent";

namespace {

// Differing bytes closer than this are written as one patch: a few equal
// bytes more cost less than another line of the entry and another write.
constexpr size_t kJoinGap = 16;

const char kRecordsWord[] = "records";
const char kRunWord[] = "run";
const char kRecordWord[] = "record";
const char kDropWord[] = "drop";
// The line of an entry of the previous build's form, the bytes after only.
const char kPutWord[] = "put";

wxString FolderOf(const wxString& path)
{
    return wxFileName(path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

wxString NameOf(const wxString& path)
{
    return wxFileName(path).GetFullName();
}

CIntentFile EntryOf(const wxString& path)
{
    return CIntentFile(kRedoIntentName, FolderOf(path));
}

// ---- The entry's lines ----

wxString Hex(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(bytes.size() * 2, '0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return wxString::FromAscii(text.c_str());
}

int HexDigit(wxUniChar c)
{
    const unsigned value = unsigned(c.GetValue());
    if (value >= '0' && value <= '9')
        return int(value - '0');
    if (value >= 'a' && value <= 'f')
        return int(value - 'a' + 10);
    return -1;
}

bool ParseHex(const wxString& text, std::vector<unsigned char>& bytes)
{
    if (text.empty() || text.length() % 2 != 0)
        return false;
    bytes.resize(text.length() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

bool ParseInt(const wxString& word, int32_t& value)
{
    long number = 0;
    if (!word.ToLong(&number) || number < 0 || number > INT32_MAX)
        return false;
    value = int32_t(number);
    return true;
}

// A digest as RecordDigest writes it.
bool IsDigest(const wxString& word)
{
    return word.length() == 32 && word.find_first_not_of("0123456789ABCDEF") == wxString::npos;
}

// The entry of a change: runs of the same bytes at the same offset (the
// link of a thousand operations cleared) share one line.
std::vector<wxString> EntryLines(const wxString& name, const TRecordChange& change, int32_t recordSize)
{
    std::vector<wxString> lines = {wxString::Format("%s %s %d %d %d", kRecordsWord, name, change.CountBefore,
                                                    change.CountAfter, recordSize)};
    std::map<std::tuple<int32_t, std::vector<unsigned char>, std::vector<unsigned char>>, size_t> lineOf;
    std::set<int32_t> changed;
    for (size_t i = 0; i < change.Patches.size(); ++i) {
        const TDSRecordPatch& patch = change.Patches[i];
        const std::vector<unsigned char>& before = change.Undo[i].Bytes;
        changed.insert(patch.Slot);
        const auto key = std::make_tuple(patch.Offset, before, patch.Bytes);
        const auto found = lineOf.find(key);
        if (found == lineOf.end()) {
            lineOf[key] = lines.size();
            lines.push_back(wxString::Format("%s %d ", kRunWord, patch.Offset) + Hex(before) + " "
                            + Hex(patch.Bytes) + wxString::Format(" %d", patch.Slot));
        } else {
            lines[found->second] += wxString::Format(" %d", patch.Slot);
        }
    }
    for (int32_t slot : changed) {
        const auto digest = change.RecordsAfter.find(slot);
        if (digest != change.RecordsAfter.end())
            lines.push_back(wxString::Format("%s %d %s", kRecordWord, slot, digest->second));
    }
    for (const auto& dropped : change.RecordsDropped)
        lines.push_back(wxString::Format("%s %d %s", kDropWord, dropped.first, dropped.second));
    return lines;
}

// One run of an entry: the bytes at an offset of a slot, before and after
// the change (before is empty in an entry of the previous build's form).
struct TRun
{
    int32_t Slot = 0;
    int32_t Offset = 0;
    std::vector<unsigned char> Before;
    std::vector<unsigned char> After;
};

// What an entry says.
struct TEntry
{
    wxString Table;
    int32_t CountBefore = 0;
    int32_t CountAfter = 0;
    int32_t RecordSize = 0;
    std::vector<TRun> Runs;
    std::map<int32_t, std::string> RecordsAfter;
    std::map<int32_t, std::string> RecordsDropped;
    bool Proved = false;  // written in the form that carries the bytes before
};

bool ParseHead(const wxString& line, TEntry& entry)
{
    const wxArrayString head = wxSplit(line, ' ', 0);
    if (head.size() != 5 || head[0] != kRecordsWord || head[1].empty()
        || !ParseInt(head[2], entry.CountBefore) || !ParseInt(head[3], entry.CountAfter)
        || !ParseInt(head[4], entry.RecordSize))
        return false;
    entry.Table = head[1];
    return true;
}

// Reads the lines of an entry: proved (this build's form), or of the
// previous build's form ("put <offset> <bytes after> <slot> ...").
bool ParseEntry(const std::vector<wxString>& lines, bool proved, TEntry& entry)
{
    if (lines.empty() || !ParseHead(lines[0], entry))
        return false;
    entry.Proved = proved;
    for (size_t i = 1; i < lines.size(); ++i) {
        const wxArrayString words = wxSplit(lines[i], ' ', 0);
        if (words.empty())
            return false;
        if (proved && (words[0] == kRecordWord || words[0] == kDropWord)) {
            int32_t slot = 0;
            if (words.size() != 3 || !ParseInt(words[1], slot) || !IsDigest(words[2]))
                return false;
            (words[0] == kRecordWord ? entry.RecordsAfter : entry.RecordsDropped)[slot] =
                std::string(words[2].ToAscii());
            continue;
        }
        TRun run;
        size_t slots = 3;
        if (proved) {
            if (words.size() < 5 || words[0] != kRunWord || !ParseInt(words[1], run.Offset)
                || !ParseHex(words[2], run.Before) || !ParseHex(words[3], run.After)
                || run.Before.size() != run.After.size())
                return false;
            slots = 4;
        } else if (words.size() < 4 || words[0] != kPutWord || !ParseInt(words[1], run.Offset)
                   || !ParseHex(words[2], run.After)) {
            return false;
        }
        for (size_t w = slots; w < words.size(); ++w) {
            if (!ParseInt(words[w], run.Slot))
                return false;
            entry.Runs.push_back(run);
        }
    }
    return true;
}

// The entry fits the table's shape: its record size, a count it names, and
// runs inside the records it may touch.
bool Fits(const TEntry& entry, const TDSTable& table)
{
    const int32_t count = table.GetRecordCount();
    if (entry.RecordSize != table.GetRecordSize() || (count != entry.CountBefore && count != entry.CountAfter))
        return false;
    const int32_t slots = std::max(entry.CountBefore, entry.CountAfter);
    for (const TRun& run : entry.Runs)
        if (run.Slot >= slots || int64_t(run.Offset) + int64_t(run.After.size()) > entry.RecordSize)
            return false;
    return true;
}

// What the check of an entry against the file found.
enum TBelongs
{
    ENTRY_BELONGS,   // written for the records as they are: carried out
    ENTRY_FOREIGN,   // not shown to belong: kept aside
    ENTRY_UNREAD     // a read failed: the table is closed
};

// The records the entry's runs change, by slot, as the file holds them.
TBelongs ReadChanged(const TEntry& entry, TDSTable& table, std::map<int32_t, std::vector<unsigned char>>& records)
{
    for (const TRun& run : entry.Runs) {
        if (records.count(run.Slot))
            continue;
        if (!table.ReadSlot(run.Slot, records[run.Slot]))
            return table.IsOpen() ? ENTRY_FOREIGN : ENTRY_UNREAD;
    }
    return ENTRY_BELONGS;
}

// An entry of this build's form belongs to the file when the file holds
// what the change left of the records, or some of it over what it found.
TBelongs BelongsProved(const TEntry& entry, TDSTable& table)
{
    // No change of records raises the count with an entry (an append
    // needs none).
    if (entry.CountAfter > entry.CountBefore)
        return ENTRY_FOREIGN;
    std::map<int32_t, std::vector<unsigned char>> records;
    const TBelongs read = ReadChanged(entry, table, records);
    if (read != ENTRY_BELONGS)
        return read;
    // Every byte of a run is its byte before or its byte after: a power cut
    // keeps any of the pages written, and a page may end inside a run.
    for (const TRun& run : entry.Runs) {
        const unsigned char* held = records[run.Slot].data() + run.Offset;
        for (size_t i = 0; i < run.After.size(); ++i)
            if (held[i] != run.Before[i] && held[i] != run.After[i])
                return ENTRY_FOREIGN;
    }
    // With the runs' bytes after in place, each record is the one the
    // change left: the bytes between its runs are those it found.
    for (auto& record : records) {
        for (const TRun& run : entry.Runs)
            if (run.Slot == record.first)
                std::copy(run.After.begin(), run.After.end(), record.second.begin() + run.Offset);
        const auto digest = entry.RecordsAfter.find(record.first);
        if (digest == entry.RecordsAfter.end() || RecordDigest(record.second) != digest->second)
            return ENTRY_FOREIGN;
    }
    // A count lowered drops records: only those the change dropped (an
    // operation appended since in the slot the count frees is not).
    const int32_t count = table.GetRecordCount();
    for (int32_t slot = entry.CountAfter; slot < count; ++slot) {
        const auto digest = entry.RecordsDropped.find(slot);
        std::vector<unsigned char> bytes;
        if (digest == entry.RecordsDropped.end())
            return ENTRY_FOREIGN;
        if (!table.ReadSlot(slot, bytes))
            return table.IsOpen() ? ENTRY_FOREIGN : ENTRY_UNREAD;
        if (RecordDigest(bytes) != digest->second)
            return ENTRY_FOREIGN;
    }
    return ENTRY_BELONGS;
}

// An entry of the previous build's form (the bytes after only) belongs to
// the file only where the file itself proves that no change was made
// since: every byte it would write is there already, so that carrying it
// out writes no byte but a lowered count that drops only its moved record;
// or it is a deletion whose moved record still stands whole in the slot it
// came from, and whose gap holds the deleted record, with parts of the
// moved one over it, and nothing else. Any other change of the table since
// (the previous build made none with such an entry standing but appends and
// deletions of the last record, which write no entry) would show.
TBelongs BelongsUnproved(const TEntry& entry, TDSTable& table)
{
    std::map<int32_t, std::vector<unsigned char>> records;
    const TBelongs read = ReadChanged(entry, table, records);
    if (read != ENTRY_BELONGS)
        return read;
    bool inPlace = true;
    for (const TRun& run : entry.Runs)
        inPlace = inPlace
                  && std::equal(run.After.begin(), run.After.end(), records[run.Slot].begin() + run.Offset);
    const int32_t count = table.GetRecordCount();
    if (inPlace && count == entry.CountAfter)
        return ENTRY_BELONGS;
    // A deletion: all runs in one slot below the lowered count, which drops
    // the slot its moved record came from.
    const bool deletion = entry.CountAfter + 1 == entry.CountBefore && records.size() == 1
                          && records.begin()->first < entry.CountAfter;
    if (!deletion)
        return ENTRY_FOREIGN;
    std::vector<unsigned char> moved;
    if (!table.ReadSlot(entry.CountAfter, moved))
        return table.IsOpen() ? ENTRY_FOREIGN : ENTRY_UNREAD;
    std::vector<unsigned char> gap = records.begin()->second;
    for (const TRun& run : entry.Runs) {
        // The moved record still holds the bytes that the entry moves ...
        if (!std::equal(run.After.begin(), run.After.end(), moved.begin() + run.Offset))
            return ENTRY_FOREIGN;
        // ... and outside the runs the deleted record and the moved one
        // were alike.
        std::copy(run.After.begin(), run.After.end(), gap.begin() + run.Offset);
    }
    return gap == moved ? ENTRY_BELONGS : ENTRY_FOREIGN;
}

// ---- What this run left half done ----

// A change of this run that could not be finished: what brings the table
// back to what the records in memory show, and whether its entry must go.
struct TUnsettled
{
    bool Active = false;
    wxString Path;
    std::vector<TDSRecordPatch> Patches;
    int32_t Count = -1;  // -1: the count stays
    bool RemoveEntry = false;
};

TUnsettled gUnsettled;

void Unsettle(const wxString& path, const std::vector<TDSRecordPatch>& patches, int32_t count, bool removeEntry)
{
    gUnsettled = TUnsettled();
    gUnsettled.Active = true;
    gUnsettled.Path = path;
    gUnsettled.Patches = patches;
    gUnsettled.Count = count;
    gUnsettled.RemoveEntry = removeEntry;
}

// Why a change left half done cannot be finished, and what to do.
wxString UnfinishedFailure(const wxString& path)
{
    return wxString::Format(_("Изменение файла %s, начатое ранее, не закончено: запись в него не удалась."),
                            path)
           + "\n"
           + wxString::Format(_("Оно описано в файле %s; не удаляйте его. Проверьте диск и права доступа к "
                                "папке базы данных и запустите программу снова: она закончит начатое."),
                              EntryOf(path).GetPath());
}

} // namespace

std::string RecordDigest(const std::vector<unsigned char>& bytes)
{
    MD5 digest;
    if (!bytes.empty())
        digest.update(bytes.data(), uint32_t(bytes.size()));
    digest.finalize();
    return digest.hex_digest();
}

void AddRecordPatches(TRecordChange& change, int32_t slot, const std::vector<unsigned char>& before,
                      const std::vector<unsigned char>& after)
{
    const size_t size = std::min(before.size(), after.size());
    size_t at = 0;
    bool changed = false;
    while (at < size) {
        if (before[at] == after[at]) {
            ++at;
            continue;
        }
        // A run of differing bytes, with the short stretches of equal bytes
        // between runs taken in.
        size_t end = at + 1;
        size_t equal = 0;
        for (size_t i = end; i < size && equal < kJoinGap; ++i) {
            if (before[i] != after[i]) {
                end = i + 1;
                equal = 0;
            } else {
                ++equal;
            }
        }
        TDSRecordPatch patch;
        patch.Slot = slot;
        patch.Offset = int32_t(at);
        patch.Bytes.assign(after.begin() + std::ptrdiff_t(at), after.begin() + std::ptrdiff_t(end));
        change.Patches.push_back(patch);
        patch.Bytes.assign(before.begin() + std::ptrdiff_t(at), before.begin() + std::ptrdiff_t(end));
        change.Undo.push_back(patch);
        at = end;
        changed = true;
    }
    if (changed)
        change.RecordsAfter[slot] = RecordDigest(after);
}

bool MakeRecordChange(TDSTable& table, const wxString& path, const TRecordChange& change, bool durable)
{
    if (change.Patches.empty() && change.CountAfter == change.CountBefore)
        return true;
    const int32_t counted = std::max(change.CountBefore, change.CountAfter);
    // One byte written cannot come back half old and half new: without an
    // entry the disk holds the old record or the new one, as the entry's
    // replay would make it. Its file, written, synced, renamed, read back
    // and removed, costs the change four syncs and most of its time.
    const bool oneByte = change.CountAfter == change.CountBefore && change.Patches.size() == 1
                         && change.Patches.front().Bytes.size() == 1;
    bool needEntry = false;
    for (const TDSRecordPatch& patch : change.Patches)
        needEntry = needEntry || (durable && !oneByte && patch.Slot < counted);
    // The entry carries the bytes before of every run.
    if (needEntry && change.Undo.size() != change.Patches.size())
        return false;
    const CIntentFile entry = EntryOf(path);
    if (needEntry && !entry.Write(EntryLines(NameOf(path), change, table.GetRecordSize()))) {
        // It may have reached the disk all the same; left there, the next
        // open would carry out a change reported failed.
        if (!entry.Remove())
            Unsettle(path, {}, -1, true);
        return false;
    }
    bool wrote = false;
    if (table.Patch(change.Patches, change.CountAfter, &wrote) && (!durable || table.Sync())) {
        // Replayed, a left entry writes what the file holds now; but it must
        // go before the next change of the table.
        if (needEntry && !entry.Remove())
            Unsettle(path, {}, -1, true);
        return true;
    }
    // Undone while the entry still stands: should this run die meanwhile,
    // the next open carries the change out instead. A first write that
    // failed wrote nothing: there is nothing to undo then.
    const bool undone = !wrote
                        || ((table.IsOpen() || table.Open()) && table.Patch(change.Undo, change.CountBefore)
                            && (!durable || table.Sync()));
    if (!durable)
        return false;
    if (!undone)
        Unsettle(path, change.Undo, change.CountBefore, needEntry);
    else if (needEntry && !entry.Remove())
        Unsettle(path, {}, -1, true);
    return false;
}

bool RecordChangesSettled(wxString* failure)
{
    if (!gUnsettled.Active)
        return true;
    // Whatever stands at the path is the table: only the program's own
    // replacement of it (RecordTablesReplaced) ends what is owed to it.
    if (!gUnsettled.Patches.empty() || gUnsettled.Count >= 0) {
        TDSTable table;
        const bool written = table.OpenFile(gUnsettled.Path)
                             && table.Patch(gUnsettled.Patches,
                                            gUnsettled.Count >= 0 ? gUnsettled.Count : table.GetRecordCount())
                             && table.Sync();
        table.Close();
        if (!written) {
            if (failure)
                *failure = UnfinishedFailure(gUnsettled.Path);
            return false;
        }
        gUnsettled.Patches.clear();
        gUnsettled.Count = -1;
    }
    if (gUnsettled.RemoveEntry && !EntryOf(gUnsettled.Path).Remove()) {
        if (failure)
            *failure = UnfinishedFailure(gUnsettled.Path);
        return false;
    }
    gUnsettled = TUnsettled();
    return true;
}

void RecordTablesReplaced(const std::vector<wxString>& paths)
{
    if (!gUnsettled.Active)
        return;
    for (const wxString& path : paths) {
        if (path == gUnsettled.Path) {
            gUnsettled = TUnsettled();
            return;
        }
    }
    // The entry went with the tables replaced; the undo of a table that
    // stayed is still owed to it.
    gUnsettled.RemoveEntry = false;
    if (gUnsettled.Patches.empty() && gUnsettled.Count < 0)
        gUnsettled = TUnsettled();
}

bool ReplayRedoEntry(TDSTable& table, const wxString& path, wxString* failure)
{
    const CIntentFile entry = EntryOf(path);
    std::vector<wxString> lines;
    TEntry found;
    bool understood = false;
    const CIntentFile::TRead read = entry.Read(lines);
    switch (read) {
    case CIntentFile::INTENT_NONE:
        return true;
    case CIntentFile::INTENT_UNREADABLE:
        if (failure)
            *failure = UnfinishedFailure(path);
        return false;
    case CIntentFile::INTENT_GARBLED:
        break;
    case CIntentFile::INTENT_READ:
    case CIntentFile::INTENT_UNCHECKED: {
        const bool proved = read == CIntentFile::INTENT_READ;
        // Empty: put in place by a replacement of the tables, nothing left
        // to finish.
        if (proved && lines.empty()) {
            if (!entry.Remove())
                Unsettle(path, {}, -1, true);
            return true;
        }
        understood = ParseEntry(lines, proved, found);
        if (understood && found.Table != NameOf(path))
            return true;  // another table's, settled by its own open
        break;
    }
    }
    TBelongs belongs = ENTRY_FOREIGN;
    if (understood && Fits(found, table))
        belongs = found.Proved ? BelongsProved(found, table) : BelongsUnproved(found, table);
    if (belongs == ENTRY_UNREAD) {
        if (failure)
            *failure = UnfinishedFailure(path);
        return false;
    }
    if (belongs == ENTRY_FOREIGN) {
        // Nothing is written on its word; it is kept for whoever looks into
        // it, and the start says so. Left in place, it would be judged again
        // at every open, and the tables must not be changed while it is.
        if (!entry.KeepAside()) {
            if (failure)
                *failure = entry.KeepAsideFailure();
            return false;
        }
        return true;
    }
    std::vector<TDSRecordPatch> patches;
    for (const TRun& run : found.Runs)
        patches.push_back({run.Slot, run.Offset, run.After});
    if (!table.Patch(patches, found.CountAfter) || !table.Sync() || !table.First()) {
        if (failure)
            *failure = UnfinishedFailure(path);
        return false;
    }
    // Carried out: it goes. Should it stay, no change is made before it is
    // gone.
    if (!entry.Remove())
        Unsettle(path, {}, -1, true);
    return true;
}
