// Whole-file reads for tests: the bytes of a file, or its text, and the
// names in a folder.
#pragma once

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/string.h>

#include <set>
#include <string>

// The bytes of a file; empty when there is no such file (or it is a folder)
// or it cannot be read.
inline std::string ReadFileBytes(const wxString& path)
{
    std::string bytes;
    if (!wxFileExists(path))
        return bytes;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return bytes;
    char buffer[4096];
    size_t count;
    while ((count = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, count);
    return bytes;
}

// The text of a UTF-8 file; empty when it cannot be read.
inline wxString ReadUtf8File(const wxString& path)
{
    return wxString::FromUTF8(ReadFileBytes(path));
}

// The names in a folder, files and folders, hidden ones included.
inline std::set<wxString> FolderNames(const wxString& folder)
{
    std::set<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
        names.insert(name);
    return names;
}
