// Archives of the block-parallel zip writer must read back whole in every
// reader a user or the restore may meet: the toolkit's zip stream (which the
// restore uses), python's zipfile and the unzip tool.
#include "common/TempDir.h"
#include "dbengine/TDSFile.h"
#include "dbengine/ZipWriter.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using Files = std::map<std::string, std::string>;  // entry name -> bytes

// The smallest block the writer cuts: the cases below are sized around it.
constexpr size_t kBlock = 4096;

std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Table-like content: records that repeat with small changes, so that the
// deflate matches reach back across block boundaries.
std::string RecordLikeBytes(size_t size)
{
    const std::string record = RandomBytes(700, 7) + std::string(300, '\0');
    std::string bytes;
    for (int n = 0; bytes.size() < size; ++n)
        bytes += record.substr(0, 990) + std::to_string(n % 10000000).append(10, ' ').substr(0, 10);
    bytes.resize(size);
    return bytes;
}

// Every file the cases put in one archive: empty, below one block, exact
// multiples of the block and one byte past, incompressible and repetitive.
const Files& SampleFiles()
{
    static const Files files = {
        {"empty.table", ""},
        {"small.table", "one short line"},
        {"exact.table", RecordLikeBytes(kBlock * 3)},
        {"past.table", RecordLikeBytes(kBlock * 3 + 1)},
        {"noise.table", RandomBytes(kBlock * 5 + 123, 11)},
        {"records.table", RecordLikeBytes(kBlock * 40 + 17)},
        {u8"счёт.table", "a name that is not ASCII"},
    };
    return files;
}

class ZipWriter : public ::testing::Test
{
protected:
    // Writes the files into the folder and an archive of them at path.
    bool Write(const wxString& path, const Files& files, const ziparchive::WriteSettings& settings,
               const std::string& comment = "tamblin 3.1.6 linux")
    {
        std::vector<ziparchive::SourceFile> sources;
        for (const auto& [name, bytes] : files) {
            const wxString file = m_dir.Path() + wxString::FromUTF8(name);
            std::ofstream(file.utf8_string(), std::ios::binary) << bytes;
            sources.push_back({wxString::FromUTF8(name), file});
        }
        dsfile::ReplacementFile out;
        return out.Create(path) && ziparchive::WriteZipArchive(out, sources, comment, settings)
               && out.Commit();
    }

    wxString Archive() const { return m_dir.Path() + "out.zip"; }

    wxInitializer m_init;
    TempProgramDir m_dir;
};

// The archive as the toolkit's zip stream reads it, every entry's CRC and
// length checked; empty when an entry does not read back whole.
Files ReadWithToolkit(const wxString& path, std::string& comment)
{
    wxLogNull quiet;
    wxFileInputStream file(path);
    wxZipInputStream zip(file);
    comment = zip.GetComment().utf8_string();
    Files files;
    std::vector<char> buffer(1 << 16);
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        if (entry->GetMethod() != wxZIP_METHOD_DEFLATE)
            return {};
        std::string& bytes = files[entry->GetName().utf8_string()];
        while (zip.Read(buffer.data(), buffer.size()).LastRead() > 0)
            bytes.append(buffer.data(), zip.LastRead());
        if (zip.GetLastError() != wxSTREAM_EOF)
            return {};
    }
    return files;
}

// Python's zipfile on the archive: "OK" when every entry is deflated, passes
// its check and equals the file of its name in folder.
std::string CheckWithPython(const wxString& path, const wxString& folder)
{
    const std::string command = "python3 -c \""
                                "import sys, zipfile\n"
                                "z = zipfile.ZipFile(sys.argv[1])\n"
                                "ok = z.testzip() is None\n"
                                "for i in z.infolist():\n"
                                "    ok = ok and i.compress_type == 8 and z.read(i) == "
                                "open(sys.argv[2] + i.filename, 'rb').read()\n"
                                "print('OK' if ok else 'BAD')\n"
                                "\" '" + path.utf8_string() + "' '" + folder.utf8_string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

int CheckWithUnzip(const wxString& path)
{
    return std::system(("unzip -tqq '" + path.utf8_string() + "' >/dev/null 2>&1").c_str());
}
} // namespace

// One archive of every kind of file, with one and with several threads, with
// zip64 records forced on (as beyond 4 GiB) and blocks of several sizes.
TEST_F(ZipWriter, EveryReaderGetsTheFilesBack)
{
    struct Case
    {
        unsigned threads;
        size_t blockSize;
        bool zip64;
    };
    for (const Case& c : {Case{1, kBlock, false}, Case{4, kBlock, false}, Case{3, kBlock * 3, true},
                          Case{0, size_t(1) << 20, false}}) {
        SCOPED_TRACE(testing::Message() << "threads " << c.threads << ", block " << c.blockSize
                                        << ", zip64 " << c.zip64);
        ziparchive::WriteSettings settings;
        settings.threads = c.threads;
        settings.blockSize = c.blockSize;
        settings.forceZip64 = c.zip64;
        ASSERT_TRUE(Write(Archive(), SampleFiles(), settings));

        // The toolkit's reader takes neither sizes nor the directory's
        // offset from zip64 records; below 4 GiB the writer adds none.
        if (!c.zip64) {
            std::string comment;
            EXPECT_TRUE(ReadWithToolkit(Archive(), comment) == SampleFiles());
            EXPECT_EQ(comment, "tamblin 3.1.6 linux");
        }
        EXPECT_EQ(CheckWithPython(Archive(), m_dir.Path()), "OK\n");
        EXPECT_EQ(CheckWithUnzip(Archive()), 0);
    }
}

// Each block is primed with the data before it, so that matches reach back
// across block boundaries as in one stream of the whole file.
TEST_F(ZipWriter, BlocksKeepTheCompressionOfOneStream)
{
    const Files files = {{"records.table", RecordLikeBytes(kBlock * 64)}};
    ziparchive::WriteSettings whole;
    whole.blockSize = kBlock * 64;
    ASSERT_TRUE(Write(Archive(), files, whole));
    const wxULongLong oneStream = wxFileName::GetSize(Archive());

    ziparchive::WriteSettings blocks;
    blocks.blockSize = kBlock;
    blocks.threads = 4;
    ASSERT_TRUE(Write(Archive(), files, blocks));
    const wxULongLong split = wxFileName::GetSize(Archive());
    EXPECT_LT(oneStream.ToDouble(), kBlock * 64 / 20.0);
    // Unprimed blocks of this data come out more than ten times larger.
    EXPECT_LT(split.ToDouble(), oneStream.ToDouble() * 2);
}

// A file that cannot be read fails the archive, and the target keeps what
// it held; a comment too long for the format is refused.
TEST_F(ZipWriter, FailuresLeaveTheTargetAlone)
{
    std::ofstream(Archive().utf8_string()) << "yesterday";
    std::vector<ziparchive::SourceFile> sources = {{"missing.table", m_dir.Path() + "missing.table"}};
    {
        dsfile::ReplacementFile out;
        ASSERT_TRUE(out.Create(Archive()));
        EXPECT_FALSE(ziparchive::WriteZipArchive(out, sources, "c"));
        sources = {};
        EXPECT_FALSE(ziparchive::WriteZipArchive(out, sources, std::string(70000, 'c')));
    }
    EXPECT_EQ(ReadFileBytes(Archive()), "yesterday");
}
