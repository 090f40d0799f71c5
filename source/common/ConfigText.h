// The configuration file as text: reading it whatever its encoding and state,
// and writing it back clean.
//
// The file is INI-style: "[Section]" lines, each followed by "Name=Value"
// lines, taken verbatim (no escapes, no variables). A file that a user, an
// editor or a damaged disk has garbled must never stop the program or make it
// slow: whatever cannot be read is left out, and the next write leaves a
// clean UTF-8 file.
#pragma once

#include <wx/string.h>

#include <string>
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
    const std::vector<TConfigSection>& Sections() const { return m_Sections; }

private:
    TConfigSection* FindSection(const wxString& name);
    std::vector<TConfigSection> m_Sections;
};

// Bytes read from the file beyond this are ignored: a configuration is a few
// kilobytes, and a huge file must not cost time or memory at every start.
constexpr size_t kMaxConfigFileBytes = 256 * 1024;
// A longer line is dropped: no setting comes near it (a path is at most 4096).
constexpr size_t kMaxConfigLineLength = 8192;

// The text of the file's bytes: UTF-16 (either byte order) or UTF-8 after
// their byte-order mark, otherwise UTF-8 when the bytes are valid UTF-8 and
// Latin-1 when they are not, so that every byte is some character.
wxString DecodeConfigBytes(const std::string& bytes);

// The sections and entries of a configuration text. Left out: lines that are
// neither a section header nor "Name=Value" with a name, entries before the
// first section, lines longer than kMaxConfigLineLength, and lines holding a
// control character (a NUL, binary junk). Of two entries of one name in a
// section the first counts; a section named twice continues the first.
TConfigText ParseConfigText(const wxString& text);

// The configuration as the file's text.
wxString FormatConfigText(const TConfigText& config);

// Reads and parses the file at `path` (at most kMaxConfigFileBytes of it).
// A missing or unreadable file gives an empty configuration.
TConfigText ReadConfigFile(const wxString& path);

// Writes the configuration to `path` as UTF-8 through a temporary file that
// replaces it only when complete. False when that fails.
bool WriteConfigFile(const wxString& path, const TConfigText& config);
