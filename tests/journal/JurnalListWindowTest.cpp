// The operation list in a window: rows, shading and colours, the status
// line, the journal-changed event, and the commands from the popup menu and
// the keyboard.
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include "common/Options.h"
#include "common/WindowUtils.h"
#include "journal/COperDialog.h"
#include "journal/CPanelJurnal.h"
#include "journal/JurnalWindowTest.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

} // namespace

// Puts a journal panel into the frame of the base fixture and counts its update events. Tests seed
// operations, call FillList and then look at the list, the status line and m_updates.
class JurnalListWindowTest : public JurnalWindowTest
{
protected:
    void SetUp() override
    {
        JurnalWindowTest::SetUp();
        // Options are reached through static calls and outlive a test, so they go back to their
        // defaults before the panel is created and reads them.
        COptions::ResetForTesting();
        m_panel = new CPanelJurnal(m_frame, wxID_ANY);
        // Bound on the frame and not on the panel, so a counted event has also travelled up to the
        // parent. Binding comes before the first FillList, which lets the tests compare exact
        // counts.
        m_frame->Bind(EVT_JURNAL_UPDATED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetId(), m_panel->GetId());
            EXPECT_EQ(event.GetEventObject(), m_panel);
            ++m_updates;
        });
        guitest::ShowAndWait(m_frame);
        m_panel->LoadSettings();
    }

    // The cast is needed to reach OnGetItemAttr, which the tests call directly to read a row's
    // colours without drawing it.
    CJurnalListCtrl* List() const { return dynamic_cast<CJurnalListCtrl*>(m_panel->GetList()); }
    wxString Cell(int row, int column) const { return GetListCellText(m_panel->GetList(), row, column); }

    void SelectRow(int row)
    {
        m_panel->GetList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    // A command of the popup menu, by its position in the menu.
    void Menu(size_t position)
    {
        wxMenuItem* item = m_panel->GetPopupMenu()->FindItemByPosition(position);
        ASSERT_TRUE(item);
        // The event goes to the panel without opening the menu. ProcessEvent returns after the
        // handler is done, so a dialog the command shows has been answered by the time Menu
        // returns.
        wxCommandEvent event(wxEVT_MENU, item->GetId());
        event.SetEventObject(m_panel->GetPopupMenu());
        m_panel->GetEventHandler()->ProcessEvent(event);
    }

    // Calls the list's key handlers directly, without focus or a real key press. The simulator in
    // the key test covers the native route.
    void PressKey(int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetEventObject(m_panel->GetList());
        m_panel->GetList()->GetEventHandler()->ProcessEvent(event);
    }

    CPanelJurnal* m_panel = nullptr;
    int m_updates = 0;
};

TEST_F(JurnalListWindowTest, RowsInDateOrderWithNumbersShadingColoursAndTotals)
{
    SeedJournal();
    m_panel->FillList();
    EXPECT_EQ(m_updates, 1);
    // Sums are stored in hundredths: the income's 50000 is shown as 500.00.
    EXPECT_EQ(Status(), S("Операций: 3    Приход: 500.00    Расход: 250.50    Переводы: 100.00"));

    wxListCtrl* list = m_panel->GetList();
    // A virtual list asks for texts and attributes row by row, so the item count and the answers
    // to those requests are what FillList has to get right.
    EXPECT_TRUE(list->HasFlag(wxLC_VIRTUAL));
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(m_panel->GetRowUids(), (std::vector<int>{m_transfer, m_income, m_expense}));
    const char* const expected[3][6] = {
        {"1", "01.03.2024", "Все счета \\ Наличные", "100.00", "Карты \\ Виза", ""},
        {"2", "10.03.2024", "Все статьи \\ Зарплата", "500.00", "Карты \\ Виза", "аванс"},
        {"3", "12.03.2024", "Все счета \\ Наличные", "250.50", "Все статьи \\ Еда", "хлеб и молоко"},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(Cell(row, column), S(expected[row][column])) << row << ":" << column;

    // Default colours: transfer blue, income red, expense black; the second row shaded.
    const wxColour shade = ShiftColour(list->GetBackgroundColour());
    const wxColour colours[3] = {wxColour(0, 0, 255), wxColour(255, 0, 0), wxColour(0, 0, 0)};
    for (int row = 0; row < 3; ++row) {
        const wxItemAttr* attr = List()->OnGetItemAttr(row);
        ASSERT_TRUE(attr);
        EXPECT_EQ(attr->GetTextColour(), colours[row]) << row;
        // Rows 0 and 2 must leave the background unset, so that the control's own colour stays in
        // use there.
        EXPECT_EQ(attr->HasBackgroundColour(), row == 1) << row;
        if (row == 1) {
            EXPECT_EQ(attr->GetBackgroundColour(), shade);
        }
    }

    // A colour changed in the settings shows at the next rebuild.
    COptions::SetString(OPT_JURNAL_PROFIT_FONT_COLOR, "#008000");
    // Colours are read while the list is rebuilt, so the new option needs this call before row 1
    // turns from red to (0, 128, 0).
    m_panel->FillList();
    EXPECT_EQ(List()->OnGetItemAttr(1)->GetTextColour(), wxColour(0, 128, 0));
    COptions::ResetForTesting();
}

TEST_F(JurnalListWindowTest, FilterValuesChooseTheRowsAndAnEmptyListShowsZeroes)
{
    SeedJournal();
    // 11 March 2024 is a Monday. The expense of the 12th falls in that week, while the income of
    // the 10th misses it by one day.
    m_panel->Date = Day(2024, 3, 11);
    m_panel->Kind = PERIOD_WEEK;   // 11 to 17 March
    m_panel->FillList();
    EXPECT_EQ(m_panel->GetRowUids(), (std::vector<int>{m_expense}));
    EXPECT_EQ(Status(), S("Операций: 1    Приход: 0.00    Расход: 250.50    Переводы: 0.00"));

    m_panel->Kind = PERIOD_ALL;
    // An account filter matches either side of an operation: the card is the destination of both
    // the transfer and the income. The expense goes from cash to an article and drops out.
    m_panel->Account = m_cards;   // the group: the card's operations
    m_panel->FillList();
    EXPECT_EQ(m_panel->GetRowUids(), (std::vector<int>{m_transfer, m_income}));

    m_panel->Account = 0;
    // The search ignores case and matches part of a word, in Cyrillic too: this finds the comment
    // "хлеб и молоко". Account goes back to 0 first, as 0 means no account filter.
    m_panel->Text = S("МОЛОК");
    m_panel->FillList();
    EXPECT_EQ(m_panel->GetRowUids(), (std::vector<int>{m_expense}));

    m_panel->Text = S("нет такого");
    m_panel->FillList();
    EXPECT_EQ(m_panel->GetList()->GetItemCount(), 0);
    EXPECT_EQ(Status(), S("Операций: 0    Приход: 0.00    Расход: 0.00    Переводы: 0.00"));
}

TEST_F(JurnalListWindowTest, SettingsKeepColumnWidthsAndFilterButNeitherDateNorText)
{
    COptions::SetInt(OPT_JURNAL_COLUMN_SOURCE, 321);
    COptions::SetInt(OPT_JURNAL_FILTER_PERIOD, PERIOD_MONTH);
    COptions::SetInt(OPT_JURNAL_FILTER_ACCOUNT, -3);
    COptions::SetInt(OPT_JURNAL_FILTER_BILL, 7);
    // Filled in beforehand so that the empty text checked below proves LoadSettings clears it.
    m_panel->Text = "x";
    m_panel->LoadSettings();
    EXPECT_EQ(m_panel->GetList()->GetColumnWidth(JURNAL_COLUMN_SOURCE), 321);
    EXPECT_EQ(m_panel->GetList()->GetColumnWidth(JURNAL_COLUMN_NUM), 60) << "the default";
    EXPECT_EQ(m_panel->Kind, PERIOD_MONTH);
    EXPECT_EQ(m_panel->Account, -3);
    EXPECT_EQ(m_panel->Bill, 7);
    EXPECT_EQ(m_panel->Date, wxDateTime::Today());
    EXPECT_TRUE(m_panel->Text.empty());

    m_panel->GetList()->SetColumnWidth(JURNAL_COLUMN_REMARK, 222);
    // Differs from the PERIOD_MONTH stored above, so reading PERIOD_DAY back shows that
    // SaveSettings wrote the panel's current value.
    m_panel->Kind = PERIOD_DAY;
    m_panel->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_COLUMN_REMARK), 222);
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_FILTER_PERIOD), PERIOD_DAY);
    COptions::ResetForTesting();
}

TEST_F(JurnalListWindowTest, PopupMenuAddsEditsRepeatsAndDeletes)
{
    SeedJournal();
    m_panel->FillList();
    const wxMenu* menu = m_panel->GetPopupMenu();
    // Menu() works by position, so this layout is checked first: 0 adds, 1 edits, 2 deletes, 3 is
    // the separator and 4 repeats.
    ASSERT_EQ(menu->GetMenuItemCount(), 5u);
    EXPECT_TRUE(menu->FindItemByPosition(3)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(4)->GetItemLabelText(), S("Повторить"));

    // Add, cancelled: nothing new, but the list is rebuilt.
    int updates = m_updates;
    // wxTEST_DIALOG runs the call with the expected dialog answered for it, and an expected dialog
    // that does not appear fails the test.
    wxTEST_DIALOG(Menu(0), ExpectEditor(wxID_CANCEL));
    EXPECT_EQ(GetOperationCount(), 3);
    EXPECT_EQ(m_updates, updates + 1);

    // Edit, repeat and delete do nothing without a selected row.
    updates = m_updates;
    EXPECT_FALSE(m_panel->EditOperation());
    EXPECT_FALSE(m_panel->RepeatOperation());
    EXPECT_FALSE(m_panel->DeleteOperation());
    // Without a selection the three commands return false before any rebuild, so no update event
    // may have been sent.
    EXPECT_EQ(m_updates, updates);

    // Edit the second row (the income) and confirm unchanged: stored and rebuilt.
    SelectRow(1);
    updates = m_updates;
    wxTEST_DIALOG(Menu(1), ExpectEditor(wxID_OK));
    EXPECT_EQ(m_updates, updates + 1);
    EXPECT_EQ(FindOperation(m_income)->SRCSUM, 50000);
    // The rebuild after an edit drops the selection, which is why the test selects a row again
    // before it repeats the income.
    EXPECT_EQ(m_panel->GetList()->GetSelectedItemCount(), 0);

    // Repeat the income: a new operation of the same kind, source and destination.
    SelectRow(1);
    wxTEST_DIALOG(Menu(4), ExpectEditor(wxID_OK));
    ASSERT_EQ(GetOperationCount(), 4);
    // Index 3 is the operation just added, the last of four. It is checked by its fields because
    // its UID is not known in advance.
    const TOperation* repeated = GetOperation(3);
    EXPECT_EQ(repeated->TYPE, OPER_INCOME);
    EXPECT_EQ(repeated->SOURCE, m_salary);
    EXPECT_EQ(repeated->DEST, m_card);
    EXPECT_EQ(m_panel->GetRowCount(), 4);

    // Delete the first row: No keeps it, Yes removes it.
    SelectRow(0);
    // Answering No keeps the row selected, so the second delete works on the same transfer without
    // another SelectRow.
    wxTEST_DIALOG(Menu(2), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_EQ(GetOperationCount(), 4);
    wxTEST_DIALOG(Menu(2), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(GetOperationCount(), 3);
    EXPECT_EQ(FindOperation(m_transfer), nullptr);
    EXPECT_EQ(m_panel->GetRowCount(), 3);
}

// While the popup menu is open its help texts show in the main window's
// status bar, never a blank bar; the totals come back when it closes.
TEST_F(JurnalListWindowTest, PopupMenuHelpShowsInTheStatusBar)
{
    SeedJournal();
    m_panel->FillList();
    const wxString totals = Status();
    wxMenu* menu = m_panel->GetPopupMenu();
    // Position 3 is left out because a separator has no help text.
    for (size_t position : {0u, 1u, 2u, 4u}) {
        wxMenuItem* item = menu->FindItemByPosition(position);
        // As the toolkit reports a highlighted item of a popup menu.
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, item->GetId(), menu);
        highlight.SetEventObject(menu);
        m_panel->GetEventHandler()->ProcessEvent(highlight);
        EXPECT_EQ(Status(), item->GetHelp());
        EXPECT_FALSE(Status().empty());
    }
    wxMenuEvent close(wxEVT_MENU_CLOSE, wxID_ANY, menu);
    close.SetEventObject(menu);
    // Closing the menu must bring back the very text saved in totals, not a blank line or the last
    // help text.
    m_panel->GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(Status(), totals);
}

TEST_F(JurnalListWindowTest, InsertAndDeleteKeys)
{
    SeedJournal();
    m_panel->FillList();
    // Insert needs no selected row. Cancelling its editor leaves the three seeded operations, so
    // row 2 is still the expense.
    wxTEST_DIALOG(PressKey(WXK_INSERT), ExpectEditor(wxID_CANCEL));
    SelectRow(2);
    wxTEST_DIALOG(PressKey(WXK_DELETE), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_EQ(GetOperationCount(), 3);
    wxTEST_DIALOG(PressKey(WXK_DELETE), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(FindOperation(m_expense), nullptr);

    // The same from the keyboard, through the list's own key handling: one
    // key press, one command, whatever the answer.
    struct Case
    {
        int key;
        int editorAnswer;
        int boxAnswer;
        // Exact counts of the dialogs shown, so a key press that was handled twice would give 2
        // here and fail.
        int editors;
        int boxes;
        int operations;
    };
    // The cases share one journal and depend on their order: two operations remain from above, and
    // the last case brings them down to one.
    const Case cases[] = {
        {WXK_INSERT, wxID_CANCEL, wxID_NONE, 1, 0, 2},
        {WXK_INSERT, wxID_NONE, wxID_NONE, 1, 0, 2},
        {WXK_DELETE, wxID_NONE, wxID_NO, 0, 1, 2},
        {WXK_DELETE, wxID_NONE, wxID_YES, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key == WXK_INSERT ? "Insert" : "Delete");
        // Selected anew in each pass, because a rebuild in the pass before clears the selection
        // and Delete needs a row.
        SelectRow(0);
        // Into the rows, as Tab puts the focus.
        FocusField(m_panel->GetList());
        guitest::Pump(100);
        // Created inside the loop so that the counts start again for each case. It must still
        // exist while the events are pumped, since the dialogs open then.
        CountingModalHook hook(c.editorAnswer, c.boxAnswer);
        wxUIActionSimulator keys;
        // Sends a key press through the windowing system to whatever has the focus, so the list
        // must be focused and earlier events handled first.
        keys.Char(c.key);
        guitest::Pump(600);
        EXPECT_EQ(hook.Editors, c.editors);
        EXPECT_EQ(hook.Boxes, c.boxes);
        EXPECT_EQ(GetOperationCount(), c.operations);
        // Takes the focus off the list, so that the next pass moves it into the rows afresh.
        m_frame->SetFocus();
        guitest::Pump(50);
    }
}

TEST_F(JurnalListWindowTest, OperationsWithMissingRecordsShowPlaceholders)
{
    SeedJournal();
    // Neither 404 nor 505 is the id of a record. The date is later than the seeded ones, which
    // puts the operation in row 3.
    TOperation* op = NewOperation(OPER_EXPENSE, Day(2024, 3, 20), 404, 505, 100, 100);
    m_panel->FillList();
    ASSERT_EQ(m_panel->GetRowUids().back(), op->UID);
    EXPECT_EQ(Cell(3, JURNAL_COLUMN_SOURCE), MissingRecordText());
    EXPECT_EQ(Cell(3, JURNAL_COLUMN_DEST), MissingRecordText());
    EXPECT_EQ(Cell(3, JURNAL_COLUMN_VALUE), "1.00");
}
