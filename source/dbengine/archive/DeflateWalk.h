// The block structure of raw deflate data, followed without producing its
// output.
//
// A piece of deflate data taken over from an earlier archive is put between
// pieces of other origin, so besides what it inflates to it matters where
// its last block ends: the next piece starts a new block at a byte
// boundary, and is read wrongly after a piece that ends inside a block,
// between two bytes, or with the stream's final block. A decompressor only
// tells whether a whole stream is sound; this walk tells how a piece ends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ziparchive
{
// True when data holds whole deflate blocks that decode to exactly `length`
// bytes, refer at most `window` bytes back before their first byte, and end
// exactly where data ends: when `final`, with the stream's final block (the
// unused bits of its last byte aside); otherwise at the end of a block that
// is not final, on a byte boundary. The decoded bytes themselves are not
// checked: that is a decompressor's work.
bool DeflateEndsCleanly(const unsigned char* data, size_t size, uint64_t length, size_t window, bool final);
} // namespace ziparchive
