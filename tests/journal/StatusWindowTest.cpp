// The balance panel in a window: the account rows with the group in bold,
// the header totals, the debtors and creditors, the section toggles with
// their settings, and the name column fitted to a narrow panel.
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include "common/Options.h"
#include "common/WindowUtils.h"
#include "journal/CPanelStatus.h"
#include "journal/HeaderButton.h"
#include "journal/JurnalWindowTest.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

} // namespace

// Puts a CPanelStatus into the frame of the base fixture. The options are static state shared by
// all cases, so they are reset both before the panel is created and after each case.
class StatusWindowTest : public JurnalWindowTest
{
protected:
    void SetUp() override
    {
        // The base goes first, since the panel needs m_frame as its parent. The reset comes before
        // the constructor so that no setting left by an earlier case can reach the new panel.
        JurnalWindowTest::SetUp();
        COptions::ResetForTesting();
        m_panel = new CPanelStatus(m_frame, wxID_ANY, wxDefaultPosition, wxSize(500, 300));
        guitest::ShowAndWait(m_frame);
    }

    void TearDown() override
    {
        COptions::ResetForTesting();
        JurnalWindowTest::TearDown();
    }

    // Hands the button event straight to the header's handler, without the mouse or focus.
    // ProcessEvent runs the handlers before it returns, so callers can check the lists at once
    // without pumping events.
    void Click(CHeaderButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    // Owned by m_frame as its child window, so it is not deleted here.
    CPanelStatus* m_panel = nullptr;
};

TEST_F(StatusWindowTest, AccountsByGroupWithTotalsInTheBaseCurrency)
{
    TMoney* two = NewMoney("TWO", 2, 1, "#.## two");
    NewAccount("Кошелёк", 0, 0, 10000);
    TAccount* group = NewAccount("Вклады", 0, 0, 0, true);
    NewAccount("Вклад", group->UID, two->UID, 1000);
    // The new records reach the lists only through this call. 10.00 at rate 2 makes the group
    // 20.00, and with the wallet's 100.00 the header shows 120.00.
    m_panel->RefreshBalances();

    wxListCtrl* list = m_panel->GetAccountList();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(GetListCellText(list, 0, 0), S("Вклады"));
    EXPECT_EQ(GetListCellText(list, 0, 1), S("20.00"));
    // IsOk is asked first because the weight can be read only from a valid font.
    EXPECT_TRUE(list->GetItemFont(0).IsOk() && list->GetItemFont(0).GetWeight() == wxFONTWEIGHT_BOLD);
    EXPECT_EQ(GetListCellText(list, 1, 0), S("    Вклад"));
    EXPECT_EQ(GetListCellText(list, 1, 1), S("10.00 two"));
    EXPECT_EQ(GetListCellText(list, 2, 0), S("Кошелёк"));
    // The row carries the record's UID as its item data, which ties it to the account whatever its
    // place in the list.
    EXPECT_EQ(list->GetItemData(0), wxUIntPtr(group->UID));
    EXPECT_EQ(m_panel->GetAccountButton()->GetLabel(), S("Остаток на счетах  -  120.00"));
    EXPECT_GT(list->GetColumnWidth(1), 0);

    // No debts: empty lists whose amount column is 0 wide, and zero totals.
    EXPECT_EQ(m_panel->GetDebetorList()->GetItemCount(), 0);
    EXPECT_EQ(m_panel->GetDebetorList()->GetColumnWidth(1), 0);
    EXPECT_EQ(m_panel->GetDebetorButton()->GetLabel(), S("Нам должны  -  0.00"));
    EXPECT_EQ(m_panel->GetCreditorButton()->GetLabel(), S("Мы должны  -  0.00"));
}

TEST_F(StatusWindowTest, DebtorsAndCreditorsFromCreditOperations)
{
    const int cash = NewAccount("Кошелёк", 0, 0, 100000)->UID;
    const int petr = NewBill("Пётр", 0, BILL_CREDIT | BILL_EXPENSE)->UID;
    const int anna = NewBill("Анна", 0, BILL_CREDIT | BILL_EXPENSE)->UID;
    const int bank = NewBill("Банк", 0, BILL_CREDIT | BILL_INCOME)->UID;
    // The source comes before the destination: lending goes from cash to the bill, borrowing below
    // from the bill to cash. The debts thus come from operations, not from balances set by hand.
    NewOperation(OPER_CREDIT_GIVE, Day(2024, 1, 5), cash, petr, 30000, 30000);
    NewOperation(OPER_CREDIT_GIVE, Day(2024, 1, 6), cash, anna, 1, 1);
    NewOperation(OPER_CREDIT_GET, Day(2024, 1, 7), bank, cash, 70000, 70000);
    m_panel->RefreshBalances();

    wxListCtrl* debtors = m_panel->GetDebetorList();
    ASSERT_EQ(debtors->GetItemCount(), 2);
    // Anna was created second and owes less, so only the order by name puts her first.
    EXPECT_EQ(GetListCellText(debtors, 0, 0), S("Анна"));
    EXPECT_EQ(GetListCellText(debtors, 0, 1), S("0.01"));
    EXPECT_EQ(GetListCellText(debtors, 1, 0), S("Пётр"));
    EXPECT_EQ(debtors->GetItemData(1), wxUIntPtr(petr));
    // 300.00 + 0.01; the smallest possible debt still counts in both the list and the total.
    EXPECT_EQ(m_panel->GetDebetorButton()->GetLabel(), S("Нам должны  -  300.01"));
    ASSERT_EQ(m_panel->GetCreditorList()->GetItemCount(), 1);
    EXPECT_EQ(m_panel->GetCreditorButton()->GetLabel(), S("Мы должны  -  700.00"));
}

TEST_F(StatusWindowTest, HeaderButtonsToggleTheirListsAndSettingsKeepThat)
{
    Click(m_panel->GetCreditorButton());
    EXPECT_FALSE(m_panel->GetCreditorList()->IsShown());
    // The header has to outlast its list, or nothing would be left to click to bring the list
    // back.
    EXPECT_TRUE(m_panel->GetCreditorButton()->IsShown());
    Click(m_panel->GetCreditorButton());
    EXPECT_TRUE(m_panel->GetCreditorList()->IsShown());

    // Closes one section only, so the saved values 1, 0, 1 also show that each section is written
    // to its own option.
    Click(m_panel->GetDebetorButton());
    m_panel->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_STATUS_ACCOUNT), 1);
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_STATUS_DEBETOR), 0);
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_STATUS_CREDITOR), 1);

    // Both options are set to the opposite of what the panel shows, so LoadSettings has to open
    // one list and close another to pass.
    COptions::SetInt(OPT_JURNAL_STATUS_DEBETOR, 1);
    COptions::SetInt(OPT_JURNAL_STATUS_ACCOUNT, 0);
    m_panel->LoadSettings();
    EXPECT_FALSE(m_panel->GetAccountList()->IsShown());
    EXPECT_TRUE(m_panel->GetDebetorList()->IsShown());
}

// The headers are drawn by the panel itself: a click of the mouse, and
// Space or Enter on the focused header, toggle the list as a button would;
// a new total is shown and named for screen readers without a new layout
// (the header keeps its place and size), while its best size follows it.
TEST_F(StatusWindowTest, HeadersAnswerMouseAndKeysAndShowNewTotalsInPlace)
{
    CHeaderButton* header = m_panel->GetCreditorButton();
    wxUIActionSimulator sim;
    // The simulator works in screen coordinates. The point lies 20 pixels from the left edge,
    // halfway down the header.
    sim.MouseMove(header->GetScreenRect().GetPosition() + wxPoint(20, header->GetSize().y / 2));
    guitest::Pump(100);
    sim.MouseClick();
    // Simulated input arrives through the event queue, so events are pumped before each check.
    guitest::Pump(200);
    EXPECT_FALSE(m_panel->GetCreditorList()->IsShown());
    // The key presses below go to the focused window, so they depend on the click having moved the
    // focus here.
    EXPECT_TRUE(header->HasFocus());
    sim.Char(WXK_SPACE);
    guitest::Pump(200);
    EXPECT_TRUE(m_panel->GetCreditorList()->IsShown());
    sim.Char(WXK_RETURN);
    guitest::Pump(200);
    EXPECT_FALSE(m_panel->GetCreditorList()->IsShown());

    const wxRect before = header->GetRect();
    const int bestBefore = header->GetBestSize().x;
    // Longer than the old label, so a header that resized itself to fit would change its
    // rectangle, and the best size has to grow.
    header->SetLabel(S("Мы должны  -  1 234 567 890.00"));
    guitest::Pump(200);
    EXPECT_EQ(header->GetRect(), before);
    EXPECT_GT(header->GetBestSize().x, bestBefore);
    EXPECT_EQ(GetAccessibleName(header), S("Мы должны  -  1 234 567 890.00"));
}

// A refresh with nothing changed since the last one (the list rebuilt after
// a filter change) leaves the panel as it is; any change of an operation,
// an account or a currency shows at the next refresh.
TEST_F(StatusWindowTest, RefreshRedrawsOnlyAfterAChange)
{
    TMoney* dollar = NewMoney("USD", 60, 1, "#.## $");
    TAccount* wallet = NewAccount("Кошелёк", 0, 0, 10000);
    TAccount* dollars = NewAccount("Доллары", 0, dollar->UID, 500);
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    TOperation* bread = NewOperation(OPER_EXPENSE, Day(2024, 1, 5), wallet->UID, food, 1000, 1000);
    m_panel->RefreshBalances();
    wxListCtrl* list = m_panel->GetAccountList();
    ASSERT_EQ(list->GetItemCount(), 2);
    // The wallet is row 1, after the dollars by name: 100.00 less the 10.00 spent is 90.00.
    EXPECT_EQ(GetListCellText(list, 1, 1), S("90.00"));

    // A mark that no balance could produce: a redraw would replace it with 90.00, so its survival
    // shows that the refresh skipped the list.
    list->SetItem(1, 1, "marked");
    m_panel->RefreshBalances();
    EXPECT_EQ(GetListCellText(list, 1, 1), S("marked")) << "nothing changed: nothing redrawn";

    // Changing the fields alone is not enough for the test; UpdateOperation records the change
    // that the next refresh has to notice.
    bread->SRCSUM = bread->DSTSUM = 2500;
    ASSERT_TRUE(UpdateOperation(bread));
    m_panel->RefreshBalances();
    EXPECT_EQ(GetListCellText(list, 1, 1), S("75.00"));
    // 75.00 in the wallet plus 5.00 dollars at rate 60, which is 300.00.
    EXPECT_EQ(m_panel->GetAccountButton()->GetLabel(), S("Остаток на счетах  -  375.00"));

    // The new name sorts before the dollars, so the wallet moves up to row 0 and the dollars
    // become row 1.
    wallet->NAME = S("Бумажник");
    ASSERT_TRUE(UpdateAccount(wallet));
    m_panel->RefreshBalances();
    EXPECT_EQ(GetListCellText(list, 0, 0), S("Бумажник"));

    // Only the format changes, not the rate: the totals stay equal, yet the row must be redrawn.
    dollar->FORMATSTR = S("$#.##");
    ASSERT_TRUE(UpdateMoney(dollar));
    m_panel->RefreshBalances();
    EXPECT_EQ(GetListCellText(list, 1, 1), S("$5.00"));
    (void)dollars;
}

TEST_F(StatusWindowTest, NameColumnFillsTheWidthAndNeverGoesNegative)
{
    // A long amount makes the amount column wider than the 20 pixels the panel is given later.
    NewAccount("Кошелёк", 0, 0, 123456789);
    m_panel->RefreshBalances();
    m_frame->SetClientSize(600, 500);
    guitest::Pump(200);
    wxListCtrl* list = m_panel->GetAccountList();
    // The same 15 pixels are kept free as in StatusNameColumnWidth. Widths are read from the
    // control, as they depend on the font.
    EXPECT_EQ(list->GetColumnWidth(0), list->GetClientSize().x - list->GetColumnWidth(1) - 15);

    // Narrower than the amount column.
    m_panel->SetSize(20, 300);
    guitest::Pump(200);
    EXPECT_EQ(list->GetColumnWidth(0), 0);
}

TEST_F(StatusWindowTest, HeaderLabelTooWideKeepsItsSumAndLosesItsStart)
{
    // In hundredths this is beyond the range of a 32-bit integer, so the sum must pass through the
    // panel in a wider type.
    NewAccount("Вклад", 0, 0, 123456789000);
    m_panel->RefreshBalances();
    CHeaderButton* button = m_panel->GetAccountButton();
    const wxString label = S("Остаток на счетах  -  1234567890.00");
    ASSERT_EQ(button->GetLabel(), label);
    // With enough room the drawn text equals the label; the label itself is never shortened, only
    // what GetShownLabel returns.
    EXPECT_EQ(button->GetShownLabel(), label);

    m_panel->SetSize(140, 300);
    m_panel->Layout();
    guitest::Pump();
    // Makes sure the text really does not fit; otherwise the checks for a shortened label would
    // fail for the wrong reason.
    ASSERT_LT(button->GetClientSize().x, button->GetTextExtent(label).x);
    const wxString shown = button->GetShownLabel();
    EXPECT_TRUE(shown.StartsWith("...")) << shown;
    EXPECT_TRUE(shown.EndsWith("1234567890.00")) << shown;
}
