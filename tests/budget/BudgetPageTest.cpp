// The budget page in a window over a seeded database: the summary line, the
// year and period controls, editing through the cell editor (also under a
// locale that groups thousands), the editor's checks and its remembered
// position, and the column widths.
#include <functional>
#include <set>

#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "budget/CBudgetDialog.h"
#include "budget/CBudgetPage.h"
#include "common/MoneyText.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "datamodels/budget/CBudgetModel.h"
#include "journal/JurnalWindowTest.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

// The user at the cell editor: `act` looks at the dialog and fills it, the
// answer closes it.
class ExpectBudget : public wxExpectModalBase<CBudgetDialog, ExpectBudget>
{
public:
    ExpectBudget(std::function<void(CBudgetDialog*)> act, int answer) : m_act(std::move(act)), m_answer(answer) {}

protected:
    int OnInvoked(CBudgetDialog* dialog) const override
    {
        ++Shown;
        if (m_act)
            m_act(dialog);
        return m_answer;
    }

private:
    std::function<void(CBudgetDialog*)> m_act;
    int m_answer;

public:
    static int Shown;
};
int ExpectBudget::Shown = 0;

} // namespace

class BudgetPageTest : public JurnalWindowTest
{
protected:
    void SetUp() override
    {
        JurnalWindowTest::SetUp();
        COptions::ResetForTesting();
        m_cash = NewAccount("Касса")->UID;
        m_home = NewBill("Дом", 0, 0, true)->UID;
        m_rent = NewBill("Аренда", m_home, BILL_EXPENSE)->UID;
        m_salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
        NewOperation(OPER_INCOME, Day(2016, 3, 1), m_salary, m_cash, 10000, 10000);
        NewOperation(OPER_EXPENSE, Day(2016, 3, 31), m_cash, m_rent, 25000, 25000);
        Plan(m_salary, {0, 0, 20000}, {});
        Plan(m_rent, {}, {0, 0, 20000});
        m_page = new CBudgetPage(m_frame, wxID_ANY);
        guitest::ShowAndWait(m_frame);
        m_page->LoadSettings();
        m_page->RefreshPage();
        SetYear(2016);
        ChoosePeriod(2);
    }

    void TearDown() override
    {
        COptions::ResetForTesting();
        JurnalWindowTest::TearDown();
    }

    static void Plan(int article, std::initializer_list<int64_t> profit, std::initializer_list<int64_t> depense)
    {
        TBudget line = GetBudget(2016, article);
        std::copy(profit.begin(), profit.end(), line.Profit);
        std::copy(depense.begin(), depense.end(), line.Depense);
        ASSERT_TRUE(SetBudget(line));
    }

    void Send(wxWindow* window, wxEvent& event)
    {
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    void SetYear(int year)
    {
        m_page->GetYearSpin()->SetValue(year);
        wxSpinEvent event(wxEVT_SPINCTRL, m_page->GetYearSpin()->GetId());
        event.SetPosition(year);
        Send(m_page->GetYearSpin(), event);
    }

    void ChoosePeriod(int row) { guitest::Choose(m_page->GetPeriodChoice(), row); }

    // Selects the row of the article (or group) in the tree.
    wxDataViewItem Select(int uid)
    {
        std::function<CBudgetNode*(CBudgetNode*)> find = [&](CBudgetNode* node) -> CBudgetNode* {
            if (node->GetBill() && node->GetBill()->UID == uid)
                return node;
            for (size_t i = 0; i < node->GetChildCount(); ++i)
                if (CBudgetNode* found = find(node->GetChild(i)))
                    return found;
            return nullptr;
        };
        CBudgetNode* node = find(m_page->GetModel()->GetRoot());
        EXPECT_TRUE(node);
        const wxDataViewItem item = CBudgetModel::ItemOf(node);
        m_page->GetDataView()->EnsureVisible(item);
        m_page->GetDataView()->Select(item);
        return item;
    }

    CBudgetPage* m_page = nullptr;
    int m_cash = 0, m_home = 0, m_rent = 0, m_salary = 0;
};

TEST_F(BudgetPageTest, SummaryFollowsYearAndPeriod)
{
    EXPECT_EQ(Status(), S("Период: Март 2016   Приход: 50.0%   Расход: 125.0%"));
    ChoosePeriod(0);
    EXPECT_EQ(Status(), S("Период: Январь 2016   Приход:    Расход: "));
    SetYear(1990);
    EXPECT_EQ(m_page->GetYearSpin()->GetValue(), 2000);
    m_page->GetYearSpin()->SetValue(3500);
    EXPECT_EQ(m_page->GetYearSpin()->GetValue(), 3000);
    EXPECT_EQ(m_page->GetDataView()->GetColumnCount(), 8u);
}

// Save and print have no command on this page: their buttons and captions
// are shown greyed; the edit button works.
TEST_F(BudgetPageTest, SaveAndPrintShowThatTheyAreNotAvailable)
{
    EXPECT_TRUE(m_page->FindWindow(wxID_EDIT)->IsEnabled());
    for (int id : {wxID_SAVE, wxID_PRINT}) {
        wxWindow* button = m_page->FindWindow(id);
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->IsShown());
        EXPECT_FALSE(button->IsEnabled());
    }
    for (const char* caption : {"Сохранить", "Печать"}) {
        wxWindow* found = nullptr;
        for (wxWindow* child : m_page->GetChildren())
            if (child->GetLabel() == S(caption) && child->GetName() == "staticText")
                found = child;
        ASSERT_TRUE(found) << caption;
        EXPECT_FALSE(found->IsEnabled()) << caption;
    }
}

TEST_F(BudgetPageTest, EditorStoresTheQuarterOverItsMonthsAndIgnoresGroups)
{
    ChoosePeriod(3);
    const int food = NewBill("Еда & <напитки>", 0, BILL_EXPENSE)->UID;
    m_page->RefreshPage();

    // A group row opens no editor.
    ExpectBudget::Shown = 0;
    Select(m_home);
    wxTEST_DIALOG(m_page->OnEdit(), ExpectBudget(nullptr, wxID_CANCEL).Optional());
    EXPECT_EQ(ExpectBudget::Shown, 0);

    // A double click (or Enter) on the article's row.
    const wxDataViewItem item = Select(food);
    wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, m_page->GetDataView(), item);
    wxTEST_DIALOG(Send(m_page->GetDataView(), activated), ExpectBudget(
                                        [](CBudgetDialog* dialog) {
                                            // The name as typed, the period as the page shows it.
                                            std::vector<wxString> labels;
                                            for (wxWindow* child : dialog->GetChildren())
                                                if (auto* text = dynamic_cast<wxStaticText*>(child))
                                                    labels.push_back(text->GetLabelText());
                                            EXPECT_NE(std::find(labels.begin(), labels.end(), S("Еда & <напитки>")),
                                                      labels.end());
                                            EXPECT_NE(std::find(labels.begin(), labels.end(), S("1 квартал 2016")),
                                                      labels.end());
                                            EXPECT_FALSE(dialog->GetProfitField()->IsEnabled());
                                            EXPECT_TRUE(dialog->GetDepenseField()->IsEnabled());
                                            EXPECT_EQ(dialog->GetDepenseField()->GetValue(), "");
                                            dialog->GetDepenseField()->SetValue("300.00");
                                        },
                                        wxID_OK));
    const TBudget line = GetBudget(2016, food);
    EXPECT_EQ((std::vector<int64_t>(line.Depense, line.Depense + 4)), (std::vector<int64_t>{10000, 10000, 10000, 0}));
    EXPECT_EQ(Status(), S("Период: 1 квартал 2016   Приход: 50.0%   Расход: 50.0%"));

    // The edit button; Cancel changes nothing.
    wxCommandEvent edit(wxEVT_BUTTON, wxID_EDIT);
    wxTEST_DIALOG(Send(m_page->FindWindow(wxID_EDIT), edit),
                  ExpectBudget([](CBudgetDialog* dialog) { dialog->GetDepenseField()->SetValue("1"); }, wxID_CANCEL));
    EXPECT_EQ(GetBudget(2016, food).Depense[2], 10000);
}

TEST_F(BudgetPageTest, UnchangedPlansKeepTheirAmountsWhereThousandsAreGrouped)
{
    wxLocale locale;
    ASSERT_TRUE(locale.Init(wxLANGUAGE_RUSSIAN, wxLOCALE_DONT_LOAD_DEFAULT));
    // The point of the test: amounts of 1000 and more carry a separator here.
    ASSERT_NE(FormatMoney(123456, wxString()), "1234.56");

    // An expense article with an income plan left from the time it took
    // income: the disabled side must survive too.
    Plan(m_rent, {0, 0, 123456}, {0, 0, 123456});
    m_page->RefreshPage();
    Select(m_rent);
    wxTEST_DIALOG(m_page->OnEdit(), ExpectBudget(
                                        [](CBudgetDialog* dialog) {
                                            EXPECT_EQ(dialog->GetProfitField()->GetValue(), "1234.56");
                                            EXPECT_EQ(dialog->GetDepenseField()->GetValue(), "1234.56");
                                            EXPECT_FALSE(dialog->GetProfitField()->IsEnabled());
                                        },
                                        wxID_OK));
    const TBudget line = GetBudget(2016, m_rent);
    EXPECT_EQ(line.Profit[2], 123456);
    EXPECT_EQ(line.Depense[2], 123456);

    // A plan typed with the locale's comma is read as the same kind of amount.
    wxTEST_DIALOG(m_page->OnEdit(),
                  ExpectBudget([](CBudgetDialog* dialog) { dialog->GetDepenseField()->SetValue("2000,50"); }, wxID_OK));
    EXPECT_EQ(GetBudget(2016, m_rent).Depense[2], 200050);
    EXPECT_EQ(GetBudget(2016, m_rent).Profit[2], 123456);
}

// Records the rows the model tells its views to draw again.
class ChangedRows : public wxDataViewModelNotifier
{
public:
    bool ItemAdded(const wxDataViewItem&, const wxDataViewItem&) override { return true; }
    bool ItemDeleted(const wxDataViewItem&, const wxDataViewItem&) override { return true; }
    bool ItemChanged(const wxDataViewItem& item) override
    {
        Rows.insert(item.GetID());
        return true;
    }
    bool ValueChanged(const wxDataViewItem& item, unsigned int) override { return ItemChanged(item); }
    bool Cleared() override { return true; }
    void Resort() override {}
    std::set<void*> Rows;
};

TEST_F(BudgetPageTest, AnEditShowsAtOnceOnEveryRowUpToTheRoot)
{
    ChoosePeriod(19);
    EXPECT_EQ(Status(), S("Период: Год 2016   Приход: 50.0%   Расход: 125.0%"));
    ChangedRows* changed = new ChangedRows;
    m_page->GetModel()->AddNotifier(changed);
    const wxDataViewItem rent = Select(m_rent);
    wxTEST_DIALOG(m_page->OnEdit(),
                  ExpectBudget([](CBudgetDialog* dialog) { dialog->GetDepenseField()->SetValue("400"); }, wxID_OK));
    CBudgetNode* node = CBudgetModel::NodeOf(rent);
    for (CBudgetNode* up = node; up; up = up->GetParent()) {
        EXPECT_TRUE(changed->Rows.count(up)) << up->GetName();
        EXPECT_EQ(up->GetPlanDepense(), 40000) << up->GetName();
    }
    // The year's figures: 250 spent of 400 planned.
    EXPECT_EQ(Status(), S("Период: Год 2016   Приход: 50.0%   Расход: 62.5%"));
    m_page->GetModel()->RemoveNotifier(changed);
}

// Counts the rows the model adds and removes.
class AddedRows : public ChangedRows
{
public:
    bool ItemAdded(const wxDataViewItem&, const wxDataViewItem&) override { return ++Added, true; }
    bool ItemDeleted(const wxDataViewItem&, const wxDataViewItem&) override { return ++Deleted, true; }
    int Added = 0;
    int Deleted = 0;
};

TEST_F(BudgetPageTest, TheFirstShowFillsTheTreeOnce)
{
    // As the main window shows a page: built, its settings, then refreshed.
    // The tree is filled by the refresh alone, not first by the building.
    CBudgetPage* page = new CBudgetPage(m_frame, wxID_ANY);
    page->LoadSettings();
    EXPECT_EQ(page->GetModel()->GetRoot()->GetChildCount(), 0u);
    AddedRows* rows = new AddedRows;
    page->GetModel()->AddNotifier(rows);
    page->RefreshPage();
    EXPECT_EQ(rows->Deleted, 0);
    EXPECT_EQ(rows->Added, 3) << "Дом, Аренда, Зарплата";
    page->GetModel()->RemoveNotifier(rows);
    // A new page starts on the current period: March 2016 has the figures.
    page->GetModel()->SetYear(2016);
    page->GetModel()->SetPeriod(2);
    const CBudgetNode* root = page->GetModel()->GetRoot();
    EXPECT_EQ(root->GetPlanProfit(), 20000);
    EXPECT_EQ(root->GetFactDepense(), 25000);
}

TEST_F(BudgetPageTest, OpenGroupsStayOpenAcrossYearsAndPeriods)
{
    const wxDataViewItem home = Select(m_home);
    m_page->GetDataView()->Expand(home);
    ASSERT_TRUE(m_page->GetDataView()->IsExpanded(home));
    const wxDataViewItem rent = Select(m_rent);
    SetYear(2017);
    EXPECT_TRUE(m_page->GetDataView()->IsExpanded(Select(m_home))) << "year";
    EXPECT_EQ(Select(m_rent), rent) << "the same rows";
    EXPECT_EQ(Status(), S("Период: Март 2017   Приход:    Расход: "));
    ChoosePeriod(19);
    EXPECT_TRUE(m_page->GetDataView()->IsExpanded(Select(m_home))) << "period";
    SetYear(2016);
    EXPECT_EQ(Status(), S("Период: Год 2016   Приход: 50.0%   Расход: 125.0%"));
}

TEST_F(BudgetPageTest, FailedStoreIsReportedAndTheTreeKeepsTheFilesPlan)
{
    // The table file gone and a folder in its place: the store fails.
    const wxString file = GetDatabaseDir() + "budget.table";
    ASSERT_TRUE(wxRemoveFile(file));
    ASSERT_TRUE(wxMkdir(file));
    Select(m_rent);
    wxTEST_DIALOG(m_page->OnEdit(),
                  ExpectBudget([](CBudgetDialog* dialog) { dialog->GetDepenseField()->SetValue("999"); }, wxID_OK),
                  wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_EQ(m_page->GetModel()->GetRoot()->GetPlanDepense(), 20000);
    EXPECT_EQ(Status(), S("Период: Март 2016   Приход: 50.0%   Расход: 125.0%"));
    wxRmdir(file);
}

TEST_F(BudgetPageTest, EditorChecksExpenseFirstAndRemembersItsPlace)
{
    TBill* both = NewBill("Обе", 0, BILL_INCOME | BILL_EXPENSE);
    CBudgetDialog* dialog = new CBudgetDialog(m_page);
    wxString profit = "x", depense = "y";
    std::vector<wxString> messages;
    // The user at the open dialog: OK with both fields wrong, then with the
    // expense mended, then with both mended.
    dialog->CallAfter([&] {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        Send(dialog->FindWindow(wxID_OK), ok);
        messages.push_back(Status());
        EXPECT_EQ(wxWindow::FindFocus(), dialog->GetDepenseField());
        dialog->GetDepenseField()->SetValue("12,5");
        Send(dialog->FindWindow(wxID_OK), ok);
        messages.push_back(Status());
        EXPECT_EQ(wxWindow::FindFocus(), dialog->GetProfitField());
        dialog->GetProfitField()->SetValue("");
        dialog->Move(wxPoint(40, 60));
        Send(dialog->FindWindow(wxID_OK), ok);
    });
    EXPECT_TRUE(dialog->Execute(both, S("Март 2016"), profit, depense));
    EXPECT_EQ(messages, (std::vector<wxString>{S("Введите расход"), S("Введите приход")}));
    EXPECT_EQ(profit, "");
    EXPECT_EQ(depense, "12,5");
    const wxPoint closedAt = dialog->GetScreenPosition();
    dialog->Destroy();
    guitest::Pump(50);

    // The next editor opens where the last was closed; Esc ends it unchanged,
    // and a disabled field that holds no money does not block OK.
    TBill* none = NewBill("Группа", 0, 0);
    dialog = new CBudgetDialog(m_page);
    EXPECT_EQ(dialog->GetScreenPosition(), closedAt);
    profit = "abc";
    depense = "1 000";
    dialog->CallAfter([&] {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        Send(dialog->FindWindow(wxID_OK), ok);
    });
    EXPECT_TRUE(dialog->Execute(none, S("Март 2016"), profit, depense));
    EXPECT_EQ(profit, "abc");
    EXPECT_EQ(depense, "1 000");
    dialog->Destroy();
}

TEST_F(BudgetPageTest, ColumnWidthsComeFromTheIncomeColumns)
{
    COptions::SetInt(OPT_BUDGET_COLUMN_NAME, 180);
    COptions::SetInt(OPT_BUDGET_COLUMN_PLAN, 190);
    COptions::SetInt(OPT_BUDGET_COLUMN_FACT, 10);
    COptions::SetInt(OPT_BUDGET_COLUMN_EXEC, 260);
    m_page->LoadSettings();
    // The toolkit knows a column's width once it is drawn.
    guitest::Pump(200);
    wxDataViewCtrl* view = m_page->GetDataView();
    EXPECT_EQ(view->GetColumn(0)->GetWidth(), 180);
    EXPECT_EQ(view->GetColumn(1)->GetWidth(), 190);
    EXPECT_EQ(view->GetColumn(3)->GetWidth(), 260);
    // Too narrow for its title: widened to it, on both sides alike.
    const int fact = view->GetColumn(2)->GetWidth();
    EXPECT_GE(fact, view->GetTextExtent(S("Приход: Факт")).x);
    for (unsigned i = 1; i <= 3; ++i)
        EXPECT_EQ(view->GetColumn(i + 3)->GetWidth(), view->GetColumn(i)->GetWidth()) << i;
    EXPECT_EQ(view->GetColumn(1)->GetTitle(), S("Приход: План"));
    EXPECT_EQ(view->GetColumn(6)->GetTitle(), S("Расход: Выполнение"));
    view->GetColumn(2)->SetWidth(195);
    view->GetColumn(5)->SetWidth(40);
    guitest::Pump(200);
    m_page->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_BUDGET_COLUMN_FACT), 195);
    EXPECT_EQ(COptions::GetInt(OPT_BUDGET_COLUMN_PLAN), 190);
}
