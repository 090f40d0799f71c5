#include "dbengine/durable/IntentFile.h"

#include "common/Paths.h"
#include "dbengine/format/TDSFile.h"

#include <wx/arrstr.h>

#include <string>

const char kChangeIntentName[] = "change.intent";
const char kOldEventIntentName[] = "event.intent";

namespace {

// An intent names a few files or records; anything longer is not one of ours.
constexpr int64_t kMaxIntentBytes = 1 << 20;

std::string Joined(const std::vector<wxString>& lines)
{
    std::string text;
    for (const wxString& line : lines)
        text += std::string(line.utf8_str()) + "\n";
    return text;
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
    const std::string text = Joined(lines);
    dsfile::ReplacementFile file;
    // The commit syncs the folder without saying whether that worked: the
    // rename must be on the disk before the change that it describes begins,
    // or a power cut could keep the change and lose its intent.
    if (!file.Create(GetPath()) || !file.Write(text.data(), text.size()) || !file.Commit()
        || !dsfile::SyncFolder(Folder()))
        return false;
    // What the disk gives back is what a later opening will act on.
    std::vector<wxString> back;
    return Read(back) == INTENT_READ && Joined(back) == text;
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
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() != bytes.empty() || bytes.find('\0') != std::string::npos)
        return INTENT_GARBLED;
    for (wxString line : wxSplit(text, '\n', '\0')) {
        if (line.EndsWith("\r"))
            line.RemoveLast();
        if (!line.empty())
            lines.push_back(line);
    }
    return INTENT_READ;
}

bool CIntentFile::Remove() const
{
    return dsfile::Remove(GetPath()) && dsfile::SyncFolder(Folder());
}
