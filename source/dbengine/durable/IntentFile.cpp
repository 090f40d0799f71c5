#include "dbengine/durable/IntentFile.h"

#include "common/MD5.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "dbengine/format/TDSFile.h"

#include <wx/arrstr.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <string>

const char kChangeIntentName[] = "change.intent";
const char kOldEventIntentName[] = "event.intent";

namespace {

// An intent names files or records (a redo entry two versions of each run
// of bytes it changes, an event's deletion every operation it unlinks);
// anything longer is not one of ours.
constexpr int64_t kMaxIntentBytes = 64 << 20;

// The first word of the line that proves an intent: "intent <length of the
// lines after it> <their MD5 digest>". No line of an intent of the previous
// build's form begins with it.
const char kProofWord[] = "intent";

// The intents kept aside since TakeKeptIntents was last called.
std::vector<TKeptIntent> gKeptIntents;

std::string Joined(const std::vector<wxString>& lines)
{
    std::string text;
    for (const wxString& line : lines)
        text += std::string(line.utf8_str()) + "\n";
    return text;
}

std::string Digest(const std::string& bytes)
{
    MD5 digest;
    // In pieces: the digest counts in 32 bits.
    for (size_t at = 0; at < bytes.size(); at += 1u << 30) {
        const size_t part = std::min(bytes.size() - at, size_t(1u << 30));
        digest.update(reinterpret_cast<const unsigned char*>(bytes.data() + at), uint32_t(part));
    }
    digest.finalize();
    return digest.hex_digest();
}

std::string ProofLine(const std::string& body)
{
    return std::string(kProofWord) + " " + std::to_string(body.size()) + " " + Digest(body) + "\n";
}

// The lines of `text`, empty ones left out.
std::vector<wxString> Lines(const wxString& text)
{
    std::vector<wxString> lines;
    for (wxString line : wxSplit(text, '\n', '\0')) {
        if (line.EndsWith("\r"))
            line.RemoveLast();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

} // namespace

CIntentFile::CIntentFile(const char* name) : m_name(name) {}

CIntentFile::CIntentFile(const char* name, const wxString& folder) : m_name(name), m_folder(folder) {}

wxString CIntentFile::Folder() const
{
    return m_folder.empty() ? GetDatabaseDir() : m_folder;
}

wxString CIntentFile::GetPath() const
{
    return Folder() + m_name;
}

bool CIntentFile::Exists() const
{
    return dsfile::PathExists(GetPath());
}

bool CIntentFile::Write(const std::vector<wxString>& lines) const
{
    const std::string body = Joined(lines);
    const std::string text = ProofLine(body) + body;
    dsfile::ReplacementFile file;
    // The commit succeeds only once the rename is on the disk with its
    // folder: the intent must be there before the change that it describes
    // begins, or a power cut could keep the change and lose its intent.
    if (!file.Create(GetPath()) || !file.Write(text.data(), text.size()) || !file.Commit())
        return false;
    // What the disk gives back is what a later opening will act on.
    std::vector<wxString> back;
    return Read(back) == INTENT_READ && Joined(back) == body;
}

CIntentFile::TRead CIntentFile::Read(std::vector<wxString>& lines) const
{
    lines.clear();
    int fd = dsfile::OpenExisting(GetPath(), false);
    if (fd < 0)
        return dsfile::PathExists(GetPath()) ? INTENT_UNREADABLE : INTENT_NONE;
    const int64_t length = dsfile::FileLength(fd);
    if (length > kMaxIntentBytes) {
        dsfile::CloseFd(fd);
        return INTENT_GARBLED;
    }
    std::string bytes(length > 0 ? size_t(length) : 0, '\0');
    const bool read = length >= 0 && dsfile::ReadFull(fd, 0, &bytes[0], bytes.size());
    dsfile::CloseFd(fd);
    if (!read)
        return INTENT_UNREADABLE;
    // Nothing at all: what a replacement of the tables puts in place of the
    // intents of the old ones, "nothing left to finish".
    if (bytes.empty())
        return INTENT_READ;
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() || bytes.find('\0') != std::string::npos)
        return INTENT_GARBLED;
    const std::string proofStart = std::string(kProofWord) + " ";
    if (bytes.compare(0, proofStart.size(), proofStart) != 0) {
        lines = Lines(text);
        return INTENT_UNCHECKED;
    }
    // Proved only by a length and a digest that are those of the rest, to
    // the byte: an intent cut short, or with a byte changed, is none.
    const size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string::npos)
        return INTENT_GARBLED;
    const std::string body = bytes.substr(lineEnd + 1);
    if (bytes.compare(0, lineEnd + 1, ProofLine(body)) != 0)
        return INTENT_GARBLED;
    lines = Lines(wxString::FromUTF8(body.data(), body.size()));
    return INTENT_READ;
}

bool CIntentFile::Remove() const
{
    return dsfile::Remove(GetPath()) && dsfile::SyncFolder(Folder());
}

bool CIntentFile::KeepAside(wxString* keptAs) const
{
    wxString name;
    if (!dsfile::MoveAside(GetPath(), "unconfirmed", &name))
        return false;
    gKeptIntents.push_back({GetPath(), name});
    if (keptAs)
        *keptAs = name;
    // Gone from its name for good: it must not come back after a power cut
    // and meet the changes made since.
    return dsfile::SyncFolder(Folder());
}

wxString CIntentFile::KeepAsideFailure() const
{
    const int error = errno ? errno : EIO;
    return wxString::Format(_("Изменение базы данных, начатое ранее, не закончено, и подтвердить, что "
                              "оно относится к этим таблицам, не удалось. Его описание, файл %s, не удалось "
                              "отложить: %s."),
                            GetPath(), wxSysErrorMsgStr(error))
           + "\n"
           + _("Проверьте диск и права доступа к папке базы данных и запустите программу снова.");
}

std::vector<TKeptIntent> TakeKeptIntents()
{
    std::vector<TKeptIntent> taken;
    taken.swap(gKeptIntents);
    return taken;
}
