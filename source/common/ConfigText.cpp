#include "common/ConfigText.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/strconv.h>

bool TConfigText::Find(const wxString& section, const wxString& name, wxString& value) const
{
    for (const TConfigSection& s : m_Sections) {
        if (s.Name != section)
            continue;
        for (const TConfigEntry& entry : s.Entries) {
            if (entry.Name == name) {
                value = entry.Value;
                return true;
            }
        }
        return false;
    }
    return false;
}

TConfigSection* TConfigText::FindSection(const wxString& name)
{
    for (TConfigSection& s : m_Sections)
        if (s.Name == name)
            return &s;
    return nullptr;
}

void TConfigText::Set(const wxString& section, const wxString& name, const wxString& value)
{
    TConfigSection* s = FindSection(section);
    if (!s) {
        m_Sections.push_back({section, {}});
        s = &m_Sections.back();
    }
    for (TConfigEntry& entry : s->Entries) {
        if (entry.Name == name) {
            entry.Value = value;
            return;
        }
    }
    s->Entries.push_back({name, value});
}

wxString DecodeConfigBytes(const std::string& bytes)
{
    const auto startsWith = [&bytes](const char* bom, size_t size) {
        return bytes.size() >= size && bytes.compare(0, size, bom, size) == 0;
    };
    if (startsWith("\xEF\xBB\xBF", 3))
        return wxString::FromUTF8(bytes.data() + 3, bytes.size() - 3);
    // An odd last byte of UTF-16 is half a character: it is dropped.
    const size_t even = bytes.size() & ~size_t(1);
    if (startsWith("\xFF\xFE", 2))
        return wxString(bytes.data() + 2, wxMBConvUTF16LE(), even - 2);
    if (startsWith("\xFE\xFF", 2))
        return wxString(bytes.data() + 2, wxMBConvUTF16BE(), even - 2);
    const wxString utf8 = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!utf8.empty() || bytes.empty())
        return utf8;
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

namespace {

bool HasControlCharacter(const wxString& line)
{
    for (wxString::const_iterator it = line.begin(); it != line.end(); ++it) {
        const wxUniChar c = *it;
        if ((c < 0x20 && c != '\t') || c == 0x7F || c == 0xFFFD)
            return true;
    }
    return false;
}

} // namespace

TConfigText ParseConfigText(const wxString& text)
{
    TConfigText config;
    wxString section;
    bool inSection = false;
    // Split as a plain wide string: positions in the toolkit's string may
    // cost a walk from its start each.
    const std::wstring all = text.ToStdWstring();
    size_t start = 0;
    while (start < all.length()) {
        size_t end = all.find(L'\n', start);
        if (end == std::wstring::npos)
            end = all.length();
        const size_t length = end - start;
        wxString line = length <= kMaxConfigLineLength ? wxString(all.substr(start, length)) : wxString();
        start = end + 1;
        if (line.EndsWith("\r"))
            line.RemoveLast();
        line.Trim(true).Trim(false);
        if (line.empty() || HasControlCharacter(line))
            continue;
        if (line[0] == '[') {
            inSection = line.Last() == ']' && line.length() > 2;
            if (inSection)
                section = line.Mid(1, line.length() - 2).Trim(true).Trim(false);
            inSection = inSection && !section.empty() && section.find_first_of("[]") == wxString::npos;
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSection || eq == wxString::npos)
            continue;
        wxString name = line.Left(eq).Trim(true);
        wxString value = line.Mid(eq + 1).Trim(false);
        if (name.empty())
            continue;
        wxString existing;
        if (config.Find(section, name, existing))
            continue;  // the first of two entries of one name counts
        config.Set(section, name, value);
    }
    return config;
}

wxString FormatConfigText(const TConfigText& config)
{
    wxString text;
    for (const TConfigSection& section : config.Sections()) {
        text << "[" << section.Name << "]\n";
        for (const TConfigEntry& entry : section.Entries)
            text << entry.Name << "=" << entry.Value << "\n";
    }
    return text;
}

TConfigText ReadConfigFile(const wxString& path)
{
    wxLogNull quiet;  // a missing or unreadable file is an empty configuration
    wxFFile file;
    if (!wxFile::Exists(path) || !file.Open(path, "rb"))
        return TConfigText();
    std::string bytes(kMaxConfigFileBytes, '\0');
    const size_t got = file.Read(&bytes[0], bytes.size());
    bytes.resize(got);
    return ParseConfigText(DecodeConfigBytes(bytes));
}

bool WriteConfigFile(const wxString& path, const TConfigText& config)
{
    wxLogNull quiet;  // the result says it
    const wxString temp = path + ".new";
    const wxString text = FormatConfigText(config);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    {
        wxFFile file(temp, "wb");
        if (!file.IsOpened())
            return false;
        const bool written = file.Write(utf8.data(), utf8.length()) == utf8.length();
        const bool flushed = file.Flush();
        if (!file.Close() || !written || !flushed) {
            wxRemoveFile(temp);
            return false;
        }
    }
    if (!wxRenameFile(temp, path, true)) {
        wxRemoveFile(temp);
        return false;
    }
    return true;
}
