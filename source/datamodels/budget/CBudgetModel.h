// The budget tree: the article groups and articles with, for one year and one
// period of it, the planned and the actual income and expense and how far
// each plan is met, summed into every group and the root.
//
// Nodes point at the article table's records; the tree is rebuilt from the
// table on every Rebuild and only then, so a page rebuilds it when it becomes
// visible. The actual values come from the article turnovers of the period
// (CalcBillTurnovers); plans from the budget lines of the year, one per
// article. Groups only ever receive the differences their leaves report, so
// their sums stay the sums of their leaves.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/dataview.h>

struct TBill;

class CBudgetNode
{
public:
    CBudgetNode(CBudgetNode* parent, TBill* bill);
    virtual ~CBudgetNode();
    CBudgetNode(const CBudgetNode&) = delete;
    CBudgetNode& operator=(const CBudgetNode&) = delete;

    void Append(CBudgetNode* child) { m_children.push_back(child); }
    size_t GetChildCount() const { return m_children.size(); }
    CBudgetNode* GetChild(size_t index) const { return m_children[index]; }
    std::vector<CBudgetNode*>& GetChildren() { return m_children; }
    CBudgetNode* GetParent() const { return m_parent; }
    TBill* GetBill() const { return m_bill; }
    // Points the node at the record anew (the root, after the tables were
    // loaded again).
    void SetBill(TBill* bill) { m_bill = bill; }
    bool IsContainer() const { return m_container; }
    void ClearSums();

    wxString GetName() const;
    bool IsEnabled() const;

    int64_t GetPlanProfit() const { return m_planProfit; }
    int64_t GetFactProfit() const { return m_factProfit; }
    int64_t GetPlanDepense() const { return m_planDepense; }
    int64_t GetFactDepense() const { return m_factDepense; }

    // Amounts in the base currency's pattern; empty for 0.
    wxString GetPlanProfitText() const;
    wxString GetFactProfitText() const;
    wxString GetPlanDepenseText() const;
    wxString GetFactDepenseText() const;
    // Execution of the plans (see GetExecProfitText in BudgetPlan.h).
    wxString GetExecProfitText() const;
    wxString GetExecDepenseText() const;

    // A leaf takes its plans of the period from the year's budget line and
    // its actual values from the article's computed turnovers, and passes
    // the differences up to every ancestor. A group does nothing.
    void Recalc(int year, int row);

private:
    bool m_container;                    // the root or a group
    CBudgetNode* m_parent;               // null for the root
    std::vector<CBudgetNode*> m_children;  // owned, in the order added
    TBill* m_bill;                       // owned by the article table
    int64_t m_planProfit = 0;
    int64_t m_factProfit = 0;
    int64_t m_planDepense = 0;
    int64_t m_factDepense = 0;
};

// Plans of the article in the year's line over the period row; 0 without a
// line.
int64_t GetPlanProfit(const TBill* bill, int year, int row);
int64_t GetPlanDepense(const TBill* bill, int year, int row);

// Model columns: name with icon, then plan, fact and execution of the income
// and of the expense.
enum
{
    BUDGET_COLUMN_NAME = 0,
    BUDGET_COLUMN_PLAN_PROFIT = 1,
    BUDGET_COLUMN_FACT_PROFIT = 2,
    BUDGET_COLUMN_EXEC_PROFIT = 3,
    BUDGET_COLUMN_PLAN_DEPENSE = 4,
    BUDGET_COLUMN_FACT_DEPENSE = 5,
    BUDGET_COLUMN_EXEC_DEPENSE = 6,
    BUDGET_COLUMN_COUNT = 7
};

class CBudgetModel : public wxDataViewModel
{
public:
    // Starts on the current year and the current month's period row. Unless
    // `fill` is false the rows and their figures are filled at once; without
    // it the root stands alone until the first Rebuild, so that a page which
    // rebuilds whenever it is shown walks the journal once at its first show.
    explicit CBudgetModel(bool fill = true);
    ~CBudgetModel() override;

    static int GetYear() { return s_year; }
    // Stores the year and recalculates; the rows stay.
    void SetYear(int year);
    static int GetPeriod() { return s_period; }
    // Stores the period row and recalculates; the rows stay.
    void SetPeriod(int row);
    CBudgetNode* GetRoot() const { return m_root; }
    // Whether a Rebuild has filled the rows since the model was made.
    bool IsFilled() const { return m_filled; }

    // Rebuilds every row below the root from the article table, then
    // recalculates. The root takes the table's root record afresh: a
    // restore loads the tables anew, and the old record is gone. Debt-only articles never appear; a disabled article (or
    // group) only when it has a budget line in some year.
    bool Rebuild();
    // Recomputes the turnovers of the period and every leaf's values, and
    // tells the view of every row, the root included.
    bool Recalc();

    // Spreads the amount over the months of the shown period in the year's
    // line of the article and stores the line; then recalculates, so the tree
    // shows what the table holds. False when the line could not be stored
    // or the period row is outside the table.
    bool SetPlanProfit(TBill* bill, int64_t amount);
    bool SetPlanDepense(TBill* bill, int64_t amount);

    // Removes a node below the root with its subtree.
    void Delete(const wxDataViewItem& item);

    unsigned int GetColumnCount() const override { return BUDGET_COLUMN_COUNT; }
    wxString GetColumnType(unsigned int column) const override;
    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int column) const override;
    // Columns 1 and 4 take money text as the new plan of the period; the
    // result is false when it could not be stored.
    bool SetValue(const wxVariant& value, const wxDataViewItem& item, unsigned int column) override;
    wxDataViewItem GetParent(const wxDataViewItem& item) const override;
    bool IsContainer(const wxDataViewItem& item) const override;
    bool HasContainerColumns(const wxDataViewItem&) const override { return true; }
    unsigned int GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const override;
    int Compare(const wxDataViewItem& item1, const wxDataViewItem& item2, unsigned int column,
                bool ascending) const override;

    static wxDataViewItem ItemOf(CBudgetNode* node) { return wxDataViewItem(node); }
    static CBudgetNode* NodeOf(const wxDataViewItem& item) { return static_cast<CBudgetNode*>(item.GetID()); }

private:
    void AddChildren(CBudgetNode* node);
    void RecalcBranch(CBudgetNode* node);
    bool SetPlan(TBill* bill, int64_t amount, bool profit);

    CBudgetNode* m_root;
    bool m_filled = false;  // a Rebuild has run

    static int s_year;
    static int s_period;
};
