/*
 * Keeps a tree of budget articles whose nodes cache their plan and fact sums, and serves it to the
 * data-view control. Rebuild creates the nodes from the article table and ends in Recalc, which
 * computes the turnovers of the chosen period before the leaves take their figures and pass the
 * differences up to the groups. GetValue reads only those cached sums. An edited plan goes the
 * other way: SetValue parses it, SetPlan spreads it over the months and stores the line, and
 * Recalc brings the tree up to date. The year and period are static, so models share them.
 */
#include "datamodels/budget/CBudgetModel.h"

#include <algorithm>

#include <wx/log.h>

#include "common/MoneyText.h"
#include "datamodels/GroupTreeModel.h"
#include "datamodels/budget/BudgetPeriods.h"
#include "datamodels/budget/BudgetPlan.h"
#include "dbengine/Database.h"
#include "reports/Reports.h"

int CBudgetModel::s_year = wxDateTime::Today().GetYear();
int CBudgetModel::s_period = static_cast<int>(GetMonthPeriodRow(wxDateTime::Today().GetMonth()));

namespace {

// A zero amount leaves the cell empty.
wxString MoneyText(int64_t amount)
{
    return amount == 0 ? wxString() : FormatMoney(amount, wxString());
}

// Debt articles have a page of their own; groups have no type bits.
bool IsShown(const TBill* bill)
{
    if (bill->TYPE & BILL_CREDIT)
        return false;
    // A disabled article stays listed while it has a budget line; UID -1 means that none was
    // found. A member refused here gets no node, so a refused group takes its whole branch with
    // it.
    return bill->ENABLE || GetBudget(0, bill->UID).UID != -1;
}

} // namespace

// ---- CBudgetNode ---------------------------------------------------------

CBudgetNode::CBudgetNode(CBudgetNode* parent, TBill* bill)
    : m_container(!bill || bill->UID <= 0), m_parent(parent), m_bill(bill)
{
}

// The node owns its children but not its article, so deleting a branch leaves the records alone.
CBudgetNode::~CBudgetNode()
{
    for (CBudgetNode* child : m_children)
        delete child;
}

void CBudgetNode::ClearSums()
{
    m_planProfit = m_factProfit = m_planDepense = m_factDepense = 0;
}

// The article is null when the table has no root record; the root node then has an empty name and
// counts as disabled.
wxString CBudgetNode::GetName() const
{
    return m_bill ? m_bill->NAME : wxString();
}

bool CBudgetNode::IsEnabled() const
{
    return m_bill && m_bill->ENABLE;
}

wxString CBudgetNode::GetPlanProfitText() const { return MoneyText(m_planProfit); }
wxString CBudgetNode::GetFactProfitText() const { return MoneyText(m_factProfit); }
wxString CBudgetNode::GetPlanDepenseText() const { return MoneyText(m_planDepense); }
wxString CBudgetNode::GetFactDepenseText() const { return MoneyText(m_factDepense); }
// The leading :: reaches the free function; without it the member of the same name would hide it.
wxString CBudgetNode::GetExecProfitText() const { return ::GetExecProfitText(m_planProfit, m_factProfit); }
wxString CBudgetNode::GetExecDepenseText() const { return ::GetExecDepenseText(m_planDepense, m_factDepense); }

// Takes a leaf's new figures and adds only the change to every ancestor, so siblings need not be
// summed again: a plan going from 500 to 800 adds 300 to each group above and to the root. Groups
// return at once, since their sums come from the leaves. The balances are read from the article as
// they stand, so the turnovers of the same period have to be computed beforehand.
void CBudgetNode::Recalc(int year, int row)
{
    if (m_container || !m_bill)
        return;
    const int64_t planProfit = ::GetPlanProfit(m_bill, year, row);
    const int64_t planDepense = ::GetPlanDepense(m_bill, year, row);
    // Held at the ends of the 64-bit range rather than wrapping round, should
    // a damaged file give sums that large.
    const int64_t dPlanProfit = SaturatedSub(planProfit, m_planProfit);
    // The differences must be taken before the members below are overwritten, or they would all be
    // zero.
    const int64_t dFactProfit = SaturatedSub(m_bill->DebetBalance, m_factProfit);
    const int64_t dPlanDepense = SaturatedSub(planDepense, m_planDepense);
    const int64_t dFactDepense = SaturatedSub(m_bill->CreditBalance, m_factDepense);
    m_planProfit = planProfit;
    m_factProfit = m_bill->DebetBalance;
    m_planDepense = planDepense;
    m_factDepense = m_bill->CreditBalance;
    for (CBudgetNode* up = m_parent; up; up = up->m_parent) {
        up->m_planProfit = SaturatedAdd(up->m_planProfit, dPlanProfit);
        up->m_factProfit = SaturatedAdd(up->m_factProfit, dFactProfit);
        up->m_planDepense = SaturatedAdd(up->m_planDepense, dPlanDepense);
        up->m_factDepense = SaturatedAdd(up->m_factDepense, dFactDepense);
    }
}

int64_t GetPlanProfit(const TBill* bill, int year, int row)
{
    const TBudget line = GetBudget(year, bill->UID);
    // An article without a line for the year has a plan of 0, and so has a row outside the period
    // table.
    return line.UID == -1 ? 0 : GetPeriodPlan(line.Profit, unsigned(row));
}

int64_t GetPlanDepense(const TBill* bill, int year, int row)
{
    const TBudget line = GetBudget(year, bill->UID);
    return line.UID == -1 ? 0 : GetPeriodPlan(line.Depense, unsigned(row));
}

// ---- CBudgetModel --------------------------------------------------------

CBudgetModel::CBudgetModel(bool fill)
{
    // Being static, these go back to the current month for existing models too, whose cached
    // figures follow at their next Recalc.
    s_year = wxDateTime::Today().GetYear();
    s_period = static_cast<int>(GetMonthPeriodRow(wxDateTime::Today().GetMonth()));
    // The root node is created even without a root record, because Rebuild and Recalc use it
    // unchecked.
    m_root = new CBudgetNode(nullptr, FindBill(0));
    if (fill)
        Rebuild();
}

CBudgetModel::~CBudgetModel()
{
    delete m_root;
}

void CBudgetModel::SetYear(int year)
{
    s_year = year;
    // The rows do not depend on the year (an article shows when it is
    // enabled or has a plan in any year): they stay, with the groups the
    // user opened, and only their figures change.
    Recalc();
}

void CBudgetModel::SetPeriod(int row)
{
    s_period = row;
    Recalc();
}

void CBudgetModel::AddChildren(CBudgetNode* node)
{
    if (!node->GetBill())
        return;
    SelectBillGroup(node->GetBill()->UID);
    // Every member first: the recursion below replaces the shared selection.
    std::vector<TBill*> members;
    for (int i = 0; i < GetBillGroupCount(); ++i)
        members.push_back(GetBillGroupItem(i));
    for (TBill* member : members) {
        if (!IsShown(member))
            continue;
        CBudgetNode* child = new CBudgetNode(node, member);
        // Appended before the notification, so that the control finds the child if it asks for the
        // group's members in response.
        node->Append(child);
        ItemAdded(ItemOf(node), ItemOf(child));
    }
    for (size_t i = 0; i < node->GetChildCount(); ++i) {
        CBudgetNode* child = node->GetChild(i);
        // A damaged table whose group lies below itself would never end.
        bool cycle = false;
        // Compares the articles on the path up to the root. If group A holds B and B holds A, the
        // tree shows A, B and A once more, and the second A stays without members.
        for (CBudgetNode* up = node; up && !cycle; up = up->GetParent())
            cycle = up->GetBill() == child->GetBill();
        if (child->IsContainer() && !cycle)
            AddChildren(child);
    }
}

void CBudgetModel::Delete(const wxDataViewItem& item)
{
    CBudgetNode* node = NodeOf(item);
    if (!node)
        return;
    CBudgetNode* parent = node->GetParent();
    if (!parent) {
        wxLogError("Cannot remove the root item!");
        return;
    }
    std::vector<CBudgetNode*>& siblings = parent->GetChildren();
    // The node leaves its parent's list before it is freed and reported, so GetChildren can no
    // longer hand it out.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    delete node;
    ItemDeleted(ItemOf(parent), item);
}

bool CBudgetModel::Rebuild()
{
    // Delete shortens the list each time, so the first child is always the next to go. The root
    // node itself survives, and its item with it.
    while (m_root->GetChildCount() > 0)
        Delete(ItemOf(m_root->GetChild(0)));
    m_root->SetBill(FindBill(0));
    // The new leaves add their amounts to what the root holds, so its former sums would otherwise
    // be counted in.
    m_root->ClearSums();
    AddChildren(m_root);
    m_filled = true;
    return Recalc();
}

bool CBudgetModel::Recalc()
{
    // Has to come before RecalcBranch, whose leaves read the balances of their articles.
    CalcBillTurnovers(GetBudgetPeriodBegin(s_year, unsigned(s_period)),
                      GetBudgetPeriodEnd(s_year, unsigned(s_period)));
    RecalcBranch(m_root);
    // The root's sums changed with its leaves; its row is nobody's child.
    ItemChanged(ItemOf(m_root));
    return true;
}

void CBudgetModel::RecalcBranch(CBudgetNode* node)
{
    for (size_t i = 0; i < node->GetChildCount(); ++i) {
        CBudgetNode* child = node->GetChild(i);
        if (child->IsContainer())
            RecalcBranch(child);
        else
            child->Recalc(s_year, s_period);
        // A group is reported after its branch is done, so the control reads finished sums.
        ItemChanged(ItemOf(child));
    }
}

bool CBudgetModel::SetPlan(TBill* bill, int64_t amount, bool profit)
{
    if (!bill)
        return false;
    TBudget line = GetBudget(s_year, bill->UID);
    // Changes one of the two month arrays of the local line in place. With a quarter holding 100,
    // 200 and 300, an amount of 1200 gives 200, 400 and 600. The line is stored only if the spread
    // succeeded.
    bool stored = SpreadPeriodPlan(profit ? line.Profit : line.Depense, unsigned(s_period), amount);
    stored = stored && SetBudget(line);
    Recalc();
    return stored;
}

bool CBudgetModel::SetPlanProfit(TBill* bill, int64_t amount)
{
    return SetPlan(bill, amount, true);
}

bool CBudgetModel::SetPlanDepense(TBill* bill, int64_t amount)
{
    return SetPlan(bill, amount, false);
}

wxString CBudgetModel::GetColumnType(unsigned int column) const
{
    // The type has to match what GetValue puts into the variant: text with an icon for the name,
    // plain text for the other columns.
    return column == BUDGET_COLUMN_NAME ? "wxDataViewIconText" : "string";
}

void CBudgetModel::GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int column) const
{
    const CBudgetNode* node = NodeOf(item);
    if (!node) {
        value = wxString();
        return;
    }
    switch (column) {
    case BUDGET_COLUMN_NAME:
        // The trees' one icon rule and their bundles, made once per name: the
        // view asks for every visible cell at every repaint.
        value << wxDataViewIconText(node->GetName(), GetTreeIcon(GetTreeIconName(node->IsEnabled(), node->IsContainer(),
                                                                                 node->GetChildCount() != 0)));
        return;
    case BUDGET_COLUMN_PLAN_PROFIT: value = node->GetPlanProfitText(); return;
    case BUDGET_COLUMN_FACT_PROFIT: value = node->GetFactProfitText(); return;
    case BUDGET_COLUMN_EXEC_PROFIT: value = node->GetExecProfitText(); return;
    case BUDGET_COLUMN_PLAN_DEPENSE: value = node->GetPlanDepenseText(); return;
    case BUDGET_COLUMN_FACT_DEPENSE: value = node->GetFactDepenseText(); return;
    case BUDGET_COLUMN_EXEC_DEPENSE: value = node->GetExecDepenseText(); return;
    default: value = wxString(); return;
    }
}

bool CBudgetModel::SetValue(const wxVariant& value, const wxDataViewItem& item, unsigned int column)
{
    CBudgetNode* node = NodeOf(item);
    // Edits of columns other than the two plans store nothing and still report success.
    bool stored = true;
    if (node && column == BUDGET_COLUMN_PLAN_PROFIT)
        stored = SetPlanProfit(node->GetBill(), TextToMoney(value.GetString()));
    else if (node && column == BUDGET_COLUMN_PLAN_DEPENSE)
        stored = SetPlanDepense(node->GetBill(), TextToMoney(value.GetString()));
    // Refreshes the row after a failed store as well, so that the cell returns to the figure the
    // node holds.
    if (node)
        ItemChanged(item);
    return stored;
}

wxDataViewItem CBudgetModel::GetParent(const wxDataViewItem& item) const
{
    const CBudgetNode* node = NodeOf(item);
    return node ? ItemOf(node->GetParent()) : wxDataViewItem();
}

bool CBudgetModel::IsContainer(const wxDataViewItem& item) const
{
    const CBudgetNode* node = NodeOf(item);
    // The invalid item stands for the invisible top above the root, so it has to count as a
    // container.
    return !node || node->IsContainer();
}

unsigned int CBudgetModel::GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const
{
    const CBudgetNode* node = NodeOf(item);
    if (!node) {
        children.Add(ItemOf(m_root));
        return 1;
    }
    for (size_t i = 0; i < node->GetChildCount(); ++i)
        children.Add(ItemOf(node->GetChild(i)));
    return static_cast<unsigned int>(node->GetChildCount());
}

int CBudgetModel::Compare(const wxDataViewItem& item1, const wxDataViewItem& item2, unsigned int column,
                          bool ascending) const
{
    // An invalid item has no node to compare, so the answer is 0, meaning equal.
    wxCHECK_MSG(item1.IsOk() && item2.IsOk(), 0, "comparing an invalid budget item");
    return wxDataViewModel::Compare(item1, item2, column, ascending);
}
