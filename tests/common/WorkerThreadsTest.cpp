// The processors the program's pools count, and the walks in stretches when
// the system refuses threads.
#include "common/Stretches.h"
#include "common/WorkerThreads.h"
#include "support/ThreadFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <tuple>
#include <vector>

// The processors counted are those the process may run on, not the
// machine's, and never more than eight.
TEST(UsableProcessors, AreThoseOfTheAffinityMaskUpToEight)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(UsableProcessors(), std::min<unsigned>(unsigned(CPU_COUNT(&all)), kMostWorkThreads));
    for (int count : {1, 2}) {
        threadfaults::HeldToProcessors held(count);
        if (!held.Held())
            continue;  // a machine of one processor
        EXPECT_EQ(UsableProcessors(), unsigned(count));
        EXPECT_EQ(StretchCount(1000000, 1), count);
    }
}

// Every stretch runs once, with its own range, however many of its threads
// the system grants; a refused thread is not joinable and its function
// does not run.
TEST(OnStretches, RunsEveryStretchOnceWhateverTheThreadsGranted)
{
    ASSERT_TRUE(threadfaults::StandInFront());
    const int stretches = 6;
    const size_t count = 1000;
    for (int granted : {-1, 0, 2}) {
        SCOPED_TRACE(granted);
        threadfaults::Scope refusing;
        if (granted >= 0)
            threadfaults::Refuse(-1, granted);
        std::mutex mutex;
        std::vector<std::tuple<int, size_t, size_t>> runs;
        OnStretches(stretches, count, [&](int s, size_t first, size_t last) {
            std::lock_guard<std::mutex> lock(mutex);
            runs.emplace_back(s, first, last);
        });
        // After one refusal the walk asks for no more.
        EXPECT_EQ(threadfaults::Asked(), granted < 0 ? stretches - 1 : granted + 1);
        std::sort(runs.begin(), runs.end());
        ASSERT_EQ(runs.size(), size_t(stretches));
        for (int s = 0; s < stretches; ++s) {
            EXPECT_EQ(std::get<0>(runs[size_t(s)]), s);
            EXPECT_EQ(std::get<1>(runs[size_t(s)]), StretchBegin(s, stretches, count));
            EXPECT_EQ(std::get<2>(runs[size_t(s)]), StretchBegin(s + 1, stretches, count));
        }
    }

    threadfaults::Scope refusing;
    threadfaults::Refuse(1);
    bool ran = false;
    std::thread refused = TryStartThread([&ran] { ran = true; });
    EXPECT_FALSE(refused.joinable());
    EXPECT_FALSE(ran);
}
