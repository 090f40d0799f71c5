#include "reports/JournalWalk.h"

namespace {

// The least number of operations per thread of a walk. One thread walks
// 65,536 operations in about a millisecond; on a machine busy with other
// work a thread started for a walk may wait a tick of the scheduler (4 ms)
// before it runs, which the walk then waits for: a journal of 100,000
// operations is walked fastest by one thread, one of a million by eight.
constexpr size_t kReportStretch = size_t(1) << 16;

size_t gReportStretch = kReportStretch;

} // namespace

int ReportThreads(size_t count)
{
    return StretchCount(count, gReportStretch);
}

void SetReportStretchForTesting(int operations)
{
    gReportStretch = operations > 0 ? size_t(operations) : kReportStretch;
}
