// The on-disk layout of a table file, in one place.
//
// A table file is an 18-byte header, one 36-byte descriptor per field and then
// the records, all of the same size, one after the other. All numbers are
// little-endian two's complement. Files of the older versions "a", "b" and "c"
// are only ever read by the upgrade (TDSUpgrade.cpp), which rewrites them in
// the current version "d".
#pragma once

#include <cstddef>
#include <cstdint>

namespace dsformat
{
// "DSTABLE" and a NUL: the first 8 bytes of every table file.
constexpr char kMagic[8] = {'D', 'S', 'T', 'A', 'B', 'L', 'E', '\0'};
constexpr size_t kMagicSize = 8;
// One lower-case letter and a NUL, directly after the magic.
constexpr size_t kVersionOffset = 8;
constexpr size_t kVersionSize = 2;
// The version this program writes; older ones are upgraded on first open.
constexpr char kCurrentVersion = 'd';

// Header of versions "b", "c" and "d": magic, version, field count, record count.
constexpr size_t kFieldCountOffset = 10;
constexpr size_t kRecordCountOffset = 14;
constexpr size_t kHeaderSize = 18;

// Field descriptor of versions "b", "c" and "d".
constexpr size_t kDescriptorSize = 36;
constexpr size_t kDescTypeOffset = 0;      // int16 type code
constexpr size_t kDescReservedOffset = 2;  // uint16, carried over on rewrites
constexpr size_t kDescSizeOffset = 4;      // int32 bytes of the field per record
constexpr size_t kDescOffsetOffset = 8;    // int32 offset in the record (only trusted in "c")
constexpr size_t kDescNameOffset = 12;     // ASCII name, NUL-padded
constexpr size_t kNameSize = 24;           // a 24-character name has no NUL

// Version "a": the counts sit after 238 unused bytes, and descriptors are
// 32 bytes with 16-bit sizes and offsets.
constexpr size_t kAFieldCountOffset = 248;
constexpr size_t kARecordCountOffset = 252;
constexpr size_t kAHeaderSize = 256;
constexpr size_t kADescriptorSize = 32;
constexpr size_t kADescSizeOffset = 4;     // int16
constexpr size_t kADescNameOffset = 8;

// Sizes of the fixed-size field types in a record.
constexpr int32_t kIntegerSize = 4;
constexpr int32_t kDoubleSize = 8;
constexpr int32_t kDateTimeSize = 8;
constexpr int32_t kMoneySize = 8;
constexpr int32_t kBooleanSize = 1;
// A string field takes this many bytes per declared character (the longest
// UTF-8 form of one UTF-16 unit's worth of text).
constexpr int32_t kBytesPerChar = 4;

// Limits this program puts on what it reads from a file, beyond the file's
// own length, so that a damaged header cannot make it allocate or copy
// absurd amounts: a field index is a signed 16-bit number, and no record of
// any table comes near 16 MB.
constexpr int32_t kMaxFields = 32767;
constexpr int32_t kMaxRecordSize = 16 * 1024 * 1024;

// Byte order helpers: the format is little-endian whatever the machine.
inline uint16_t GetU16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t GetI16(const unsigned char* p) { return int16_t(GetU16(p)); }
inline uint32_t GetU32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t GetI32(const unsigned char* p) { return int32_t(GetU32(p)); }
inline uint64_t GetU64(const unsigned char* p) { return uint64_t(GetU32(p)) | (uint64_t(GetU32(p + 4)) << 32); }
inline int64_t GetI64(const unsigned char* p) { return int64_t(GetU64(p)); }
inline void PutU16(unsigned char* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void PutU32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void PutI32(unsigned char* p, int32_t v) { PutU32(p, uint32_t(v)); }
inline void PutU64(unsigned char* p, uint64_t v)
{
    PutU32(p, uint32_t(v));
    PutU32(p + 4, uint32_t(v >> 32));
}
inline void PutI64(unsigned char* p, int64_t v) { PutU64(p, uint64_t(v)); }
} // namespace dsformat
