// Failing file calls for the tests of failure paths: the one fault
// injection of the tests. A test program that links FileFaults.cpp (those
// its CMake entry names in failing_steps, and the engine tests that list it)
// carries its own rename, unlink, write, pwrite, read, pread, fsync,
// fdatasync, stat and lstat, which stand in front of the C library's for
// the whole program (the engine's library and the toolkit included) and
// pass every call on, except those that a rule makes fail with EIO, as a
// failing disk or a refused rename would; and its memfd_create, which a
// rule makes fail with ENOMEM, as a system without memory to spare would.
// Nothing is changed on the disk by a failed call.
// Rules are set by the test itself, directly (with counts, to fail the n-th
// step) or through FailStep (support/FailStep.h) for one kind of step while
// it lives.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace filefaults
{
// Makes calls of `call` ("rename", "unlink", "write" for write and pwrite
// alike, "read" for read and pread alike, "fsync" for fsync and fdatasync
// alike, "stat" for stat and lstat alike, as a disk that went away answers
// them, or "memfd" for memfd_create) whose path ends with `suffix` fail:
// the first `skip` of them pass, then `times` fail (-1: every one from then
// on; 0: none, the rule only counts them). For a rename either path counts;
// for a write, a read or a sync, the path of the file ("/memfd:NAME
// (deleted)" for a copy in memory); for memfd_create the name it is given.
// The first rule that matches a call decides.
void Fail(const char* call, const std::string& suffix, int times = -1, int skip = 0);
// The same for the calls whose path holds `part` anywhere (a temporary
// beside a target, "config.tmp-123-1", holds the target's name).
void FailWherePathHolds(const char* call, const std::string& part, int times = -1, int skip = 0);
// Removes every rule.
void Clear();
// How many calls the rules made fail since the last Clear.
int Failed();
// How many calls matched a rule since the last Clear, failed or not.
int Seen();
// True when the stand-ins are the calls the program makes: a rename that a
// rule makes fail comes back with EIO. Clears the rules.
bool StandInFront();

// Recording what a change does to the disk, for the power-cut simulator
// (support/PowerCut.h). While a recording runs, every call that can change
// what the disk holds under its folder is noted after it succeeded, in the
// order the calls returned: creating a file (open, openat, creat with
// O_CREAT) and emptying one (O_TRUNC, ftruncate), write and pwrite, fsync and
// fdatasync of a file or of a folder, rename and renameat, link, unlink,
// unlinkat and remove, mkdir and rmdir. sync_file_range is left out on
// purpose: it starts the writing out and promises nothing about what a power
// cut leaves. Calls that fail change nothing and are not noted.
struct TFileStep
{
    enum TKind
    {
        CREATE,        // path: a new, empty file
        TRUNCATE,      // file (path for the message): cut to `offset` bytes
        WRITE,         // file (path): `data` at `offset`
        SYNC,          // file (path): its data on the disk
        SYNC_FOLDER,   // path: the folder's entries on the disk
        RENAME,        // path over other (other is replaced)
        LINK,          // path gets the second name other
        UNLINK,        // path
        MAKE_FOLDER,   // path
        REMOVE_FOLDER, // path
        MARK           // path: a part of the change reported done (MarkRecording)
    };
    TKind kind = MARK;
    std::string path;  // relative to the recorded folder
    std::string other;
    int file = -1;     // the file's number in the recording (a file, not a name)
    uint64_t offset = 0;
    std::string data;
};

// The folder's contents when the recording began, taken as on the disk,
// and the steps since. Files are numbered: a second name (a hard link) has
// the number of its file.
struct TFileRecording
{
    std::map<std::string, int> files;         // relative path -> file number
    std::map<int, std::string> contents;      // file number -> bytes
    std::vector<std::string> folders;         // relative paths of subfolders
    std::vector<TFileStep> steps;
};

// Starts recording the changes under `folder` (an existing folder; any
// earlier recording is dropped).
void StartRecording(const std::string& folder);
// Notes that a part of the change was reported done at this point (a
// safety archive before a restore): from here on its result must survive.
void MarkRecording(const std::string& note);
// Ends the recording and hands it over.
TFileRecording StopRecording();
// A step in words, for messages.
std::string Describe(const TFileStep& step);

// Clears the rules when it goes, so that an assertion that ends a test
// early leaves no failing disk to the next one.
struct Scope
{
    Scope() = default;
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { Clear(); }
};
} // namespace filefaults
