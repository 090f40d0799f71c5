// A sequence with constant-time access by position whose insert and erase in
// the middle cost the same at a million elements as at ten thousand. The
// record tables keep their records' addresses in one, sorted by id: reading
// the i-th record happens in loops over the whole journal (balances, the
// journal list, reports), and deleting one operation of a large journal must
// not move megabytes of pointers.
//
// The elements lie in chunks of kChunk slots. Every chunk but the last is
// full, so position i is in chunk i / kChunk; each chunk is a ring with its
// own start slot, so the element is at slot (start + i) % kChunk of it.
// Erase closes the gap inside one chunk (moving the shorter side), then
// every later chunk hands its first element to the end of the chunk before
// it by moving its start one slot on: the cost grows with kChunk plus the
// number of chunks, not with the number of elements. Insert runs the same
// steps the other way.
//
// Meant for small values that are cheap to copy (pointers). Not safe for
// concurrent changes, as a std::vector is not.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

template <class T, unsigned ChunkBits = 12>
class TTieredVector
{
public:
    // Slots per chunk: 4096 pointers are 32 KB, and a million elements make
    // 245 chunks. An erase moves on average a quarter chunk with memmove and
    // one element per later chunk, each of those in a cache line of its
    // own. Measured on a million pointers out of the caches, 2048 slots cost
    // half as much again; 8192 cost no less and double the small tables'
    // cost.
    static constexpr size_t kChunk = size_t(1) << ChunkBits;
    static constexpr size_t kMask = kChunk - 1;

    // Read-only random-access position, so that the standard searches and
    // checks (lower_bound, is_sorted, ...) and range-for work on it.
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const TTieredVector* owner, size_t index) : m_Owner(owner), m_Index(index) {}

        reference operator*() const { return (*m_Owner)[m_Index]; }
        pointer operator->() const { return &(*m_Owner)[m_Index]; }
        reference operator[](difference_type n) const { return (*m_Owner)[m_Index + n]; }

        const_iterator& operator++() { ++m_Index; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++m_Index; return was; }
        const_iterator& operator--() { --m_Index; return *this; }
        const_iterator operator--(int) { const_iterator was = *this; --m_Index; return was; }
        const_iterator& operator+=(difference_type n) { m_Index += n; return *this; }
        const_iterator& operator-=(difference_type n) { m_Index -= n; return *this; }
        friend const_iterator operator+(const_iterator at, difference_type n) { return at += n; }
        friend const_iterator operator+(difference_type n, const_iterator at) { return at += n; }
        friend const_iterator operator-(const_iterator at, difference_type n) { return at -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return difference_type(a.m_Index) - difference_type(b.m_Index);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_Index == b.m_Index; }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.m_Index != b.m_Index; }
        friend bool operator<(const const_iterator& a, const const_iterator& b) { return a.m_Index < b.m_Index; }
        friend bool operator>(const const_iterator& a, const const_iterator& b) { return a.m_Index > b.m_Index; }
        friend bool operator<=(const const_iterator& a, const const_iterator& b) { return a.m_Index <= b.m_Index; }
        friend bool operator>=(const const_iterator& a, const const_iterator& b) { return a.m_Index >= b.m_Index; }

        // Position in the sequence.
        size_t Index() const { return m_Index; }

    private:
        const TTieredVector* m_Owner = nullptr;
        size_t m_Index = 0;
    };

    TTieredVector() = default;
    TTieredVector(const TTieredVector&) = delete;
    TTieredVector& operator=(const TTieredVector&) = delete;

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }

    // The element at position i < size().
    const T& operator[](size_t i) const
    {
        const Chunk& chunk = m_Chunks[i >> ChunkBits];
        return chunk.slots[(chunk.start + i) & kMask];
    }
    T& operator[](size_t i)
    {
        Chunk& chunk = m_Chunks[i >> ChunkBits];
        return chunk.slots[(chunk.start + i) & kMask];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[m_Size - 1]; }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_Size); }

    // Room for the chunk list of n elements (the chunks themselves are
    // allocated as they fill).
    void reserve(size_t n) { m_Chunks.reserve((n + kMask) >> ChunkBits); }

    void clear()
    {
        m_Chunks.clear();
        m_Size = 0;
    }

    void push_back(T value)
    {
        if ((m_Size & kMask) == 0)
            AddChunk();
        Chunk& last = m_Chunks.back();
        last.slots[(last.start + m_Size) & kMask] = std::move(value);
        ++m_Size;
    }

    // Puts `value` at position i <= size(); the elements from i on move one
    // position up.
    void insert(size_t i, T value)
    {
        if (i >= m_Size) {
            push_back(std::move(value));
            return;
        }
        if ((m_Size & kMask) == 0)
            AddChunk();
        const size_t chunk = i >> ChunkBits;
        const size_t last = m_Size >> ChunkBits;  // the chunk that gains a slot
        // From the end back to chunk i's: each full chunk hands its last
        // element to the front of the chunk after it.
        for (size_t c = last; c > chunk; --c) {
            if (c >= chunk + kAhead)
                Prefetch(m_Chunks[c - kAhead], kMask);
            Chunk& before = m_Chunks[c - 1];
            Chunk& after = m_Chunks[c];
            after.start = (after.start + kMask) & kMask;
            after.slots[after.start] = std::move(before.slots[(before.start + kMask) & kMask]);
        }
        // Now chunk i's has room: open the gap from its shorter side.
        Chunk& at = m_Chunks[chunk];
        const size_t count = chunk == last ? m_Size - (chunk << ChunkBits) : kChunk - 1;
        const size_t j = i & kMask;
        if (j < count - j) {
            at.start = (at.start + kMask) & kMask;
            ShiftDown(at, 1, j);
        } else {
            ShiftUp(at, j, count - j);
        }
        at.slots[(at.start + j) & kMask] = std::move(value);
        ++m_Size;
    }

    // Removes the element at position i < size(); those after it move one
    // position down.
    void erase(size_t i)
    {
        const size_t chunk = i >> ChunkBits;
        const size_t last = (m_Size - 1) >> ChunkBits;
        Chunk& at = m_Chunks[chunk];
        const size_t count = chunk == last ? m_Size - (chunk << ChunkBits) : kChunk;
        const size_t j = i & kMask;
        // Close the gap from the shorter side of the chunk.
        T* vacated;
        if (j < count - 1 - j) {
            ShiftUp(at, 0, j);
            vacated = &at.slots[at.start];
            at.start = (at.start + 1) & kMask;
        } else {
            ShiftDown(at, j + 1, count - 1 - j);
            vacated = &at.slots[(at.start + count - 1) & kMask];
        }
        // Every later chunk hands its first element to the end of the one
        // before it.
        for (size_t c = chunk + 1; c <= last; ++c) {
            if (c + kAhead <= last)
                Prefetch(m_Chunks[c + kAhead], 0);
            Chunk& before = m_Chunks[c - 1];
            Chunk& after = m_Chunks[c];
            before.slots[(before.start + kMask) & kMask] = std::move(after.slots[after.start]);
            vacated = &after.slots[after.start];
            after.start = (after.start + 1) & kMask;
        }
        // The slot left free keeps no copy of a value it no longer holds.
        *vacated = T();
        --m_Size;
        if ((m_Size & kMask) == 0)
            m_Chunks.pop_back();
    }

private:
    struct Chunk
    {
        std::unique_ptr<T[]> slots;  // kChunk slots
        size_t start = 0;            // slot of the chunk's first element
    };

    // The chunk steps of insert and erase touch one cache line per chunk,
    // each far from the last: asking for the line of the chunk kAhead steps
    // on overlaps those misses (a fifth less time once the array has left
    // the caches).
    static constexpr size_t kAhead = 16;
    static void Prefetch(const Chunk& chunk, size_t position)
    {
#if defined(__GNUC__)
        __builtin_prefetch(&chunk.slots[(chunk.start + position) & kMask], 1);
#else
        (void)chunk;
        (void)position;
#endif
    }

    // Moves the `count` elements from position `from` of a chunk one slot
    // towards its start, in runs that do not cross the end of the ring (so
    // that pointers move with memmove).
    static void ShiftDown(Chunk& chunk, size_t from, size_t count)
    {
        T* slots = chunk.slots.get();
        while (count > 0) {
            const size_t source = (chunk.start + from) & kMask;
            // From slot 0 the element wraps to the last slot on its own.
            const size_t run = source == 0 ? 1 : std::min(count, kChunk - source);
            const size_t target = (source + kMask) & kMask;
            std::move(slots + source, slots + source + run, slots + target);
            from += run;
            count -= run;
        }
    }

    // Moves the `count` elements from position `from` of a chunk one slot
    // towards its end, last first, in runs as ShiftDown's.
    static void ShiftUp(Chunk& chunk, size_t from, size_t count)
    {
        T* slots = chunk.slots.get();
        size_t end = from + count;
        while (count > 0) {
            const size_t last = (chunk.start + end - 1) & kMask;
            // From the last slot the element wraps to slot 0 on its own.
            const size_t run = last == kMask ? 1 : std::min(count, last + 1);
            const size_t target = (last + 1) & kMask;
            std::move_backward(slots + last + 1 - run, slots + last + 1, slots + target + 1);
            end -= run;
            count -= run;
        }
    }

    void AddChunk() { m_Chunks.push_back(Chunk{std::unique_ptr<T[]>(new T[kChunk]()), 0}); }

    std::vector<Chunk> m_Chunks;
    size_t m_Size = 0;
};
