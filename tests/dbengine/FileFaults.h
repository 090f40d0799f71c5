// Failing file calls for the tests of failure paths. A test program that
// links FileFaults.cpp carries its own rename, unlink, write, pwrite and pread,
// which stand in front of the C library's for the whole program (the
// engine's static library included) and pass every call on, except those
// that a rule makes fail with EIO, as a failing disk would. Nothing is
// changed on the disk by a failed call.
#pragma once

#include <string>

namespace filefaults
{
// Makes calls of `call` ("rename", "unlink", "write" for write and pwrite
// alike, or "read" for pread) whose path ends with `suffix` fail: the first
// `skip` of them pass, then `times` fail (-1: every one from then on; 0:
// none, the rule only counts them). For a rename either path counts; for a
// write or a read, the path of the file. The first rule that matches a call
// decides.
void Fail(const char* call, const std::string& suffix, int times = -1, int skip = 0);
// Removes every rule.
void Clear();
// How many calls the rules made fail since the last Clear.
int Failed();
// How many calls matched a rule since the last Clear, failed or not.
int Seen();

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
