// Writing a whole file so that nothing is lost when a step fails: the one
// way in which the program replaces a file, be it a table file, an archive,
// the configuration, a saved report, a calculation or a chart.
//
//   ReplacementFile          the new content, written beside the target
//   WriteWholeFile           a file's whole content in one call
//   WriteUtf8File            a text as UTF-8, in one call
//   RemoveStaleReplacements  what a killed process left behind
//   SyncFolder               a folder's entries on the disk
//
// The new content goes into a temporary file of its own in the target's
// folder, named "<target>.tmp-<process id>-<number>" and created only where
// nothing has that name, so that no file of the user's is ever overwritten
// on the way. Every write is checked; the temporary file is synced to the
// disk, renamed over the target in one step and the folder synced after it.
// A step that fails removes the temporary file and leaves the target as it
// was, byte for byte (errno then says why): a full disk, a refused write or rename, a crash or a
// power loss leave either the old file or the complete new one. The one
// failure after the rename is the folder's sync: the new file is then in
// place, but a power cut may still take the rename back, and the save is
// reported failed. None of
// these functions logs or shows anything: the callers word the result.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// A file written from start to end in the folder of a target file, which it
// then replaces with one rename, after its bytes have reached the disk.
// Dropped (deleted) when not committed.
//
// The target is the file a symbolic link names when the target is a link;
// anything but a regular file under that name (a folder, a device, a pipe)
// is refused by Create, since a rename would replace the node itself. The
// new file keeps the permissions of the file it replaces.
class ReplacementFile
{
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file beside `target` (after removing what dead
    // processes left beside it); false when it cannot.
    bool Create(const wxString& target);
    // Appends bytes (buffered); false once any write has failed.
    bool Write(const void* data, size_t count);
    bool WriteZeros(size_t count);
    // Overwrites bytes already written, at `offset` from the file's start
    // (a header whose fields are known only once what follows it is out).
    bool WriteAt(uint64_t offset, const void* data, size_t count);
    // Writes out, flushes to disk and closes the temporary file, then renames
    // it over the target and flushes the folder. True only when all of it,
    // the folder's flush included, succeeded. False (and the temporary file
    // deleted, the target untouched) when a step before the rename fails;
    // false with the new file in place when the folder's flush fails.
    bool Commit();
    // Deletes the temporary file.
    void Discard();

private:
    bool FlushBuffer();

    wxString m_target;    // the file to replace (a link's own target)
    wxString m_tempName;  // the temporary file while it exists
    int m_fd = -1;
    bool m_failed = false;
    std::vector<unsigned char> m_buffer;
    uint64_t m_flushed = 0;  // bytes handed to the system so far
};

// Replaces the file at `path` with the `size` bytes at `data` (creating it
// when missing) through a ReplacementFile. False on any failure, with no
// temporary file left and errno saying why; the file at `path` is then as it
// was, unless only the folder's flush failed (see Commit).
bool WriteWholeFile(const wxString& path, const void* data, size_t size);

// The same for a text, written as UTF-8 without a byte-order mark. A text
// that has no UTF-8 form (a character that is no Unicode scalar value, such
// as half a UTF-16 surrogate pair) is refused rather than written garbled or
// shorter than it is.
bool WriteUtf8File(const wxString& path, const wxString& text);

// Deletes the temporary files of `target` that a process of this program
// left behind when it died while writing one: those whose process is gone.
void RemoveStaleReplacements(const wxString& target);
// The same for every temporary file of the folder, whatever its target.
void RemoveStaleReplacementsIn(const wxString& folder);

// Flushes the folder's entries (renames, new and deleted files) to disk;
// false when that fails.
bool SyncFolder(const wxString& folder);

// Tests only: a function called just before every change that a
// ReplacementFile makes on disk (each write, the rename), and that the
// table engine calls before its own, so that a crash test can stop the
// process at any one of them. Null: none.
using FileChangeHook = void (*)();
void SetFileChangeHookForTesting(FileChangeHook hook);
// Calls the hook.
void BeforeFileChange();
