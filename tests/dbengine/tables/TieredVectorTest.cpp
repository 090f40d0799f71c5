// The record tables' position array against a std::vector doing the same
// inserts and erases: the same elements in the same order at every step,
// at sizes on and around the chunk boundaries, with chunks of four slots
// (many chunks from few elements) and of the tables' own size.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "dbengine/tables/TieredVector.h"

namespace {

template <class Tiered>
::testing::AssertionResult SameAs(const Tiered& tiered, const std::vector<int>& expected)
{
    if (tiered.size() != expected.size())
        return ::testing::AssertionFailure()
               << "size " << tiered.size() << ", expected " << expected.size();
    for (size_t i = 0; i < expected.size(); ++i)
        if (tiered[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "at " << i << ": " << tiered[i] << ", expected " << expected[i];
    if (!std::equal(tiered.begin(), tiered.end(), expected.begin()))
        return ::testing::AssertionFailure() << "iteration differs from indexing";
    return ::testing::AssertionSuccess();
}

// Fills both with 0, 1, ..., n-1 by appending, as a table's load does.
template <class Tiered>
void Fill(Tiered& tiered, std::vector<int>& expected, size_t n)
{
    for (size_t k = 0; k < n; ++k) {
        tiered.push_back(int(k));
        expected.push_back(int(k));
    }
}

// The sizes where chunk boundaries matter for chunks of `chunk` slots.
std::vector<size_t> EdgeSizes(size_t chunk)
{
    return {0, 1, 2, chunk - 1, chunk, chunk + 1, 2 * chunk, 3 * chunk - 1, 3 * chunk + 1};
}

// The positions of a sequence of n elements where the steps take different
// paths: the ends of chunks, the middle of a chunk (where the shorter side
// changes) and the end of the sequence. With small chunks, every position.
bool PathChanges(size_t at, size_t n, size_t chunk)
{
    const size_t in = at % chunk;
    return chunk <= 8 || in <= 1 || in + 2 >= chunk || (in + 1 >= chunk / 2 && in <= chunk / 2 + 1) ||
           at + 2 >= n;
}

// Insert at every such position of a sequence of every edge size, and
// erase: each against a fresh copy, so each position is one case.
template <class Tiered>
void EveryPositionOfEveryEdgeSize()
{
    for (size_t n : EdgeSizes(Tiered::kChunk)) {
        for (size_t at = 0; at <= n; ++at) {
            if (!PathChanges(at, n, Tiered::kChunk))
                continue;
            Tiered tiered;
            std::vector<int> expected;
            Fill(tiered, expected, n);
            tiered.insert(at, -1);
            expected.insert(expected.begin() + at, -1);
            ASSERT_TRUE(SameAs(tiered, expected)) << "insert at " << at << " of " << n;
        }
        for (size_t at = 0; at < n; ++at) {
            if (!PathChanges(at, n, Tiered::kChunk))
                continue;
            Tiered tiered;
            std::vector<int> expected;
            Fill(tiered, expected, n);
            tiered.erase(at);
            expected.erase(expected.begin() + at);
            ASSERT_TRUE(SameAs(tiered, expected)) << "erase at " << at << " of " << n;
            // The array stays usable after the erase: a chunk freed when it
            // emptied is made again on the next append.
            tiered.push_back(-2);
            expected.push_back(-2);
            ASSERT_TRUE(SameAs(tiered, expected)) << "append after erase at " << at << " of " << n;
        }
    }
}

TEST(TieredVectorTest, InsertAndEraseAtEveryPositionAroundChunkBoundaries)
{
    EveryPositionOfEveryEdgeSize<TTieredVector<int, 2>>();
}

TEST(TieredVectorTest, InsertAndEraseAtEveryPositionWithTheTablesChunkSize)
{
    EveryPositionOfEveryEdgeSize<TTieredVector<int>>();
}

// Long random runs of mixed steps, so that the rings of the chunks wrap
// around many times and sizes cross chunk boundaries up and down.
template <class Tiered>
void RandomRun(size_t startSize, int steps, unsigned seed)
{
    Tiered tiered;
    std::vector<int> expected;
    Fill(tiered, expected, startSize);
    std::mt19937 random(seed);
    for (int step = 0; step < steps; ++step) {
        const unsigned kind = random() % 10;
        const size_t size = expected.size();
        if (kind < 4 && size > 0) {
            const size_t at = random() % size;
            tiered.erase(at);
            expected.erase(expected.begin() + at);
        } else if (kind < 8) {
            const size_t at = random() % (size + 1);
            if (kind == 7 && size > 0) {
                // A value passed by reference into the array itself.
                const size_t from = random() % size;
                tiered.insert(at, tiered[from]);
                expected.insert(expected.begin() + at, expected[from]);
            } else {
                tiered.insert(at, step);
                expected.insert(expected.begin() + at, step);
            }
        } else if (kind == 8) {
            tiered.push_back(step);
            expected.push_back(step);
        } else if (size > 0) {
            const size_t at = random() % size;
            tiered[at] = -step;
            expected[at] = -step;
        }
        if (step % 64 == 0 || expected.size() < 64) {
            ASSERT_TRUE(SameAs(tiered, expected)) << "step " << step << " from size " << startSize;
        }
    }
    ASSERT_TRUE(SameAs(tiered, expected));
    // Down to empty and up again.
    while (!expected.empty()) {
        const size_t at = random() % expected.size();
        tiered.erase(at);
        expected.erase(expected.begin() + at);
    }
    ASSERT_TRUE(SameAs(tiered, expected));
    EXPECT_TRUE(tiered.empty());
    Fill(tiered, expected, 3 * Tiered::kChunk + 1);
    ASSERT_TRUE(SameAs(tiered, expected));
}

TEST(TieredVectorTest, RandomInsertsAndErasesMatchAVector)
{
    for (size_t n : EdgeSizes(4))
        RandomRun<TTieredVector<int, 2>>(n, 4000, unsigned(n) + 1);
    const size_t chunk = TTieredVector<int>::kChunk;
    for (size_t n : {size_t(0), chunk - 1, chunk + 1, 5 * chunk + 7})
        RandomRun<TTieredVector<int>>(n, 20000, unsigned(n) + 2);
}

TEST(TieredVectorTest, StandardSearchesWorkOnItsPositions)
{
    TTieredVector<int, 2> tiered;
    for (int k = 0; k < 40; ++k)
        tiered.push_back(2 * k);  // 0, 2, ..., 78
    tiered.erase(0);               // rings no longer start at slot 0
    tiered.insert(0, -5);
    EXPECT_TRUE(std::is_sorted(tiered.begin(), tiered.end()));
    EXPECT_EQ(std::lower_bound(tiered.begin(), tiered.end(), 33).Index(), 17u);  // 34
    EXPECT_EQ(std::upper_bound(tiered.begin(), tiered.end(), 34).Index(), 18u);
    EXPECT_EQ(std::lower_bound(tiered.begin(), tiered.end(), 1000), tiered.end());
    EXPECT_EQ(std::distance(tiered.begin(), tiered.end()), 40);
    EXPECT_EQ(tiered.front(), -5);
    EXPECT_EQ(tiered.back(), 78);
    EXPECT_EQ(*(tiered.end() - 1), 78);
    EXPECT_EQ(tiered.begin()[3], 6);
    tiered.clear();
    EXPECT_TRUE(tiered.empty());
    EXPECT_EQ(tiered.begin(), tiered.end());
}

// A slot an erase leaves free must not keep a copy of what it held: for an
// owning value, that copy would keep the object alive after its removal.
TEST(TieredVectorTest, ErasedValuesAreReleased)
{
    std::mt19937 random(5);
    for (size_t n : EdgeSizes(4)) {
        if (n == 0)
            continue;
        TTieredVector<std::shared_ptr<int>, 2> tiered;
        std::vector<std::weak_ptr<int>> watched;
        for (size_t k = 0; k < n; ++k) {
            auto value = std::make_shared<int>(int(k));
            watched.push_back(value);
            tiered.push_back(std::move(value));
        }
        // Erase in a random order; each erased value must be gone at once,
        // every other one still held exactly once.
        std::vector<bool> erased(n, false);
        for (size_t left = n; left > 0; --left) {
            const size_t at = random() % left;
            const int value = *tiered[at];
            tiered.erase(at);
            erased[size_t(value)] = true;
            for (size_t k = 0; k < n; ++k)
                ASSERT_EQ(watched[k].use_count(), erased[k] ? 0 : 1)
                    << "value " << k << " after erasing " << value << " of " << n;
        }
    }
}

}  // namespace
