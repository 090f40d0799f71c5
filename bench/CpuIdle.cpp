#include "CpuIdle.h"

bool CpuIdleRule::Add(double stepCpuMs, double endWallMs)
{
    if (m_idle)
        return true;
    m_cpu.push_back(stepCpuMs);
    m_total += stepCpuMs;
    m_cumCpu.push_back(m_total);
    m_endWall.push_back(endWallMs);
    const size_t count = m_cpu.size();
    if (count < kQuietSteps + 1)
        return false;
    // The last whole second of steps, and whether it is quiet.
    const size_t first = count - kQuietSteps;
    const double second = m_total - m_cumCpu[first - 1];
    if (second >= kQuietMs)
        return false;
    // The first quiet second found: the program settled after the last busy
    // step before it. Before any busy step it has not begun its work.
    for (size_t step = first; step-- > 0;) {
        if (m_cpu[step] >= kBusyStepMs) {
            m_idle = true;
            m_cpuToIdle = m_cumCpu[step];
            m_idleAt = m_endWall[step];
            return true;
        }
    }
    return false;
}
