// The entries of a zip archive as its reader gives them back, for tests that
// compare what an archive holds with the files it was made from.
#pragma once

#include <wx/string.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <map>
#include <memory>
#include <string>

// The inflated entries of the archive at `path` by name; empty when it cannot
// be opened or does not read back whole (an entry that stops before its end
// or fails its check), so that a damaged archive never equals its files.
inline std::map<wxString, std::string> ArchiveEntries(const wxString& path)
{
    std::map<wxString, std::string> entries;
    wxFileInputStream file(path);
    if (!file.IsOk())
        return {};
    wxZipInputStream zip(file);
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        std::string& bytes = entries[entry->GetName()];
        char buffer[65536];
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            bytes.append(buffer, zip.LastRead());
        if (zip.GetLastError() != wxSTREAM_EOF)
            return {};
    }
    return entries;
}
