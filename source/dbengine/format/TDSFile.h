// File primitives of the table engine: whole reads and writes at an offset,
// linking, renaming and moving a damaged file aside; the temporary file that
// replaces a whole file in one rename comes from common/ReplacementFile.h.
// None of them logs or shows anything.
#pragma once

#include "common/ReplacementFile.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dsfile
{
// Opens an existing file for reading and writing (or reading only); -1 on
// failure, with errno telling why (ENOENT when nothing is there, EISDIR or
// EINVAL when the name is not a regular file).
int OpenExisting(const wxString& path, bool writable);
void CloseFd(int& fd);
// The file's length; -1 on failure.
int64_t FileLength(int fd);
// Reads exactly `count` bytes at `offset`; false on an error or a short read.
bool ReadFull(int fd, int64_t offset, void* dest, size_t count);
// Reads up to `count` bytes at `offset`; the number read, -1 on an error.
int64_t ReadSome(int fd, int64_t offset, void* dest, size_t count);
// Writes all `count` bytes at `offset`; false unless every byte was written.
// `written` (when given) receives how many were: a write that fails has
// written nothing, but one of several before it may have.
bool WriteFull(int fd, int64_t offset, const void* source, size_t count, size_t* written = nullptr);
// Creates the folder of `path` and every missing folder above it.
bool MakeFolderOf(const wxString& path);
// True when something exists under the path.
bool PathExists(const wxString& path);
// Gives the file at `from` a second name `to`: a hard link, or where the
// file system has none (FAT, some network shares) a complete copy that is on
// the disk when the call returns. Never touches anything already under `to`:
// false with errno EEXIST then. False on any other failure, with no partial
// copy left behind.
bool LinkOrCopy(const wxString& from, const wxString& to);
// Renames a file that must not be lost to "<path>.<tag>-<date-time>",
// adding a number when that name is taken; `keptAs` (when given) receives
// the new name. False when it cannot be moved.
bool MoveAside(const wxString& path, const char* tag, wxString* keptAs = nullptr);
// Renames a folder in the same way, and syncs the folder that holds it;
// false when it cannot be moved or the sync fails.
bool MoveFolderAside(const wxString& path, const char* tag, wxString* keptAs = nullptr);
// Keeps a copy of the file, as it is, under such a name: a copy of its own
// (never a second name of the same file, which is to change), on the disk
// with its folder entry when the call returns. False when it cannot be made;
// no partial copy is left then.
bool CopyAside(const wxString& path, const char* tag, wxString* keptAs = nullptr);

// Tests only: makes every hard link fail as on a file system without them.
void SetNoHardLinksForTesting(bool noLinks);

// Renames `from` over `to` (replacing it) and flushes the folder entry;
// false when the rename fails.
bool Rename(const wxString& from, const wxString& to);
// Deletes the file; true when it is gone (also when it was not there).
bool Remove(const wxString& path);
// Writes the file's bytes through to the disk; false when that fails.
bool SyncPath(const wxString& path);

// Tests only: a function called just before every change that the engine
// makes to a file on disk (each write, rename, link and deletion, and those
// of its replacement files), so that a crash test can stop the process at
// any one of them. Null: none.
using ChangeHook = FileChangeHook;
void SetChangeHookForTesting(ChangeHook hook);
// Calls the hook; the engine's file changes go through it.
void BeforeChange();

// Whole files (a table rewritten, an archive, a restored table) are written
// through the program's one whole-file writer.
using ::ReplacementFile;
using ::RemoveStaleReplacements;
using ::RemoveStaleReplacementsIn;
using ::SyncFolder;
} // namespace dsfile
