// When a program that was started has settled down, judged from samples of
// its CPU time.
//
// The samples are taken every 10 ms from the start (a step). A step with at
// least 3 ms of CPU is busy; a second (100 steps) is quiet when it holds no
// busy step and less than 20 ms of CPU in all. The program is idle after the
// last busy step before the first quiet second, and its CPU to idle is what
// it used from the start to the end of that step: an animation whose frames
// make busy steps counts in full, a timer's small ticks after the work do
// not, and many small steps that add up keep the program from being idle
// until they stop.
#pragma once

#include <cstddef>
#include <vector>

class CpuIdleRule
{
public:
    // The rule's numbers, in milliseconds and steps.
    static constexpr double kBusyStepMs = 3;     // a step with this much CPU is work
    static constexpr size_t kQuietSteps = 100;   // the length of the quiet second, in steps
    static constexpr double kQuietMs = 20;       // the quiet second uses less than this

    // With startIsWork, the start itself counts as the last busy step, for
    // a measure that begins with an action: a program that answers it with
    // no busy step at all is idle at once.
    explicit CpuIdleRule(bool startIsWork = false);

    // Adds the CPU of the next step (ms) and the wall time at its end (ms
    // since the start); true once the program is known to be idle.
    bool Add(double stepCpuMs, double endWallMs);

    // Known after Add has answered true.
    bool IsIdle() const { return m_idle; }
    // CPU from the start to the end of the last busy step before the quiet
    // second (ms).
    double CpuToIdleMs() const { return m_cpuToIdle; }
    // Wall time of the end of that step (ms since the start).
    double IdleAtMs() const { return m_idleAt; }
    // CPU of every step added so far (ms).
    double TotalCpuMs() const { return m_total; }

private:
    std::vector<double> m_cumCpu;   // CPU from the start to the end of each step
    std::vector<double> m_endWall;  // wall time at the end of each step
    double m_total = 0;
    size_t m_busyThrough = 0;       // the steps up to the last busy one; 0: the start
    bool m_anyBusy;                 // whether there was one (or the start counts)
    bool m_idle = false;
    double m_cpuToIdle = 0;
    double m_idleAt = 0;
};
