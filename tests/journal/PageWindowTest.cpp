// The journal page in a window over a seeded database: refresh, the filter
// controls, the balance panel's toggle and its stored width, the tool
// buttons and the print preview.
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/srchctrl.h>
#include <wx/splitter.h>
#include <wx/testing.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "common/Options.h"
#include "common/WindowUtils.h"
#include "journal/CComboTree.h"
#include "journal/COperDialog.h"
#include "journal/CPageJurnal.h"
#include "journal/CPanelJurnal.h"
#include "journal/CPanelStatus.h"
#include "journal/HeaderButton.h"
#include "support/PageFixture.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

} // namespace

class PageWindowTest : public PageFixture<CPageJurnal>
{
protected:
    // Load and refresh, as the main window does at start.
    void Start()
    {
        m_page->LoadSettings();
        m_page->RefreshPage();
        guitest::Pump(50);
    }

    std::vector<int> Rows() const { return m_page->GetJurnalPanel()->GetRowUids(); }

    void ChoosePeriod(int row) { guitest::Choose(m_page->GetPeriodChoice(), row); }

    // An item chosen in the account drop-down's tree, as the tree reports it.
    void ChooseAccount(int uid)
    {
        ASSERT_TRUE(m_page->GetAccountTree()->SelectById(uid));
        wxCommandEvent event(wxEVT_COMBOBOX, m_page->GetAccountCombo()->GetId());
        Send(m_page->GetAccountCombo(), event);
    }
};

TEST_F(PageWindowTest, RefreshShowsTheJournalTotalsAndBalances)
{
    SeedJournal();
    Start();
    EXPECT_EQ(Rows(), (std::vector<int>{m_transfer, m_income, m_expense}));
    EXPECT_EQ(Status(), S("Операций: 3    Приход: 500.00    Расход: 250.50    Переводы: 100.00"));
    // The card group: 200.00 + 100.00 + 500.00; cash: 1000.00 - 100.00 - 250.50.
    wxListCtrl* balances = m_page->GetStatusPanel()->GetAccountList();
    ASSERT_EQ(balances->GetItemCount(), 3);
    EXPECT_EQ(GetListCellText(balances, 0, 1), S("800.00"));
    EXPECT_EQ(GetListCellText(balances, 2, 1), S("649.50"));
    EXPECT_EQ(m_page->GetAccountCombo()->GetValue(), GetRootAccount()->NAME);
    EXPECT_EQ(m_page->GetPeriodChoice()->GetSelection(), PERIOD_ALL);
    EXPECT_EQ(m_page->GetSplitter()->GetMinimumPaneSize(), 100);

    // A second refresh leaves the same state.
    m_page->RefreshPage();
    EXPECT_EQ(Rows(), (std::vector<int>{m_transfer, m_income, m_expense}));
    EXPECT_EQ(m_page->GetAccountCombo()->GetValue(), GetRootAccount()->NAME);
}

TEST_F(PageWindowTest, FilterControlsChooseTheRows)
{
    SeedJournal();
    Start();

    ChooseDate(Day(2024, 3, 10));
    ChoosePeriod(PERIOD_DAY);
    EXPECT_EQ(m_page->GetJurnalPanel()->Kind, PERIOD_DAY);
    EXPECT_EQ(Rows(), (std::vector<int>{m_income}));
    ChoosePeriod(PERIOD_WEEK);   // 4 to 10 March
    EXPECT_EQ(Rows(), (std::vector<int>{m_income}));
    ChoosePeriod(PERIOD_MONTH);
    EXPECT_EQ(Rows().size(), 3u);
    ChooseDate(Day(2024, 4, 1));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Status(), S("Операций: 0    Приход: 0.00    Расход: 0.00    Переводы: 0.00"));
    ChoosePeriod(PERIOD_ALL);

    // A group of accounts, then the root (every account).
    ChooseAccount(m_cards);
    EXPECT_EQ(m_page->GetJurnalPanel()->Account, m_cards);
    EXPECT_EQ(Rows(), (std::vector<int>{m_transfer, m_income}));
    ChooseAccount(0);
    EXPECT_EQ(m_page->GetJurnalPanel()->Account, 0);
    EXPECT_EQ(Rows().size(), 3u);

    // Comment text, on every change of the box, and its cancel button.
    int rebuilds = 0;
    m_page->Bind(EVT_JURNAL_UPDATED, [&rebuilds](wxCommandEvent& event) {
        ++rebuilds;
        event.Skip();
    });
    m_page->GetSearch()->SetValue(S("МОЛОКО"));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(Rows(), (std::vector<int>{m_expense}));
    wxCommandEvent cancel(wxEVT_SEARCHCTRL_CANCEL_BTN, m_page->GetSearch()->GetId());
    Send(m_page->GetSearch(), cancel);
    EXPECT_EQ(rebuilds, 2);
    EXPECT_TRUE(m_page->GetSearch()->GetValue().empty());
    EXPECT_EQ(Rows().size(), 3u);

    // The period, account and article are kept; the date and text are not.
    ChoosePeriod(PERIOD_YEAR);
    ChooseAccount(m_cards);
    m_page->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_FILTER_PERIOD), PERIOD_YEAR);
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_FILTER_ACCOUNT), m_cards);
}

TEST_F(PageWindowTest, HiddenBalancePanelIsStoredAsANegativeWidth)
{
    COptions::SetInt(OPT_JURNAL_STATUS_WIDTH, -200);
    Start();
    wxSplitterWindow* splitter = m_page->GetSplitter();
    EXPECT_FALSE(splitter->IsSplit());
    m_page->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_STATUS_WIDTH), -200);

    ClickButton(m_page->GetToggleButton()->GetId());
    guitest::Pump(100);
    ASSERT_TRUE(splitter->IsSplit());
    EXPECT_EQ(splitter->GetSashPosition(), 200);
    m_page->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_STATUS_WIDTH), 200);

    splitter->SetSashPosition(250);
    guitest::Pump(50);
    ClickButton(m_page->GetToggleButton()->GetId());
    EXPECT_FALSE(splitter->IsSplit());
    m_page->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_STATUS_WIDTH), -250);
    ClickButton(m_page->GetToggleButton()->GetId());
    guitest::Pump(100);
    EXPECT_EQ(splitter->GetSashPosition(), 250);
}

TEST_F(PageWindowTest, RefreshBeforeTheSettingsAreLoadedIsHarmless)
{
    SeedJournal();
    // The filter date is still unset: the picker keeps today.
    m_page->RefreshPage();
    EXPECT_EQ(m_page->GetDatePicker()->GetValue(), wxDateTime::Today());
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(PageWindowTest, StoredWidthPinsTheSashUntilTheFirstRefresh)
{
    COptions::SetInt(OPT_JURNAL_STATUS_WIDTH, 260);
    m_page->LoadSettings();
    guitest::Pump(50);
    EXPECT_TRUE(m_page->GetSplitter()->IsSplit());
    EXPECT_EQ(m_page->GetSplitter()->GetSashPosition(), 260);
    EXPECT_EQ(m_page->GetSplitter()->GetMinimumPaneSize(), 260);
    m_page->RefreshPage();
    EXPECT_EQ(m_page->GetSplitter()->GetMinimumPaneSize(), 100);
}

TEST_F(PageWindowTest, ToolButtonsReachTheOperationList)
{
    SeedJournal();
    Start();
    wxTEST_DIALOG(ClickButton(wxID_NEW), ExpectEditor(wxID_CANCEL));
    m_page->GetJurnalPanel()->GetList()->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxTEST_DIALOG(ClickButton(wxID_EDIT), ExpectEditor(wxID_CANCEL));
    m_page->GetJurnalPanel()->GetList()->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxTEST_DIALOG(ClickButton(wxID_DELETE), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(FindOperation(m_expense), nullptr);
    // The balances follow the change at once.
    EXPECT_EQ(GetListCellText(m_page->GetStatusPanel()->GetAccountList(), 2, 1), S("900.00"));
}

TEST_F(PageWindowTest, PrintBuildsTheListedJournalAndOpensThePreview)
{
    SeedJournal();
    Start();
    ChooseDate(Day(2024, 3, 10));
    ChoosePeriod(PERIOD_MONTH);
    const wxString html = m_page->BuildPrintHtml();
    EXPECT_NE(html.Find(S("Дата: 10.03.2024</td><td>Период: Месяц</td><td>Счета: Все счета</td><td>Статьи: Все статьи")),
              wxNOT_FOUND);
    EXPECT_NE(html.Find(S("<tr><td>3</td><td>12.03.2024</td>")), wxNOT_FOUND);

    ClickButton(wxID_PRINT);
    guitest::Pump(300);
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(window))
            preview = frame;
    ASSERT_TRUE(preview);
    // A usable window over the main one, titled in the interface language.
    EXPECT_EQ(preview->GetTitle(), S("Журнал операций"));
    EXPECT_GE(preview->GetSize().x, m_frame->GetSize().x);
    EXPECT_GE(preview->GetSize().y, m_frame->GetSize().y);
    EXPECT_TRUE(preview->GetScreenRect().Contains(m_frame->GetScreenRect().GetPosition()));
}

namespace {

// A printout that notes whether the laid-out journal fits the page width.
class FitProbe : public wxHtmlPrintout
{
public:
    mutable int PageWidth = 0;
    mutable int DocumentWidth = 0;

private:
    bool CheckFit(const wxSize& pageArea, const wxSize& docArea) const override
    {
        PageWidth = pageArea.x;
        DocumentWidth = docArea.x;
        return true;
    }
};

} // namespace

// The printed journal fits the width of the page: long comments and names
// wrap instead of being cut off at the right edge.
TEST_F(PageWindowTest, PrintedJournalFitsThePageWidth)
{
    SeedJournal();
    const int wallet = NewAccount("Сберегательный счёт в иностранной валюте", m_cards, 0, 0)->UID;
    const std::string unbroken = std::string(60, 'x') + " " + std::string(200, 'y');
    NewOperation(OPER_EXPENSE, Day(2024, 3, 15), wallet, m_food, 123456789, 123456789, unbroken.c_str());
    NewOperation(OPER_EXPENSE, Day(2024, 3, 16), wallet, m_food, 100, 100,
                 "a long comment about what was bought and why, with many words that wrap");
    Start();
    // Default and very wide list columns alike.
    for (int width : {-1, 900}) {
        if (width > 0)
            for (int column = 0; column < JURNAL_COLUMN_COUNT; ++column)
                m_page->GetJurnalPanel()->GetList()->SetColumnWidth(column, width);
        FitProbe* probe = new FitProbe;
        probe->SetHtmlText(m_page->BuildPrintHtml());
        wxPrintData data;
        data.SetPaperId(wxPAPER_A4);
        wxPrintPreview* preview = new wxPrintPreview(probe, nullptr, &data);
        ASSERT_TRUE(preview->IsOk());
        // The preview lays the pages out when its frame starts.
        wxPreviewFrame* frame = new wxPreviewFrame(preview, m_frame, "preview");
        frame->Initialize();
        guitest::Pump(100);
        EXPECT_GT(probe->PageWidth, 0);
        EXPECT_LE(probe->DocumentWidth, probe->PageWidth) << "column widths " << width;
        frame->Destroy();
        guitest::Pump(50);
    }
}

// Tab walks the filter box in reading order, the drop-downs included, and
// on to the list; Shift+Tab walks back.
TEST_F(PageWindowTest, TabReachesEveryFilterFieldInOrder)
{
    SeedJournal();
    Start();
    wxWindow* const order[] = {m_page->GetDatePicker(), m_page->GetPeriodChoice(), m_page->GetAccountCombo(),
                               m_page->GetBillCombo(), m_page->GetSearch(),
                               m_page->GetJurnalPanel()->GetList()};
    auto focusIsIn = [](wxWindow* window) {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == window)
                return true;
        return false;
    };
    m_page->GetDatePicker()->SetFocus();
    guitest::Pump(100);
    ASSERT_TRUE(focusIsIn(order[0]));
    wxUIActionSimulator sim;
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i) {
        sim.Char(WXK_TAB);
        guitest::Pump(150);
        // A choice keeps focus in an inner widget that the toolkit does not report.
        if (order[i] != m_page->GetPeriodChoice()) {
            EXPECT_TRUE(focusIsIn(order[i])) << "stop " << i;
        }
    }
    sim.Char(WXK_TAB, wxMOD_SHIFT);
    guitest::Pump(150);
    EXPECT_TRUE(focusIsIn(m_page->GetSearch())) << "Shift+Tab goes back";

    // From the account drop-down its tree opens with Alt+Down.
    m_page->GetAccountCombo()->SetFocus();
    guitest::Pump(100);
    sim.Char(WXK_DOWN, wxMOD_ALT);
    guitest::Pump(300);
    EXPECT_TRUE(m_page->GetAccountCombo()->IsPopupShown());
    sim.Char(WXK_ESCAPE);
    guitest::Pump(200);
    EXPECT_FALSE(m_page->GetAccountCombo()->IsPopupShown());
}

// Every bitmap button of the page names itself to assistive technology and
// in its tooltip with its caption.
TEST_F(PageWindowTest, ToolButtonsCarryTheirCaptions)
{
    const struct
    {
        wxWindowID id;
        const char* caption;
    } tools[] = {
        {wxID_NEW, "Добавить"}, {wxID_EDIT, "Изменить"}, {wxID_DELETE, "Удалить"}, {wxID_PRINT, "Печать"}};
    for (const auto& tool : tools) {
        wxWindow* button = wxWindow::FindWindowById(tool.id, m_page);
        ASSERT_TRUE(button) << tool.caption;
        EXPECT_EQ(button->GetToolTipText(), S(tool.caption));
        EXPECT_EQ(GetAccessibleName(button), S(tool.caption));
    }
    EXPECT_EQ(GetAccessibleName(m_page->GetToggleButton()), S("Показать или скрыть остатки"));
}

// The filter's date shows the year in full also where the language's short
// format has two digits.
TEST_F(PageWindowTest, FilterDateShowsTheYearInFull)
{
    wxLogNull quiet;
    wxLocale locale;
    ASSERT_TRUE(locale.Init(wxLANGUAGE_ENGLISH_UK, wxLOCALE_DONT_LOAD_DEFAULT));
    CPageJurnal* page = new CPageJurnal(m_frame, wxID_ANY);
    page->GetDatePicker()->SetValue(Day(2026, 11, 5));
    wxComboCtrl* combo = nullptr;
    for (wxWindow* child : page->GetDatePicker()->GetChildren())
        if (!combo)
            combo = wxDynamicCast(child, wxComboCtrl);
    ASSERT_TRUE(combo && combo->GetTextCtrl());
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), "05/11/2026");
    page->Destroy();
}

// At a first start (default options, a 600 by 400 main window) the list's
// headers and the balance panel's section headers are not cut off.
TEST_F(PageWindowTest, HeadersFitTheDefaultWidthsOfAFirstStart)
{
    m_frame->SetSize(600, 400);
    Start();
    guitest::Pump(200);
    wxListCtrl* list = m_page->GetJurnalPanel()->GetList();
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, item);
        // The header draws its text with a margin on either side.
        EXPECT_LE(list->GetTextExtent(item.GetText()).x + 16, list->GetColumnWidth(column)) << item.GetText();
    }
    CPanelStatus* status = m_page->GetStatusPanel();
    for (CHeaderButton* header : {status->GetAccountButton(), status->GetDebetorButton(), status->GetCreditorButton()})
        EXPECT_LE(header->GetBestSize().x, header->GetSize().x) << header->GetLabel();
}
