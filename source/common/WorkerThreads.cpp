#include "common/WorkerThreads.h"

#include <algorithm>

#include <sched.h>

unsigned UsableProcessors()
{
    // The machine's count says nothing of a process held to two of its
    // sixty-four processors: more threads than those only take turns.
    unsigned count = 0;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        count = unsigned(CPU_COUNT(&allowed));
    else
        count = std::thread::hardware_concurrency();  // a mask beyond cpu_set_t's 1024
    return std::clamp(count, 1u, kMostWorkThreads);
}
