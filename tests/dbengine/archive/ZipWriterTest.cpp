// Archives of the block-parallel zip writer must read back whole in every
// reader a user or the restore may meet: the toolkit's zip stream (which the
// restore uses), python's zipfile and the unzip tool. An archive that takes
// blocks from an earlier one must be the very archive of a full compression,
// whatever the earlier one holds; the walk that tells where a piece of
// deflate data ends must agree with zlib.
#include "common/TempDir.h"
#include "dbengine/archive/DeflateWalk.h"
#include "dbengine/archive/ZipReuse.h"
#include "dbengine/archive/ZipWriter.h"
#include "dbengine/format/TDSFile.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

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
               const std::string& comment = "tamblin 3.1.6 linux", ziparchive::WriteStats* stats = nullptr)
    {
        std::vector<ziparchive::SourceFile> sources;
        for (const auto& [name, bytes] : files) {
            const wxString file = m_dir.Path() + wxString::FromUTF8(name);
            std::ofstream(file.utf8_string(), std::ios::binary) << bytes;
            sources.push_back({wxString::FromUTF8(name), file});
        }
        dsfile::ReplacementFile out;
        return out.Create(path) && ziparchive::WriteZipArchive(out, sources, comment, settings, stats)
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

        std::string comment;
        EXPECT_TRUE(ReadWithToolkit(Archive(), comment) == SampleFiles());
        EXPECT_EQ(comment, "tamblin 3.1.6 linux");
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

namespace
{
// The reuse cases cut files into blocks of the deflate window's size: a
// change then spoils exactly the block it is in and the one after, whose
// window it is.
constexpr size_t kWindowBlock = 32768;

// The blocks of today's files that yesterday's archive holds ready: same
// name, same place, same length, same last-ness, and the same bytes in the
// block and in the window before it.
size_t SoundBlocks(const Files& yesterday, const Files& today, size_t block)
{
    const auto count = [block](const std::string& bytes) {
        return std::max<size_t>(1, (bytes.size() + block - 1) / block);
    };
    size_t sound = 0;
    for (const auto& [name, now] : today) {
        const auto found = yesterday.find(name);
        if (found == yesterday.end())
            continue;
        const std::string& old = found->second;
        for (size_t i = 0; i < std::min(count(now), count(old)); ++i) {
            const size_t start = i * block;
            const size_t from = start - std::min(start, kWindowBlock);
            const size_t length = std::min(block, now.size() - start);
            if (length == std::min(block, old.size() - start)
                && (i + 1 == count(now)) == (i + 1 == count(old))
                && now.compare(from, start + length - from, old, from, start + length - from) == 0)
                ++sound;
        }
    }
    return sound;
}

uint32_t Get32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}
uint16_t Get16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(Get32(bytes.substr(at, 2) + std::string(2, '\0'), 0));
}
void Put32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Where things of an entry lie in an archive's bytes: its central record,
// its block-table field (at the field's tag), its deflated data, and the
// deflated length of one of its blocks as the table gives it.
struct Layout
{
    const std::string& zip;
    size_t Central(const std::string& name) const
    {
        for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 1))
            if (zip.compare(at + 46, Get16(zip, at + 28), name) == 0)
                return at;
        ADD_FAILURE() << "no central record of " << name;
        return 0;
    }
    size_t TableField(const std::string& name) const
    {
        const size_t central = Central(name);
        size_t at = central + 46 + Get16(zip, central + 28);
        while (Get16(zip, at) != ziparchive::kBlockTableTag)
            at += 4 + Get16(zip, at + 2);
        return at;
    }
    size_t Data(const std::string& name) const
    {
        const size_t local = Get32(zip, Central(name) + 42);
        return local + 30 + Get16(zip, local + 26) + Get16(zip, local + 28);
    }
    size_t BlockLengthAt(const std::string& name, size_t k) const { return TableField(name) + 10 + 12 * k; }
    // Where the deflated bytes of block k start.
    size_t Block(const std::string& name, size_t k) const
    {
        size_t at = Data(name);
        for (size_t i = 0; i < k; ++i)
            at += Get32(zip, BlockLengthAt(name, i));
        return at;
    }
};

// Yesterday's tables: records that repeat, exactly full blocks, data that
// does not compress, an empty file.
const Files& YesterdaysFiles()
{
    static const Files files = {
        {"records.table", RecordLikeBytes(kWindowBlock * 40 + 1000)},
        {"exact.table", RecordLikeBytes(kWindowBlock * 4)},
        {"noise.table", RandomBytes(kWindowBlock * 3 + 5, 3)},
        {"empty.table", ""},
    };
    return files;
}

// A record of records.table changed in place, in block 20.
void UpdateARecord(Files& files)
{
    files["records.table"].replace(kWindowBlock * 20 + 100, 10, "CHANGED!!!");
}

std::string MakeForeignZip(const wxString& path, const wxString& folder)
{
    const std::string command = "cd '" + folder.utf8_string() + "' && python3 -c \""
                                "import sys, zipfile\n"
                                "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                "for name in sys.argv[2:]: z.write(name)\n"
                                "z.close()\n"
                                "\" '" + path.utf8_string() + "' records.table exact.table noise.table empty.table";
    return std::system(command.c_str()) == 0 ? ReadFileBytes(path) : std::string();
}
} // namespace

// Today's archive takes the unchanged blocks of yesterday's, and only
// those that pass the check; whatever yesterday's archive holds, today's
// is the very archive a full compression makes, and reads back whole.
TEST_F(ZipWriter, ReuseGivesTheArchiveOfAFullCompression)
{
    constexpr int kAll = -1;  // every block compressed anew
    struct Case
    {
        const char* what;
        std::function<void(Files&)> change;              // yesterday's files into today's
        std::function<void(std::string&, const Files&)> damage;  // done to yesterday's archive
        int lost;  // sound blocks the damage costs; kAll: none reused
        size_t yesterdaysBlock = kWindowBlock;
    };
    const auto none = [](Files&) {};
    const auto intact = [](std::string&, const Files&) {};
    const std::vector<Case> cases = {
        {"no earlier archive", none, [](std::string& zip, const Files&) { zip.clear(); }, kAll},
        {"unchanged tables", none, intact, 0},
        {"a record appended", [](Files& f) { f["records.table"] += RecordLikeBytes(1000); }, intact, 0},
        {"a record updated in the middle", UpdateARecord, intact, 0},
        {"a record deleted: the last one moved into its place, the count changed",
         [](Files& f) {
             std::string& t = f["records.table"];
             t.replace(10, 4, "\x01\x02\x03\x04");
             t.replace(500000, 1000, t.substr(t.size() - 1000 - 1000 % 1000, 1000));
         },
         intact, 0},
        {"a table that shrank", [](Files& f) { f["records.table"].resize(kWindowBlock * 25 + 77); }, intact, 0},
        {"a table grown past its exactly full last block",
         [](Files& f) { f["exact.table"] += "one more record"; }, intact, 0},
        {"a flipped byte in a block's deflated bytes", none,
         [](std::string& zip, const Files&) {
             const Layout layout{zip};
             zip[layout.Block("noise.table", 1) + 1000] ^= 0x5A;
         },
         1},
        {"a truncated archive", none, [](std::string& zip, const Files&) { zip.resize(zip.size() / 2); }, kAll},
        {"a table field longer than the extra area", none,
         [](std::string& zip, const Files&) {
             const size_t field = Layout{zip}.TableField("records.table");
             zip[field + 2] = static_cast<char>(zip[field + 2] + 12);
         },
         kAll},
        {"deflated lengths shifted between two blocks", none,
         [](std::string& zip, const Files&) {
             const Layout layout{zip};
             const size_t at = layout.BlockLengthAt("records.table", 7);
             Put32(zip, at, Get32(zip, at) + 1);
             Put32(zip, at + 12, Get32(zip, at + 12) - 1);
         },
         2},
        {"a block's CRC wrong", none,
         [](std::string& zip, const Files&) {
             const size_t at = Layout{zip}.BlockLengthAt("records.table", 9) + 4;
             Put32(zip, at, Get32(zip, at) ^ 1);
         },
         1},
        {"the changed block's CRC forged to today's", UpdateARecord,
         [](std::string& zip, const Files& today) {
             const std::string& now = today.at("records.table");
             const auto* block = reinterpret_cast<const Bytef*>(now.data() + kWindowBlock * 20);
             Put32(zip, Layout{zip}.BlockLengthAt("records.table", 20) + 4,
                   static_cast<uint32_t>(crc32(0, block, kWindowBlock)));
         },
         0},
        {"a foreign zip without tables", none, intact, kAll},
        {"yesterday's blocks of another size", none, intact, kAll, kWindowBlock * 2},
    };

    const wxDateTime stamp(17, wxDateTime::Dec, 2026, 8, 30, 0);
    const wxString yesterday = m_dir.Path() + "yesterday.zip";
    const wxString reused = m_dir.Path() + "reused.zip";
    const wxString full = m_dir.Path() + "full.zip";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ziparchive::WriteSettings settings;
        settings.blockSize = c.yesterdaysBlock;
        settings.threads = 4;
        settings.fixedTime = stamp;
        ASSERT_TRUE(Write(yesterday, YesterdaysFiles(), settings));
        Files today = YesterdaysFiles();
        c.change(today);
        std::string old = std::string(c.what) == "a foreign zip without tables"
                              ? MakeForeignZip(yesterday, m_dir.Path())
                              : ReadFileBytes(yesterday);
        ASSERT_FALSE(old.empty());
        c.damage(old, today);
        wxRemoveFile(yesterday);
        if (!old.empty())
            std::ofstream(yesterday.utf8_string(), std::ios::binary) << old;

        settings.blockSize = kWindowBlock;
        ASSERT_TRUE(Write(full, today, settings));
        settings.reuseFrom = yesterday;
        ziparchive::WriteStats stats;
        ASSERT_TRUE(Write(reused, today, settings, "tamblin 3.1.6 linux", &stats));

        const size_t sound = SoundBlocks(YesterdaysFiles(), today, kWindowBlock);
        EXPECT_EQ(stats.reused, c.lost == kAll ? 0 : sound - c.lost) << "of " << stats.blocks;
        EXPECT_TRUE(ReadFileBytes(reused) == ReadFileBytes(full));
        std::string comment;
        EXPECT_TRUE(ReadWithToolkit(reused, comment) == today);
    }
}

namespace
{
// Raw deflate of data after the window, ended with the given flush, as the
// writer makes its blocks (or not, with another flush or level).
std::string DeflateAfter(const std::string& window, const std::string& data, int flush, int level = 6,
                         int strategy = Z_DEFAULT_STRATEGY)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, strategy), Z_OK);
    if (!window.empty())
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(window.data()), uInt(window.size()));
    std::string out(deflateBound(&stream, data.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = uInt(out.size());
    deflate(&stream, flush);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

bool EndsCleanly(const std::string& deflated, size_t length, size_t window, bool final)
{
    return ziparchive::DeflateEndsCleanly(reinterpret_cast<const unsigned char*>(deflated.data()),
                                          deflated.size(), length, window, final);
}
} // namespace

// Where a piece of deflate data ends decides whether another may follow it:
// only whole blocks ending on a byte boundary (or the final block, for the
// last piece) of exactly the block's length count, whatever the codes.
TEST(DeflateWalk, TellsHowAPieceEnds)
{
    const std::string window = RecordLikeBytes(kWindowBlock);
    const std::string data = RecordLikeBytes(kWindowBlock * 3).substr(kWindowBlock, kWindowBlock * 2);
    const std::string text = RandomBytes(3000, 5) + data.substr(0, 20000);
    struct Case
    {
        const char* what;
        std::string deflated;
        size_t length;
        size_t window;
        bool final;
        bool clean;
    };
    const std::string synced = DeflateAfter(window, data, Z_SYNC_FLUSH);
    const std::string finished = DeflateAfter(window, data, Z_FINISH);
    const std::vector<Case> cases = {
        {"a sync-flushed block", synced, data.size(), kWindowBlock, false, true},
        {"a sync-flushed block taken for the last", synced, data.size(), kWindowBlock, true, false},
        {"a finished block", finished, data.size(), kWindowBlock, true, true},
        {"a finished block taken for an inner one", finished, data.size(), kWindowBlock, false, false},
        {"stored blocks", DeflateAfter(window, text, Z_SYNC_FLUSH, 0), text.size(), kWindowBlock, false, true},
        {"fixed codes", DeflateAfter(window, text, Z_SYNC_FLUSH, 6, Z_FIXED), text.size(), kWindowBlock, false, true},
        {"ending between two bytes", DeflateAfter(window, data, Z_PARTIAL_FLUSH), data.size(), kWindowBlock,
         false, false},
        {"one byte more", synced + '\0', data.size(), kWindowBlock, false, false},
        {"one byte less", synced.substr(0, synced.size() - 1), data.size(), kWindowBlock, false, false},
        {"a finished block with a byte more", finished + '\x03', data.size(), kWindowBlock, true, false},
        {"decoding to a byte less than the block", synced, data.size() + 1, kWindowBlock, false, false},
        {"decoding to a byte more than the block", synced, data.size() - 1, kWindowBlock, false, false},
        {"referring back before its window", synced, data.size(), 100, false, false},
        {"noise", RandomBytes(5000, 9), 20000, kWindowBlock, false, false},
        {"nothing", "", data.size(), kWindowBlock, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndsCleanly(c.deflated, c.length, c.window, c.final), c.clean) << c.what;
    // No cut of a sound piece ends cleanly, but for the one that leaves out
    // just the flush's empty stored block (its header byte and four length
    // bytes), when the data's last block ended on a byte boundary.
    for (size_t cut = 0; cut < synced.size(); ++cut) {
        if (cut != synced.size() - 5) {
            ASSERT_FALSE(EndsCleanly(synced.substr(0, cut), data.size(), kWindowBlock, false)) << cut;
        }
    }
}

namespace
{
// zlib's word on the same question: inflating after the window, does the
// piece decode to exactly `length` bytes and end as asked?
bool ZlibSaysEndsCleanly(const std::string& deflated, const std::string& window, size_t length, bool final)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    if (!window.empty())
        inflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(window.data()), uInt(window.size()));
    std::string out(length + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = uInt(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = uInt(out.size());
    // Z_BLOCK stops at every block's end: go on while input is left.
    int result = Z_OK;
    while (result == Z_OK && stream.avail_in > 0)
        result = inflate(&stream, Z_BLOCK);
    // It may stop at the end of the final block before it takes the stream
    // for ended: asked once more, it says so without more input.
    if (final && result == Z_OK && inflate(&stream, Z_NO_FLUSH) == Z_STREAM_END)
        result = Z_STREAM_END;
    const bool whole = stream.avail_in == 0 && stream.total_out == length;
    // data_type: the unused bits of the last byte, 64 inside the final
    // block, 128 right after a block's end.
    const bool ends = final ? result == Z_STREAM_END
                            : result == Z_OK && (stream.data_type & (128 | 64 | 63)) == 128;
    inflateEnd(&stream);
    return whole && ends;
}
} // namespace

// On damaged pieces the walk and zlib agree on every one: bytes flipped,
// cut off or added anywhere, of dynamic, fixed and stored blocks.
TEST(DeflateWalk, AgreesWithZlibOnDamagedPieces)
{
    const std::string window = RecordLikeBytes(kWindowBlock);
    const std::string data = RandomBytes(500, 4) + RecordLikeBytes(kWindowBlock * 2).substr(kWindowBlock, 6000);
    std::mt19937 random(27);
    size_t clean = 0;
    for (const auto& [level, strategy] : {std::pair<int, int>{6, Z_DEFAULT_STRATEGY}, {6, Z_FIXED}, {0, Z_DEFAULT_STRATEGY}})
        for (const int flush : {Z_SYNC_FLUSH, Z_FINISH, Z_PARTIAL_FLUSH}) {
            const std::string sound = DeflateAfter(window, data, flush, level, strategy);
            for (int trial = 0; trial < 400; ++trial) {
                std::string piece = sound;
                const size_t at = random() % piece.size();
                switch (trial % 4) {
                case 0: piece[at] = static_cast<char>(piece[at] ^ (1 << (random() % 8))); break;
                case 1: piece[at] = static_cast<char>(random()); break;
                case 2: piece.resize(at); break;
                case 3: piece.insert(at, 1, static_cast<char>(random())); break;
                }
                for (const bool final : {false, true}) {
                    const bool walk = EndsCleanly(piece, data.size(), window.size(), final);
                    ASSERT_EQ(walk, ZlibSaysEndsCleanly(piece, window, data.size(), final))
                        << "level " << level << ", strategy " << strategy << ", flush " << flush
                        << ", trial " << trial << ", final " << final;
                    clean += walk;
                }
            }
        }
    // Some damage leaves a piece that still ends cleanly (a literal changed,
    // a stored byte changed): those are for the decompressor to refuse.
    EXPECT_GT(clean, 0u);
}

// Bytes of yesterday's directory and end records damaged at random, one at
// a time: never a failure, never another archive than a full compression's.
TEST_F(ZipWriter, ReuseSurvivesRandomDamageToTheDirectory)
{
    ziparchive::WriteSettings settings;
    settings.blockSize = kWindowBlock;
    settings.threads = 4;
    settings.fixedTime = wxDateTime(17, wxDateTime::Dec, 2026, 8, 30, 0);
    const wxString yesterday = m_dir.Path() + "yesterday.zip";
    ASSERT_TRUE(Write(yesterday, YesterdaysFiles(), settings));
    const std::string sound = ReadFileBytes(yesterday);
    Files today = YesterdaysFiles();
    UpdateARecord(today);
    const wxString full = m_dir.Path() + "full.zip";
    ASSERT_TRUE(Write(full, today, settings));
    const std::string expected = ReadFileBytes(full);

    const size_t directory = sound.find("PK\x01\x02");
    std::mt19937 random(2027);
    settings.reuseFrom = yesterday;
    for (int trial = 0; trial < 100; ++trial) {
        std::string damaged = sound;
        const size_t at = directory + random() % (damaged.size() - directory);
        damaged[at] = static_cast<char>(random());
        std::ofstream(yesterday.utf8_string(), std::ios::binary | std::ios::trunc) << damaged;
        ASSERT_TRUE(Write(m_dir.Path() + "reused.zip", today, settings)) << "byte " << at;
        ASSERT_TRUE(ReadFileBytes(m_dir.Path() + "reused.zip") == expected) << "byte " << at;
    }
}

// What stands under the earlier archive's name may be no file at all: a
// folder, or a FIFO that nothing writes to, is not waited for.
TEST_F(ZipWriter, AnEarlierArchiveThatIsNoFileIsPassedOver)
{
    ziparchive::WriteSettings settings;
    settings.blockSize = kWindowBlock;
    const wxString fifo = m_dir.Path() + "fifo.zip";
    const wxString folder = m_dir.Path() + "folder.zip";
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    ASSERT_TRUE(wxMkdir(folder));
    for (const wxString& earlier : {fifo, folder}) {
        settings.reuseFrom = earlier;
        ziparchive::WriteStats stats;
        ASSERT_TRUE(Write(Archive(), YesterdaysFiles(), settings, "c", &stats)) << earlier;
        EXPECT_EQ(stats.reused, 0u);
        std::string comment;
        EXPECT_TRUE(ReadWithToolkit(Archive(), comment) == YesterdaysFiles());
    }
}
