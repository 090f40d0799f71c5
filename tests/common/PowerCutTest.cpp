// The power-cut simulator itself (support/PowerCut.h): the recording sees
// every call that changes the disk, and the states it builds catch what an
// unsafe change loses while a safe one passes. Then the settings, saved
// through the whole-file writer, under it.

#include "common/Options.h"
#include "common/ReplacementFile.h"
#include "TempDir.h"
#include "support/FailStep.h"
#include "support/PowerCut.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using filefaults::TFileStep;

namespace
{
// A fresh folder of its own, and one to lay the states out in.
class PowerCutModel : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::path(m_dir.Path().ToStdString()) / "data";
        fs::create_directories(m_folder);
    }

    std::string File(const std::string& name) const { return (m_folder / name).string(); }

    TempProgramDir m_dir;
    fs::path m_folder;
    powercut::TScratchFolder m_scratch;
};

std::string Bytes(size_t count, char fill)
{
    return std::string(count, fill);
}

void Put(int fd, const std::string& bytes, off_t offset)
{
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), ssize_t(bytes.size()));
}

void SyncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fsync(fd), 0);
    ::close(fd);
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A "file of records" of the self-tests: a 4-byte count, then records of
// 3000 bytes. Read as the records' first bytes, or "damaged" when the count
// claims more than the file holds; a missing file has no records.
constexpr size_t kRecord = 3000;

std::string ReadRecords(const std::string& folder)
{
    const fs::path path = fs::path(folder) / "records";
    if (!fs::exists(path))
        return "none";
    const std::string bytes = ReadAll(path);
    if (bytes.size() < 4)
        return "damaged";
    uint32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    if (4 + size_t(count) * kRecord > bytes.size())
        return "damaged";
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += std::string(1, bytes[4 + i * kRecord]) + std::string(1, bytes[4 + i * kRecord + kRecord - 1]) + "\n";
    return text;
}

std::string CountBytes(uint32_t count)
{
    return std::string(reinterpret_cast<const char*>(&count), 4);
}

// Writes the file of records with `records` records of the given letters.
void WriteRecords(const std::string& path, const std::string& letters)
{
    std::ofstream out(path, std::ios::binary);
    out << CountBytes(uint32_t(letters.size()));
    for (char letter : letters)
        out << Bytes(kRecord, letter);
}
} // namespace

// Every call that changes the disk is seen, with its path inside the
// folder, and nothing outside it.
TEST_F(PowerCutModel, TheRecordingSeesEveryChangingCall)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    const std::string outside = (fs::path(m_dir.Path().ToStdString()) / "outside").string();
    std::ofstream(File("old")) << "old";
    filefaults::StartRecording(m_folder.string());
    int fd = ::open(File("a").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    Put(fd, "xy", 10);
    ASSERT_EQ(::ftruncate(fd, 5), 0);
    ASSERT_EQ(::fdatasync(fd), 0);
    ASSERT_EQ(::fsync(fd), 0);
    ::close(fd);
    fd = ::open(File("old").c_str(), O_WRONLY | O_TRUNC);
    ::close(fd);
    SyncFolder(m_folder);
    ASSERT_EQ(::rename(File("a").c_str(), File("b").c_str()), 0);
    ASSERT_EQ(::renameat(AT_FDCWD, File("b").c_str(), AT_FDCWD, File("c").c_str()), 0);
    ASSERT_EQ(::mkdir(File("sub").c_str(), 0755), 0);
    ASSERT_EQ(::link(File("c").c_str(), File("sub/d").c_str()), 0);
    ASSERT_EQ(::unlink(File("c").c_str()), 0);
    ASSERT_EQ(std::remove(File("sub/d").c_str()), 0);
    ASSERT_EQ(std::remove(File("sub").c_str()), 0);
    fd = ::creat(File("e").c_str(), 0644);
    ::close(fd);
    ASSERT_EQ(::unlinkat(AT_FDCWD, File("e").c_str(), 0), 0);
    std::ofstream(outside) << "not seen";
    ::unlink(outside.c_str());
    const filefaults::TFileRecording recording = filefaults::StopRecording();
    std::vector<std::string> seen;
    for (const TFileStep& step : recording.steps)
        seen.push_back(filefaults::Describe(step));
    const std::vector<std::string> expected = {
        "create a",       "write a [0, 3)", "write a [10, 12)", "truncate a to 5", "sync a",
        "sync a",         "truncate old to 0", "sync folder .", "rename a -> b", "rename b -> c",
        "mkdir sub",      "link c -> sub/d", "unlink c",        "unlink sub/d",   "rmdir sub",
        "create e",       "unlink e"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(recording.files.at("old"), recording.steps[6].file);
    EXPECT_EQ(recording.contents.at(recording.files.at("old")), "old");
}

// The failing rules reach fdatasync as they reach fsync.
TEST_F(PowerCutModel, AFailingSyncRuleCoversFdatasync)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    const int fd = ::open(File("synced").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    {
        FailStep fail("fsync", "synced");
        errno = 0;
        EXPECT_EQ(::fdatasync(fd), -1);
        EXPECT_EQ(errno, EIO);
    }
    EXPECT_EQ(::fdatasync(fd), 0);
    ::close(fd);
}

// The states of one point: unsynced pages go either way, page by page;
// synced ones stay; an unsynced rename may be undone.
TEST_F(PowerCutModel, StatesOfAPointFollowTheModel)
{
    std::ofstream(File("f")) << Bytes(2 * powercut::kPage, 'o');
    filefaults::StartRecording(m_folder.string());
    const int fd = ::open(File("f").c_str(), O_WRONLY);
    Put(fd, Bytes(2 * powercut::kPage, 'n'), 0);  // two pages, never synced
    ::close(fd);
    ASSERT_EQ(::rename(File("f").c_str(), File("g").c_str()), 0);
    const filefaults::TFileRecording recording = filefaults::StopRecording();
    ASSERT_EQ(recording.steps.size(), 2u);
    std::set<std::string> found;
    for (const powercut::TDiskState& state : powercut::StatesAt(recording, 2))
        for (const auto& [path, bytes] : state.files)
            found.insert(path + ":" + bytes.substr(0, 1) + bytes.substr(powercut::kPage, 1));
    EXPECT_EQ(found, (std::set<std::string>{"f:oo", "f:no", "f:on", "f:nn", "g:oo", "g:no", "g:on", "g:nn"}));
    // At point 1 the rename is not made yet: only the pages vary.
    EXPECT_EQ(powercut::StatesAt(recording, 1).size(), 4u);
}

// Unsafe ways of changing a file each leave states that are neither the old
// nor the new one, or lose what was reported done; the safe way leaves none.
TEST_F(PowerCutModel, TheSimulatorCatchesUnsafeChangesAndPassesSafeOnes)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool neither;  // states that are neither old nor new are expected
        bool lost;     // states that lost the change reported done are expected
    };
    const std::string path = File("records");
    const std::string temporary = File("records.tmp");
    const auto replace = [&](bool syncFile, bool syncFolder) {
        return [&, syncFile, syncFolder] {
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            const std::string bytes = CountBytes(3) + Bytes(kRecord, 'a') + Bytes(kRecord, 'B') + Bytes(kRecord, 'c');
            Put(fd, bytes, 0);
            if (syncFile)
                ::fsync(fd);
            ::close(fd);
            ::rename(temporary.c_str(), path.c_str());
            if (syncFolder)
                SyncFolder(m_folder);
        };
    };
    const Case cases[] = {
        {"whole file: write, fsync, rename, folder fsync", replace(true, true), false, false},
        {"whole file without the file's fsync", replace(false, true), true, false},
        {"whole file without the folder's fsync", replace(true, false), false, true},
        {"a record rewritten in place, without a redo entry",
         [&] {
             const int fd = ::open(path.c_str(), O_WRONLY);
             Put(fd, Bytes(kRecord, 'B'), 4 + kRecord);  // spans two pages
             ::fdatasync(fd);
             ::close(fd);
         },
         true, false},
        {"a count written before its record, not synced",
         [&] {
             const int fd = ::open(path.c_str(), O_WRONLY);
             Put(fd, CountBytes(4), 0);
             Put(fd, Bytes(kRecord, 'd'), 4 + 3 * kRecord);
             ::close(fd);
         },
         true, true},
        {"a record appended, synced, then its count, synced",
         [&] {
             const int fd = ::open(path.c_str(), O_WRONLY);
             Put(fd, Bytes(kRecord, 'd'), 4 + 3 * kRecord);
             ::fdatasync(fd);
             Put(fd, CountBytes(4), 0);
             ::fdatasync(fd);
             ::close(fd);
         },
         false, false},
    };
    for (const Case& c : cases) {
        powercut::EmptyFolder(m_folder.string());
        WriteRecords(path, "abc");
        const powercut::TFindings found = powercut::RecordAndCheck(
            c.name, m_folder.string(), [&] { c.change(); return true; }, {nullptr, ReadRecords}, m_scratch.Path());
        std::printf("%s\n", found.Summary(c.name).c_str());
        EXPECT_EQ(found.neither > 0, c.neither) << found.Summary(c.name);
        EXPECT_EQ(found.lost > 0, c.lost) << found.Summary(c.name);
        EXPECT_GT(found.states, found.points) << found.Summary(c.name);
    }
}

// A change that reports a part of it done (a mark) must keep that part:
// a second file written safely after the mark does not excuse losing the
// first, whose folder was never synced.
TEST_F(PowerCutModel, APartReportedDoneMustSurvive)
{
    const auto write = [&](const std::string& name, bool syncFolder) {
        const int fd = ::open(File(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        Put(fd, name, 0);
        ::fsync(fd);
        ::close(fd);
        if (syncFolder)
            SyncFolder(m_folder);
    };
    const auto read = [](const std::string& folder) {
        std::string text;
        for (const char* name : {"first", "second"})
            text += fs::exists(fs::path(folder) / name) ? std::string(name) + "\n" : std::string();
        return text;
    };
    for (bool safe : {true, false}) {
        powercut::EmptyFolder(m_folder.string());
        const powercut::TFindings found = powercut::RecordAndCheck(
            "two files", m_folder.string(),
            [&] {
                write("first", safe);
                filefaults::MarkRecording("the first file written");
                write("second", true);
                return true;
            },
            {nullptr, read}, m_scratch.Path());
        // Unsafe, the first file may be lost while the second stays: a
        // state that is none of before, at the mark, after.
        EXPECT_EQ(found.neither + found.lost > 0, !safe) << found.Summary(safe ? "safe" : "unsafe");
    }
}

namespace
{
// The settings as the program loads them: every stored entry's value.
std::string ReadSettings(const std::string& programFolder, const wxString& live)
{
    SetProgramDirForTesting(programFolder);
    COptions::ResetForTesting();
    COptions::LoadApplication();
    COptions::LoadInterface();
    std::string text;
    for (int i = 1; i < OPT_COUNT; ++i)
        if (!gOptionTable[i].Key.empty())
            text += std::string(gOptionTable[i].Key.utf8_str()) + "=" +
                    std::string((gOptionTable[i].Type == kOptionInt ? wxString::Format("%d", gOptionTable[i].Value)
                                                                     : gOptionTable[i].Text)
                                    .utf8_str()) +
                    "\n";
    SetProgramDirForTesting(live);
    return text;
}
} // namespace

// The settings replace their file whole: a power cut anywhere in a save
// leaves the old settings or the new ones, and the new ones once saved.
TEST_F(PowerCutModel, SavingTheSettings)
{
    COptions::ResetForTesting();
    // A first save makes the file; the second changes it.
    for (int round = 0; round < 2; ++round) {
        COptions::SetInt(OPT_WIDTH, 900 + round);
        COptions::SetString(OPT_JURNAL_PROFIT_FONT_COLOR, round ? "#00FF00" : "#0000FF");
        const wxString live = m_dir.Path();
        const powercut::TFindings found = powercut::RecordAndCheck(
            round ? "change the settings" : "save the settings for the first time", live.ToStdString(),
            [] {
                COptions::SaveAll();
                return true;
            },
            {nullptr, [&](const std::string& folder) { return ReadSettings(folder, live); }}, m_scratch.Path());
        std::printf("%s\n", found.Summary("settings").c_str());
        EXPECT_EQ(found.neither, 0u);
        EXPECT_EQ(found.lost, 0u);
        EXPECT_GT(found.points, 5u);
        // The settings in memory were changed by the reads: set them again.
        COptions::ResetForTesting();
    }
    COptions::ResetForTesting();
}
