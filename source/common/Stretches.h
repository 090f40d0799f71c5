// Work over a long range of positions (a journal of a million operations)
// cut into even stretches that run side by side, one thread each.
#pragma once

#include "common/WorkerThreads.h"

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// The number of stretches for `count` positions when each stretch takes at
// least `least` of them: one per usable processor (up to eight), and 1 for
// a range too short to be worth a thread.
inline int StretchCount(size_t count, size_t least)
{
    const size_t cores = UsableProcessors();
    return int(std::max<size_t>(1, std::min(cores, least > 0 ? count / least : cores)));
}

// The first position of stretch `stretch` of `stretches` over [0, count);
// stretch s ends where stretch s + 1 begins, the last at `count`.
inline size_t StretchBegin(int stretch, int stretches, size_t count)
{
    return count * size_t(stretch) / size_t(stretches);
}

// Runs part(s, first, last) for every stretch s of [0, count), each on a
// thread of its own (the first on the calling thread), and returns when all
// are done. A stretch whose thread the system refuses runs on the calling
// thread after the first: every stretch runs once, on one thread, whatever
// the threads to be had, so the result is the same.
template <class Part> void OnStretches(int stretches, size_t count, Part part)
{
    const auto run = [&part, stretches, count](int s) {
        part(s, StretchBegin(s, stretches, count), StretchBegin(s + 1, stretches, count));
    };
    std::vector<std::thread> workers;
    workers.reserve(size_t(std::max(0, stretches - 1)));
    int started = 1;
    for (; started < stretches; ++started) {
        std::thread worker = TryStartThread([&run, s = started] { run(s); });
        if (!worker.joinable())
            break;
        workers.push_back(std::move(worker));
    }
    run(0);
    for (int s = started; s < stretches; ++s)
        run(s);
    for (std::thread& worker : workers)
        worker.join();
}
