#include "dbengine/archive/DeflateWalk.h"

#include <algorithm>

namespace ziparchive
{
namespace
{
// The longest Huffman code of the format, in bits.
constexpr int kMaxBits = 15;
// Literal/length symbols (286 and 287 never occur), distance symbols (30 and
// 31 never occur), code-length symbols.
constexpr int kLitLenSymbols = 288;
constexpr int kDistSymbols = 32;
constexpr int kCodeLengthSymbols = 19;
constexpr int kEndOfBlock = 256;

// Lengths of symbols 257..285 and distances of symbols 0..29: the base and
// the number of extra bits that follow the symbol.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the code-length code's lengths.
constexpr uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The bits of the data, least significant first, as the format packs them.
class BitReader
{
public:
    BitReader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    // Takes `count` (at most 16) bits; false past the end of the data.
    bool Bits(int count, uint32_t& value)
    {
        Fill(count);
        if (m_have < count)
            return false;
        value = uint32_t(m_buffer & ((uint64_t(1) << count) - 1));
        Drop(count);
        return true;
    }
    // Loads whole bytes until `count` bits are at hand or the data ends.
    void Fill(int count)
    {
        if (m_have < count && m_size - m_next >= 8) {
            // Eight bytes at once, of which those that fit are kept.
            uint64_t word = 0;
            for (int i = 0; i < 8; ++i)
                word |= uint64_t(m_data[m_next + i]) << (8 * i);
            const int taken = (63 - m_have) / 8;
            m_buffer |= word << m_have;
            m_buffer &= (m_have + 8 * taken == 64) ? ~uint64_t(0) : (uint64_t(1) << (m_have + 8 * taken)) - 1;
            m_next += size_t(taken);
            m_have += 8 * taken;
            return;
        }
        while (m_have < count && m_next < m_size) {
            m_buffer |= uint64_t(m_data[m_next++]) << m_have;
            m_have += 8;
        }
    }
    void Drop(int count)
    {
        m_buffer >>= count;
        m_have -= count;
    }
    // Skips the rest of the current byte, and gives back the whole bytes
    // that were loaded ahead, so that the next read starts at the byte
    // after it.
    void AlignToByte()
    {
        Drop(m_have % 8);
        m_next -= size_t(m_have / 8);
        m_buffer = 0;
        m_have = 0;
    }
    // Skips whole bytes; right after AlignToByte only.
    bool SkipBytes(size_t count)
    {
        if (m_size - m_next < count)
            return false;
        m_next += count;
        return true;
    }
    uint64_t Peek() const { return m_buffer; }
    int Have() const { return m_have; }
    bool AllTaken() const { return m_next == m_size && m_have == 0; }
    bool AllLoaded() const { return m_next == m_size; }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_next = 0;      // the next byte to load
    uint64_t m_buffer = 0;  // loaded bits not yet taken
    int m_have = 0;
};

// A canonical Huffman code: the codes of each length are consecutive
// numbers that follow the last code of the length before, shifted left. The
// codes of up to kTableBits bits are looked up in a table indexed by the
// next bits of the data; longer ones are decoded a bit at a time.
class HuffmanCode
{
public:
    // False for lengths that claim more codes than there are, and, as
    // zlib has it, for lengths that leave codes unused, but for a code of
    // literals and lengths or of distances that has no symbols or one 1-bit
    // code (the distances of a block that has none or one); those decode
    // nothing or that symbol alone.
    bool Build(const uint8_t* lengths, int symbols, bool codeLengthCode = false)
    {
        std::fill(m_count, m_count + kMaxBits + 1, 0);
        for (int s = 0; s < symbols; ++s)
            ++m_count[lengths[s]];
        m_count[0] = 0;
        int left = 1, longest = 0;
        for (int length = 1; length <= kMaxBits; ++length) {
            left = left * 2 - m_count[length];
            if (left < 0)
                return false;
            if (m_count[length] != 0)
                longest = length;
        }
        if (left > 0 && (codeLengthCode || longest > 1))
            return false;
        uint16_t offset[kMaxBits + 2] = {};
        uint32_t next[kMaxBits + 1] = {};  // the next code of each length
        uint32_t code = 0;
        for (int length = 1; length <= kMaxBits; ++length) {
            offset[length + 1] = offset[length] + m_count[length];
            code = (code + m_count[length - 1]) << 1;
            next[length] = code;
        }
        std::fill(m_table, m_table + kTableSize, Entry{});
        for (int s = 0; s < symbols; ++s) {
            const int length = lengths[s];
            if (length == 0)
                continue;
            m_symbol[offset[length]++] = static_cast<uint16_t>(s);
            const uint32_t assigned = next[length]++;
            if (length > kTableBits)
                continue;
            // The data gives a code's bits first to last from the least
            // significant bit on: the table is indexed by them reversed.
            uint32_t reversed = 0;
            for (int bit = 0; bit < length; ++bit)
                reversed |= ((assigned >> bit) & 1) << (length - 1 - bit);
            for (uint32_t fill = reversed; fill < kTableSize; fill += 1u << length)
                m_table[fill] = Entry{static_cast<uint16_t>(s), static_cast<uint8_t>(length)};
        }
        return true;
    }

    // The next symbol; -1 when the bits are no code of it or the data ends.
    int Decode(BitReader& in) const
    {
        in.Fill(kMaxBits);
        uint64_t bits = in.Peek();
        const int have = in.Have();
        const Entry& entry = m_table[bits & (kTableSize - 1)];
        if (entry.length != 0 && entry.length <= have) {
            in.Drop(entry.length);
            return entry.symbol;
        }
        int code = 0, first = 0, index = 0;
        for (int length = 1; length <= kMaxBits && length <= have; ++length) {
            code |= int(bits & 1);
            bits >>= 1;
            const int count = m_count[length];
            if (code - first < count) {
                in.Drop(length);
                return m_symbol[index + code - first];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    static constexpr int kTableBits = 10;
    static constexpr uint32_t kTableSize = 1u << kTableBits;
    struct Entry
    {
        uint16_t symbol = 0;
        uint8_t length = 0;  // 0: no code of at most kTableBits bits starts so
    };
    uint16_t m_count[kMaxBits + 1] = {};     // codes of each length
    uint16_t m_symbol[kLitLenSymbols] = {};  // symbols by code order
    Entry m_table[kTableSize];
};

// The codes of a block with fixed codes.
struct FixedCodes
{
    HuffmanCode litLen, dist;
    FixedCodes()
    {
        uint8_t lengths[kLitLenSymbols];
        std::fill(lengths, lengths + 144, 8);
        std::fill(lengths + 144, lengths + 256, 9);
        std::fill(lengths + 256, lengths + 280, 7);
        std::fill(lengths + 280, lengths + kLitLenSymbols, 8);
        litLen.Build(lengths, kLitLenSymbols);
        std::fill(lengths, lengths + kDistSymbols, 5);
        dist.Build(lengths, kDistSymbols);
    }
};

// Reads the codes of a block with dynamic codes; false when they are
// malformed.
bool ReadDynamicCodes(BitReader& in, HuffmanCode& litLen, HuffmanCode& dist)
{
    uint32_t hlit, hdist, hclen;
    if (!in.Bits(5, hlit) || !in.Bits(5, hdist) || !in.Bits(4, hclen))
        return false;
    const int litLenCount = int(hlit) + 257, distCount = int(hdist) + 1;
    if (litLenCount > 286 || distCount > 30)
        return false;
    uint8_t codeLengths[kCodeLengthSymbols] = {};
    for (uint32_t i = 0; i < hclen + 4; ++i) {
        uint32_t length;
        if (!in.Bits(3, length))
            return false;
        codeLengths[kCodeLengthOrder[i]] = uint8_t(length);
    }
    HuffmanCode lengthCode;
    if (!lengthCode.Build(codeLengths, kCodeLengthSymbols, true))
        return false;

    uint8_t lengths[286 + 30] = {};
    for (int at = 0; at < litLenCount + distCount;) {
        const int symbol = lengthCode.Decode(in);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths[at++] = uint8_t(symbol);
            continue;
        }
        uint32_t repeat;
        uint8_t value = 0;
        if (symbol == 16) {
            if (at == 0 || !in.Bits(2, repeat))
                return false;
            value = lengths[at - 1];
            repeat += 3;
        } else if (symbol == 17) {
            if (!in.Bits(3, repeat))
                return false;
            repeat += 3;
        } else {
            if (!in.Bits(7, repeat))
                return false;
            repeat += 11;
        }
        if (at + int(repeat) > litLenCount + distCount)
            return false;
        std::fill(lengths + at, lengths + at + repeat, value);
        at += int(repeat);
    }
    // A block whose end cannot be coded cannot end.
    return lengths[kEndOfBlock] != 0 && litLen.Build(lengths, litLenCount)
           && dist.Build(lengths + litLenCount, distCount);
}

// Follows the symbols of a block with codes up to its end; false when they
// are malformed, refer back too far or produce more than `length` bytes.
bool WalkCodedBlock(BitReader& in, const HuffmanCode& litLen, const HuffmanCode& dist, uint64_t& produced,
                    uint64_t length, size_t window)
{
    for (;;) {
        const int symbol = litLen.Decode(in);
        if (symbol < 0)
            return false;
        if (symbol < kEndOfBlock) {
            ++produced;
        } else if (symbol == kEndOfBlock) {
            return true;
        } else {
            const int lengthIndex = symbol - 257;
            uint32_t extra = 0;
            if (lengthIndex >= 29 || !in.Bits(kLengthExtra[lengthIndex], extra))
                return false;
            const uint32_t matchLength = kLengthBase[lengthIndex] + extra;
            const int distSymbol = dist.Decode(in);
            if (distSymbol < 0 || distSymbol >= 30 || !in.Bits(kDistExtra[distSymbol], extra))
                return false;
            const uint64_t distance = kDistBase[distSymbol] + extra;
            if (distance > produced + window)
                return false;
            produced += matchLength;
        }
        if (produced > length)
            return false;
    }
}
} // namespace

bool DeflateEndsCleanly(const unsigned char* data, size_t size, uint64_t length, size_t window, bool final)
{
    static const FixedCodes fixed;
    BitReader in(data, size);
    uint64_t produced = 0;
    HuffmanCode litLen, dist;
    for (;;) {
        if (!final && in.AllTaken())
            return produced == length;
        uint32_t last, type;
        if (!in.Bits(1, last) || !in.Bits(2, type))
            return false;
        if (type == 0) {
            uint32_t stored, complement;
            in.AlignToByte();
            if (!in.Bits(16, stored) || !in.Bits(16, complement) || stored != (~complement & 0xFFFF))
                return false;
            in.AlignToByte();  // gives back the bytes loaded past the lengths
            if (!in.SkipBytes(stored))
                return false;
            produced += stored;
            if (produced > length)
                return false;
        } else if (type == 1) {
            if (!WalkCodedBlock(in, fixed.litLen, fixed.dist, produced, length, window))
                return false;
        } else if (type == 2) {
            if (!ReadDynamicCodes(in, litLen, dist) || !WalkCodedBlock(in, litLen, dist, produced, length, window))
                return false;
        } else {
            return false;
        }
        if (last)  // the stream ends here: so must the data, less the padding
            return final && in.AllLoaded() && in.Have() < 8 && produced == length;
    }
}
} // namespace ziparchive
