// The records of the zip format that our archive writer and the reader of
// earlier archives share: signatures, fixed sizes, the offsets of the fields
// that are read back, and little-endian decoding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ziparchive
{
namespace zipformat
{
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kEndSignature = 0x06054b50;

// The extra field that holds 64-bit sizes and offsets.
constexpr uint16_t kZip64ExtraTag = 0x0001;
constexpr uint16_t kMethodDeflate = 8;
// General purpose flags: encrypted data; sizes and CRC in a descriptor
// after the data; a UTF-8 name.
constexpr uint16_t kFlagEncrypted = 1 << 0;
constexpr uint16_t kFlagDescriptor = 1 << 3;
constexpr uint16_t kFlagUtf8 = 1 << 11;
// What a 16- or 32-bit field holds when the value stands in a zip64 record.
constexpr uint16_t kNo16 = 0xFFFF;
constexpr uint32_t kNo32 = 0xFFFFFFFF;
// The largest extra field area of a header (its length is 16 bits).
constexpr size_t kMaxExtra = 0xFFFF;

// Fixed parts of the records, signatures included.
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;

// Fields of the local header.
constexpr size_t kLocalNameLength = 26;
constexpr size_t kLocalExtraLength = 28;
// Fields of a central-directory header.
constexpr size_t kCentralFlags = 8;
constexpr size_t kCentralMethod = 10;
constexpr size_t kCentralCompressedSize = 20;
constexpr size_t kCentralSize = 24;
constexpr size_t kCentralNameLength = 28;
constexpr size_t kCentralExtraLength = 30;
constexpr size_t kCentralCommentLength = 32;
constexpr size_t kCentralLocalOffset = 42;
// Fields of the end record.
constexpr size_t kEndThisDisk = 4;
constexpr size_t kEndDirectoryDisk = 6;
constexpr size_t kEndCount = 10;
constexpr size_t kEndDirectorySize = 12;
constexpr size_t kEndDirectoryOffset = 16;
constexpr size_t kEndCommentLength = 20;
// Fields of the zip64 locator and the zip64 end record.
constexpr size_t kLocatorEndOffset = 8;
constexpr size_t kZip64EndCount = 32;
constexpr size_t kZip64EndDirectorySize = 40;
constexpr size_t kZip64EndDirectoryOffset = 48;

inline uint16_t Get16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Get32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t Get64(const unsigned char* p)
{
    return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
}
} // namespace zipformat
} // namespace ziparchive
