#include "common/Paths.h"

#include "common/Options.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace {

// The cached paths; empty until first asked for.
wxString gProgramDir;
wxString gResourceDir;
wxString gDatabaseDir;
wxString gBackupDir;
wxString gBitmapDir;
wxString gLocaleDir;
wxString gHelpFile;
wxString gConfigFile;
// Set by the test seam; when not empty it stands in for the executable's folder.
wxString gProgramDirOverride;

wxString WithSeparator(const wxString& dir)
{
    if (dir.empty() || dir.Last() == wxFileName::GetPathSeparator())
        return dir;
    return dir + wxFileName::GetPathSeparator();
}

// Makes the folder with its missing parents. A failure is not reported here:
// the file operation that later uses the folder reports its own.
void EnsureDir(const wxString& dir)
{
    if (!wxFileName::DirExists(dir))
        wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}

// The cached path `cache`, computed as `parent` + `name` + separator on first use.
const wxString& SubDir(wxString& cache, const wxString& parent, const char* name)
{
    if (cache.empty())
        cache = parent + name + wxFileName::GetPathSeparator();
    return cache;
}

wxString ConfigDir()
{
    return GetResourceDir() + "config" + wxFileName::GetPathSeparator();
}

} // namespace

wxString GetProgramDir()
{
    if (gProgramDir.empty()) {
        if (!gProgramDirOverride.empty()) {
            gProgramDir = gProgramDirOverride;
        } else {
            wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
            gProgramDir = exe.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
        }
    }
    return gProgramDir;
}

wxString GetResourceDir()
{
    return SubDir(gResourceDir, GetProgramDir(), "resources");
}

wxString GetDatabaseDir()
{
    SubDir(gDatabaseDir, GetResourceDir(), "database");
    EnsureDir(gDatabaseDir);
    return gDatabaseDir;
}

wxString GetBackupDir()
{
    SubDir(gBackupDir, GetResourceDir(), "backup");
    EnsureDir(gBackupDir);
    return gBackupDir;
}

wxString GetBitmapDir()
{
    return SubDir(gBitmapDir, GetResourceDir(), "bitmaps");
}

wxString GetLocaleDir()
{
    return SubDir(gLocaleDir, GetResourceDir(), "locale");
}

wxString GetHelpFile()
{
    if (gHelpFile.empty())
        gHelpFile = GetResourceDir() + "help" + wxFileName::GetPathSeparator() + "help.zip";
    return gHelpFile;
}

wxString GetConfigFile()
{
    if (gConfigFile.empty())
        gConfigFile = MakeConfigFile();
    return gConfigFile;
}

wxString MakeConfigFile()
{
    wxString dir = ConfigDir();
    EnsureDir(dir);
    return dir + "config";
}

void SetProgramDirForTesting(const wxString& dir)
{
    gProgramDirOverride = WithSeparator(dir);
    for (wxString* cache : {&gProgramDir, &gResourceDir, &gDatabaseDir, &gBackupDir, &gBitmapDir,
                            &gLocaleDir, &gHelpFile, &gConfigFile})
        cache->clear();
}

wxString WithDefaultExtension(const wxString& path, const wxString& extension)
{
    return wxFileName(path).HasExt() ? path : path + "." + extension;
}

wxString MakeSaveFileName(const wxString& title, const wxDateTime& date, const wxString& extension)
{
    // The characters Windows refuses are a superset of the Unix ones ("/"
    // and NUL), so a name made here can be copied anywhere.
    static const wxString kRefused = "\\/:*?\"<>|";
    wxString name;
    for (wxUniChar c : title)
        name += (c < 0x20 || kRefused.Find(c) != wxNOT_FOUND) ? wxUniChar('_') : c;
    name.Trim(true).Trim(false);
    if (date.IsValid())
        name += (name.empty() ? "" : " ") + date.Format("%Y-%m-%d");
    return name + "." + extension;
}

wxString GetSaveFolder()
{
    const wxString last = COptions::GetString(OPT_SAVE_FOLDER);
    if (!last.empty() && wxDirExists(last))
        return last;
    return wxStandardPaths::Get().GetDocumentsDir();
}

void RememberSaveFolder(const wxString& filePath)
{
    const wxString folder = wxFileName(filePath).GetPath();
    if (!folder.empty())
        COptions::SetString(OPT_SAVE_FOLDER, folder);
}
