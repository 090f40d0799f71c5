/*
 * Gives tests a temporary folder and builds table files byte by byte in memory. The Put functions
 * append to the end of a buffer, so the order of calls is the file layout; OldTableFile chains
 * them into header, descriptors and records. The Get functions read the same little-endian form
 * back at a given position.
 */
#include "TableFiles.h"

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <dirent.h>
#include <ftw.h>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace tabletest
{
TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/dbengine-test-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = buffer.data();
}

namespace
{
// Called by nftw for each entry; a nonzero result, as from a failed remove, ends the walk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}
} // namespace

TempFolder::~TempFolder()
{
    // FTW_DEPTH visits contents before their folder, which must be empty to be removed; FTW_PHYS
    // keeps the walk from following links out of the folder.
    nftw(m_path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> TempFolder::Entries() const
{
    // Stays empty if the folder cannot be opened.
    std::vector<std::string> names;
    if (DIR* dir = opendir(m_path.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Put16(Bytes& b, int v)
{
    // Only the low 16 bits are kept: 70000 is stored as 4464.
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

void Put64(Bytes& b, int64_t v)
{
    for (int i = 0; i < 8; ++i)
        b.push_back(uint8_t(uint64_t(v) >> (8 * i)));
}

void PutDouble(Bytes& b, double v)
{
    int64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Put64(b, bits);
}

void PutText(Bytes& b, const std::string& text, size_t size)
{
    // Text of `size` bytes or more gets no terminating NUL.
    for (size_t i = 0; i < size; ++i)
        b.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

int32_t Get32(const Bytes& b, size_t at)
{
    uint32_t v = 0;
    // at() throws std::out_of_range when the value would run past the end.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(b.at(at + i)) << (8 * i);
    return int32_t(v);
}

int64_t Get64(const Bytes& b, size_t at)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(b.at(at + i)) << (8 * i);
    return int64_t(v);
}
} // namespace tabletest

namespace tabletest
{
Bytes OldTableFile(char version, const std::vector<OldField>& fields, const std::vector<Bytes>& records,
                   int recordCount)
{
    if (recordCount == kCountOfRecords)
        recordCount = int(records.size());
    // Ten bytes, so the counts start at 10, or at 248 in version 'a' after its filler.
    Bytes b = {'D', 'S', 'T', 'A', 'B', 'L', 'E', 0, uint8_t(version), 0};
    if (version == 'a')
    {
        // 238 bytes that no reader may rely on.
        b.insert(b.end(), 238, 0xEE);
    }
    Put32(b, int32_t(fields.size()));
    Put32(b, recordCount);
    int offset = 0;
    for (const OldField& f : fields)
    {
        // An override changes only the written value; the running offset still advances by size,
        // so sizes 4, 8, 2 give 0, 4, 12.
        const int stored = f.storedOffset >= 0 ? f.storedOffset : offset;
        Put16(b, f.type);
        Put16(b, 0);
        if (version == 'a')
        {
            Put16(b, f.size);
            Put16(b, stored);
        }
        else
        {
            Put32(b, f.size);
            Put32(b, stored);
        }
        PutText(b, f.name, 24);
        offset += f.size;
    }
    for (const Bytes& r : records)
        b.insert(b.end(), r.begin(), r.end());
    return b;
}
} // namespace tabletest
