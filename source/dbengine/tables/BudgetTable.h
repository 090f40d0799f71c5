// The budget table "budget.table": one line per article and year with the
// planned income and expense of each month. Lines are handed out and taken
// back by value.
#pragma once

#include "common/Paths.h"

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "dbengine/tables/RecordFile.h"

// One budget line; a plain value.
struct TBudget
{
    int32_t UID = -1;        // id; -1 in a line that is not (yet) in the table
    int32_t YEAR = 0;        // calendar year
    int32_t ARTICLE = 0;     // UID of the article
    int64_t Profit[12] = {};   // planned income of January .. December, hundredths
    int64_t Depense[12] = {};  // planned expense of January .. December, hundredths
};

// The lines of the budget table, owned by it, in ascending UID order.
using TBudgetArray = std::vector<TBudget*>;

// UID ascending.
int CompareBudgetIds(const TBudget* a, const TBudget* b);

class CBudgetTable
{
public:
    // The table file in `folder` (with its trailing separator): by default
    // the database folder.
    explicit CBudgetTable(const wxString& folder = GetDatabaseDir());
    ~CBudgetTable();
    CBudgetTable(const CBudgetTable&) = delete;
    CBudgetTable& operator=(const CBudgetTable&) = delete;

    // Adds the missing fields and reads every line. False when a file step
    // fails.
    bool Load();

    // Number of lines.
    int GetCount() const { return static_cast<int>(m_Items.size()); }

    // A copy of the line at that position; past the end a line with UID -1
    // and everything else 0.
    TBudget Item(unsigned index) const;

    // A copy of the first line, in UID order, of that year (any year when 0)
    // and article (any article when 0); when there is none, a new line with
    // UID -1, that year and article and zero amounts.
    TBudget Get(int year, int articleUid) const;

    // Stores the line and returns its UID, -1 on failure. A new line (UID -1)
    // gets the next UID and is stored even with all amounts 0; an existing
    // line whose 24 amounts are all 0 is deleted. Memory changes only when
    // the file did.
    int Set(const TBudget& line);

    // Deletes the line with the given line's UID from the file and memory;
    // false when there is none or a file step fails.
    bool Delete(const TBudget& line);

    // Deletes every line that Get of year and article finds, one after the
    // other; stops with false at the first deletion that fails.
    bool DeleteLines(int year, int articleUid);

    // Copy between the engine's current record and a line.
    bool ReadRecord(TBudget* line);
    bool WriteRecord(const TBudget* line);

    // Full path of the table file.
    const wxString& GetPath() const { return m_File.GetPath(); }
    // Why the file could not be opened by the last Load; empty when it could.
    wxString GetOpenFailure() const { return m_File.GetOpenFailure(); }

private:
    int IndexOf(int32_t uid) const;

    int16_t m_fUID = -1;
    int16_t m_fYEAR = -1;
    int16_t m_fARTICLE = -1;
    int16_t m_fPROFIT[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int16_t m_fDEPENSE[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    TRecordFile m_File;
    TBudgetArray m_Items;
};
