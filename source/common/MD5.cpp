/*
 * Computes MD5 digests of byte streams fed in pieces, and of whole wxString texts as upper-case
 * hexadecimal. Input goes through update, which gathers partial blocks in buffer and hands each
 * full 64 bytes to transform, which folds them into state. The finalize call pads through that
 * same update, then copies state into digest, from which the two digest readers take their result.
 * An object serves one message: after finalize, further input is refused with a line on stderr.
 */
#include "common/MD5.h"

#include <cstdio>
#include <cstring>

namespace {

// Per-round shift amounts.
const unsigned kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The sine table: floor(abs(sin(i + 1)) * 2^32).
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

// n must lie within 1 to 31, since a shift by 32 is undefined for a 32-bit value; kShift holds 4
// to 23.
uint32_t RotateLeft(uint32_t x, unsigned n)
{
    return (x << n) | (x >> (32 - n));
}

void Complain(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
}

} // namespace

MD5::MD5()
    : state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, count{0, 0}, buffer{}, digest{},
      finalized(0)
{
}

void MD5::update(const unsigned char* input, uint32_t length)
{
    if (finalized) {
        Complain("MD5::update:  Can't update a finalized digest!");
        return;
    }
    uint32_t index = (count[0] >> 3) & 0x3F;  // bytes already in the buffer
    // Bit count in two words: the low word may carry into the high one.
    if ((count[0] += length << 3) < (length << 3))
        ++count[1];
    // These are the top three bits that length << 3 drops: a length of 0x20000000 adds 0 to the
    // low word and 1 here.
    count[1] += length >> 29;

    uint32_t room = 64 - index;
    uint32_t i = 0;
    // With 60 bytes buffered and 70 coming in, room is 4: one block is completed, one is digested
    // straight from input, and the last 2 bytes are kept below.
    if (length >= room) {
        std::memcpy(buffer + index, input, room);
        transform(buffer);
        for (i = room; i + 63 < length; i += 64)
            transform(input + i);
        index = 0;
    }
    std::memcpy(buffer + index, input + i, length - i);
}

void MD5::finalize()
{
    if (finalized) {
        Complain("MD5::finalize:  Already finalized this digest!");
        return;
    }
    unsigned char bits[8];
    // The count is saved, low byte first, before padding, because the update calls below advance
    // it.
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<unsigned char>(count[i / 4] >> (8 * (i % 4)));

    // Pad with 0x80 and zeros to 56 bytes modulo 64, then the bit count.
    static const unsigned char padding[64] = {0x80};
    uint32_t index = (count[0] >> 3) & 0x3F;
    // From 56 on, the eight count bytes no longer fit in this block, so padding runs into the
    // next: index 60 gives 60 bytes, reaching 120.
    uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    update(padding, padLength);
    // These eight bytes fill the block exactly, so update runs the last transform before state is
    // read.
    update(bits, 8);

    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<unsigned char>(state[i / 4] >> (8 * (i % 4)));
    std::memset(buffer, 0, sizeof buffer);
    finalized = 1;
}

std::string MD5::raw_digest() const
{
    if (!finalized) {
        Complain("MD5::raw_digest:  Can't get digest if you haven't finalized the digest!");
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string MD5::hex_digest() const
{
    if (!finalized) {
        Complain("MD5::hex_digest:  Can't get digest if you haven't finalized the digest!");
        return std::string();
    }
    char text[33];
    // Each call writes two digits and a NUL that the next call overwrites; the last NUL lands in
    // text[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02X", digest[i]);
    return std::string(text, 32);
}

void MD5::transform(const unsigned char block[64])
{
    uint32_t x[16];
    // Words are assembled low byte first by shifts, so the result doesn't depend on the machine's
    // byte order or the block's alignment.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 |
               uint32_t(block[4 * i + 2]) << 16 | uint32_t(block[4 * i + 3]) << 24;

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    const auto step = [&](uint32_t f, int i, int g) {
        // Computed before the variables shift along, since it needs the old a and b.
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    };
    // The four rounds of sixteen steps, each with its own mixing function and
    // order of the words, written apart so that the compiler unrolls each
    // into straight code (the records of a change are digested whole: a
    // step chosen at run time cost four times as much).
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        step((b & c) | (~b & d), i, i);
#pragma GCC unroll 16
    for (int i = 16; i < 32; ++i)
        step((d & b) | (~d & c), i, (5 * i + 1) % 16);
#pragma GCC unroll 16
    for (int i = 32; i < 48; ++i)
        step(b ^ c ^ d, i, (3 * i + 5) % 16);
#pragma GCC unroll 16
    for (int i = 48; i < 64; ++i)
        step(c ^ (b | ~d), i, (7 * i) % 16);
    // The block's result is added to the earlier chaining values, so each block depends on all
    // those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    std::memset(x, 0, sizeof x);
}

wxString GetMD5Hex(const wxString& text)
{
    wxScopedCharBuffer utf8 = text.utf8_str();
    // Only the bytes before a NUL character take part.
    uint32_t length = static_cast<uint32_t>(std::strlen(utf8.data()));
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(utf8.data()), length);
    md5.finalize();
    return wxString::FromAscii(md5.hex_digest().c_str());
}
