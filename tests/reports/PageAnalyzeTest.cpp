// The analysis page in a window under Xvfb: each type with its controls
// shown, hidden, enabled and disabled, the interval rows per period, the
// pickers after a record is deleted, the empty journal, and saving the chart.
#include <memory>

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

#include "common/Options.h"
#include "dbengine/AccessTestDb.h"
#include "journal/CComboTree.h"
#include "library/chart/CChart.h"
#include "reports/CPageAnalyze.h"
#include "reports/analyze.h"
#include "support/ExpectFile.h"
#include "support/FailStep.h"
#include "support/FileContents.h"
#include "support/GuiTestMain.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

wxString FirstLine(const wxString& title) { return title.BeforeFirst('\n'); }

} // namespace

class PageAnalyzeTest : public AccessTestDb
{
protected:
    void SetUp() override
    {
        AccessTestDb::SetUp();
        m_cash = NewAccount("Кошелёк", 0, 0, 100000)->UID;
        m_salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
        m_food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
        const wxDateTime today = wxDateTime::Today();
        NewOperation(1, today - wxDateSpan::Days(40), m_salary, m_cash, 50000, 50000);
        NewOperation(-1, today - wxDateSpan::Days(3), m_cash, m_food, 20000, 20000);

        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(1100, 700));
        m_frame->CreateStatusBar();
        m_page = new CPageAnalyze(m_frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_page, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_page->LoadSettings();
        guitest::ShowAndWait(m_frame);
        m_page->RefreshPage();
    }

    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        AccessTestDb::TearDown();
    }

    void Tick(wxCheckBox* check, bool value)
    {
        check->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
        event.SetEventObject(check);
        event.SetInt(value);
        check->GetEventHandler()->ProcessEvent(event);
    }

    // The user activating a row of a picker's tree.
    void Pick(wxComboCtrl* combo, CComboTree* tree, int id)
    {
        tree->SelectById(id);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(event);
    }

    void Click(wxWindowID id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        m_page->GetEventHandler()->ProcessEvent(event);
    }

    wxString Status() const { return m_frame->GetStatusBar()->GetStatusText(); }

    int m_cash = 0, m_salary = 0, m_food = 0;
    wxFrame* m_frame = nullptr;
    CPageAnalyze* m_page = nullptr;
};

TEST_F(PageAnalyzeTest, StartsWithMonthlyBalancesOfTheLastYear)
{
    CChart* chart = m_page->GetChart();
    EXPECT_EQ(chart->GetTitle(), S("Анализ остатков на счетах\nза последний год"));
    EXPECT_EQ(chart->GetType(), 0);
    EXPECT_GE(chart->GetItems().GetCount(), 2u);
    EXPECT_EQ(chart->GetItems().Last().Value1, 130000);
    EXPECT_EQ(m_page->GetIntervalChoice()->GetCount(), 3u);
    EXPECT_EQ(m_page->GetIntervalChoice()->GetString(0), S("ежемесячно"));
    EXPECT_TRUE(m_page->GetAccountCombo()->IsShown());
    EXPECT_FALSE(m_page->GetBillCombo()->IsShown());
    EXPECT_FALSE(m_page->GetDebtsCheck()->IsEnabled());
    EXPECT_TRUE(m_page->GetAverageCheck()->IsEnabled());
    EXPECT_EQ(Status(), "");
    guitest::Screenshot(m_frame, "analyze-balances");
}

TEST_F(PageAnalyzeTest, EachTypeWithItsControls)
{
    struct Case
    {
        int row;
        const char* heading;
        int kind;
        bool interval, account, bill, average, trend, debts, profit, percent;
    };
    const Case cases[] = {
        {1, "Анализ оборотов", 1, true, false, true, true, true, true, true, false},
        {2, "Анализ долгов", 1, true, false, true, true, true, false, false, false},
        {3, "Анализ доходов", 3, false, false, true, false, false, true, false, true},
        {4, "Анализ расходов", 3, false, false, true, false, false, true, false, true},
        {0, "Анализ остатков на счетах", 0, true, true, false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        guitest::Choose(m_page->GetTypeChoice(), c.row);
        EXPECT_EQ(FirstLine(m_page->GetChart()->GetTitle()), S(c.heading)) << c.row;
        EXPECT_EQ(m_page->GetChart()->GetType(), c.kind) << c.row;
        EXPECT_EQ(m_page->GetIntervalChoice()->IsShown(), c.interval) << c.row;
        EXPECT_EQ(m_page->GetAccountCombo()->IsShown(), c.account) << c.row;
        EXPECT_EQ(m_page->GetBillCombo()->IsShown(), c.bill) << c.row;
        EXPECT_EQ(m_page->GetAverageCheck()->IsEnabled(), c.average) << c.row;
        EXPECT_EQ(m_page->GetTrendCheck()->IsEnabled(), c.trend) << c.row;
        EXPECT_EQ(m_page->GetDebtsCheck()->IsEnabled(), c.debts) << c.row;
        EXPECT_EQ(m_page->GetProfitCheck()->IsEnabled(), c.profit) << c.row;
        EXPECT_EQ(m_page->GetPercentCheck()->IsEnabled(), c.percent) << c.row;
    }
}

TEST_F(PageAnalyzeTest, TicksReachTheChartEvenWhenDisabled)
{
    guitest::Choose(m_page->GetTypeChoice(), 1);
    Tick(m_page->GetProfitCheck(), true);
    EXPECT_EQ(m_page->GetChart()->GetType(), 2);
    Tick(m_page->GetAverageCheck(), true);
    EXPECT_TRUE(m_page->GetChart()->GetShowAverage());
    // Expenses: the article picker and its choice stay; the pie shows the
    // chosen article's siblings under its parent group's name.
    Pick(m_page->GetBillCombo(), m_page->GetBillTree(), m_food);
    guitest::Choose(m_page->GetTypeChoice(), 4);
    EXPECT_FALSE(m_page->GetProfitCheck()->IsEnabled());
    EXPECT_TRUE(m_page->GetProfitCheck()->GetValue());
    EXPECT_EQ(FirstLine(m_page->GetChart()->GetTitle()),
              S("Анализ расходов в группе «") + FindBill(0)->NAME + S("»"));
    ASSERT_EQ(m_page->GetChart()->GetItems().GetCount(), 1u);
    EXPECT_EQ(m_page->GetChart()->GetItems().Item(0).Value1, 20000);
    Tick(m_page->GetPercentCheck(), true);
    EXPECT_TRUE(m_page->GetChart()->GetShowPercent());
    guitest::Screenshot(m_frame, "analyze-expenses-pie");
}

TEST_F(PageAnalyzeTest, IntervalRowsFollowThePeriod)
{
    struct Case { int period; std::vector<const char*> rows; };
    const Case cases[] = {
        {0, {"ежегодно", "ежемесячно", "еженедельно", "ежедневно"}},
        {2, {"еженедельно", "ежедневно"}},
        {3, {"ежедневно"}},
        {1, {"ежемесячно", "еженедельно", "ежедневно"}},
    };
    for (const Case& c : cases) {
        guitest::Choose(m_page->GetPeriodChoice(), c.period);
        wxChoice* intervals = m_page->GetIntervalChoice();
        ASSERT_EQ(intervals->GetCount(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(intervals->GetString(i), S(c.rows[i]));
        EXPECT_EQ(intervals->GetSelection(), 0);
    }
    // "Все" with "ежегодно" passes years; the last month with "ежедневно"
    // passes days: the buckets from the day before the first operation.
    guitest::Choose(m_page->GetPeriodChoice(), 0);
    const wxString year = wxDateTime::Today().Format("%Y");
    EXPECT_EQ(m_page->GetChart()->GetItems().Last().Label, year);
    guitest::Choose(m_page->GetPeriodChoice(), 2);
    guitest::Choose(m_page->GetIntervalChoice(), 1);
    EXPECT_EQ(m_page->GetChart()->GetItems().GetCount(), 31u);
    EXPECT_EQ(m_page->GetChart()->GetItems().Last().Label, wxDateTime::Today().Format("%d %m %Y"));
}

TEST_F(PageAnalyzeTest, DeletedChoiceFallsBackToAllOnRefresh)
{
    TAccount* spare = NewAccount("Запас", 0, 0, 700);
    m_page->RefreshPage();
    Pick(m_page->GetAccountCombo(), m_page->GetAccountTree(), spare->UID);
    EXPECT_EQ(FirstLine(m_page->GetChart()->GetTitle()), S("Анализ остатков на счёте «Запас»"));
    ASSERT_TRUE(DeleteAccount(spare));
    // Analysed before the refresh: the title of the whole, no crash.
    m_page->UpdatePage();
    EXPECT_EQ(FirstLine(m_page->GetChart()->GetTitle()), S("Анализ остатков на счетах"));
    m_page->RefreshPage();
    EXPECT_EQ(m_page->GetAccountTree()->GetSelectedId(), 0);
    EXPECT_EQ(m_page->GetChart()->GetItems().Last().Value1, 130000);
    // A new record appears in the picker after a refresh.
    const int added = NewAccount("Новый")->UID;
    m_page->RefreshPage();
    EXPECT_TRUE(m_page->GetAccountTree()->FindItemById(added).IsOk());
}

TEST_F(PageAnalyzeTest, EmptyJournalClearsTheChart)
{
    ASSERT_GT(m_page->GetChart()->GetItems().GetCount(), 0u);
    while (GetOperationCount() > 0)
        ASSERT_TRUE(DeleteOperation(GetOperation(0)));
    m_page->UpdatePage();
    EXPECT_EQ(m_page->GetChart()->GetItems().GetCount(), 0u);
    EXPECT_EQ(m_page->GetChart()->GetTitle(), "");
}

TEST_F(PageAnalyzeTest, SavingTheChart)
{
    const wxString png = m_dir.Path() + "chart.png";
    wxTEST_DIALOG(Click(wxID_SAVE), guitest::ExpectFile(png));
    EXPECT_TRUE(wxFileExists(png));
    EXPECT_EQ(Status(), S("Анализ сохранён"));
    wxImage saved(png);
    EXPECT_EQ(saved.GetSize(), m_page->GetChart()->GetClientSize());

    // An existing file is replaced only after a Yes.
    const wxULongLong size = wxFileName::GetSize(png);
    guitest::Choose(m_page->GetTypeChoice(), 4);
    wxTEST_DIALOG(Click(wxID_SAVE), guitest::ExpectFile(png), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_EQ(wxFileName::GetSize(png), size);
    EXPECT_EQ(Status(), "");
    wxTEST_DIALOG(Click(wxID_SAVE), guitest::ExpectFile(png), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_NE(wxFileName::GetSize(png), size);
    EXPECT_EQ(Status(), S("Анализ сохранён"));

    // No image format for the extension: the failure and the name.
    const wxString odd = m_dir.Path() + "chart.xyz";
    wxTEST_DIALOG(Click(wxID_SAVE), guitest::ExpectFile(odd));
    EXPECT_FALSE(wxFileExists(odd));
    EXPECT_EQ(Status(), S("Не удалось сохранить") + odd);

    // A name without an extension takes that of the kind chosen (PNG first).
    const wxString typed = m_dir.Path() + "plain";
    wxTEST_DIALOG(Click(wxID_SAVE), guitest::ExpectFile(typed));
    EXPECT_FALSE(wxFileExists(typed));
    EXPECT_TRUE(wxImage(typed + ".png", wxBITMAP_TYPE_PNG).IsOk());
    EXPECT_EQ(Status(), S("Анализ сохранён"));

    // A cancelled dialog saves nothing and clears the status.
    wxTEST_DIALOG(Click(wxID_SAVE), guitest::ExpectFile(png, wxID_CANCEL));
    EXPECT_EQ(Status(), "");
}

// A save that fails after the user agreed to replace a file leaves that
// file as it was, and the status bar says so: a kind that cannot take the
// picture (GIF holds 256 colours, the program knows every kind the toolkit
// has), a write or a rename that the system refuses.
TEST_F(PageAnalyzeTest, AFailedSaveKeepsTheReplacedFile)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    wxInitAllImageHandlers();  // as the program does at start
    const struct
    {
        const char* name;
        const char* step;  // the step the system refuses, or none
    } cases[] = {{"chart.gif", nullptr}, {"chart.png", "write"}, {"chart.bmp", "rename"}};
    for (const auto& c : cases) {
        const wxString path = m_dir.Path() + c.name;
        {
            wxFFile file(path, "wb");
            file.Write(std::string("the picture saved before"));
        }
        {
            std::unique_ptr<FailStep> fail(c.step ? new FailStep(c.step, c.name) : nullptr);
            wxTEST_DIALOG(Click(wxID_SAVE), guitest::ExpectFile(path), wxExpectModal<wxMessageDialog>(wxYES));
        }
        EXPECT_EQ(ReadFileBytes(path), "the picture saved before") << c.name;
        EXPECT_EQ(Status(), S("Не удалось сохранить") + path) << c.name;
    }
}

TEST_F(PageAnalyzeTest, StoredPanelWidth)
{
    m_page->GetSplitter()->SetSashPosition(260);
    m_page->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_ANALYSE_PANEL_WIDTH), 260);
}
