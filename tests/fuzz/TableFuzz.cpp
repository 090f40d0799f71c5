// libFuzzer target of the table reader: every input is written as a table
// file and opened; an open table is read through every accessor and given
// one more field (a whole rewrite). A file that fails to open must be left
// byte for byte as it was. Built and run by scripts/fuzz-tables.sh.
#include "dbengine/format/TDSTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string TablePath()
{
    static const std::string path = [] {
        char folder[] = "/tmp/table-fuzz-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        return std::string(folder) + "/t.table";
    }();
    return path;
}

std::vector<uint8_t> ReadBack(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        uint8_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

void ReadEverything(TDSTable& table)
{
    const int fields = table.GetFieldCount();
    const int records = table.GetRecordCount();
    for (int slot = 0; slot < records && slot < 64 && table.IsOpen(); ++slot)
    {
        if (!table.Go(slot))
            return;
        for (int f = -1; f <= fields && f < 256; ++f)
        {
            const int16_t i = int16_t(f);
            table.GetFieldName(i);
            table.GetAsString(i);
            table.GetInteger(i);
            table.GetDouble(i);
            table.GetDateTime(i);
            table.GetMoney(i);
            table.GetBoolean(i);
            unsigned char dest[16];
            table.GetBinary(i, dest, sizeof dest);
            table.SetString(i, "x");
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = TablePath();
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TDSTable table;
    if (table.OpenFile(path))
    {
        ReadEverything(table);
        if (table.IsOpen() && table.GetRecordCount() < 100000)
            table.AddFixedField("FUZZ_ADDED", dsInteger);
        table.Close();
    }
    else if (size >= 10 && data[8] == 'd' && ReadBack(path) != std::vector<uint8_t>(data, data + size))
    {
        // A current-version file that does not open is never changed.
        std::abort();
    }
    unlink(path.c_str());
    return 0;
}
