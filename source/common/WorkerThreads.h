// Threads of the program's own: how many processors its work may spread
// over, and starting a thread that the system may refuse.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

// The most threads that one piece of work (a walk over the journal, the
// compression of an archive) runs on: beyond eight the walks gain little,
// and every thread of the archive's pool holds its own buffers.
constexpr unsigned kMostWorkThreads = 8;

// The processors this process may run on (its affinity mask, which a
// container or a launcher may narrow to fewer than the machine has), at
// least 1 and at most kMostWorkThreads. The one rule for every pool of
// threads of the program.
unsigned UsableProcessors();

// Starts f on a thread of its own. A system that refuses the thread (a
// limit of processes or threads, a container's) gives a thread that is not
// joinable, f not run: the caller does the work another way, instead of
// the program ending on the refusal.
template <class F> std::thread TryStartThread(F&& f)
{
    try {
        return std::thread(std::forward<F>(f));
    } catch (const std::system_error&) {
        return std::thread();
    }
}
