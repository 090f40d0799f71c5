// Shared by the backup and restore tests: a database in a folder of its own
// with some records in every table, raw file helpers, an archive writer for
// hand-made archives and an independent reader (python's zipfile).
#pragma once

#include "common/TempDir.h"
#include "support/FileContents.h"

#include "dbengine/tables/EventTable.h"
#include "dbengine/tables/OperationTable.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <map>
#include <string>
#include <vector>

namespace backuptest
{
using Bytes = std::string;

void WriteBytes(const wxString& path, const Bytes& bytes);

// Every plain file of the folder, by bare name.
std::map<wxString, Bytes> FolderFiles(const wxString& folder);

// One entry of a hand-made archive.
struct ZipItem
{
    wxString name;
    Bytes data;
};

// Writes an archive of the items, in their order, with the comment; entries
// are stored uncompressed so that a test can damage their data in place.
void WriteZip(const wxString& path, const std::vector<ZipItem>& items, const wxString& comment);

// The archive at path as python's zipfile reads it: the comment on the
// first line, then one line per entry
// "name<TAB>size<TAB>YYYY-MM-DD HH:MM:SS<TAB>same|differs", the last field
// comparing the entry's data with the file of its name in folder, then "OK"
// when every entry's data passes its check.
std::vector<std::string> ReadZipIndependently(const wxString& path, const wxString& folder);

// A text of every record of the open database, one line each.
wxString DumpRecords();

// An expense of `cents` from the account `cash` to the article `food` on
// 5 April 2026, with the comment given.
TOperation Purchase(int cash, int food, int cents, const wxString& comment);
// A weekly expense of 50.00 from `cash` to `food`, due on `due` (last
// carried out a week before), ending after five executions.
TEvent WeeklyExpense(const wxString& name, int cash, int food, const wxDateTime& due);
// What carrying out (`executions` 1) or postponing (0) on `from` makes of
// a weekly event: its counter, last and next dates moved on.
TEvent Advanced(const TEvent& event, int executions, const wxDateTime& from);
// Adds the expense article "Atlases" with a budget line in 2025 and in
// 2026 (December set to the year); its id, or -1 when a step failed.
int AddArticleWithBudgetLines();

// A database with records in each of the seven tables, in a program folder
// of its own, open for the test.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds an operation and changes a few records, so that the database
    // differs from what it was.
    void ChangeSomething();

    // Items for WriteZip from the table files as they are now, for the
    // given names (all seven when empty).
    std::vector<ZipItem> TableItems(const std::vector<wxString>& names = {});

    TempProgramDir m_dir;
    wxString m_db;  // the database folder
};

} // namespace backuptest
