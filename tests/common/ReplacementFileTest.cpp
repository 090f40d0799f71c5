// The whole-file writer: what it leaves when it succeeds, when the target is
// no plain file, and when a step fails (a full disk, a refused write, sync
// or rename).
#include "common/ReplacementFile.h"
#include "support/FailStep.h"
#include "support/FileContents.h"
#include "support/WxBaseEnvironment.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <sys/stat.h>

namespace {

void WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    file.Write(bytes.data(), bytes.size());
}

mode_t Mode(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

// A save replaces the target in place, keeps its permissions and a link
// that leads to it, and touches no other file: not the files that the old
// writers used as fixed temporary names, nor a temporary of a live process.
TEST(ReplacementFile, ReplacesTheTargetAndTouchesNothingElse)
{
    TempProgramDir dir;
    const wxString target = dir.Path() + "report.html";
    WriteBytes(target, "old");
    ASSERT_EQ(::chmod(target.fn_str(), 0640), 0);
    const std::string userFile = "a file of the user's";
    // Process 1 is alive: its temporary files are not stale.
    for (const char* name : {"report.html.saving", "report.html.new", "report.html.tmp-1-1"})
        WriteBytes(dir.Path() + name, userFile);
    const std::set<wxString> before = FolderNames(dir.Path());

    ASSERT_TRUE(WriteWholeFile(target, "new", 3));
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(Mode(target) & 07777, mode_t(0640));
    EXPECT_EQ(FolderNames(dir.Path()), before);
    for (const char* name : {"report.html.saving", "report.html.new", "report.html.tmp-1-1"})
        EXPECT_EQ(ReadFileBytes(dir.Path() + name), userFile) << name;

    // A new file, and an empty one.
    ASSERT_TRUE(WriteUtf8File(dir.Path() + "new.txt", wxString::FromUTF8("Итого")));
    EXPECT_EQ(ReadFileBytes(dir.Path() + "new.txt"), "Итого");
    ASSERT_TRUE(WriteUtf8File(target, wxString()));
    EXPECT_EQ(ReadFileBytes(target), "");

    // Through a link: the link stays, the file it leads to is replaced.
    const wxString link = dir.Path() + "link.html";
    ASSERT_EQ(::symlink(target.fn_str(), link.fn_str()), 0);
    ASSERT_TRUE(WriteWholeFile(link, "linked", 6));
    EXPECT_TRUE(S_ISLNK(Mode(link)));
    EXPECT_EQ(ReadFileBytes(target), "linked");
}

// A target that is no plain file is refused: a rename would put a file in
// the place of a folder, a device or a pipe (or of the link to nothing).
TEST(ReplacementFile, RefusesWhatIsNoPlainFile)
{
    TempProgramDir dir;
    ASSERT_TRUE(wxFileName::Mkdir(dir.Path() + "folder"));
    ASSERT_EQ(::mkfifo((dir.Path() + "pipe").fn_str(), 0600), 0);
    ASSERT_EQ(::symlink((dir.Path() + "pipe").fn_str(), (dir.Path() + "to-pipe").fn_str()), 0);
    ASSERT_EQ(::symlink((dir.Path() + "nothing").fn_str(), (dir.Path() + "dangling").fn_str()), 0);
    const std::set<wxString> before = FolderNames(dir.Path());
    for (const char* name : {"folder", "pipe", "to-pipe", "dangling", "missing/file", ""}) {
        EXPECT_FALSE(WriteWholeFile(dir.Path() + name, "x", 1)) << name;
        EXPECT_EQ(FolderNames(dir.Path()), before) << name;
    }
    EXPECT_FALSE(WriteWholeFile(wxString(), "x", 1));
    EXPECT_TRUE(S_ISFIFO(Mode(dir.Path() + "pipe")));
}

// A text with no UTF-8 form (a lone surrogate) is refused, not written as
// the empty file that its failed conversion gives.
TEST(ReplacementFile, TextWithoutAUtf8FormIsRefused)
{
    TempProgramDir dir;
    const wxString target = dir.Path() + "result.html";
    WriteBytes(target, "old");
    wxString text = "before";
    text += wxUniChar(0xD800);
    EXPECT_FALSE(WriteUtf8File(target, text));
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(FolderNames(dir.Path()), std::set<wxString>{"result.html"});
}

// On a full disk the save fails, the old file stays byte for byte and no
// temporary file is left; once there is room the same save succeeds.
TEST(ReplacementFile, FullDiskLeavesTheOldFileAsItWas)
{
    const std::string failure = OnSmallDisk(64 * 1024, [](const wxString& folder) -> std::string {
        const wxString target = folder + "archive.zip";
        const std::string old(20 * 1024, 'o');
        WriteBytes(target, old);
        const std::string large(100 * 1024, 'n');
        if (WriteWholeFile(target, large.data(), large.size()))
            return "a file larger than the disk was saved";
        if (ReadFileBytes(target) != old)
            return "the old file changed";
        if (FolderNames(folder) != std::set<wxString>{"archive.zip"})
            return "something was left beside the file";
        const std::string fits(30 * 1024, 'f');
        if (!WriteWholeFile(target, fits.data(), fits.size()) || ReadFileBytes(target) != fits)
            return "a file that fits was not saved";
        return std::string();
    });
    EXPECT_EQ(failure, "");
}

// A write, the sync or the rename refused by the system: the same.
TEST(ReplacementFile, RefusedStepLeavesTheOldFileAsItWas)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    TempProgramDir dir;
    const wxString target = dir.Path() + "config";
    for (const char* step : {"write", "fsync", "rename"}) {
        WriteBytes(target, "[Application]\nWidth=900\n");
        {
            FailStep fail(step, "config.tmp-");
            EXPECT_FALSE(WriteWholeFile(target, "new", 3)) << step;
        }
        EXPECT_EQ(ReadFileBytes(target), "[Application]\nWidth=900\n") << step;
        EXPECT_EQ(FolderNames(dir.Path()), std::set<wxString>{"config"}) << step;
    }
}

// The folder's sync after the rename refused: the new file is in place and
// nothing is left beside it, but the save is reported failed, since a power
// cut could still take the rename back.
TEST(ReplacementFile, AFolderSyncThatFailsAfterTheRenameIsReported)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    TempProgramDir dir;
    const wxString target = dir.Path() + "config";
    WriteBytes(target, "old");
    char* folder = ::realpath(wxFileName(target).GetPath().fn_str(), nullptr);
    ASSERT_TRUE(folder);
    {
        filefaults::Scope scope;
        filefaults::Fail("fsync", folder);
        errno = 0;
        EXPECT_FALSE(WriteWholeFile(target, "new", 3));
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(filefaults::Failed(), 1);
    }
    std::free(folder);
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(FolderNames(dir.Path()), std::set<wxString>{"config"});
}

// What a killed process left beside a target goes at the next save; what a
// live one writes stays.
TEST(ReplacementFile, StaleTemporariesOfDeadProcessesAreRemoved)
{
    TempProgramDir dir;
    const wxString target = dir.Path() + "money.table";
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const wxString stale = wxString::Format("%smoney.table.tmp-%d-7", dir.Path(), int(dead));
    WriteBytes(stale, "half");
    WriteBytes(dir.Path() + "money.table.tmp-1-7", "another process's");
    ASSERT_TRUE(WriteWholeFile(target, "t", 1));
    EXPECT_EQ(FolderNames(dir.Path()), (std::set<wxString>{"money.table", "money.table.tmp-1-7"}));
}
