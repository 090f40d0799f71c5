// Refused threads for the tests of what the program does when the system
// grants it no thread (a limit of processes or threads, a container's). A
// test program that links ThreadFaults.cpp (those its CMake entry names in
// refusing_threads) carries its own pthread_create, which stands in front of
// the C library's for the whole program (std::thread included) and passes
// every call on, except those that a rule refuses with EAGAIN, as the system
// does at its limit.
#pragma once

namespace threadfaults
{
// Refuses thread starts: the first `skip` from now pass, then `times` are
// refused (-1: every one from then on). Replaces an earlier rule.
void Refuse(int times = -1, int skip = 0);
// Lets every thread start again.
void Clear();
// How many starts were refused since the last Refuse or Clear.
int Refused();
// True when the stand-in is the pthread_create that std::thread calls: a
// refused start throws, as the system's refusal does. Clears the rule.
bool StandInFront();

// Clears the rule when it goes, so that an assertion that ends a test
// early leaves the next one its threads.
struct Scope
{
    Scope() = default;
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { Clear(); }
};
} // namespace threadfaults
