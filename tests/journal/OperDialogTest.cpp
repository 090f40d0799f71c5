// The operation editor under Xvfb: opened on each kind, driven through its
// real controls (typing with the action simulator, choosing rows in the
// drop-down trees), its messages in the main window's status bar, and what it
// stores, read back through the database access layer.
#include <gtest/gtest.h>

#include <functional>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/CComboTree.h"
#include "journal/COperDialog.h"
#include "journal/JournalTestDb.h"
#include "journal/TreeClick.h"
#include "support/EditorDialogTest.h"
#include "support/GuiTestMain.h"

namespace {

// The expected texts are Cyrillic literals in UTF-8. Converting them explicitly keeps the
// comparisons independent of the current locale, which some tests below change.
wxString U(const char* text) { return wxString::FromUTF8(text); }

// The drop-down inside a date field (its calendar), and its text field.
wxComboCtrl* FindDateCombo(wxWindow* date)
{
    // Only direct children are searched. A date control built without a combo gives nullptr, so a
    // caller has to check the result before it uses the calendar.
    for (wxWindow* child : date->GetChildren())
        if (wxComboCtrl* combo = wxDynamicCast(child, wxComboCtrl))
            return combo;
    return nullptr;
}

wxTextCtrl* FindDateText(wxWindow* date)
{
    // A missing combo is passed on as nullptr instead of being dereferenced.
    wxComboCtrl* combo = FindDateCombo(date);
    return combo ? combo->GetTextCtrl() : nullptr;
}

// The editor over the main window stand-in, with the operation editor's own
// controls and the user's gestures at them.
class OperDialogTest : public EditorDialogTest<COperDialog>
{
protected:
    // Each accessor looks its control up by window name at every call and keeps no pointer, so the
    // helpers go on working after a test has replaced m_dialog with a new editor.
    wxChoice* Kind() { return Find<wxChoice>("kind"); }
    wxComboCtrl* Source() { return Find<wxComboCtrl>("source"); }
    wxComboCtrl* Dest() { return Find<wxComboCtrl>("dest"); }
    // The cast gives nullptr if the popup is not a CComboTree. The tests use the result unchecked,
    // so this is meant only for the source and destination drop-downs.
    CComboTree* Tree(wxComboCtrl* combo) { return dynamic_cast<CComboTree*>(combo->GetPopupControl()); }
    wxTextCtrl* Amount1() { return Find<wxTextCtrl>("amount1"); }
    wxTextCtrl* Amount2() { return Find<wxTextCtrl>("amount2"); }
    wxTextCtrl* Comment() { return Find<wxTextCtrl>("comment"); }
    wxCheckBox* Plan() { return Find<wxCheckBox>("check"); }
    wxString Label(const char* name) { return Find<wxStaticText>(name)->GetLabel(); }

    // The user picks a row of the kind list.
    void ChooseKind(int row) { guitest::Choose(Kind(), row); }

    // The user opens a drop-down and clicks the row of the record.
    void ChooseInTree(wxComboCtrl* combo, int id)
    {
        // The click must both choose the record and close the popup. A popup left open would take
        // the mouse and keyboard input of the next step.
        ClickTreeRow(combo, id);
        EXPECT_FALSE(combo->IsPopupShown());
    }

    // The user clicks into a field, empties it and types the text.
    void TypeInto(wxTextCtrl* field, const char* text)
    {
        // Simulated keys go to whichever window has the focus, so the field is focused first and
        // the events are pumped before typing. The second pump lets the keystrokes arrive before
        // the caller reads the field.
        field->SetFocus();
        field->Clear();
        guitest::Pump(50);
        wxUIActionSimulator sim;
        sim.Text(text);
        guitest::Pump(200);
    }

    // The user clicks a button with the mouse.
    void ClickOn(wxWindow* button)
    {
        wxUIActionSimulator sim;
        // The simulator takes screen coordinates, so the centre is worked out from the screen
        // rectangle: a button at (200, 300) of size 80 x 30 is clicked at (240, 315). The move is
        // pumped before the click so that the button already has the pointer over it.
        sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
        guitest::Pump(50);
        sim.MouseClick();
        guitest::Pump(200);
    }

    // The search is limited to the editor's own children, so an OK button of another window cannot
    // be hit.
    void PressOK() { ClickOn(wxWindow::FindWindowById(wxID_OK, m_dialog)); }
};

// Runs first in this program: the position is remembered for the whole run.
TEST_F(OperDialogTest, FirstEditorIsCentredTheNextOpensWhereTheLastClosed)
{
    // The editor's middle is compared with the middle of the display. The tolerance of 2 pixels
    // allows for the halves being rounded to whole numbers.
    wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    wxPoint centre = m_dialog->GetScreenRect().GetPosition() + m_dialog->GetSize() / 2;
    EXPECT_NEAR(centre.x, screen.width / 2, 2);
    EXPECT_NEAR(centre.y, screen.height / 2, 2);
    m_dialog->Move(120, 90);
    // Deleting removes the window at once, while Destroy() on a top-level window waits for idle
    // time. The old editor is therefore completely gone, and its position known, before the next
    // one is made.
    delete m_dialog;
    m_dialog = new COperDialog(m_panel);
    EXPECT_EQ(m_dialog->GetPosition(), wxPoint(120, 90));
}

TEST_F(OperDialogTest, EachKindOpensWithItsTreesAndPlanBox)
{
    // One kind of operation: the number given to NewOperation, the row it must select, whether
    // each side lists accounts or articles, and the label of the plan box, with nullptr where the
    // box must be hidden.
    struct Case
    {
        int type;
        int row;
        bool sourceAccounts;
        bool destAccounts;
        const char* plan;
    };
    // The list has nine rows for these seven kinds. Row 3 is checked below to be a separator, and
    // row 6 belongs to no kind here, so the row cannot be computed from the type by simple
    // counting.
    const Case cases[] = {
        {1, 0, false, true, nullptr},
        {-1, 1, true, false, nullptr},
        {0, 2, true, true, nullptr},
        {-3, 4, true, false, "Запланировать возврат кредита"},
        {3, 5, false, true, nullptr},
        {2, 7, false, true, "Запланировать погашение кредита"},
        {-2, 8, true, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        int result = 0;
        // The script is handed over before NewOperation is called, because that call blocks in the
        // editor's modal loop and the checks have to run inside it. It captures by reference, so
        // the locals it uses must live until NewOperation returns.
        WhileOpen([&] {
            EXPECT_EQ(m_dialog->GetTitle(), U("Новая операция"));
            EXPECT_EQ(Kind()->GetSelection(), c.row);
            EXPECT_EQ(Kind()->GetCount(), 9u);
            EXPECT_EQ(Kind()->GetString(3), "-----------------");
            CComboTree* source = Tree(Source());
            CComboTree* dest = Tree(Dest());
            // The root's text shows which tree was filled without relying on the records in it.
            EXPECT_EQ(source->GetItemText(source->GetRootItem()),
                      U(c.sourceAccounts ? "Все счета" : "Все статьи"));
            EXPECT_EQ(dest->GetItemText(dest->GetRootItem()),
                      U(c.destAccounts ? "Все счета" : "Все статьи"));
            EXPECT_EQ(source->GetSelectedId(), 0);
            EXPECT_EQ(dest->GetSelectedId(), 0);
            EXPECT_FALSE(Amount2()->IsShown()) << "the exchange group starts hidden";
            EXPECT_EQ(Label("currency1"), "");
            EXPECT_EQ(Plan()->IsShown(), c.plan != nullptr);
            if (c.plan)
            {
                EXPECT_EQ(Plan()->GetLabel(), U(c.plan));
            }
            ClickOn(wxWindow::FindWindowById(wxID_CANCEL, m_dialog));
        });
        result = m_dialog->NewOperation(wxDateTime(), c.type, 0, 0);
        EXPECT_EQ(result, -1) << "cancelled";
        // Each kind gets a fresh editor, so that no choice or plan box state carries over from the
        // case before.
        m_dialog->Destroy();
        m_dialog = new COperDialog(m_panel);
    }
    EXPECT_EQ(GetOperationCount(), 0) << "nothing was stored";
}

TEST_F(OperDialogTest, ChecksReportInTheStatusBarAndTypedExpenseIsStored)
{
    int uid = -2;
    // The faults are removed one at a time. OK reports the first one left, so the messages also
    // fix the order of the checks: kind, source, destination, amount. The kind 99 given below
    // leaves the list without a selection to start from.
    WhileOpen([&] {
        EXPECT_EQ(Kind()->GetSelection(), wxNOT_FOUND) << "a kind outside the list selects no row";
        PressOK();
        EXPECT_EQ(Status(), U("Выберите тип операции"));
        EXPECT_EQ(wxWindow::FindFocus(), Kind());

        ChooseKind(3);
        PressOK();
        EXPECT_EQ(Status(), U("Выберите тип операции")) << "a separator is no kind";

        ChooseKind(1);
        PressOK();
        EXPECT_EQ(Status(), U("Выберите источник"));

        ChooseInTree(Source(), testdb::WALLET);
        EXPECT_EQ(Source()->GetValue(), U("Кошелёк"));
        PressOK();
        EXPECT_EQ(Status(), U("Выберите назначение"));

        ChooseInTree(Dest(), testdb::FOOD);
        // Two decimal separators do not make a number, so the amount is refused, not cut to 1.2.
        TypeInto(Amount1(), "1.2.3");
        PressOK();
        EXPECT_EQ(Status(), U("Введите правильную сумму"));
        EXPECT_EQ(wxWindow::FindFocus(), Amount1());
        EXPECT_TRUE(m_dialog->IsModal()) << "a fault keeps the editor open";

        // A comma is accepted as the decimal separator and stays in the field as typed. Amounts
        // are stored in hundredths, so "1500,25" becomes 150025.
        TypeInto(Amount1(), "1500,25");
        EXPECT_EQ(Amount1()->GetValue(), "1500,25");
        TypeInto(Comment(), "lunch");
        PressOK();
    });
    // The invalid date stands for no date given, and the operation is then dated today. The last
    // OK in the script passes every check, ends the modal loop and lets this call return the new
    // id.
    uid = m_dialog->NewOperation(wxDateTime(), 99, 0, 0);
    ASSERT_GE(uid, 0);
    const TOperation* oper = FindOperation(uid);
    ASSERT_TRUE(oper);
    EXPECT_EQ(oper->TYPE, -1);
    EXPECT_EQ(oper->SOURCE, testdb::WALLET);
    EXPECT_EQ(oper->DEST, testdb::FOOD);
    EXPECT_EQ(oper->SRCSUM, 150025);
    // Only one amount was asked for, and it is stored on both sides.
    EXPECT_EQ(oper->DSTSUM, 150025);
    EXPECT_EQ(oper->COMMENTS, "lunch");
    EXPECT_TRUE(oper->DATE.IsSameDate(wxDateTime::Today()));
    EXPECT_EQ(GetOperationCount(), 1);
}

// Enter in a text field of the editor presses its default button.
TEST_F(OperDialogTest, OKIsTheDefaultButton)
{
    EXPECT_EQ(m_dialog->GetDefaultItem(), wxWindow::FindWindowById(wxID_OK, m_dialog));
}

TEST_F(OperDialogTest, ExpenseFromForeignAccountConvertsAndStoresBothAmounts)
{
    // The account and the article passed below are already chosen when the editor opens, so both
    // currency labels are filled and the exchange group is visible from the start.
    WhileOpen([&] {
        EXPECT_EQ(Label("currency1"), "USD");
        EXPECT_EQ(Label("currency2"), "RUB");
        ASSERT_TRUE(Amount2()->IsShown());
        // The first amount is converted into the second: 100 USD give 300.00 RUB at the test's
        // rate.
        TypeInto(Amount1(), "100");
        ClickOn(Find<wxWindow>("exchange"));
        EXPECT_EQ(Amount2()->GetValue(), "300.00");

        Amount2()->ChangeValue("abc");
        PressOK();
        EXPECT_EQ(Status(), U("Введите правильную сумму"));
        // Both amounts share one message, so the focus is what tells the user which field is
        // wrong.
        EXPECT_EQ(wxWindow::FindFocus(), Amount2());
        // The converted 300.00 is only a proposal. The user's 250 replaces it and is stored as
        // 25000 beside the 10000 of the source, with no second conversion.
        TypeInto(Amount2(), "250");
        PressOK();
    });
    int uid = m_dialog->NewOperation(wxDateTime(), -1, testdb::DOLLARS, testdb::FOOD);
    const TOperation* oper = FindOperation(uid);
    ASSERT_TRUE(oper);
    EXPECT_EQ(oper->SRCSUM, 10000);
    EXPECT_EQ(oper->DSTSUM, 25000);
}

TEST_F(OperDialogTest, ExchangeBackwardsAndWithoutUsableRate)
{
    WhileOpen([&] {
        // Income into the foreign account: base currency on the article side.
        EXPECT_EQ(Label("currency1"), "RUB");
        EXPECT_EQ(Label("currency2"), "USD");
        // The empty side is the one that gets filled. With only the second amount given, 100 USD
        // are turned back into 300.00 RUB.
        Amount2()->ChangeValue("100");
        ClickOn(Find<wxWindow>("exchange"));
        EXPECT_EQ(Amount1()->GetValue(), "300.00") << "the first is filled from the second";

        // The destination whose currency has the rate 0.
        ChooseInTree(Dest(), testdb::BAD_RATE);
        EXPECT_EQ(Label("currency2"), "BRK");
        // The first amount is filled and the second emptied, so that the button would convert
        // forwards into the currency with the rate 0.
        Amount1()->ChangeValue("100");
        Amount2()->ChangeValue("");
        ClickOn(Find<wxWindow>("exchange"));
        EXPECT_EQ(Amount2()->GetValue(), "") << "no conversion at the rate 0";
        EXPECT_EQ(Status(), U("Неверный курс валюты"));

        // An account whose currency is gone: a placeholder, no conversion.
        ChooseInTree(Dest(), testdb::NO_CURRENCY);
        EXPECT_EQ(Label("currency2"), "?");
        EXPECT_TRUE(Amount2()->IsShown());
        // The first amount still holds 100 from the step before, so the empty result comes from
        // the missing currency and not from a lack of input.
        ClickOn(Find<wxWindow>("exchange"));
        EXPECT_EQ(Amount2()->GetValue(), "");

        Amount1()->ChangeValue("");
        // A lone space counts as an empty amount, which leaves both sides without a value to
        // convert.
        Amount2()->ChangeValue(" ");
        ClickOn(Find<wxWindow>("exchange"));
        EXPECT_EQ(Amount1()->GetValue(), "") << "nothing to convert";
    });
    // The script never presses OK, so the editor ends as cancelled and returns no id.
    EXPECT_EQ(m_dialog->NewOperation(wxDateTime(), 1, testdb::SALARY, testdb::DOLLARS), -1);
}

TEST_F(OperDialogTest, SameCurrencyOnBothSidesStoresOneAmount)
{
    WhileOpen([&] {
        EXPECT_EQ(Label("currency1"), "USD");
        EXPECT_EQ(Label("currency2"), "USD");
        EXPECT_FALSE(Amount2()->IsShown()) << "same foreign currency: no exchange";
        // The 70 must reach both sides as 7000. If the hidden field were read, the destination
        // would hold 500.
        Amount1()->ChangeValue("70");
        Amount2()->ChangeValue("5"); // hidden: ignored
        PressOK();
    });
    int uid = m_dialog->NewOperation(wxDateTime(), 0, testdb::DOLLARS, testdb::DOLLARS2);
    const TOperation* oper = FindOperation(uid);
    ASSERT_TRUE(oper);
    EXPECT_EQ(oper->TYPE, 0);
    EXPECT_EQ(oper->SRCSUM, 7000);
    EXPECT_EQ(oper->DSTSUM, 7000);
}

TEST_F(OperDialogTest, EmptyAmountsStoreZeroOnTheDayGiven)
{
    // A fixed day in the past cannot be confused with today's date, which the editor offers when
    // it gets no usable one.
    const wxDateTime day(14, wxDateTime::Feb, 2021);
    WhileOpen([&] {
        EXPECT_TRUE(Find<wxDatePickerCtrl>("date")->GetValue().IsSameDate(day));
        EXPECT_FALSE(Amount2()->IsShown()) << "income in the base currency";
        // An empty amount passes the check and is stored as 0, whereas text that is not a number
        // stops the editor.
        PressOK();
    });
    int uid = m_dialog->NewOperation(day, 1, testdb::SALARY, testdb::WALLET);
    const TOperation* oper = FindOperation(uid);
    ASSERT_TRUE(oper);
    EXPECT_TRUE(oper->DATE.IsSameDate(day));
    EXPECT_EQ(oper->SRCSUM, 0);
    EXPECT_EQ(oper->DSTSUM, 0);
}

TEST_F(OperDialogTest, DateOutsideTheStoredRangeOpensOnToday)
{
    // The table files cannot hold a date before 1970: such a date is not
    // offered, so that nothing is stored without its date.
    WhileOpen([&] {
        EXPECT_TRUE(Find<wxDatePickerCtrl>("date")->GetValue().IsSameDate(wxDateTime::Today()));
    });
    // June 1965 lies before the first date that can be stored, so it is treated as if no date had
    // been given.
    EXPECT_EQ(m_dialog->NewOperation(wxDateTime(1, wxDateTime::Jun, 1965), 1, 0, 0), -1);
}

TEST_F(OperDialogTest, KindChangeClearsCurrenciesAndMovesThePlanBox)
{
    WhileOpen([&] {
        EXPECT_TRUE(Amount2()->IsShown());
        // The editor starts on an expense from a dollar account, with the exchange group shown.
        // Row 4 takes accounts as its source too, yet the chosen account is dropped, since the
        // trees are refilled at every change of kind.
        ChooseKind(4);
        EXPECT_EQ(Label("currency1"), "");
        EXPECT_EQ(Label("currency2"), "");
        EXPECT_FALSE(Amount2()->IsShown());
        EXPECT_EQ(Tree(Source())->GetSelectedId(), 0) << "the refill clears the choice";
        EXPECT_EQ(Source()->GetValue(), "");
        ASSERT_TRUE(Plan()->IsShown());
        EXPECT_EQ(Plan()->GetLabel(), U("Запланировать возврат кредита"));
        Plan()->SetValue(true);
        ChooseKind(7);
        EXPECT_EQ(Plan()->GetLabel(), U("Запланировать погашение кредита"));
        EXPECT_TRUE(Plan()->GetValue()) << "switching between the credits keeps the tick";
        // An expense has no plan box. The tick is cleared along with hiding it, so that no choice
        // the user can no longer see stays set.
        ChooseKind(1);
        EXPECT_FALSE(Plan()->IsShown());
        EXPECT_FALSE(Plan()->GetValue());
    });
    // The result is not checked: the call is there to run the script.
    m_dialog->NewOperation(wxDateTime(), -1, testdb::DOLLARS, testdb::FOOD);
}

TEST_F(OperDialogTest, EditReopensLargeAmountsAndSavesThem)
{
    TOperation* oper = AddOperation();
    ASSERT_TRUE(oper);
    oper->TYPE = -3;
    oper->DATE = wxDateTime(3, wxDateTime::May, 2016);
    oper->SOURCE = testdb::WALLET;
    oper->DEST = testdb::DEBTOR;
    // Nine digits are more than a float can hold exactly, so an amount passed through one would
    // come back changed. In the field the value reads 1234567.89.
    oper->SRCSUM = oper->DSTSUM = 123456789;
    oper->COMMENTS = "loan";
    ASSERT_TRUE(UpdateOperation(oper));

    WhileOpen([&] {
        EXPECT_EQ(m_dialog->GetTitle(), U("Изменение операции"));
        EXPECT_EQ(Kind()->GetSelection(), 4);
        EXPECT_FALSE(Plan()->IsShown()) << "never while editing";
        EXPECT_EQ(Source()->GetValue(), U("Кошелёк"));
        EXPECT_EQ(Dest()->GetValue(), U("Должник"));
        EXPECT_EQ(Amount1()->GetValue(), "1234567.89");
        EXPECT_EQ(Comment()->GetValue(), "loan");
        EXPECT_TRUE(Find<wxDatePickerCtrl>("date")->GetValue().IsSameDate(oper->DATE));
        // Row 7 would offer the plan box in a new operation. Going there and back refills the
        // trees and clears both sides, so source and destination have to be chosen again before OK
        // can pass.
        ChooseKind(7);
        EXPECT_FALSE(Plan()->IsShown());
        ChooseKind(4);
        ChooseInTree(Source(), testdb::WALLET);
        ChooseInTree(Dest(), testdb::DEBTOR);
        PressOK();
    });
    ASSERT_TRUE(m_dialog->EditOperation(oper));
    EXPECT_EQ(oper->SRCSUM, 123456789);
    EXPECT_EQ(oper->DSTSUM, 123456789);
    EXPECT_EQ(oper->TYPE, -3);
    // The edit changes the record in place and adds none.
    EXPECT_EQ(GetOperationCount(), 1);

    m_dialog->Destroy();
    m_dialog = new COperDialog(m_panel);
    WhileOpen([&] {
        // The amount is changed before cancelling, so the check after the call proves that the
        // field's content did not reach the record.
        Amount1()->ChangeValue("1");
        ClickOn(wxWindow::FindWindowById(wxID_CANCEL, m_dialog));
    });
    EXPECT_FALSE(m_dialog->EditOperation(oper));
    EXPECT_EQ(oper->SRCSUM, 123456789) << "a cancelled edit leaves the record";
}

TEST_F(OperDialogTest, EditWithAnIdTheKindDoesNotListAsksForIt)
{
    TOperation* oper = AddOperation();
    ASSERT_TRUE(oper);
    oper->TYPE = -1;
    oper->SOURCE = testdb::WALLET;
    oper->DEST = testdb::SALARY; // an income article on an expense
    ASSERT_TRUE(UpdateOperation(oper));
    WhileOpen([&] {
        // The expense tree does not list the income article, so nothing is selected for the stored
        // id and OK asks for a destination. The valid source passes first.
        EXPECT_EQ(Dest()->GetValue(), "");
        PressOK();
        EXPECT_EQ(Status(), U("Выберите назначение"));
    });
    EXPECT_FALSE(m_dialog->EditOperation(oper));
    EXPECT_EQ(oper->DEST, testdb::SALARY);

    // An account that no longer exists: an empty drop-down, no crash.
    oper->SOURCE = 99;
    m_dialog->Destroy();
    m_dialog = new COperDialog(m_panel);
    WhileOpen([&] {
        EXPECT_EQ(Source()->GetValue(), "");
        EXPECT_EQ(Label("currency1"), "RUB") << "with nothing chosen the root group's currency";
        PressOK();
        EXPECT_EQ(Status(), U("Выберите источник"));
    });
    EXPECT_FALSE(m_dialog->EditOperation(oper));
}

TEST_F(OperDialogTest, RepeatTakesKindAndSidesOnly)
{
    TOperation* first = AddOperation();
    ASSERT_TRUE(first);
    first->TYPE = 0;
    // The old date, the amounts and the comment are all set to something recognisable, so that the
    // checks in the editor can show that none of them was copied.
    first->DATE = wxDateTime(1, wxDateTime::Jan, 2020);
    first->SOURCE = testdb::WALLET;
    first->DEST = testdb::DOLLARS;
    first->SRCSUM = 30000;
    first->DSTSUM = 10000;
    first->COMMENTS = "change";
    ASSERT_TRUE(UpdateOperation(first));
    WhileOpen([&] {
        EXPECT_EQ(m_dialog->GetTitle(), U("Новая операция"));
        EXPECT_EQ(Kind()->GetSelection(), 2);
        EXPECT_EQ(Source()->GetValue(), U("Кошелёк"));
        EXPECT_EQ(Dest()->GetValue(), U("Доллары"));
        EXPECT_EQ(Amount1()->GetValue(), "");
        EXPECT_EQ(Amount2()->GetValue(), "");
        EXPECT_EQ(Comment()->GetValue(), "");
        EXPECT_TRUE(Find<wxDatePickerCtrl>("date")->GetValue().IsSameDate(wxDateTime::Today()));
        PressOK();
    });
    EXPECT_TRUE(m_dialog->RepeatOperation(first));
    ASSERT_EQ(GetOperationCount(), 2);
    // The copy is fetched by its position, counted from 0. The count of 2 asserted above makes
    // position 1 valid.
    const TOperation* copy = GetOperation(1);
    EXPECT_EQ(copy->SOURCE, testdb::WALLET);
    EXPECT_EQ(copy->DEST, testdb::DOLLARS);

    m_dialog->Destroy();
    m_dialog = new COperDialog(m_panel);
    // An empty script leaves the editor without OK, which must count as a cancel.
    WhileOpen([] {});
    EXPECT_FALSE(m_dialog->RepeatOperation(first)) << "cancelled";
    EXPECT_EQ(GetOperationCount(), 2);
}

TEST_F(OperDialogTest, CommentHoldsAtMost640Characters)
{
    WhileOpen([&] {
        Comment()->SetFocus();
        // The text is brought to 639 characters by program, leaving room for one more. The last
        // two are real keystrokes: "y" becomes the 640th character and "z" is refused.
        Comment()->WriteText(wxString('x', 639));
        guitest::Pump(50);
        wxUIActionSimulator sim;
        sim.Text("yz");
        guitest::Pump(200);
        EXPECT_EQ(Comment()->GetValue(), wxString('x', 639) + "y") << "typing stops at 640";
    });
    m_dialog->NewOperation(wxDateTime(), 1, 0, 0);
}

// The user types a date in the editor's date field in each interface
// language's own short format, with the year in full, moves on with Tab and
// confirms: the stored day is the one typed, never one a century off.
TEST_F(OperDialogTest, DateTypedInEachLanguageIsStoredOnThatDay)
{
    // Day 5 and month 11 could both be read as a month, so a field that mixed up their order would
    // give 11 May and fail. The full year 2026 shows up a field that takes in only two of its
    // digits.
    const struct
    {
        wxLanguage language;
        const char* typed;
    } cases[] = {
        {wxLANGUAGE_RUSSIAN, "05.11.2026"}, {wxLANGUAGE_GERMAN, "05.11.2026"},
        {wxLANGUAGE_FRENCH, "05/11/2026"},  {wxLANGUAGE_ENGLISH_UK, "05/11/2026"},
        {wxLANGUAGE_SPANISH, "05/11/2026"},
    };
    const wxDateTime day(5, wxDateTime::Nov, 2026);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Declared outside the inner block, because the id is still needed after the locale has
        // been restored at the end of that block.
        int uid = -1;
        {
            // Keeps wxWidgets' log messages quiet until the end of the block, so that switching
            // languages raises no message windows.
            wxLogNull quiet;
            wxLocale locale;
            ASSERT_TRUE(locale.Init(c.language, wxLOCALE_DONT_LOAD_DEFAULT));
            // The field is made under the language, as in the program.
            m_dialog->Destroy();
            m_dialog = new COperDialog(m_panel);
            WhileOpen([&] {
                wxDatePickerCtrl* date = Find<wxDatePickerCtrl>("date");
                wxTextCtrl* text = FindDateText(date);
                // A failed ASSERT leaves only this script, not the test. The test goes on once
                // NewOperation returns, and the check for a stored record then stops it.
                ASSERT_TRUE(text);
                EXPECT_TRUE(text->GetValue().Contains(wxDateTime::Today().Format("%Y")))
                    << "the year shows in full: " << text->GetValue();
                text->SetFocus();
                // With everything selected, the typed date replaces the shown one instead of being
                // inserted into it.
                text->SelectAll();
                guitest::Pump(50);
                wxUIActionSimulator sim;
                sim.Text(c.typed);
                guitest::Pump(100);
                // Tab takes the focus out of the field, as a user would. The date is checked
                // before OK, so a fault in reading the text can be told from a fault in storing
                // it.
                sim.Char(WXK_TAB);
                guitest::Pump(200);
                EXPECT_TRUE(date->GetValue().IsSameDate(day)) << date->GetValue().FormatISODate();
                PressOK();
            });
            uid = m_dialog->NewOperation(wxDateTime(), 1, testdb::SALARY, testdb::WALLET);
        }
        const TOperation* oper = FindOperation(uid);
        ASSERT_TRUE(oper);
        EXPECT_TRUE(oper->DATE.IsSameDate(day)) << oper->DATE.FormatISODate();
    }
}

// Escape in an open drop-down closes it alone, keeping what was typed and
// chosen; the next Escape cancels the editor.
TEST_F(OperDialogTest, EscapeClosesAnOpenDropDownFirst)
{
    WhileOpen([&] {
        TypeInto(Comment(), "kept");
        wxComboCtrl* calendar = FindDateCombo(Find<wxDatePickerCtrl>("date"));
        ASSERT_TRUE(calendar);
        // The calendar of the date field is tried together with the two trees, since Escape has to
        // act the same way in each of them.
        for (wxComboCtrl* combo : {Source(), Dest(), calendar}) {
            combo->Popup();
            guitest::Pump(300);
            // Without an open popup the Escape would go to the editor and cancel it, so the test
            // stops here instead of giving a misleading failure.
            ASSERT_TRUE(combo->IsPopupShown());
            wxUIActionSimulator sim;
            sim.Char(WXK_ESCAPE);
            guitest::Pump(300);
            EXPECT_FALSE(combo->IsPopupShown());
            ASSERT_TRUE(m_dialog->IsModal()) << "the editor stays open";
        }
        EXPECT_EQ(Source()->GetValue(), U("Кошелёк"));
        EXPECT_EQ(Comment()->GetValue(), "kept");
        // The focus goes back to a plain field with no drop-down open, so this Escape is meant for
        // the editor itself.
        Comment()->SetFocus();
        guitest::Pump(50);
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
        guitest::Pump(300);
        EXPECT_FALSE(m_dialog->IsModal()) << "the second Escape cancels";
    });
    EXPECT_EQ(m_dialog->NewOperation(wxDateTime(), -1, testdb::WALLET, testdb::FOOD), -1);
    EXPECT_EQ(GetOperationCount(), 0);
}

// Tab visits the fields in reading order, the drop-downs included, and an
// operation is entered from the keyboard alone.
TEST_F(OperDialogTest, KeyboardAloneEntersAnOperation)
{
    // The date is typed as a Russian user types it.
    wxLogNull quiet;
    // This locale lasts to the end of the test. The editor is made again after it is set, because
    // its date field must be created under the language whose format is typed.
    wxLocale locale;
    ASSERT_TRUE(locale.Init(wxLANGUAGE_RUSSIAN, wxLOCALE_DONT_LOAD_DEFAULT));
    m_dialog->Destroy();
    m_dialog = new COperDialog(m_panel);
    WhileOpen([&] {
        wxDatePickerCtrl* date = Find<wxDatePickerCtrl>("date");
        // Without a window manager the dialog's first focus never reaches
        // the toolkit: put it where the editor puts it on a desktop.
        FindDateText(date)->SetFocus();
        FindDateText(date)->SelectAll();
        guitest::Pump(50);
        wxUIActionSimulator sim;
        sim.Text("03.02.2025");
        // The order starts after the date field. The second amount and the plan box are missing
        // from it because both are hidden for this expense, and Tab passes over hidden controls.
        const std::vector<wxWindow*> order = {Kind(), Source(), Dest(), Amount1(), Comment()};
        for (wxWindow* expected : order) {
            sim.Char(WXK_TAB);
            guitest::Pump(150);
            wxWindow* focus = wxWindow::FindFocus();
            // In a combo control the focus may sit in the inner text field, so a focused child of
            // the expected control counts as well.
            EXPECT_TRUE(focus == expected || (focus && focus->GetParent() == expected))
                << "Tab reached " << (focus ? focus->GetName() : wxString("nothing")) << " instead of "
                << expected->GetName();
        }
        // Back to the source: open its tree, move down to the wallet, take it.
        Source()->SetFocus();
        guitest::Pump(50);
        // Alt+Down is the keyboard's way to open a combo control. The popup must be open before
        // walking the tree, or the arrow keys would go to the closed field.
        sim.Char(WXK_DOWN, wxMOD_ALT);
        guitest::Pump(300);
        ASSERT_TRUE(Source()->IsPopupShown());
        WalkTreeTo(Tree(Source()), U("Кошелёк"));
        sim.Char(WXK_RETURN);
        guitest::Pump(300);
        EXPECT_FALSE(Source()->IsPopupShown());
        EXPECT_EQ(Source()->GetValue(), U("Кошелёк"));
        // The destination, then the amount and the comment, and Enter.
        sim.Char(WXK_TAB);
        guitest::Pump(100);
        sim.Char(WXK_DOWN, wxMOD_ALT);
        guitest::Pump(300);
        ASSERT_TRUE(Dest()->IsPopupShown());
        WalkTreeTo(Tree(Dest()), U("Еда"));
        sim.Char(WXK_RETURN);
        guitest::Pump(300);
        sim.Char(WXK_TAB);
        guitest::Pump(100);
        // No focus is set by program from the source on, so the text lands here only if Tab really
        // moved on from the destination. "12.50" is stored as 1250.
        sim.Text("12.50");
        sim.Char(WXK_TAB);
        guitest::Pump(100);
        sim.Text("keys");
        // Enter in the comment presses the default button, OK, and thereby ends the modal loop.
        sim.Char(WXK_RETURN);
        guitest::Pump(300);
    });
    const int uid = m_dialog->NewOperation(wxDateTime(), -1, 0, 0);
    const TOperation* oper = FindOperation(uid);
    ASSERT_TRUE(oper);
    EXPECT_EQ(oper->SOURCE, testdb::WALLET);
    EXPECT_EQ(oper->DEST, testdb::FOOD);
    EXPECT_EQ(oper->SRCSUM, 1250);
    EXPECT_EQ(oper->COMMENTS, "keys");
    // Read day first, "03.02.2025" is 3 February. Swapped, it would be 2 March.
    EXPECT_TRUE(oper->DATE.IsSameDate(wxDateTime(3, wxDateTime::Feb, 2025))) << oper->DATE.FormatISODate();
}

// The operation file replaced by a folder: every write to it fails.
void BreakOperationFile(const JournalTestDb& db)
{
    // The table file must already exist, or removing it fails. A folder of the same name then
    // blocks every attempt to open the file for writing. The ASSERTs leave only this helper, so
    // the calling test goes on even if one fails.
    const wxString file = db.GetDatabaseFolder() + "operation.table";
    ASSERT_TRUE(wxRemoveFile(file));
    ASSERT_TRUE(wxMkdir(file));
}

// Where a message box of the editor must be caught, the testing hook answers
// every modal run, the editor's included: this stands in for the user at the
// editor, fills its fields and presses OK.
class ExpectEditorOK : public wxExpectModalBase<wxDialog, ExpectEditorOK>
{
public:
    explicit ExpectEditorOK(std::function<void(COperDialog*)> fill) : m_fill(std::move(fill)) {}

protected:
    // The editor is never shown here: the hook calls this in place of its modal loop, and the
    // returned id stands for the button pressed. The fields are therefore filled directly, without
    // simulated input.
    int OnInvoked(wxDialog* dialog) const override
    {
        // The base accepts any wxDialog, so a message box that came before the editor would arrive
        // here too. It is reported and answered with Cancel.
        COperDialog* editor = dynamic_cast<COperDialog*>(dialog);
        EXPECT_TRUE(editor) << "the editor runs first";
        if (!editor)
            return wxID_CANCEL;
        m_fill(editor);
        // The button's own handler does not run in this setup, so the form is validated here to
        // make sure that a real OK would have been accepted.
        EXPECT_EQ(ValidateOperForm(editor->GetForm()), OPER_FIELD_NONE);
        return wxID_OK;
    }

private:
    std::function<void(COperDialog*)> m_fill;
};

TEST_F(OperDialogTest, FailedStoreOfANewOperationLeavesNothingAndSaysSo)
{
    BreakOperationFile(m_db);
    int uid = 0;
    // The expectations are met in order: first the editor is confirmed, then the message box about
    // the failed write. The id starts at 0, so the -1 checked below can only come from the call.
    wxTEST_DIALOG(uid = m_dialog->NewOperation(wxDateTime(), 1, testdb::SALARY, testdb::WALLET),
                  ExpectEditorOK([](COperDialog*) {}),
                  wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_EQ(uid, -1);
    // The operation that could not be written must not stay behind in memory either.
    EXPECT_EQ(GetOperationCount(), 0);
}

TEST_F(OperDialogTest, FailedStoreOfAnEditRestoresTheRecord)
{
    TOperation* oper = AddOperation();
    ASSERT_TRUE(oper);
    oper->TYPE = 1;
    oper->SOURCE = testdb::SALARY;
    oper->DEST = testdb::WALLET;
    oper->SRCSUM = oper->DSTSUM = 500;
    ASSERT_TRUE(UpdateOperation(oper));
    // The file is broken only after the record has been written once, so the edit is the first
    // write to fail.
    BreakOperationFile(m_db);
    bool stored = true;
    // The new amount 99 would be 9900 in the record. After the failed write both sums must be back
    // at 500.
    wxTEST_DIALOG(stored = m_dialog->EditOperation(oper),
                  ExpectEditorOK([this](COperDialog*) { Amount1()->ChangeValue("99"); }),
                  wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_FALSE(stored);
    EXPECT_EQ(oper->SRCSUM, 500);
    EXPECT_EQ(oper->DSTSUM, 500);
    // The id must still lead to the same object: the old values are put back into the record
    // itself, so pointers to it stay valid.
    EXPECT_EQ(FindOperation(oper->UID), oper);
}

} // namespace
