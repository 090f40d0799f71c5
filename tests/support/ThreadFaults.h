// Refused threads for the tests of what the program does when the system
// grants it no thread (a limit of processes or threads, a container's). A
// test program that links ThreadFaults.cpp (those its CMake entry names in
// refusing_threads) carries its own pthread_create, which stands in front of
// the C library's for the whole program (std::thread included) and passes
// every call on, except those that a rule refuses with EAGAIN, as the system
// does at its limit.
#pragma once

#include <sched.h>

namespace threadfaults
{
// Refuses thread starts: the first `skip` from now pass, then `times` are
// refused (-1: every one from then on). Replaces an earlier rule.
void Refuse(int times = -1, int skip = 0);
// Lets every thread start again.
void Clear();
// How many starts were refused since the last Refuse or Clear.
int Refused();
// How many starts were asked for since the last Refuse or Clear, refused or
// not.
int Asked();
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

// Holds the calling thread, and the threads it starts, to the first `count`
// of its processors while it lives, as a launcher or a container may hold
// the program.
class HeldToProcessors
{
public:
    explicit HeldToProcessors(int count)
    {
        m_held = ::sched_getaffinity(0, sizeof m_before, &m_before) == 0;
        cpu_set_t narrower;
        CPU_ZERO(&narrower);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &narrower);
                ++taken;
            }
        m_held = m_held && CPU_COUNT(&narrower) == count && ::sched_setaffinity(0, sizeof narrower, &narrower) == 0;
    }
    ~HeldToProcessors()
    {
        if (m_held)
            ::sched_setaffinity(0, sizeof m_before, &m_before);
    }
    HeldToProcessors(const HeldToProcessors&) = delete;
    HeldToProcessors& operator=(const HeldToProcessors&) = delete;
    // False when the process has fewer processors, or may not be held.
    bool Held() const { return m_held; }

private:
    cpu_set_t m_before;
    bool m_held = false;
};
} // namespace threadfaults
