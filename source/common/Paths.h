// Where the program keeps its files.
//
// Everything the program reads or writes at run time lives in the folder
// "resources" beside the executable: the database, the backup archives, the
// bitmaps, the translation catalogues, the help book and the configuration.
// Folder paths end with the native path separator; file paths do not. Each
// path is computed once per process and then returned from a cache.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

// The folder of the running executable, with its volume.
wxString GetProgramDir();
// GetProgramDir() + "resources".
wxString GetResourceDir();
// The folder of the table files; created (with its parents) on every call
// when it is missing.
wxString GetDatabaseDir();
// The folder of the backup archives; created on every call when missing.
wxString GetBackupDir();
// The folder of the interface bitmaps (never created).
wxString GetBitmapDir();
// The search prefix of the translation catalogues (never created).
wxString GetLocaleDir();
// The help book, resources/help/help.zip.
wxString GetHelpFile();
// The configuration file resources/config/config. Its folder is created only
// when the path is first computed.
wxString GetConfigFile();
// The same path as GetConfigFile(), computed afresh on every call, which
// re-creates the "config" folder whenever it is missing.
wxString MakeConfigFile();

// The path chosen in a save dialog, with "." + extension added when its file
// name has none: this platform's file dialog adds no extension of its own,
// and a report saved as "march" would open in no browser.
wxString WithDefaultExtension(const wxString& path, const wxString& extension);

// The file name a save dialog proposes for a saved page or picture: its
// title, a blank, the date as "YYYY-MM-DD" and the extension, "Обороты по
// счетам 2026-03-31.html". Characters that a file name cannot hold on any
// usual file system (path separators, ":" and the like, control characters)
// become "_", and blanks at the ends go.
wxString MakeSaveFileName(const wxString& title, const wxDateTime& date, const wxString& extension);

// The folder a save dialog opens in: the folder of the last file saved
// through one in this run of the program, while it still exists, else the
// user's documents folder. Kept for the run only, not in the configuration.
wxString GetSaveFolder();
// Remembers the folder of the file the user chose in a save dialog.
void RememberSaveFolder(const wxString& filePath);

// Tests only: takes `dir` as the program's folder instead of the executable's
// and forgets every cached path, so that a test works in a folder of its own.
// An empty `dir` returns to the executable's folder.
void SetProgramDirForTesting(const wxString& dir);
