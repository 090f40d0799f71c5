// The power-cut simulator (support/PowerCut.h) over the database: each
// state of the program folder is read as the next start reads it, through
// the recovery of an interrupted replacement and the open of the tables,
// and told apart by its records.
#pragma once

#include "dbengine/BackupTestSupport.h"
#include "support/PowerCut.h"

#include "common/Paths.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/durable/FolderSwap.h"
#include "dbengine/tables/RecordFile.h"
#include "dbengine/TableSet.h"

#include <wx/dir.h>

#include <cstdio>
#include <map>

namespace powercuttest
{
// Every record as DumpRecords gives it, with what that leaves out: the
// users' passwords and every cell of the budget lines.
inline std::string Records()
{
    wxString text = backuptest::DumpRecords();
    for (int i = 0; i < GetUserCount(); ++i)
        text += wxString::Format("password %d %s\n", GetUser(i)->UID, GetUser(i)->PASSWD);
    for (int year = 2024; year <= 2028; ++year)
        for (int i = 0; i < GetBillCount(); ++i) {
            const TBudget line = GetBudget(year, GetBill(i)->UID);
            if (line.UID < 0)
                continue;
            text += wxString::Format("cells %d %d", year, line.ARTICLE);
            for (int month = 0; month < 12; ++month)
                text += wxString::Format(" %lld/%lld", (long long)line.Profit[month], (long long)line.Depense[month]);
            text += "\n";
        }
    return std::string(text.utf8_str());
}

// What a start finds in the program folder: the records of the database
// once an interrupted replacement is finished and the tables are open, or
// why it did not open. The database is closed afterwards, and the program
// folder is `live` again.
inline std::string ReadDatabase(const std::string& programFolder, const wxString& live)
{
    CloseDatabase();
    SetProgramDirForTesting(programFolder);
    wxString failure;
    std::string text;
    if (!RecoverDatabaseFolder(&failure))
        text = "not recovered: " + std::string(failure.utf8_str());
    else if (!OpenDatabase())
        text = "not opened: " + std::string(GetDatabaseOpenFailure().utf8_str());
    else
        text = Records();
    TakeDamagedTables();
    CloseDatabase();
    SetProgramDirForTesting(live);
    return text;
}

// The recovery a start makes before it opens the database, on its own: the
// settling step of the simulator's reader.
inline void RecoverFolder(const std::string& programFolder, const wxString& live)
{
    SetProgramDirForTesting(programFolder);
    RecoverDatabaseFolder();
    SetProgramDirForTesting(live);
}

// The same, followed by every archive of the backup folder as a restore
// reads it: the records it restores, or that it is refused. An archive of
// the same bytes is restored once.
class TDatabaseAndArchives
{
public:
    explicit TDatabaseAndArchives(const wxString& live) : m_live(live) {}

    std::string operator()(const std::string& programFolder)
    {
        std::string text = ReadDatabase(programFolder, m_live);
        SetProgramDirForTesting(programFolder);
        wxArrayString archives;
        const wxString folder = GetBackupDir();
        if (wxDirExists(folder))
            wxDir::GetAllFiles(folder, &archives, "*.zip", wxDIR_FILES);
        archives.Sort();
        for (const wxString& archive : archives) {
            backuptest::Bytes bytes;
            {
                FILE* file = std::fopen(archive.fn_str(), "rb");
                char buffer[65536];
                for (size_t n; file && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                    bytes.append(buffer, n);
                if (file)
                    std::fclose(file);
            }
            const size_t key = std::hash<std::string>()(bytes);
            if (!m_restored.count(key))
                m_restored[key] = RestoreDatabase(archive) ? Records() : std::string("refused\n");
            CloseDatabase();
            // The name of a safety archive holds the time it was written.
            const wxString name = archive.AfterLast('/');
            text += "archive " + std::string((name.StartsWith("before-") ? name.BeforeFirst('2') : name).utf8_str()) +
                    ":\n" + m_restored[key];
        }
        SetProgramDirForTesting(m_live);
        return text;
    }

private:
    wxString m_live;
    std::map<size_t, std::string> m_restored;
};

// The database fixture with a change recorded and checked at every point.
class PowerCutTest : public backuptest::DatabaseTest
{
protected:
    // Records `change` on the open database, then checks every state of
    // every point with `read` (the database's records when null). The
    // database is open again afterwards, in the state after the change.
    powercut::TFindings RunCase(const std::string& name, const std::function<bool()>& change,
                                powercut::Reader read = nullptr)
    {
        const wxString live = m_dir.Path();
        if (!read)
            read = [live](const std::string& folder) { return ReadDatabase(folder, live); };
        const auto settle = [live](const std::string& folder) { RecoverFolder(folder, live); };
        const powercut::TFindings found =
            powercut::RecordAndCheck(name, live.ToStdString(), change, {settle, read}, m_scratch.Path());
        std::printf("%s\n", found.Summary(name).c_str());
        CloseDatabase();
        SetProgramDirForTesting(live);
        EXPECT_TRUE(OpenDatabase()) << name;
        return found;
    }

    powercut::TScratchFolder m_scratch;
};
} // namespace powercuttest
