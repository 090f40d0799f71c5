#include "dbengine/RecordChange.h"

#include "common/Translate.h"
#include "dbengine/IntentFile.h"

#include <wx/arrstr.h>
#include <wx/filename.h>

#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <utility>

const char kRedoIntentName[] = "redo.intent";

namespace {

// Differing bytes closer than this are written as one patch: a few equal
// bytes more cost less than another line of the entry and another write.
constexpr size_t kJoinGap = 16;

const char kRecordsWord[] = "records";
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

// The entry of a change: patches of the same bytes at the same offset (the
// link of a thousand operations cleared) share one line.
std::vector<wxString> EntryLines(const wxString& name, const TRecordChange& change, int32_t recordSize)
{
    std::vector<wxString> lines = {wxString::Format("%s %s %d %d %d", kRecordsWord, name, change.CountBefore,
                                                    change.CountAfter, recordSize)};
    std::map<std::pair<int32_t, std::vector<unsigned char>>, size_t> lineOf;
    for (const TDSRecordPatch& patch : change.Patches) {
        const auto key = std::make_pair(patch.Offset, patch.Bytes);
        const auto found = lineOf.find(key);
        if (found == lineOf.end()) {
            lineOf[key] = lines.size();
            lines.push_back(wxString::Format("%s %d ", kPutWord, patch.Offset) + Hex(patch.Bytes)
                            + wxString::Format(" %d", patch.Slot));
        } else {
            lines[found->second] += wxString::Format(" %d", patch.Slot);
        }
    }
    return lines;
}

// What an entry says.
struct TEntry
{
    wxString Table;
    int32_t CountBefore = 0;
    int32_t CountAfter = 0;
    int32_t RecordSize = 0;
    std::vector<TDSRecordPatch> Patches;
};

bool ParseEntry(const std::vector<wxString>& lines, TEntry& entry)
{
    if (lines.empty())
        return false;
    const wxArrayString head = wxSplit(lines[0], ' ', 0);
    if (head.size() != 5 || head[0] != kRecordsWord || head[1].empty()
        || !ParseInt(head[2], entry.CountBefore) || !ParseInt(head[3], entry.CountAfter)
        || !ParseInt(head[4], entry.RecordSize))
        return false;
    entry.Table = head[1];
    for (size_t i = 1; i < lines.size(); ++i) {
        const wxArrayString words = wxSplit(lines[i], ' ', 0);
        TDSRecordPatch patch;
        if (words.size() < 4 || words[0] != kPutWord || !ParseInt(words[1], patch.Offset)
            || !ParseHex(words[2], patch.Bytes))
            return false;
        for (size_t w = 3; w < words.size(); ++w) {
            if (!ParseInt(words[w], patch.Slot))
                return false;
            entry.Patches.push_back(patch);
        }
    }
    return true;
}

// The entry fits the table as it is: it was written for these records.
bool Fits(const TEntry& entry, const TDSTable& table)
{
    const int32_t count = table.GetRecordCount();
    if (entry.RecordSize != table.GetRecordSize() || (count != entry.CountBefore && count != entry.CountAfter))
        return false;
    const int32_t slots = std::max(entry.CountBefore, entry.CountAfter);
    for (const TDSRecordPatch& patch : entry.Patches)
        if (patch.Slot >= slots || int64_t(patch.Offset) + int64_t(patch.Bytes.size()) > entry.RecordSize)
            return false;
    return true;
}

// ---- What this run left half done ----

// A change of this run that could not be finished: what brings the table
// back to what the records in memory show, and whether its entry must go.
struct TUnsettled
{
    bool Active = false;
    wxString Path;
    // The file it was made for: a table replaced since (a restore) is left
    // alone.
    dev_t Device = 0;
    ino_t Inode = 0;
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
    struct stat st;
    if (::stat(path.fn_str(), &st) == 0) {
        gUnsettled.Device = st.st_dev;
        gUnsettled.Inode = st.st_ino;
    }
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

void AddRecordPatches(TRecordChange& change, int32_t slot, const std::vector<unsigned char>& before,
                      const std::vector<unsigned char>& after)
{
    const size_t size = std::min(before.size(), after.size());
    size_t at = 0;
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
    }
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
    struct stat st;
    if (::stat(gUnsettled.Path.fn_str(), &st) != 0 || st.st_dev != gUnsettled.Device
        || st.st_ino != gUnsettled.Inode) {
        // Its table was replaced (a restore, the clearing), and its entry
        // with it: nothing of it applies any more.
        gUnsettled = TUnsettled();
        return true;
    }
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

bool ReplayRedoEntry(TDSTable& table, const wxString& path, wxString* failure)
{
    const CIntentFile entry = EntryOf(path);
    std::vector<wxString> lines;
    TEntry found;
    switch (entry.Read(lines)) {
    case CIntentFile::INTENT_NONE:
        return true;
    case CIntentFile::INTENT_UNREADABLE:
        if (failure)
            *failure = UnfinishedFailure(path);
        return false;
    case CIntentFile::INTENT_GARBLED:
        break;
    case CIntentFile::INTENT_READ:
        if (!ParseEntry(lines, found))
            found = TEntry();
        else if (found.Table != NameOf(path))
            return true;  // another table's, settled by its own open
        break;
    }
    if (!found.Table.empty() && Fits(found, table)) {
        if (!table.Patch(found.Patches, found.CountAfter) || !table.Sync() || !table.First()) {
            if (failure)
                *failure = UnfinishedFailure(path);
            return false;
        }
    }
    // Carried out, or nothing that could be: it goes. Should it stay, no
    // change is made before it is gone.
    if (!entry.Remove())
        Unsettle(path, {}, -1, true);
    return true;
}
