// Whole-file reads for tests: the bytes of a file, or its text.
#pragma once

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/string.h>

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
