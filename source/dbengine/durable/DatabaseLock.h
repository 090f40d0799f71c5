// One database folder, one program.
//
// Two processes that work on one database folder at once corrupt it: each
// holds the tables in memory and gives a new record the next id that its
// own copy knows of, so both store the same id; and an archive being
// written while another process changes the tables holds neither state.
// So every process that reads or changes the folder holds the folder's
// lock while it does: an operating-system lock (flock) on the file
// kDatabaseLockName in the database folder. Never a table file: the archive
// and the restore take every "*.table" file, and a table file is replaced by
// a rename, which would leave the lock on the old file.
//
// Why flock on one descriptor per process, opened with O_CLOEXEC:
// - the kernel drops the lock when the process dies: a crash leaves no
//   stale lock behind;
// - a lock of fcntl would fall as soon as any descriptor of the file is
//   closed, and a forked child would not share it; with flock a forked
//   child shares its parent's lock, and only the last descriptor's close
//   ends it (so nothing here ever unlocks explicitly: it closes);
// - a program that this one starts (a browser from the update dialog, the
//   new copy after a restart) does not inherit the descriptor.
//
// Holds are counted per folder: the open database, a running archive
// writer, the program from its start to its end, each entry point of the
// engine for the time of its call. The first hold takes the lock, taking it
// again in the same process only counts, and the end of the last hold
// releases it. Nothing ever waits for the lock here: a hold that cannot be
// taken fails at once, and GetDatabaseLockFailure says why.
//
// A process whose window has closed and that only finishes its work (the
// day's archive) marks the lock file as closing; another process that finds
// the lock held may then wait for it instead of giving up. The next process
// to take the lock clears the mark.
#pragma once

#include <wx/string.h>

#include <string>

// The name of the lock file in the database folder.
extern const char kDatabaseLockName[];

// What taking a hold found.
enum class DatabaseLockState
{
    Taken,    // this process holds the lock: the hold counts
    Busy,     // another process holds it and works on the database
    Closing,  // another process holds it, but has marked it as closing
    Failed    // the lock file could not be opened or locked
};

// One hold on the lock of the database folder (GetDatabaseDir at the time
// it is taken). Released when it goes; it can be moved to whoever ends it
// (the archive's writer thread), and released from any thread.
class CDatabaseHold
{
public:
    CDatabaseHold() = default;
    ~CDatabaseHold();
    CDatabaseHold(CDatabaseHold&& other) noexcept;
    CDatabaseHold& operator=(CDatabaseHold&& other) noexcept;
    CDatabaseHold(const CDatabaseHold&) = delete;
    CDatabaseHold& operator=(const CDatabaseHold&) = delete;

    // Takes the hold; Taken at once when this hold is held already. Held for
    // another folder (the program folder changed), that hold is released
    // first. Never waits: Busy, Closing or Failed when another process holds
    // the lock or it cannot be taken, and nothing is held then.
    DatabaseLockState Take();
    // Ends the hold; the lock goes with the last hold of the process.
    void Release();
    bool IsHeld() const { return !m_folder.empty(); }

private:
    std::string m_folder;  // the folder whose lock this holds; empty when none
};

// Why the last Take that did not give Taken failed, in the user's words;
// empty after a Take that gave Taken.
wxString GetDatabaseLockFailure();

// Marks the lock files that this process holds as closing: its window is
// gone, and what is left is the end of its work (the day's archive, the
// configuration). Nothing when it holds none.
void MarkDatabaseClosing();
