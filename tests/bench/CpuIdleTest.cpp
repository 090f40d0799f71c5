// The rule by which bench_cpuidle decides that the program it started is idle.
#include "CpuIdle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Outcome
{
    bool idle;
    double cpuMs;   // CPU to idle
    double atMs;    // wall time of idle
};

// Feeds the steps (CPU of each 10 ms step) to the rule, then quiet steps
// until it answers or two minutes have passed.
Outcome Feed(const std::vector<double>& steps, double quietStepMs = 0, bool startIsWork = false)
{
    CpuIdleRule rule(startIsWork);
    double wall = 0;
    for (double cpu : steps) {
        wall += 10;
        if (rule.Add(cpu, wall))
            return {true, rule.CpuToIdleMs(), rule.IdleAtMs()};
    }
    for (int i = 0; i < 12000; ++i) {
        wall += 10;
        if (rule.Add(quietStepMs, wall))
            return {true, rule.CpuToIdleMs(), rule.IdleAtMs()};
    }
    return {false, 0, 0};
}

std::vector<double> Repeat(std::vector<double> pattern, int times)
{
    std::vector<double> steps;
    for (int i = 0; i < times; ++i)
        steps.insert(steps.end(), pattern.begin(), pattern.end());
    return steps;
}

std::vector<double> Join(std::vector<double> a, const std::vector<double>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(CpuIdleRule, IdleAfterTheLastBusyStepBeforeAQuietSecond)
{
    // Work, then nothing: idle at the end of the work, with all its CPU.
    Outcome work = Feed(Repeat({8}, 50));
    ASSERT_TRUE(work.idle);
    EXPECT_DOUBLE_EQ(work.cpuMs, 400);
    EXPECT_DOUBLE_EQ(work.atMs, 500);

    // A pause of half a second inside the work does not end it.
    Outcome paused = Feed(Join(Join(Repeat({8}, 50), Repeat({0}, 50)), Repeat({8}, 10)));
    ASSERT_TRUE(paused.idle);
    EXPECT_DOUBLE_EQ(paused.cpuMs, 480);
    EXPECT_DOUBLE_EQ(paused.atMs, 1100);

    // A timer's step of 2 ms now and then after the work (every 200 ms, just
    // under a busy step and 10 ms a second) is not work.
    Outcome ticks = Feed(Join(Repeat({8}, 50), Repeat(Join({2}, Repeat({0}, 19)), 30)));
    ASSERT_TRUE(ticks.idle);
    EXPECT_DOUBLE_EQ(ticks.cpuMs, 400);
    EXPECT_DOUBLE_EQ(ticks.atMs, 500);

    // An animation of 3.5 ms in every other step keeps the program busy
    // until it stops, and its CPU counts.
    Outcome animated = Feed(Join(Repeat({8}, 50), Repeat({3.5, 0}, 55)));
    ASSERT_TRUE(animated.idle);
    EXPECT_DOUBLE_EQ(animated.cpuMs, 400 + 55 * 3.5);
    EXPECT_DOUBLE_EQ(animated.atMs, 500 + 109 * 10);

    // One busy step inside the quiet second is work: the second after it
    // settles the program.
    Outcome late = Feed(Join(Join(Repeat({8}, 50), Repeat({0}, 60)), {5}));
    ASSERT_TRUE(late.idle);
    EXPECT_DOUBLE_EQ(late.cpuMs, 405);
    EXPECT_DOUBLE_EQ(late.atMs, 1110);
}

TEST(CpuIdleRule, ASecondOfSmallStepsThatAddUpIsNotQuiet)
{
    // Steps under 3 ms that add up to 20 ms a second or more never leave a
    // quiet second: the rule waits (here for the two minutes of Feed).
    Outcome busy = Feed(Repeat({8}, 50), 0.3);
    EXPECT_FALSE(busy.idle);
    // Once they stop, the program is idle after its last busy step.
    Outcome stopped = Feed(Join(Repeat({8}, 50), Repeat({1}, 300)));
    ASSERT_TRUE(stopped.idle);
    EXPECT_DOUBLE_EQ(stopped.cpuMs, 400);
    EXPECT_DOUBLE_EQ(stopped.atMs, 500);
}

// A measure that begins with an action: the answer's busy steps count; an
// answer without any is idle at the action, and small steps that add up
// still keep it busy.
TEST(CpuIdleRule, AfterAnActionTheActionIsTheFirstWork)
{
    Outcome answered = Feed(Repeat({4, 0}, 30), 0, true);
    ASSERT_TRUE(answered.idle);
    EXPECT_DOUBLE_EQ(answered.cpuMs, 120);
    EXPECT_DOUBLE_EQ(answered.atMs, 590);

    Outcome nothing = Feed({1, 1}, 0, true);
    ASSERT_TRUE(nothing.idle);
    EXPECT_DOUBLE_EQ(nothing.cpuMs, 0);
    EXPECT_DOUBLE_EQ(nothing.atMs, 0);

    EXPECT_FALSE(Feed({}, 0.3, true).idle);
    // Without an action first, nothing busy means nothing began.
    EXPECT_FALSE(Feed({1, 1}).idle);
}
