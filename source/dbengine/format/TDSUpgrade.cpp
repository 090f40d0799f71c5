// Rewriting table files of the older versions as the current "d". An "a" or
// "b" file goes through the changes of "c" and those of "d" in one pass, and
// a "c" file through those of "d": the whole table is written into one
// replacement file, which takes the table file's place in one rename. On any
// failure, or a crash at any moment, the old file stays exactly as it was;
// never is a file left half way, in version "c". The same conversion writes
// into memory for a table opened there (TDSTable::OpenInMemory).

#include "dbengine/format/TDSTable.h"

#include "dbengine/format/TDSFile.h"
#include "dbengine/format/TDSFormat.h"
#include "dbengine/format/TDSText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace dsformat;

namespace
{
// Day 25569 of the old day numbers is 1970-01-01.
constexpr long double kEpochDay = 25569.0L;
constexpr long double kSecondsPerDay = 86400.0L;

// Reads an old file's records one after the other, in large blocks.
class RecordReader
{
public:
    // Reads from `start` on, `total` bytes in all.
    RecordReader(int fd, int64_t start, int64_t total) : m_fd(fd), m_position(start), m_left(total) {}

    // Reads the next `size` bytes; false when the file ends first or fails.
    bool Next(unsigned char* dest, size_t size)
    {
        while (size > 0)
        {
            if (m_used == m_length)
            {
                const size_t want = size_t(std::min<int64_t>(kBlock, m_left));
                m_block.resize(want);
                const int64_t got = want > 0 ? dsfile::ReadSome(m_fd, m_position, m_block.data(), want) : 0;
                if (got <= 0)
                    return false;
                m_position += got;
                m_left -= got;
                m_length = size_t(got);
                m_used = 0;
            }
            const size_t part = std::min(size, m_length - m_used);
            std::memcpy(dest, &m_block[m_used], part);
            m_used += part;
            dest += part;
            size -= part;
        }
        return true;
    }

private:
    static constexpr size_t kBlock = 256 * 1024;
    int m_fd;
    int64_t m_position;
    int64_t m_left;
    std::vector<unsigned char> m_block;
    size_t m_length = 0;
    size_t m_used = 0;
};

double GetDoubleAt(const unsigned char* p)
{
    const uint64_t bits = GetU64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An old date (days since 1899-12-30, the time of day as the fraction) as
// seconds since 1970-01-01 UTC. The product is taken in 80-bit precision,
// with no rounding to a double in between, and truncated toward zero; a
// value outside the 32-bit range becomes the lowest 32-bit value.
int32_t DaysToSeconds(double days)
{
    const long double seconds = std::trunc((static_cast<long double>(days) - kEpochDay) * kSecondsPerDay);
    if (!(seconds >= std::numeric_limits<int32_t>::min() && seconds <= std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(seconds);
}

// A double of currency units as hundredths: thousandths taken exactly (an
// 80-bit product of a double and 1000 needs no rounding) and truncated, then
// rounded to hundredths with a half going away from zero. A value beyond the
// range of the result (or not a number) is held at the nearest end of it.
int64_t UnitsToHundredths(double units)
{
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() - 5;
    const long double product = std::trunc(static_cast<long double>(units) * 1000.0L);
    int64_t t;
    if (std::isnan(product))
        t = 0;
    else if (product >= static_cast<long double>(kLimit))
        t = kLimit;
    else if (product <= -static_cast<long double>(kLimit))
        t = -kLimit;
    else
        t = int64_t(product);
    return t >= 0 ? (t + 5) / 10 : -((-t + 5) / 10);
}

void PutHeader(unsigned char* header, char version, int32_t fieldCount, int32_t recordCount)
{
    std::memset(header, 0, kHeaderSize);
    std::memcpy(header, kMagic, kMagicSize);
    header[kVersionOffset] = version;
    PutI32(header + kFieldCountOffset, fieldCount);
    PutI32(header + kRecordCountOffset, recordCount);
}

// One field of an old file and of its rewritten form.
struct FieldMap
{
    int16_t type;
    uint16_t reserved;
    int32_t oldSize, oldOffset;
    int32_t newSize, newOffset;
    std::string name;
};
} // namespace

// Where a conversion writes the current version, from its start: `Begin` is
// called once the old file passed every check, before the first write.
struct TDSUpgradeOutput
{
    std::function<bool()> Begin;
    std::function<bool(const void* data, size_t count)> Write;
};

bool TDSTable::Upgrade(char version)
{
    dsfile::ReplacementFile file;
    TDSUpgradeOutput out{[&] {
                             // From here on a failure is the new file's.
                             m_openError = dsOpenWriteFailed;
                             return file.Create(m_fileName);
                         },
                         [&](const void* data, size_t count) { return file.Write(data, count); }};
    if (!Convert(version, out))
        return false;
    dsfile::CloseFd(m_fd);
    return file.Commit();
}

bool TDSTable::UpgradeInto(char version, int image, int* imageError)
{
    int64_t written = 0;
    TDSUpgradeOutput out{[] { return true; }, [&](const void* data, size_t count) {
                             const bool ok = WriteImage(image, written, data, count);
                             if (!ok && !*imageError)
                                 *imageError = errno ? errno : ENOMEM;
                             written += int64_t(count);
                             return ok;
                         }};
    return Convert(version, out);
}

bool TDSTable::Convert(char version, TDSUpgradeOutput& out)
{
    switch (version)
    {
    case 'a':
        return ConvertFromAB(true, out);
    case 'b':
        return ConvertFromAB(false, out);
    case 'c':
        return ConvertFromC(out);
    default:
        return false;
    }
}

// Versions "a" and "b" to "d": names and strings from code page 1251, string
// widths four times as large, dates from day numbers to seconds (the step to
// "c"), and money from a double of units to hundredths (the step to "d").
bool TDSTable::ConvertFromAB(bool versionA, TDSUpgradeOutput& out)
{
    const int64_t length = dsfile::FileLength(m_fd);
    const size_t countsAt = versionA ? kAFieldCountOffset : kFieldCountOffset;
    const size_t descriptorsAt = versionA ? kAHeaderSize : kHeaderSize;
    const size_t descriptorSize = versionA ? kADescriptorSize : kDescriptorSize;
    unsigned char counts[8];
    if (!dsfile::ReadFull(m_fd, countsAt, counts, sizeof counts))
        return false;
    const int32_t fieldCount = GetI32(counts);
    const int32_t recordCount = GetI32(counts + 4);
    if (fieldCount < 0 || fieldCount > kMaxFields || recordCount < 0 ||
        int64_t(descriptorsAt) + int64_t(descriptorSize) * fieldCount > length)
        return false;
    std::vector<unsigned char> block(size_t(fieldCount) * descriptorSize);
    if (!dsfile::ReadFull(m_fd, descriptorsAt, block.data(), block.size()))
        return false;

    std::vector<FieldMap> fields(fieldCount);
    int64_t oldSize = 0, newSize = 0;
    for (int32_t i = 0; i < fieldCount; ++i)
    {
        const unsigned char* d = &block[size_t(i) * descriptorSize];
        FieldMap& f = fields[i];
        f.type = GetI16(d + kDescTypeOffset);
        f.reserved = GetU16(d + kDescReservedOffset);
        f.oldSize = versionA ? GetI16(d + kADescSizeOffset) : GetI32(d + kDescSizeOffset);
        const unsigned char* name = d + (versionA ? kADescNameOffset : kDescNameOffset);
        f.name = dstext::Cp1251FieldName(name, strnlen(reinterpret_cast<const char*>(name), kNameSize));
        if (f.oldSize < 0 || f.oldSize > kMaxRecordSize || (f.type == dsDateTime && f.oldSize != kDateTimeSize) ||
            (f.type == dsMoney && f.oldSize != kMoneySize))
            return false;
        f.newSize = f.type == dsString ? f.oldSize * kBytesPerChar : f.oldSize;
        f.oldOffset = int32_t(oldSize);
        f.newOffset = int32_t(newSize);
        oldSize += f.oldSize;
        newSize += f.newSize;
        if (newSize > kMaxRecordSize)
            return false;
    }
    // Records of no bytes fit any length: their count is only believed when it is 0.
    const int64_t dataAt = int64_t(descriptorsAt) + int64_t(descriptorSize) * fieldCount;
    if ((oldSize == 0 && recordCount > 0) || dataAt + oldSize * recordCount > length)
        return false;

    if (!out.Begin())
        return false;
    unsigned char header[kHeaderSize];
    PutHeader(header, kCurrentVersion, fieldCount, recordCount);
    bool ok = out.Write(header, sizeof header);
    for (const FieldMap& f : fields)
    {
        unsigned char d[kDescriptorSize] = {};
        PutU16(d + kDescTypeOffset, uint16_t(f.type));
        PutU16(d + kDescReservedOffset, f.reserved);
        PutI32(d + kDescSizeOffset, f.newSize);
        PutI32(d + kDescOffsetOffset, f.newOffset);
        std::memcpy(d + kDescNameOffset, f.name.data(), f.name.size());
        ok = ok && out.Write(d, sizeof d);
    }
    RecordReader reader(m_fd, dataAt, oldSize * recordCount);
    std::vector<unsigned char> oldRecord(static_cast<size_t>(oldSize)), newRecord(static_cast<size_t>(newSize));
    for (int32_t r = 0; ok && r < recordCount; ++r)
    {
        if (!reader.Next(oldRecord.data(), oldRecord.size()))
            return false;
        std::fill(newRecord.begin(), newRecord.end(), 0);
        for (const FieldMap& f : fields)
        {
            // A field of no bytes has nothing to copy, and it may sit at
            // the very end of the record.
            if (f.oldSize == 0)
                continue;
            const unsigned char* from = oldRecord.data() + f.oldOffset;
            unsigned char* to = newRecord.data() + f.newOffset;
            if (f.type == dsString)
            {
                const size_t textLength = strnlen(reinterpret_cast<const char*>(from), size_t(f.oldSize));
                const std::string text = dstext::Cp1251ToUtf8(from, textLength);
                // At most 3 bytes per character: it always fits.
                std::memcpy(to, text.data(), std::min(text.size(), size_t(f.newSize)));
            }
            else if (f.type == dsDateTime)
                PutI64(to, DaysToSeconds(GetDoubleAt(from)));
            else if (f.type == dsMoney)
                PutI64(to, UnitsToHundredths(GetDoubleAt(from)));
            else
                std::memcpy(to, from, size_t(f.oldSize));
        }
        ok = out.Write(newRecord.data(), newRecord.size());
    }
    return ok;
}

// Version "c" to "d": money from a double of units to hundredths. The
// offsets stored in a "c" descriptor are the real ones and are used here.
bool TDSTable::ConvertFromC(TDSUpgradeOutput& out)
{
    const int64_t length = dsfile::FileLength(m_fd);
    unsigned char header[kHeaderSize];
    if (!dsfile::ReadFull(m_fd, 0, header, kHeaderSize))
        return false;
    const int32_t fieldCount = GetI32(header + kFieldCountOffset);
    const int32_t recordCount = GetI32(header + kRecordCountOffset);
    if (fieldCount < 0 || fieldCount > kMaxFields || recordCount < 0 ||
        int64_t(kHeaderSize) + int64_t(kDescriptorSize) * fieldCount > length)
        return false;
    std::vector<unsigned char> block(size_t(fieldCount) * kDescriptorSize);
    if (!dsfile::ReadFull(m_fd, kHeaderSize, block.data(), block.size()))
        return false;
    int64_t recordSize = 0;
    std::vector<int32_t> moneyOffsets;
    for (int32_t i = 0; i < fieldCount; ++i)
    {
        const unsigned char* d = &block[size_t(i) * kDescriptorSize];
        const int32_t size = GetI32(d + kDescSizeOffset);
        if (size < 0 || size > kMaxRecordSize)
            return false;
        recordSize += size;
        if (GetI16(d + kDescTypeOffset) == dsMoney)
        {
            if (size != kMoneySize)
                return false;
            moneyOffsets.push_back(GetI32(d + kDescOffsetOffset));
        }
    }
    if (recordSize > kMaxRecordSize)
        return false;
    // The stored offsets are used, so each must lie inside the record.
    for (int32_t offset : moneyOffsets)
    {
        if (offset < 0 || int64_t(offset) + kMoneySize > recordSize)
            return false;
    }
    const int64_t dataAt = int64_t(kHeaderSize) + int64_t(kDescriptorSize) * fieldCount;
    if ((recordSize == 0 && recordCount > 0) || dataAt + recordSize * recordCount > length)
        return false;

    if (!out.Begin())
        return false;
    PutHeader(header, kCurrentVersion, fieldCount, recordCount);
    bool ok = out.Write(header, sizeof header) && out.Write(block.data(), block.size());
    RecordReader reader(m_fd, dataAt, recordSize * recordCount);
    std::vector<unsigned char> record(static_cast<size_t>(recordSize));
    for (int32_t r = 0; ok && r < recordCount; ++r)
    {
        if (!reader.Next(record.data(), record.size()))
            return false;
        for (int32_t offset : moneyOffsets)
            PutI64(record.data() + offset, UnitsToHundredths(GetDoubleAt(record.data() + offset)));
        ok = out.Write(record.data(), record.size());
    }
    return ok;
}
