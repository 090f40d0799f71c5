#include "common/ConfigText.h"

#include "common/ReplacementFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TConfigText::Find(const wxString& section, const wxString& name, wxString& value) const
{
    const auto s = m_SectionIndex.find(section.ToStdWstring());
    if (s == m_SectionIndex.end())
        return false;
    const auto& entries = m_EntryIndex[s->second];
    const auto e = entries.find(name.ToStdWstring());
    if (e == entries.end())
        return false;
    value = m_Sections[s->second].Entries[e->second].Value;
    return true;
}

size_t TConfigText::SectionAt(const std::wstring& name)
{
    const auto s = m_SectionIndex.emplace(name, m_Sections.size());
    if (s.second) {
        m_Sections.push_back({wxString(name), {}});
        m_EntryIndex.emplace_back();
    }
    return s.first->second;
}

TConfigEntry& TConfigText::EntryAt(size_t section, const std::wstring& name, bool& made)
{
    std::vector<TConfigEntry>& entries = m_Sections[section].Entries;
    const auto e = m_EntryIndex[section].emplace(name, entries.size());
    made = e.second;
    if (made)
        entries.push_back({wxString(name), wxString()});
    return entries[e.first->second];
}

void TConfigText::Set(const wxString& section, const wxString& name, const wxString& value)
{
    bool made;
    EntryAt(SectionAt(section.ToStdWstring()), name.ToStdWstring(), made).Value = value;
}

void TConfigText::Add(const wxString& section, const wxString& name, const wxString& value)
{
    bool made;
    TConfigEntry& entry = EntryAt(SectionAt(section.ToStdWstring()), name.ToStdWstring(), made);
    if (made)
        entry.Value = value;
}

namespace {

// Appends one character (a Unicode scalar value) to a wide string.
void AppendCodePoint(std::wstring& out, unsigned codePoint)
{
    if (sizeof(wchar_t) == 2 && codePoint > 0xFFFF) {
        codePoint -= 0x10000;
        out += wchar_t(0xD800 + (codePoint >> 10));
        out += wchar_t(0xDC00 + (codePoint & 0x3FF));
    } else {
        out += wchar_t(codePoint);
    }
}

// Decodes one line of UTF-8 into `out`; false when it is not well-formed
// (a stray or missing continuation byte, an overlong form, a surrogate, a
// value beyond U+10FFFF). `beyondAscii` is set when it holds a character
// of more than one byte.
bool DecodeUtf8Line(const unsigned char* bytes, size_t size, std::wstring& out, bool& beyondAscii)
{
    out.clear();
    out.reserve(size);
    for (size_t i = 0; i < size;) {
        const unsigned lead = bytes[i];
        if (lead < 0x80) {
            out += wchar_t(lead);
            ++i;
            continue;
        }
        size_t length;
        unsigned codePoint, smallest;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, codePoint = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, codePoint = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, codePoint = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        AppendCodePoint(out, codePoint);
        beyondAscii = true;
        i += length;
    }
    return true;
}

// Decodes one line of UTF-16 code units (two bytes each, in the given byte
// order) into `out`; false when a surrogate is not one of a pair.
bool DecodeUtf16Line(const unsigned char* bytes, size_t units, bool bigEndian, std::wstring& out)
{
    out.clear();
    out.reserve(units);
    const auto unitAt = [bytes, bigEndian](size_t i) {
        const unsigned first = bytes[2 * i], second = bytes[2 * i + 1];
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    for (size_t i = 0; i < units; ++i) {
        const unsigned unit = unitAt(i);
        if (unit < 0xD800 || unit > 0xDFFF) {
            out += wchar_t(unit);
            continue;
        }
        if (unit > 0xDBFF || i + 1 == units)
            return false;
        const unsigned low = unitAt(++i);
        if (low < 0xDC00 || low > 0xDFFF)
            return false;
        AppendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    }
    return true;
}

// One line of a single-byte file: every byte is the character of its value.
void DecodeLatin1Line(const unsigned char* bytes, size_t size, std::wstring& out)
{
    out.assign(bytes, bytes + size);
}

// A line's bytes: where it starts and how long it is, without its line end.
struct TLineSpan
{
    size_t start;
    size_t size;
};

// The lines of the bytes from `start` on, split at each byte 10 (after
// `unit` bytes of a code unit, for UTF-16), a carriage return before it cut
// off. The last line is left out when the text is not whole or when it ends
// in the middle of a code unit.
std::vector<TLineSpan> SplitLines(const std::string& bytes, size_t start, size_t unit, bool bigEndian, bool whole)
{
    std::vector<TLineSpan> lines;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t end = bytes.size();
    const auto isNewline = [&](size_t at) {
        return unit == 1 ? data[at] == '\n'
                         : (bigEndian ? data[at] == 0 && data[at + 1] == '\n' : data[at] == '\n' && data[at + 1] == 0);
    };
    const auto isReturn = [&](size_t at) {
        return unit == 1 ? data[at] == '\r'
                         : (bigEndian ? data[at] == 0 && data[at + 1] == '\r' : data[at] == '\r' && data[at + 1] == 0);
    };
    size_t lineStart = start;
    size_t at = start;
    for (; at + unit <= end; at += unit) {
        if (!isNewline(at))
            continue;
        size_t lineEnd = at;
        if (lineEnd >= lineStart + unit && isReturn(lineEnd - unit))
            lineEnd -= unit;
        lines.push_back({lineStart, lineEnd - lineStart});
        lineStart = at + unit;
    }
    // The rest after the last line end: a last line without one, taken only
    // when the text is whole and ends on a whole code unit.
    if (lineStart < end && whole && at == end) {
        size_t lineEnd = end;
        if (lineEnd >= lineStart + unit && isReturn(lineEnd - unit))
            lineEnd -= unit;
        lines.push_back({lineStart, lineEnd - lineStart});
    }
    return lines;
}

bool StartsWith(const std::string& bytes, const char* mark, size_t size)
{
    return bytes.size() >= size && bytes.compare(0, size, mark, size) == 0;
}

bool HasControlCharacter(const std::wstring& line)
{
    for (const wchar_t c : line)
        if ((c < 0x20 && c != L'\t') || c == 0x7F || c == 0xFFFD)
            return true;
    return false;
}

// The text without the white space at its ends (what the toolkit's Trim
// takes away: blanks, tabs, line ends, form and vertical feeds).
std::wstring Trimmed(const std::wstring& text)
{
    static const wchar_t kSpace[] = L" \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::wstring::npos)
        return std::wstring();
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

} // namespace

std::vector<std::wstring> DecodeConfigLines(const std::string& bytes, bool whole)
{
    std::vector<std::wstring> result;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::wstring line;
    const bool utf16LE = StartsWith(bytes, "\xFF\xFE", 2);
    const bool utf16BE = StartsWith(bytes, "\xFE\xFF", 2);
    if (utf16LE || utf16BE) {
        for (const TLineSpan& span : SplitLines(bytes, 2, 2, utf16BE, whole))
            if (DecodeUtf16Line(data + span.start, span.size / 2, utf16BE, line))
                result.emplace_back(line);
        return result;
    }
    const bool marked = StartsWith(bytes, "\xEF\xBB\xBF", 3);
    const std::vector<TLineSpan> spans = SplitLines(bytes, marked ? 3 : 0, 1, false, whole);
    std::vector<bool> decoded(spans.size());
    bool beyondAscii = false;
    bool anyBad = false;
    result.reserve(spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        decoded[i] = DecodeUtf8Line(data + spans[i].start, spans[i].size, line, beyondAscii);
        anyBad = anyBad || !decoded[i];
        if (decoded[i])
            result.emplace_back(line);
    }
    // Without a mark, a file whose only non-ASCII bytes are not UTF-8 was
    // written in a single-byte encoding: every line of it is taken.
    if (!marked && anyBad && !beyondAscii) {
        result.clear();
        for (const TLineSpan& span : spans) {
            DecodeLatin1Line(data + span.start, span.size, line);
            result.emplace_back(line);
        }
    }
    return result;
}

TConfigText ParseConfigLines(const std::vector<std::wstring>& lines)
{
    TConfigText config;
    bool inSection = false;
    size_t section = 0;
    for (const std::wstring& text : lines) {
        if (text.length() > kMaxConfigLineLength)
            continue;
        const std::wstring line = Trimmed(text);
        if (line.empty() || HasControlCharacter(line))
            continue;
        if (line[0] == L'[') {
            const std::wstring name = line.length() > 2 && line.back() == L']' ? Trimmed(line.substr(1, line.length() - 2))
                                                                                : std::wstring();
            inSection = !name.empty() && name.find_first_of(L"[]") == std::wstring::npos;
            if (inSection)
                section = config.SectionAt(name);
            continue;
        }
        const size_t eq = line.find(L'=');
        if (!inSection || eq == std::wstring::npos)
            continue;
        const std::wstring name = Trimmed(line.substr(0, eq));
        if (name.empty())
            continue;
        // The first of two entries of one name counts.
        bool made;
        TConfigEntry& entry = config.EntryAt(section, name, made);
        if (made)
            entry.Value = Trimmed(line.substr(eq + 1));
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

bool ReadConfigFile(const wxString& path, TConfigText& config)
{
    config = TConfigText();
    // Without O_NONBLOCK a pipe put in the file's place would wait for a
    // writer for ever; only a regular file is read.
    int fd;
    do
        fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT;
    struct stat st;
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        // A folder, a pipe or a device where the file belongs says so.
        const int error = !stated ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return false;
    }
    // One byte more than is taken tells a file that goes on beyond it.
    std::string bytes(kMaxConfigFileBytes + 1, '\0');
    size_t got = 0;
    bool readable = true;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readable = false;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    const bool whole = got <= kMaxConfigFileBytes;
    bytes.resize(whole ? got : kMaxConfigFileBytes);
    config = ParseConfigLines(DecodeConfigLines(bytes, whole));
    return readable;
}

bool WriteConfigFile(const wxString& path, const TConfigText& config)
{
    return WriteUtf8File(path, FormatConfigText(config));
}
