// A temporary folder for one test, removed with everything in it afterwards,
// that also serves as the program's folder while it lives.
#pragma once

#include "common/Paths.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class TempProgramDir
{
public:
    TempProgramDir()
    {
        std::string pattern = (wxFileName::GetTempDir() + "/varnicott-test-XXXXXX").ToStdString();
        // Without a folder of its own a test would work in the real program
        // folder: stop the whole test program instead.
        if (!mkdtemp(&pattern[0])) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_path = wxString(pattern);
        SetProgramDirForTesting(m_path);
    }
    ~TempProgramDir()
    {
        SetProgramDirForTesting(wxString());
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
    }
    TempProgramDir(const TempProgramDir&) = delete;
    TempProgramDir& operator=(const TempProgramDir&) = delete;

    // The folder, with a trailing separator.
    wxString Path() const { return m_path + wxFileName::GetPathSeparator(); }

private:
    wxString m_path;
};

// The build folder, where the program and its resources folder are: two levels
// above the test programs. Needs the toolkit initialised (a wxInitializer in a
// test without windows).
inline wxString BuiltProgramDir()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    exe.RemoveLastDir();
    exe.RemoveLastDir();
    return exe.GetPath();
}
