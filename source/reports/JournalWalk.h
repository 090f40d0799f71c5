// One walk over the journal for the reports, the analyses and the budget's
// fact, on several cores for a long journal.
//
// A report or an analysis adds up what each operation contributes. Reading
// the operations and testing each one (its date, its accounts and articles)
// is what costs at a million operations. So the walk cuts the journal into
// stretches that several threads read side by side (as the journal filter
// cuts it), each stretch into sums of its own, and the caller joins those
// sums in journal order.
//
// Joined sums are the sums of one walk as long as no addition rounds (a
// double past 2^53) or is held at the end of the 64-bit range, since exact
// additions give the same result in any order. Each stretch counts the
// magnitude of what it added (TMagnitude); where the joined magnitudes
// leave room for rounding or holding, the journal is walked once more by one
// thread, the single walk itself, so that every figure is the same to the
// last bit whatever the number of cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <wx/datetime.h>

#include "common/Stretches.h"
#include "dbengine/Database.h"

// The number of threads that walk `count` operations: one per core up to
// eight for a long journal, 1 for a short one.
int ReportThreads(size_t count);

// How many stretches a walk on several threads cuts the journal into, per
// thread.
constexpr int kStretchesPerThread = 4;

// Tests only: the least number of operations per thread of a walk (0
// restores the program's own), so that a short journal is also walked on
// several threads.
void SetReportStretchForTesting(int operations);

// The sum of the magnitudes of the amounts a stretch added: while it stays
// within what the sums hold exactly, no order of the additions can change a
// sum.
class TMagnitude
{
public:
    // An amount of hundredths.
    void Add(int64_t amount)
    {
        const uint64_t size = amount < 0 ? uint64_t(-(amount + 1)) + 1 : uint64_t(amount);
        m_total = m_total + size < m_total ? std::numeric_limits<uint64_t>::max() : m_total + size;
    }
    // A double amount: a whole number counts as one of hundredths; a
    // fraction makes sums of such amounts round.
    void Add(double amount)
    {
        if (amount != std::trunc(amount) || !(std::fabs(amount) < 9223372036854775808.0))
            m_total = std::numeric_limits<uint64_t>::max();
        else
            Add(int64_t(amount));
    }
    // Both stretches' amounts.
    void Add(const TMagnitude& other)
    {
        m_total = m_total + other.m_total < m_total ? std::numeric_limits<uint64_t>::max()
                                                    : m_total + other.m_total;
    }
    // True when sums that start within `start` of zero and add these
    // amounts stay within `limit`: 2^53 for doubles (every whole number up
    // to it is exact), INT64_MAX for sums of 64 bits.
    bool Within(uint64_t limit, uint64_t start = 0) const
    {
        return start <= limit && m_total <= limit - start;
    }

    // Whole numbers up to this are exact in a double.
    static constexpr uint64_t kDoubleLimit = uint64_t(1) << 53;
    static constexpr uint64_t kInt64Limit = uint64_t(std::numeric_limits<int64_t>::max());

private:
    uint64_t m_total = 0;
};

// The magnitude of a 64-bit amount, for a start value in Within.
inline uint64_t MagnitudeOf(int64_t amount)
{
    return amount < 0 ? uint64_t(-(amount + 1)) + 1 : uint64_t(amount);
}

// Walks the whole journal on the calling thread into one part that starts
// as `first`: add(part, operation) for every operation in journal order.
template <class Part, class Add> Part WalkJournalAlone(const Part& first, Add add)
{
    Part part = first;
    const int count = GetOperationCount();
    for (int i = 0; i < count; ++i)
        add(part, *GetOperation(i));
    return part;
}

// Walks the journal into parts: add(part, operation) for every operation,
// the operations of each stretch into the part of that stretch, the
// stretches on several threads; the first stretch's part starts as `first`,
// the others as `rest` (the first carries the start values, the others
// zeros). add may change nothing but its part. Where exact(parts) is false,
// and for a journal that one thread walks, WalkJournalAlone makes the one
// part instead. The parts come back in journal order.
template <class Part, class Add, class Exact>
std::vector<Part> WalkJournal(const Part& first, const Part& rest, Add add, Exact exact)
{
    const size_t count = size_t(std::max(0, GetOperationCount()));
    const int threads = ReportThreads(count);
    if (threads <= 1)
        return std::vector<Part>(1, WalkJournalAlone(first, add));
    // More stretches than threads, each thread taking the next stretch not
    // yet taken: on a machine busy with other work a thread that shares its
    // core takes fewer stretches instead of holding up the rest.
    const int stretches = threads * kStretchesPerThread;
    std::vector<Part> parts(static_cast<size_t>(stretches));
    std::atomic<int> next(0);
    OnStretches(threads, count, [&](int, size_t, size_t) {
        for (int stretch = next++; stretch < stretches; stretch = next++) {
            // Each stretch adds into a part on its own thread's stack and
            // hands it over when done: parts side by side in one array
            // would share cache lines between the threads.
            Part part = stretch == 0 ? first : rest;
            const size_t to = StretchBegin(stretch + 1, stretches, count);
            for (size_t i = StretchBegin(stretch, stretches, count); i < to; ++i)
                add(part, *GetOperation(int(i)));
            parts[size_t(stretch)] = std::move(part);
        }
    });
    if (!exact(parts))
        parts.assign(1, WalkJournalAlone(first, add));
    return parts;
}

// True when the amounts that all the parts added (their member Magnitude)
// leave sums that start within `start` of zero exact in any order (see
// TMagnitude::Within).
template <class Part> bool PartsWithin(const std::vector<Part>& parts, uint64_t limit, uint64_t start = 0)
{
    TMagnitude all;
    for (const Part& part : parts)
        all.Add(part.Magnitude);
    return all.Within(limit, start);
}

// An operation's date as a number to compare: its instant in milliseconds,
// and the smallest number for an invalid date (as the toolkit keeps it), so
// that an undated operation lies before every period as a comparison of
// dates puts it.
inline int64_t DateKey(const wxDateTime& date)
{
    return date.GetValue().GetValue();
}

// Values by record UID (accounts, articles), looked up once per operation:
// straight by index where the UIDs are close together, as they are in any
// table the program writes, and by a binary search where a damaged file
// spreads them far apart.
template <class T> class TUidMap
{
public:
    void Add(int uid, const T& value) { m_pairs.emplace_back(uid, value); }

    // Makes the lookup; call after the last Add. Where a UID was added
    // twice, the first value counts.
    void Ready()
    {
        std::stable_sort(m_pairs.begin(), m_pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        m_pairs.erase(std::unique(m_pairs.begin(), m_pairs.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      m_pairs.end());
        m_dense.clear();
        if (m_pairs.empty())
            return;
        m_low = m_pairs.front().first;
        const int64_t span = int64_t(m_pairs.back().first) - m_low + 1;
        if (span > int64_t(m_pairs.size()) * 4 + 1024)
            return;
        m_dense.assign(size_t(span), -1);
        for (size_t i = 0; i < m_pairs.size(); ++i)
            m_dense[size_t(int64_t(m_pairs[i].first) - m_low)] = int(i);
    }

    // The value of the UID; null when none was added.
    const T* Find(int uid) const
    {
        if (!m_dense.empty()) {
            const int64_t at = int64_t(uid) - m_low;
            if (at < 0 || at >= int64_t(m_dense.size()) || m_dense[size_t(at)] < 0)
                return nullptr;
            return &m_pairs[size_t(m_dense[size_t(at)])].second;
        }
        const auto found = std::lower_bound(m_pairs.begin(), m_pairs.end(), uid,
                                            [](const auto& pair, int id) { return pair.first < id; });
        return found != m_pairs.end() && found->first == uid ? &found->second : nullptr;
    }

private:
    std::vector<std::pair<int, T>> m_pairs; // by UID
    std::vector<int> m_dense;               // pair index by UID - m_low, -1 for none
    int64_t m_low = 0;
};
