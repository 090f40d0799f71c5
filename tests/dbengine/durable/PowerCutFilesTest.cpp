// The changes that replace whole files, each cut by a power failure at
// every point of its file steps (support/PowerCut.h): a restore with the
// safety archive before it, the clearing, the daily archive and the upgrade
// of an older table file. The next start must find the records (and the
// archives, as a restore reads them) of before the change or of after it,
// and those of after it wherever the change, or a part of it, had been
// reported done.

#include "dbengine/TableFiles.h"
#include "PowerCutDatabase.h"

#include "app/AutoBackup.h"
#include "app/SafetyArchive.h"
#include "dbengine/format/TDSTable.h"
#include "support/WxBaseEnvironment.h"

using namespace powercuttest;

namespace
{
class PowerCutFiles : public PowerCutTest
{
protected:
    void Expect(const std::string& name, const std::function<bool()>& change, const powercut::Reader& read)
    {
        const powercut::TFindings found = RunCase(name, change, read);
        EXPECT_EQ(found.neither, 0u) << found.Summary(name);
        EXPECT_EQ(found.lost, 0u) << found.Summary(name);
        EXPECT_GT(found.states, found.points) << found.Summary(name);
    }
};
} // namespace

// As the Database menu restores: the archive is checked, the current tables
// go into a safety archive, then the archive's tables replace them. Once
// the safety archive is written, no state may lack it.
TEST_F(PowerCutFiles, RestoreWithItsSafetyArchive)
{
    const wxString archive = GetBackupDir() + "earlier.zip";
    ASSERT_TRUE(BackupDatabase(archive));
    ChangeSomething();
    TDatabaseAndArchives read(m_dir.Path());
    Expect(
        "restore", [&] {
            bool saved = false;
            wxString safety;
            const bool restored = RestoreDatabase(archive, [&] {
                saved = WriteSafetyArchive(SafetyReason::Restore, &safety);
                if (saved)
                    filefaults::MarkRecording("the safety archive written");
                return saved;
            });
            PruneSafetyArchives(GetBackupDir());
            return saved && restored;
        },
        std::ref(read));
}

// As the Database menu clears: the safety archive, then seven empty tables.
TEST_F(PowerCutFiles, ClearingWithItsSafetyArchive)
{
    TDatabaseAndArchives read(m_dir.Path());
    Expect(
        "clear the database", [&] {
            wxString safety;
            if (!WriteSafetyArchive(SafetyReason::Clear, &safety))
                return false;
            filefaults::MarkRecording("the safety archive written");
            PruneSafetyArchives(GetBackupDir());
            return ResetDatabase();
        },
        std::ref(read));
}

// The day's archive, written on threads of its own from the state the start
// opened, taking the unchanged blocks from yesterday's.
TEST_F(PowerCutFiles, DailyArchive)
{
    const wxString yesterday = GetBackupDir() + GetDailyBackupName(wxDateTime::Today() - wxDateSpan::Day());
    ASSERT_TRUE(BackupDatabase(yesterday));
    ChangeSomething();
    TDatabaseAndArchives read(m_dir.Path());
    Expect(
        "the daily archive", [&] {
            AutoBackup();
            return wxFileExists(GetBackupDir() + GetDailyBackupName(wxDateTime::Today()));
        },
        std::ref(read));
}

// A journal of an older version of the table file, opened: the file is
// rewritten as the current version, then the fields it lacks are added and
// its comments moved into their new field, each a rewrite of its own. The
// records are the same before and after, and must be at every point.
TEST_F(PowerCutFiles, UpgradeOfAnOlderTableFile)
{
    using namespace tabletest;
    const int cash = GetAccount(GetAccountCount() - 1)->UID;
    const int food = GetBill(GetBillCount() - 1)->UID;
    CloseDatabase();
    const std::vector<OldField> fields = {{dsInteger, 4, "UID"},    {dsInteger, 4, "TYPE"},   {dsInteger, 4, "SOURCE"},
                                          {dsInteger, 4, "DEST"},   {dsMoney, 8, "SRCSUM"}, {dsMoney, 8, "DSTSUM"},
                                          {dsString, 1000, "NOTE"}};
    std::vector<Bytes> records;
    for (int uid = 1; uid <= 12; ++uid) {
        Bytes record;
        for (int value : {uid, -1, cash, food})
            Put32(record, value);
        PutDouble(record, 10.5 * uid);
        PutDouble(record, 10.5 * uid);
        PutText(record, "note " + std::to_string(uid), 1000);
        records.push_back(record);
    }
    WriteFile(std::string((m_db + "operation.table").utf8_str()), OldTableFile('c', fields, records));
    Expect("open an older journal", [] { return OpenDatabase(); },
           [live = m_dir.Path()](const std::string& folder) { return ReadDatabase(folder, live); });
}
