// The configuration file as text: reading it whatever its encoding and state,
// and writing it back clean.
//
// The file is INI-style: "[Section]" lines, each followed by "Name=Value"
// lines, taken verbatim (no escapes, no variables). A file that a user, an
// editor or a damaged disk has garbled must never stop the program or make it
// slow: whatever cannot be read is left out line by line, everything else is
// kept, and the next write leaves a clean UTF-8 file. Reading, parsing and
// writing take time in proportion to the file's length.
#pragma once

#include <wx/string.h>

#include <string>
#include <unordered_map>
#include <vector>

// One "Name=Value" line.
struct TConfigEntry
{
    wxString Name;
    wxString Value;
};

// One section with its entries, in file order.
struct TConfigSection
{
    wxString Name;
    std::vector<TConfigEntry> Entries;
};

// The readable part of a configuration file, sections in file order.
class TConfigText
{
public:
    // The value of Section/Name; false when there is none.
    bool Find(const wxString& section, const wxString& name, wxString& value) const;
    // Sets Section/Name, adding the section or the entry at the end when new.
    void Set(const wxString& section, const wxString& name, const wxString& value);
    // Adds Section/Name only when the section has no entry of that name yet.
    void Add(const wxString& section, const wxString& name, const wxString& value);
    const std::vector<TConfigSection>& Sections() const { return m_Sections; }

private:
    friend TConfigText ParseConfigLines(const std::vector<std::wstring>& lines);
    // The position of the section in m_Sections, made (empty) when new.
    size_t SectionAt(const std::wstring& name);
    // The entry of the section at that position, made (empty) when new;
    // `made` tells which.
    TConfigEntry& EntryAt(size_t section, const std::wstring& name, bool& made);

    std::vector<TConfigSection> m_Sections;
    // Positions by name, so that a look-up does not walk the file's lines:
    // sections in m_Sections, and for each section its entries.
    std::unordered_map<std::wstring, size_t> m_SectionIndex;
    std::vector<std::unordered_map<std::wstring, size_t>> m_EntryIndex;
};

// Bytes read from the file beyond this are ignored: a configuration is a few
// kilobytes, and a huge file must not cost time or memory at every start.
constexpr size_t kMaxConfigFileBytes = 256 * 1024;
// A longer line is dropped: no setting comes near it (a path is at most 4096).
constexpr size_t kMaxConfigLineLength = 8192;

// The lines of the file's bytes, each decoded on its own, without their line
// ends. The encoding is that of the byte-order mark (UTF-8, UTF-16 in either
// byte order); without one the file is UTF-8, unless it is plainly a file of
// single-byte characters (some line is not UTF-8 and none holds a UTF-8
// character beyond ASCII), which is read as Latin-1 so that every byte is
// some character. A line that does not decode in the file's encoding (a bad
// byte, half a character, a lone UTF-16 surrogate) is dropped and the others
// are kept. `whole` is false when the bytes are only the start of the file:
// the last line, cut short, is dropped as well.
std::vector<std::wstring> DecodeConfigLines(const std::string& bytes, bool whole = true);

// The sections and entries of a configuration's lines. Left out: lines that
// are neither a section header nor "Name=Value" with a name, entries before
// the first section, lines longer than kMaxConfigLineLength, and lines
// holding a control character (a NUL, binary junk). Of two entries of one
// name in a section the first counts; a section named twice continues the
// first.
TConfigText ParseConfigLines(const std::vector<std::wstring>& lines);

// The configuration as the file's text.
wxString FormatConfigText(const TConfigText& config);

// Reads and parses the file at `path` (at most kMaxConfigFileBytes of it)
// into `config`. A missing file gives an empty configuration and true; a
// file that is there but cannot be read, false (and what was read), with
// errno saying why.
bool ReadConfigFile(const wxString& path, TConfigText& config);

// Writes the configuration to `path` as UTF-8 through the whole-file writer:
// a failure leaves the file as it was. False when that fails, also when a
// value has no UTF-8 form (the file is then not made shorter), with errno
// saying why.
bool WriteConfigFile(const wxString& path, const TConfigText& config);
