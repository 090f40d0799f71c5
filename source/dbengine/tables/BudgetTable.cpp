#include "dbengine/tables/BudgetTable.h"

#include <algorithm>
#include <limits>

#include "common/DaySerial.h"
#include "dbengine/format/TDSTable.h"
#include "dbengine/tables/RecordTable.h"

namespace {

// A line that is not in the table: UID -1, everything else as given.
TBudget NewLine(int year, int articleUid)
{
    TBudget line;
    line.UID = -1;
    line.YEAR = year;
    line.ARTICLE = articleUid;
    return line;
}

// True when the line plans nothing: all 24 amounts are 0. (Amounts that
// merely add up to 0, +100 in one month and -100 in another, are a plan.)
bool IsEmptyPlan(const TBudget& line)
{
    for (int m = 0; m < 12; ++m)
        if (line.Profit[m] != 0 || line.Depense[m] != 0)
            return false;
    return true;
}

}  // namespace

int CompareBudgetIds(const TBudget* a, const TBudget* b)
{
    return CompareById(a, b);
}

namespace {
// The fields of the budget: the line's id, year and article, then income
// and expense of each month side by side, named with the English month
// abbreviations (never translated).
std::vector<TDSFieldShape> BudgetFields()
{
    std::vector<TDSFieldShape> fields = {{"UID", dsInteger}, {"YEAR", dsInteger}, {"ARTICLE", dsInteger}};
    for (int m = 0; m < 12; ++m) {
        fields.push_back({"PROFIT_" + GetMonthAbbr(m), dsMoney});
        fields.push_back({"DEPENSE_" + GetMonthAbbr(m), dsMoney});
    }
    return fields;
}
}  // namespace

CBudgetTable::CBudgetTable(const wxString& folder) : m_File(folder + "budget.table", BudgetFields()) {}

CBudgetTable::~CBudgetTable()
{
    for (TBudget* line : m_Items)
        delete line;
}

bool CBudgetTable::Load()
{
    // The month fields are named with the English month abbreviations,
    // never translated, income and expense of each month side by side.
    bool schema = m_File.Open() &&
                  m_File.EnsureField("UID") &&
                  m_File.EnsureField("YEAR") &&
                  m_File.EnsureField("ARTICLE");
    for (int m = 0; schema && m < 12; ++m)
        schema = m_File.EnsureField("PROFIT_" + GetMonthAbbr(m)) &&
                 m_File.EnsureField("DEPENSE_" + GetMonthAbbr(m));
    if (!schema) {
        m_File.Close();
        return false;
    }

    m_fUID = m_File.FieldIndex("UID");
    m_fYEAR = m_File.FieldIndex("YEAR");
    m_fARTICLE = m_File.FieldIndex("ARTICLE");
    for (int m = 0; m < 12; ++m) {
        m_fPROFIT[m] = m_File.FieldIndex("PROFIT_" + GetMonthAbbr(m));
        m_fDEPENSE[m] = m_File.FieldIndex("DEPENSE_" + GetMonthAbbr(m));
    }

    for (TBudget* line : m_Items)
        delete line;
    m_Items.clear();
    const bool done = m_File.ReadAll(m_fUID, [this] {
        TBudget* line = new TBudget;
        ReadRecord(line);
        m_Items.push_back(line);
    });
    m_File.Close();
    std::stable_sort(m_Items.begin(), m_Items.end(),
                     [](const TBudget* a, const TBudget* b) { return a->UID < b->UID; });
    return done;
}

bool CBudgetTable::ReadRecord(TBudget* line)
{
    const TDSTable& table = m_File.Table();
    line->UID = table.GetInteger(m_fUID);
    line->YEAR = table.GetInteger(m_fYEAR);
    line->ARTICLE = table.GetInteger(m_fARTICLE);
    for (int m = 0; m < 12; ++m) {
        line->Profit[m] = table.GetMoney(m_fPROFIT[m]);
        line->Depense[m] = table.GetMoney(m_fDEPENSE[m]);
    }
    return true;
}

bool CBudgetTable::WriteRecord(const TBudget* line)
{
    TDSTable& table = m_File.Table();
    table.SetInteger(m_fUID, line->UID);
    table.SetInteger(m_fYEAR, line->YEAR);
    table.SetInteger(m_fARTICLE, line->ARTICLE);
    for (int m = 0; m < 12; ++m) {
        table.SetMoney(m_fPROFIT[m], line->Profit[m]);
        table.SetMoney(m_fDEPENSE[m], line->Depense[m]);
    }
    return true;
}

TBudget CBudgetTable::Item(unsigned index) const
{
    if (index >= m_Items.size())
        return NewLine(0, 0);
    return *m_Items[index];
}

TBudget CBudgetTable::Get(int year, int articleUid) const
{
    for (const TBudget* line : m_Items)
        if ((year == 0 || line->YEAR == year) && (articleUid == 0 || line->ARTICLE == articleUid))
            return *line;
    return NewLine(year, articleUid);
}

int CBudgetTable::IndexOf(int32_t uid) const
{
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i]->UID == uid)
            return static_cast<int>(i);
    return -1;
}

int CBudgetTable::Set(const TBudget& given)
{
    TBudget line = given;
    if (line.UID == -1) {
        // A new line is stored even when it plans nothing, and enters memory
        // only once the file holds it.
        const int32_t last = m_Items.empty() ? -1 : m_Items.back()->UID;
        if (last == std::numeric_limits<int32_t>::max())
            return -1;
        line.UID = last + 1;
        if (!m_File.Append(line.UID, [&] { WriteRecord(&line); }))
            return -1;
        m_Items.push_back(new TBudget(line));
        return line.UID;
    }

    const int index = IndexOf(line.UID);
    if (IsEmptyPlan(line)) {
        if (!m_File.Remove(line.UID))
            return -1;
        if (index >= 0) {
            delete m_Items[index];
            m_Items.erase(m_Items.begin() + index);
        }
        return line.UID;
    }

    if (!m_File.Update(line.UID, [&] { WriteRecord(&line); }, true))
        return -1;
    if (index >= 0) {
        *m_Items[index] = line;
    } else {
        // A line the file lacked has just been appended: memory follows.
        TBudget* stored = new TBudget(line);
        m_Items.insert(std::upper_bound(m_Items.begin(), m_Items.end(), stored,
                                        [](const TBudget* a, const TBudget* b) {
                                            return a->UID < b->UID;
                                        }),
                       stored);
    }
    return line.UID;
}

bool CBudgetTable::Delete(const TBudget& line)
{
    const int index = IndexOf(line.UID);
    if (index < 0 || !m_File.Remove(line.UID))
        return false;
    delete m_Items[index];
    m_Items.erase(m_Items.begin() + index);
    return true;
}

bool CBudgetTable::DeleteLines(int year, int articleUid)
{
    for (;;) {
        const TBudget line = Get(year, articleUid);
        if (line.UID == -1)
            return true;
        // A line that cannot be deleted would be found again and again.
        if (!Delete(line))
            return false;
    }
}
