// Failing file calls for the tests of failure paths: the one fault
// injection of the tests. A test program that links FileFaults.cpp (those
// its CMake entry names in failing_steps, and the engine tests that list it)
// carries its own rename, unlink, write, pwrite, read, pread, fsync and
// fdatasync, which stand in front of the C library's for the whole program
// (the engine's library and the toolkit included) and pass every call on,
// except those that a rule makes fail with EIO, as a failing disk or a
// refused rename would. Nothing is changed on the disk by a failed call.
// Rules are set by the test itself, directly (with counts, to fail the n-th
// step) or through FailStep (support/FailStep.h) for one kind of step while
// it lives.
#pragma once

#include <string>

namespace filefaults
{
// Makes calls of `call` ("rename", "unlink", "write" for write and pwrite
// alike, "read" for read and pread alike, or "fsync" for fsync and
// fdatasync alike) whose path ends with `suffix` fail: the first `skip` of
// them pass, then `times` fail (-1: every one from then on; 0: none, the
// rule only counts them). For a rename either path counts; for a write, a
// read or a sync, the path of the file. The first rule that matches a call
// decides.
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
