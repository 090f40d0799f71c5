#include "reports/JournalWalk.h"

namespace {

// The least number of operations per thread of a walk: below that, a thread
// costs more to start than it saves (the journal filter cuts its walks
// alike).
constexpr size_t kReportStretch = size_t(1) << 15;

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
