#include "CpuIdle.h"

CpuIdleRule::CpuIdleRule(bool startIsWork) : m_anyBusy(startIsWork)
{
}

bool CpuIdleRule::Add(double stepCpuMs, double endWallMs)
{
    if (m_idle)
        return true;
    m_total += stepCpuMs;
    m_cumCpu.push_back(m_total);
    m_endWall.push_back(endWallMs);
    const size_t count = m_cumCpu.size();
    if (stepCpuMs >= kBusyStepMs) {
        m_busyThrough = count;
        m_anyBusy = true;
    }
    // The second that ends with this step: quiet when it holds no busy step
    // and little CPU in all. The first such second after some work settles
    // it; a busy step inside a second, or many small ones, keep it going.
    if (!m_anyBusy || count < kQuietSteps || count - kQuietSteps < m_busyThrough)
        return false;
    const size_t first = count - kQuietSteps;
    const double before = first > 0 ? m_cumCpu[first - 1] : 0;
    if (m_total - before >= kQuietMs)
        return false;
    m_idle = true;
    m_cpuToIdle = m_busyThrough > 0 ? m_cumCpu[m_busyThrough - 1] : 0;
    m_idleAt = m_busyThrough > 0 ? m_endWall[m_busyThrough - 1] : 0;
    return true;
}
