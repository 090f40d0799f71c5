#include "CpuIdle.h"

bool CpuIdleRule::Add(double stepCpuMs, double endWallMs)
{
    if (m_idle)
        return true;
    const size_t step = m_cumCpu.size();
    m_total += stepCpuMs;
    m_cumCpu.push_back(m_total);
    m_endWall.push_back(endWallMs);
    if (stepCpuMs >= kBusyStepMs) {
        m_lastBusy = step;
        m_anyBusy = true;
    }
    // The second that ends with this step: quiet when it holds no busy step
    // and little CPU in all. The first such second after some work settles
    // it; a busy step inside a second, or many small ones, keep it going.
    const size_t count = step + 1;
    if (!m_anyBusy || count < kQuietSteps + 1)
        return false;
    const size_t first = count - kQuietSteps;
    if (m_lastBusy >= first || m_total - m_cumCpu[first - 1] >= kQuietMs)
        return false;
    m_idle = true;
    m_cpuToIdle = m_cumCpu[m_lastBusy];
    m_idleAt = m_endWall[m_lastBusy];
    return true;
}
