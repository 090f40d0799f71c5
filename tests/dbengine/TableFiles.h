// Helpers of the table engine tests: a private folder, raw file bytes, and
// little-endian byte building for hand-made table files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabletest
{
using Bytes = std::vector<unsigned char>;

// A fresh folder, removed with everything in it when the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Names of the entries of the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string m_path;
};

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);

// Appends little-endian values and raw bytes.
void Put16(Bytes& b, int v);
void Put32(Bytes& b, int32_t v);
void Put64(Bytes& b, int64_t v);
void PutDouble(Bytes& b, double v);
// `text` padded with NUL bytes (or cut) to exactly `size` bytes.
void PutText(Bytes& b, const std::string& text, size_t size);
int32_t Get32(const Bytes& b, size_t at);
int64_t Get64(const Bytes& b, size_t at);
} // namespace tabletest

namespace tabletest
{
// Default record count of OldTableFile: the number of records given.
constexpr int kCountOfRecords = -2147483647 - 1;

// One field of a hand-made table file of any version.
struct OldField
{
    int type;
    int size;            // bytes in the record
    std::string name;    // raw name bytes (code page 1251 in "a" and "b")
    int storedOffset = -1; // written into the descriptor; -1: the real offset
};

// A table file of version 'a', 'b', 'c' or 'd' laid out by hand: header,
// descriptors in the version's form, and the given records (each the raw
// bytes of one record in the version's own layout).
Bytes OldTableFile(char version, const std::vector<OldField>& fields, const std::vector<Bytes>& records,
                   int recordCount = kCountOfRecords);
} // namespace tabletest
