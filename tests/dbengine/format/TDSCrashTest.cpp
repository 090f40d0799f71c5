// A process that dies while a field is added or deleted leaves the table
// file either as it was or completely rewritten, never half of each: the
// replacement is written beside the table and renamed over it at the end.
// The child processes here are stopped at a write by a file size limit
// (SIGXFSZ), or killed at a moment of the parent's choosing.

#include "dbengine/format/TDSTable.h"

#include "dbengine/TableFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tabletest;

namespace
{
constexpr int kRecords = 6000; // about 1.2 MB, more than one write block

void MakeTable(const std::string& path)
{
    TDSTable table;
    ASSERT_TRUE(table.CreateFile(path));
    ASSERT_TRUE(table.Open());
    ASSERT_TRUE(table.AddFixedField("UID", dsInteger));
    ASSERT_TRUE(table.AddField("NAME", dsString, 48));
    for (int i = 0; i < kRecords; ++i)
    {
        ASSERT_TRUE(table.Append());
        table.SetInteger(0, i);
        table.SetString(1, wxString::Format("record %d", i));
        ASSERT_TRUE(table.Post());
    }
}

// The file opens with one of the given field counts and holds every record.
void ExpectWholeTable(const std::string& path, std::initializer_list<int> fieldCounts)
{
    TDSTable table;
    ASSERT_TRUE(table.OpenFile(path));
    EXPECT_NE(std::find(fieldCounts.begin(), fieldCounts.end(), table.GetFieldCount()), fieldCounts.end())
        << table.GetFieldCount();
    ASSERT_EQ(table.GetRecordCount(), kRecords);
    ASSERT_TRUE(table.First());
    int slot = 0;
    do
    {
        ASSERT_EQ(table.GetInteger(0), slot);
        ASSERT_EQ(table.GetAsString(table.FieldIndex("NAME")), wxString::Format("record %d", slot));
        ++slot;
    } while (table.Next());
    EXPECT_EQ(slot, kRecords);
}

// Runs `change` in a child process whose files may not grow past `limit`
// bytes (-1: no limit) and returns its wait status.
template <typename Change>
int RunLimited(long limit, Change change)
{
    const pid_t child = fork();
    if (child == 0)
    {
        if (limit >= 0)
        {
            const rlimit size = {rlim_t(limit), rlim_t(limit)};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        _exit(change() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}
} // namespace

TEST(TableCrash, DeathAtAWriteOfTheReplacementLeavesTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.File("operation.table");
    MakeTable(path);
    const Bytes original = ReadFile(path);
    // Limits below the size of each new file: 1.2 MB with a field added,
    // 24 KB with the name deleted.
    const std::pair<bool, long> cases[] = {
        {true, 0}, {true, 10}, {true, 100}, {true, 1024 * 1024 + 3}, {true, long(original.size())},
        {false, 0}, {false, 60}, {false, 20000},
    };
    for (const auto& c : cases)
    {
        const bool add = c.first;
        const long limit = c.second;
        const int status = RunLimited(limit, [&] {
            TDSTable table;
            return table.OpenFile(path) && (add ? table.AddFixedField("EVENT", dsInteger) : table.DeleteField("NAME"));
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << limit;
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ) << limit;
        EXPECT_EQ(ReadFile(path), original) << "limit " << limit << (add ? " adding" : " deleting");
        EXPECT_EQ(folder.Entries().size(), 2u); // the dead child's replacement file
        ExpectWholeTable(path, {2});
        // Opening the table again clears it away.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"operation.table"});
    }
    // Without a limit the change goes through.
    const int status = RunLimited(-1, [&] {
        TDSTable table;
        return table.OpenFile(path) && table.AddFixedField("EVENT", dsInteger);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectWholeTable(path, {3});
}

TEST(TableCrash, KilledAtAnyMomentTheFileOpensOldOrNew)
{
    TempFolder folder;
    const std::string path = folder.File("operation.table");
    MakeTable(path);
    for (int round = 0; round < 6; ++round)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            TDSTable table;
            for (;;)
            {
                // A field added in an earlier round may still be there.
                if (!table.OpenFile(path) ||
                    !(table.FieldExists("EVENT") ? table.DeleteField("EVENT") : table.AddFixedField("EVENT", dsInteger)))
                    _exit(1);
                table.Close();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 17 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child gave up on its own";
        ExpectWholeTable(path, {2, 3});
    }
}
