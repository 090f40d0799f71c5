// The report page in a window over a seeded database: the type, date and
// expand controls rebuilding the report, the hidden period rows, saving to a
// file and its refusals, the print preview and the stored panel width.
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/html/htmlwin.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/splitter.h>

#include "common/Options.h"
#include "reports/CPageReport.h"
#include "reports/Reports.h"
#include "support/ExpectFile.h"
#include "support/FailStep.h"
#include "support/FileContents.h"
#include "support/PageFixture.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

} // namespace

class ReportPageTest : public PageFixture<CPageReport>
{
protected:
    // The page as the main window starts it, over the small journal.
    void SetUp() override
    {
        PageFixture::SetUp();
        SeedJournal();
        m_page->LoadSettings();
        m_page->RefreshPage();
    }

    wxString Shown() const { return m_page->GetHtmlWindow()->ToText(); }
    bool PeriodShown() const { return m_page->GetPeriodChoice()->IsShown(); }
};

TEST_F(ReportPageTest, ParametersRebuildTheReportAndTheStateHidesThePeriod)
{
    // The current state at start, with no period to choose.
    EXPECT_NE(Shown().Find(S("Текущее положение дел")), wxNOT_FOUND);
    EXPECT_FALSE(PeriodShown());
    EXPECT_EQ(Status(), S("Просмотр отчета"));

    guitest::Choose(m_page->GetTypeChoice(), REPORT_ACCOUNT_TURNOVER);
    EXPECT_TRUE(PeriodShown());
    EXPECT_NE(Shown().Find(S("Обороты по счетам")), wxNOT_FOUND);

    ChooseDate(Day(2024, 3, 15));
    guitest::Choose(m_page->GetTypeChoice(), REPORT_BILL_TURNOVER);
    EXPECT_NE(Shown().Find(S("Обороты по статьям")), wxNOT_FOUND);
    // March 2024 holds the seeded income and expense, expand level 0 lists
    // the root's own articles.
    EXPECT_NE(Shown().Find(S("Зарплата")), wxNOT_FOUND);
    guitest::Choose(m_page->GetPeriodChoice(), PERIOD_DAY);
    EXPECT_EQ(Shown().Find(S("Зарплата")), wxNOT_FOUND);
    guitest::Choose(m_page->GetExpandChoice(), 4);
    ChooseDate(Day(2024, 3, 10));
    EXPECT_NE(Shown().Find(S("Зарплата")), wxNOT_FOUND);

    // Back to the state: the period is hidden but keeps its row.
    guitest::Choose(m_page->GetTypeChoice(), REPORT_CURRENT_STATE);
    EXPECT_FALSE(PeriodShown());
    EXPECT_EQ(m_page->GetPeriodChoice()->GetSelection(), PERIOD_DAY);
    EXPECT_NE(Shown().Find(S("10.03.2024")), wxNOT_FOUND);
}

TEST_F(ReportPageTest, SaveWritesTheCurrentReportAndReportsRefusals)
{
    guitest::Choose(m_page->GetTypeChoice(), REPORT_BILL_TURNOVER);
    const wxString path = m_dir.Path() + "report.html";
    wxTEST_DIALOG(ClickButton(wxID_SAVE), guitest::ExpectFile(path));
    EXPECT_EQ(ReadUtf8File(path), m_page->BuildCurrentReport());
    EXPECT_EQ(Status(), S("Отчёт успешно сохранён"));

    // Cancelled: nothing written, the status says what was asked.
    wxRemoveFile(path);
    wxTEST_DIALOG(ClickButton(wxID_SAVE), guitest::ExpectFile(path, wxID_CANCEL));
    EXPECT_FALSE(wxFileExists(path));
    EXPECT_EQ(Status(), S("Сохранение отчёта"));

    // A name typed without an extension gets ".html"; an existing file of
    // that name is replaced only after Yes.
    const wxString typed = m_dir.Path() + "march";
    wxTEST_DIALOG(ClickButton(wxID_SAVE), guitest::ExpectFile(typed));
    EXPECT_FALSE(wxFileExists(typed));
    EXPECT_EQ(ReadUtf8File(typed + ".html"), m_page->BuildCurrentReport());
    ASSERT_TRUE(SaveReportFile(typed + ".html", "kept"));
    wxTEST_DIALOG(ClickButton(wxID_SAVE), guitest::ExpectFile(typed), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_EQ(ReadUtf8File(typed + ".html"), "kept");
    wxTEST_DIALOG(ClickButton(wxID_SAVE), guitest::ExpectFile(typed), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(ReadUtf8File(typed + ".html"), m_page->BuildCurrentReport());

    // A save that fails after Yes (the disk refuses the writes) gives the
    // error box, not the success message, and the older file stays whole.
    ASSERT_TRUE(FailStep::ShimLoaded());
    ASSERT_TRUE(SaveReportFile(typed + ".html", "kept"));
    {
        FailStep fail("write", "march.html");
        wxTEST_DIALOG(ClickButton(wxID_SAVE), guitest::ExpectFile(typed), wxExpectModal<wxMessageDialog>(wxYES),
                      wxExpectModal<wxMessageDialog>(wxOK));
    }
    EXPECT_EQ(Status(), S("Не удалось сохранить отчёт"));
    EXPECT_EQ(ReadUtf8File(typed + ".html"), "kept");
}

TEST_F(ReportPageTest, PrintOpensThePreviewOfFreshData)
{
    ClickButton(wxID_PRINT);
    guitest::Pump(300);
    bool preview = false;
    for (wxWindow* window : wxTopLevelWindows)
        preview = preview || dynamic_cast<wxPreviewFrame*>(window) != nullptr;
    EXPECT_TRUE(preview);
    EXPECT_EQ(Status(), S("Просмотр отчета"));
}

TEST_F(ReportPageTest, PanelWidthComesFromTheOptionsAndGoesBack)
{
    COptions::SetInt(OPT_REPORT_PANEL_WIDTH, 300);
    m_page->LoadSettings();
    guitest::Pump(50);
    EXPECT_EQ(m_page->GetSplitter()->GetSashPosition(), 300);
    EXPECT_EQ(m_page->GetSplitter()->GetMinimumPaneSize(), 300);
    m_page->RefreshPage();
    EXPECT_EQ(m_page->GetSplitter()->GetMinimumPaneSize(), 100);
    m_page->GetSplitter()->SetSashPosition(180);
    m_page->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_REPORT_PANEL_WIDTH), 180);
}
