// The debts page in a window over a database of its own: the two lists with
// their order, shading and colours, the status bar, the reselection after a
// refresh, the add button's editor, deletion (also a failed one) and the
// print preview.
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <functional>

#include "budget/CPageDebt.h"
#include "common/Options.h"
#include "common/SharedPrinter.h"
#include "common/WindowUtils.h"
#include "journal/COperDialog.h"
#include "journal/JurnalTestDb.h"
#include "journal/OperKind.h"
#include "support/GuiTestMain.h"
#include "support/TestPrinter.h"
#include "users/UsersTestSupport.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

// Stands in for the user at every modal dialog: records what was shown and
// answers with the function's result.
class ModalAnswers : public wxModalDialogHook
{
public:
    explicit ModalAnswers(std::function<int(wxDialog*)> answer) : m_answer(std::move(answer)) { Register(); }
    ~ModalAnswers() override { Unregister(); }

    std::vector<wxString> Shown;   // "editor" or the message box's text

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog))
            Shown.push_back(message->GetMessage());
        else if (dynamic_cast<COperDialog*>(dialog))
            Shown.push_back("editor");
        return m_answer(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_answer;
};

} // namespace

class DebtPageTest : public JurnalTestDb
{
protected:
    void SetUp() override
    {
        JurnalTestDb::SetUp();
        UseScreenshotLanguage();
        CopyProgramBitmaps();
        COptions::ResetForTesting();
        SetSharedPrinterSource(&guitest::TestPrinter);
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(900, 600));
        m_frame->CreateStatusBar();
        m_page = new CPageDebt(m_frame, wxID_ANY);
        guitest::ShowAndWait(m_frame);
        m_page->LoadSettings();
    }

    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        SetSharedPrinterSource(nullptr);
        COptions::ResetForTesting();
        JurnalTestDb::TearDown();
    }

    wxListCtrl* Clients() const { return m_page->GetClientsList(); }
    wxListCtrl* Operations() const { return m_page->GetOperationsList(); }
    wxString Status() const { return m_frame->GetStatusBar()->GetStatusText(0); }

    // "Иван" owes 500.00 from two operations, "Анна" 100.00 from one.
    void Seed()
    {
        m_wallet = NewAccount("Кошелёк")->UID;
        m_ivan = NewActiveBill("Иван");
        m_anna = NewActiveBill("Анна");
        m_first = NewOperation(OPER_CREDIT_GIVE, Day(2016, 2, 10), m_wallet, m_ivan, 70000, 70000, "первый")->UID;
        m_second = NewOperation(OPER_CREDIT_RETURN, Day(2016, 3, 1), m_ivan, m_wallet, 20000, 20000, "вернул")->UID;
        NewOperation(OPER_CREDIT_GIVE, Day(2016, 1, 5), m_wallet, m_anna, 10000, 10000);
    }

    // A credit article in use, listed by the editor on both credit sides.
    static int NewActiveBill(const char* name)
    {
        TBill* bill = NewBill(name, 0, BILL_CREDIT | BILL_INCOME | BILL_EXPENSE);
        bill->ENABLE = true;
        EXPECT_TRUE(UpdateBill(bill));
        return bill->UID;
    }

    // The user clicks a row of a list.
    void ClickRow(wxListCtrl* list, int row)
    {
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(row, rect));
        wxUIActionSimulator sim;
        sim.MouseMove(list->ClientToScreen(rect.GetPosition() + wxPoint(10, rect.height / 2)));
        guitest::Pump(30);
        sim.MouseClick();
        // Past the double-click time, so that the next click is a click.
        guitest::Pump(600);
    }

    void Click(wxWindowID id)
    {
        wxWindow* button = wxWindow::FindWindowById(id, m_page);
        ASSERT_TRUE(button);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    std::vector<int> RowUids(wxListCtrl* list) const
    {
        std::vector<int> uids;
        for (int i = 0; i < list->GetItemCount(); ++i)
            uids.push_back(list == Clients() ? m_page->GetClientUid(i) : m_page->GetOperationUid(i));
        return uids;
    }

    wxFrame* m_frame = nullptr;
    CPageDebt* m_page = nullptr;
    int m_wallet = 0, m_ivan = 0, m_anna = 0, m_first = 0, m_second = 0;
};

TEST_F(DebtPageTest, RefreshListsClientsAndAChosenClientsOperations)
{
    Seed();
    m_page->RefreshPage();
    EXPECT_EQ(RowUids(Clients()), (std::vector<int>{m_anna, m_ivan}));
    EXPECT_EQ(GetListCellText(Clients(), 1, 0), S("Иван"));
    EXPECT_EQ(GetListCellText(Clients(), 1, 1), S("500.00"));
    EXPECT_EQ(GetListCellText(Clients(), 1, 2), S("0.00"));
    EXPECT_EQ(Status(), S("Всего клиентов: 2    нам должны: 600.00    мы должны: 0.00 "));
    EXPECT_EQ(Operations()->GetItemCount(), 0);

    const wxColour shade = ShiftColour(Clients()->GetBackgroundColour());
    EXPECT_EQ(m_page->GetClientAttr(0)->GetBackgroundColour(), shade);
    EXPECT_FALSE(m_page->GetClientAttr(1)->HasBackgroundColour());

    ClickRow(Clients(), 1);
    EXPECT_EQ(m_page->GetSelectedClient(), m_ivan);
    ASSERT_EQ(RowUids(Operations()), (std::vector<int>{m_first, m_second}));
    const char* first[] = {"1", "10.02.2016", "Выдача кредита", "700.00", "первый"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(GetListCellText(Operations(), 0, c), S(first[c])) << c;
    // Money out in the expense colour, money in in the income colour; the
    // second row is shaded.
    EXPECT_EQ(m_page->GetOperationAttr(0)->GetTextColour(), wxColour("#000000"));
    EXPECT_EQ(m_page->GetOperationAttr(1)->GetTextColour(), wxColour("#FF0000"));
    EXPECT_FALSE(m_page->GetOperationAttr(0)->HasBackgroundColour());
    EXPECT_EQ(m_page->GetOperationAttr(1)->GetBackgroundColour(), ShiftColour(Operations()->GetBackgroundColour()));

    SaveScreenshot("debts-page", m_frame);

    // A refresh keeps the chosen client while it owes something ...
    m_page->RefreshPage();
    EXPECT_EQ(m_page->GetSelectedClient(), m_ivan);
    EXPECT_EQ(Operations()->GetItemCount(), 2);
    // ... and drops it, with its operations, once the debt is repaid.
    NewOperation(OPER_CREDIT_RETURN, Day(2016, 4, 1), m_ivan, m_wallet, 50000, 50000);
    m_page->RefreshPage();
    EXPECT_EQ(RowUids(Clients()), (std::vector<int>{m_anna}));
    EXPECT_EQ(m_page->GetSelectedClient(), 0);
    EXPECT_EQ(Operations()->GetItemCount(), 0);
    EXPECT_EQ(Status(), S("Всего клиентов: 1    нам должны: 100.00    мы должны: 0.00 "));
}

TEST_F(DebtPageTest, AddButtonOpensTheEditorByTheChosenClient)
{
    struct Seen
    {
        int row = -1, source = -1, dest = -1;
    } seen;
    ModalAnswers answers([&seen](wxDialog* dialog) {
        if (auto* editor = dynamic_cast<COperDialog*>(dialog)) {
            const TOperForm form = editor->GetForm();
            seen = {form.Row, form.Source, form.Dest};
        }
        return int(wxID_CANCEL);
    });

    // No clients at all: a credit given with nothing chosen.
    m_page->RefreshPage();
    Click(wxID_NEW);
    ASSERT_EQ(answers.Shown.size(), 1u);
    EXPECT_EQ(seen.row, OperTypeToRow(OPER_CREDIT_GIVE));
    EXPECT_EQ(seen.source, 0);
    EXPECT_EQ(seen.dest, 0);

    // Clients, none chosen: nothing opens.
    Seed();
    m_page->RefreshPage();
    Click(wxID_NEW);
    EXPECT_EQ(answers.Shown.size(), 1u);

    // "Иван" chosen: a credit returned by him.
    ClickRow(Clients(), 1);
    Click(wxID_NEW);
    ASSERT_EQ(answers.Shown.size(), 2u);
    EXPECT_EQ(seen.row, OperTypeToRow(OPER_CREDIT_RETURN));
    EXPECT_EQ(seen.source, m_ivan);
    EXPECT_EQ(seen.dest, 0);
}

TEST_F(DebtPageTest, DeleteAsksAndAFailedDeletionIsReportedAndShowsWhatIsStored)
{
    Seed();
    m_page->RefreshPage();
    ClickRow(Clients(), 1);
    ClickRow(Operations(), 1);
    {
        // No keeps the operation.
        ModalAnswers answers([](wxDialog*) { return int(wxID_NO); });
        Click(wxID_DELETE);
        ASSERT_EQ(answers.Shown.size(), 1u);
        EXPECT_EQ(answers.Shown[0], S("Вы действительно хотите удалить операцию"));
        EXPECT_NE(FindOperation(m_second), nullptr);
    }
    {
        // Yes with the operation file broken: the failure is told and the
        // lists still show the stored operation.
        const wxString file = GetDatabaseDir() + "operation.table";
        const wxString saved = file + ".saved";
        ASSERT_TRUE(wxRenameFile(file, saved));
        ASSERT_TRUE(wxMkdir(file));
        ModalAnswers answers([](wxDialog*) { return int(wxID_YES); });
        Click(wxID_DELETE);
        ASSERT_EQ(answers.Shown.size(), 2u);
        EXPECT_EQ(answers.Shown[1], S("Не удалось удалить операцию"));
        EXPECT_NE(FindOperation(m_second), nullptr);
        EXPECT_EQ(RowUids(Operations()), (std::vector<int>{m_first, m_second}));
        ASSERT_TRUE(wxRmdir(file));
        ASSERT_TRUE(wxRenameFile(saved, file));
    }
    {
        // Yes: deleted, Ivan now owes 700.00.
        ClickRow(Operations(), 1);
        ModalAnswers answers([](wxDialog*) { return int(wxID_YES); });
        Click(wxID_DELETE);
        EXPECT_EQ(answers.Shown.size(), 1u);
        EXPECT_EQ(FindOperation(m_second), nullptr);
        EXPECT_EQ(RowUids(Operations()), (std::vector<int>{m_first}));
        EXPECT_EQ(GetListCellText(Clients(), 1, 1), S("700.00"));
    }
}

TEST_F(DebtPageTest, PrintShowsTheListOrTheChosenClientsCardInAPreview)
{
    Seed();
    m_page->RefreshPage();
    EXPECT_NE(m_page->BuildPrintHtml().Find(S("Итого")), wxNOT_FOUND);
    ClickRow(Clients(), 1);
    const wxString card = m_page->BuildPrintHtml();
    EXPECT_NE(card.Find(S("Клиент: Иван")), wxNOT_FOUND);
    EXPECT_NE(card.Find(S("<td align='left'>вернул</td>")), wxNOT_FOUND);
    EXPECT_EQ(card.Find(S("Анна")), wxNOT_FOUND);
    EXPECT_EQ(card.Find(S("Итого")), wxNOT_FOUND);

    Click(wxID_PRINT);
    guitest::Pump(200);
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(window))
            preview = frame;
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview->GetTitle().Find(S("Должники и кредиторы")), wxNOT_FOUND);
}

// At the widths of a first start every heading of both lists is readable
// and the clients' columns fit their pane.
TEST_F(DebtPageTest, DefaultColumnWidthsShowWholeHeadings)
{
    int clientsWidth = 0;
    for (wxListCtrl* list : {Clients(), Operations()}) {
        for (int i = 0; i < list->GetColumnCount(); ++i) {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(i, column);
            const int textWidth = list->GetTextExtent(column.GetText()).x;
            EXPECT_GE(list->GetColumnWidth(i), textWidth + 16) << column.GetText();
            if (list == Clients())
                clientsWidth += list->GetColumnWidth(i);
        }
    }
    EXPECT_LE(clientsWidth, COptions::GetInt(OPT_DEBT_PANEL_WIDTH));
}

TEST_F(DebtPageTest, SettingsKeepColumnWidthsAndThePaneWidth)
{
    COptions::SetInt(OPT_DEBT_COLUMN_CLIENT, 150);
    COptions::SetInt(OPT_DEBT_COLUMN_REMARK, 222);
    COptions::SetInt(OPT_DEBT_PANEL_WIDTH, 333);
    m_page->LoadSettings();
    guitest::Pump(50);
    EXPECT_EQ(Clients()->GetColumnWidth(0), 150);
    EXPECT_EQ(Operations()->GetColumnWidth(4), 222);
    EXPECT_EQ(m_page->GetSplitter()->GetSashPosition(), 333);

    // The first refresh lets the sash move below the stored width again.
    m_page->RefreshPage();
    Clients()->SetColumnWidth(1, 91);
    m_page->GetSplitter()->SetSashPosition(250);
    m_page->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_DEBT_COLUMN_DEBET), 91);
    EXPECT_EQ(COptions::GetInt(OPT_DEBT_PANEL_WIDTH), 250);
}
