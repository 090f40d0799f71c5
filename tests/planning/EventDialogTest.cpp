// The event editor under Xvfb: its three pages driven through their real
// controls, the page shown when a check fails, what OK stores, and the
// operation editor's box that plans a credit's counter-operation.
#include <gtest/gtest.h>


#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "common/DaySerial.h"
#include "dbengine/Database.h"
#include "journal/CComboTree.h"
#include "journal/COperDialog.h"
#include "journal/CounterPlan.h"
#include "journal/JournalTestDb.h"
#include "journal/TreeClick.h"
#include "planning/CEventDialog.h"
#include "planning/CPanelShedule.h"
#include "planning/DoEvent.h"
#include "planning/SheduleForm.h"
#include "support/CatalogueLanguage.h"
#include "support/EditorDialogTest.h"
#include "support/GuiTestMain.h"

namespace {

// Drives the event editor as a user would and then checks the event table it leaves behind. Most
// tests hand WhileOpen a lambda of gestures first and then call EditEvent, which blocks while the
// dialog is modal and returns true only when OK passed every check. Controls are looked up by
// window name, so those names are part of what the tests depend on. Two further tests run the
// operation editor, one through modal expectations that answer in the user's place and one through
// WhileModal. Sums are typed as text and stored in hundredths.
wxString U(const char* text) { return wxString::FromUTF8(text); }

// The editor over the main window stand-in, with the user's gestures at its
// pages.
class EventDialogTest : public EditorDialogTest<CEventDialog>
{
protected:
    // The counter planner is global state that one test sets. It is cleared here so that the next
    // test starts without it, which the check for a disabled plan box relies on.
    void TearDown() override
    {
        SetCounterPlanner(nullptr);
        EditorDialogTest::TearDown();
    }

    wxNotebook* Notebook() { return Find<wxNotebook>("notebook"); }

    // The user clicks a check box or radio button with the mouse.
    static void Click(wxWindow* window) { guitest::Click(window); }

    // Simulated keys go to whichever window has the focus, so the field must be focused before
    // anything is typed. Selecting the old text first makes the typing replace it, so "Rent" does
    // not end up beside what was there. Each pump lets the toolkit handle the queued events before
    // the caller reads the result.
    static void TypeInto(wxTextCtrl* field, const char* text)
    {
        field->SetFocus();
        field->SelectAll();
        guitest::Pump(30);
        wxUIActionSimulator sim;
        sim.Text(text);
        guitest::Pump(150);
    }

    // OK is clicked rather than ended by code, so the dialog's own checks run and may keep it
    // open. A caller has to look at the status, the page or IsModal to learn which happened.
    void PressOK()
    {
        Click(wxWindow::FindWindowById(wxID_OK, m_dialog));
    }
};

TEST_F(EventDialogTest, ChecksShowTheirPageAndOKStoresTheEvent)
{
    bool stored = false;
    WhileOpen([&] {
        EXPECT_EQ(m_dialog->GetTitle(), U("Новое событие"));
        EXPECT_EQ(Notebook()->GetSelection(), 0);
        EXPECT_EQ(Find<wxTextCtrl>("sum")->GetValue(), "0");

        // The condition page is in view; the first failing check wins.
        Notebook()->SetSelection(2);
        // Name, kind and source are all still unset here. The name is reported first, and the view
        // must jump from page 2 back to page 0, where that field is.
        PressOK();
        EXPECT_EQ(Status(), U("Название события не может быть пустым"));
        EXPECT_EQ(Notebook()->GetSelection(), 0);
        TypeInto(Find<wxTextCtrl>("name"), "Rent");
        // The choice accepts a separator row as its selection, so the check has to refuse rows
        // that stand for no operation type as well as an empty selection. Row 1, chosen next, is
        // the one stored as TYPE -1.
        guitest::Choose(Find<wxChoice>("kind"), 3);  // a separator
        PressOK();
        EXPECT_EQ(Status(), U("Выберите тип операции"));
        guitest::Choose(Find<wxChoice>("kind"), 1);
        PressOK();
        EXPECT_EQ(Status(), U("Выберите источник"));
        DoubleClickTreeRow(Find<wxComboCtrl>("source"), testdb::DOLLARS);
        EXPECT_EQ(Find<wxStaticText>("currency")->GetLabel(), "USD");
        DoubleClickTreeRow(Find<wxComboCtrl>("dest"), testdb::FOOD);
        // A comma is accepted as the decimal mark and one decimal is enough: "12,5" is stored as
        // 1250, that is 12.50.
        TypeInto(Find<wxTextCtrl>("sum"), "12,5");

        // Weekly without a day: the schedule page is shown.
        Notebook()->SetSelection(2);
        guitest::Choose(Find<wxChoice>("choice"), SHEDULE_WEEKLY);
        PressOK();
        EXPECT_EQ(Notebook()->GetSelection(), 1);
        EXPECT_EQ(Status(), U("Должен быть выбран хотя бы один день"));
        // Ticking this box must tick the single day boxes too. They count from Monday as 0, so
        // weekday4 is Friday, and the weekend box has to stay clear.
        Click(Find<wxCheckBox>("workdays"));
        EXPECT_TRUE(Find<wxCheckBox>("weekday4")->GetValue()) << "Friday ticked with the working days";
        EXPECT_FALSE(Find<wxCheckBox>("weekend")->GetValue());

        // A range that ends before it begins: the condition page.
        Notebook()->SetSelection(2);
        // The click that follows is made with the mouse, so the page must be on screen before the
        // radio button can be hit.
        guitest::Pump(100);
        Click(Find<wxRadioButton>("range"));
        // Choosing one condition enables its own fields and disables those of the others, here the
        // sum field.
        EXPECT_TRUE(Find<wxDatePickerCtrl>("to")->IsEnabled());
        EXPECT_FALSE(Find<wxWindow>("sumfield")->IsEnabled());
        // Only the end of the range is changed. With the start left as the dialog set it,
        // yesterday as the end is enough to fail the check. The view then goes to page 0 so that
        // the jump to page 2 can be seen.
        Find<wxDatePickerCtrl>("to")->SetValue(wxDateTime::Today() - wxDateSpan::Day());
        Notebook()->SetSelection(0);
        PressOK();
        EXPECT_EQ(Notebook()->GetSelection(), 2);
        EXPECT_EQ(Status(), U("Начало периода должно быть ранее его окончания"));
        // The wrong end date is still in its field, but it belongs to a condition that is no
        // longer chosen and must not hold up OK.
        Click(Find<wxRadioButton>("count"));
        PressOK();
        EXPECT_FALSE(m_dialog->IsModal()) << "every check passed";
    });
    // The gestures were registered above and run inside this call, which does not return until the
    // dialog has closed.
    stored = m_dialog->EditEvent(nullptr, nullptr);
    EXPECT_TRUE(stored);
    ASSERT_EQ(GetEventCount(), 1);
    const TEvent* event = GetEvent(0);
    EXPECT_EQ(event->NAME, "Rent");
    EXPECT_EQ(event->TYPE, -1);
    EXPECT_EQ(event->SOURCE, testdb::DOLLARS);
    EXPECT_EQ(event->DEST, testdb::FOOD);
    EXPECT_EQ(event->SUMM, 1250);
    EXPECT_EQ(event->PERIOD, 'W');
    EXPECT_EQ(event->MASK[0], WEEK_WORKDAYS);
    EXPECT_EQ(event->CONDITION, 'C');
    // The count field was never touched, so 1 is the value the editor itself offers.
    EXPECT_EQ(event->COND0, 1);
    EXPECT_EQ(event->LAST, wxDateTime::Today());
    // The search for the next date starts after today. Even when today is a working day and so
    // matches the mask, the stored date must be a later one.
    EXPECT_GT(event->NEXT, wxDateTime::Today());
}

TEST_F(EventDialogTest, CancelLeavesTheEventAsItWas)
{
    TEvent filled;
    filled.NAME = "Old";
    filled.TYPE = 1;
    filled.SOURCE = testdb::SALARY;
    filled.DEST = testdb::WALLET;
    filled.PERIOD = 'M';
    // For a monthly event MASK[0] holds one bit for each day of the month with day 1 in bit 0,
    // which is why the day1 box is expected to be ticked.
    filled.MASK[0] = 1;
    filled.CONDITION = 'N';
    TEvent* event = AddEvent(filled);
    ASSERT_TRUE(event);
    WhileOpen([&] {
        EXPECT_EQ(m_dialog->GetTitle(), U("Изменение события"));
        EXPECT_EQ(Find<wxTextCtrl>("name")->GetValue(), "Old");
        EXPECT_EQ(Find<wxComboCtrl>("dest")->GetValue(), U("Кошелёк"));
        EXPECT_TRUE(Find<wxCheckBox>("day1")->GetValue());
        // The name is changed but OK is never pressed, so the typed text must stay in the dialog
        // and not reach the record.
        TypeInto(Find<wxTextCtrl>("name"), "New");
    });
    EXPECT_FALSE(m_dialog->EditEvent(event, nullptr));
    // The record is looked up in the table again by UID, since it is the table's own copy that
    // must still carry the old name.
    EXPECT_EQ(FindEvent(event->UID)->NAME, "Old");
    EXPECT_EQ(GetEventCount(), 1);
}

TEST_F(EventDialogTest, OKOnAnUnchangedEventChangesNothing)
{
    // Overdue events, as a start without carrying them out leaves them: a
    // postponed copy (one-time, on its own day) and a monthly event.
    const wxDateTime lastWeek = wxDateTime::Today() - wxDateSpan::Week();
    TEvent filled;
    filled.NAME = "Rent";
    filled.TYPE = -1;
    filled.SOURCE = testdb::WALLET;
    filled.DEST = testdb::FOOD;
    filled.SUMM = 12345;
    filled.PERIOD = 'M';
    // Day N of the month is bit N - 1: if last week's date is the 15th, the mask is 1 << 14.
    filled.MASK[0] = 1u << (lastWeek.GetDay() - 1);
    filled.CONDITION = 'N';
    // LAST lies a month before NEXT, and NEXT is already a week past, so the event is overdue and
    // not yet carried out.
    filled.LAST = lastWeek - wxDateSpan::Month();
    filled.NEXT = lastWeek;
    TEvent* monthly = AddEvent(filled);
    ASSERT_TRUE(monthly);
    filled.NAME = U("Rent ( отложено ) ");
    filled.PERIOD = 'O';
    // For a one-time event the same word holds the day serial of its date instead of day bits, and
    // STATUS holds the UID of the event it was postponed from.
    filled.MASK[0] = uint32_t(DateToDay(lastWeek));
    filled.STATUS = monthly->UID;
    TEvent* copy = AddEvent(filled);
    ASSERT_TRUE(copy);

    for (TEvent* event : {copy, monthly}) {
        SCOPED_TRACE(event->NAME.utf8_str().data());
        // A copy by value is needed because EditEvent may write to the record that the pointer
        // refers to.
        const TEvent before = *event;
        WhileOpen([&] {
            // The user looks at every page and presses OK.
            Notebook()->SetSelection(CEventDialog::PAGE_SHEDULE);
            guitest::Pump(50);
            Notebook()->SetSelection(CEventDialog::PAGE_CONDITION);
            guitest::Pump(50);
            PressOK();
        });
        EXPECT_TRUE(m_dialog->EditEvent(event, nullptr));
        // Each event gets a fresh dialog, so no control keeps a value from the one before. The
        // member has to be replaced as well, because PressOK and the other helpers work on
        // m_dialog.
        m_dialog->Destroy();
        m_dialog = new CEventDialog(m_panel);
        const TEvent* after = FindEvent(before.UID);
        ASSERT_TRUE(after);
        // Computing the date afresh from today would move an overdue event into the future and
        // silently skip the payment. Confirming it without changes must therefore keep the old
        // NEXT.
        EXPECT_EQ(after->NEXT, before.NEXT) << "still due, so offered at the next start";
        EXPECT_EQ(after->LAST, before.LAST);
        EXPECT_EQ(after->SUMM, before.SUMM);
        EXPECT_EQ(after->PERIOD, before.PERIOD);
        EXPECT_EQ(after->MASK[0], before.MASK[0]);
        EXPECT_EQ(after->STATUS, before.STATUS);
    }
}

TEST_F(EventDialogTest, YearlyEditorKeepsEachMonthsDays)
{
    WhileOpen([&] {
        Notebook()->SetSelection(1);
        guitest::Choose(Find<wxChoice>("choice"), SHEDULE_YEARLY);
        guitest::Pump(100);
        wxWindow* next = Find<wxWindow>("next");
        wxWindow* prev = Find<wxWindow>("prev");
        // The editor starts at January, so a step back has nowhere to go and must leave the month
        // as it is rather than wrap round to December.
        Click(prev);
        EXPECT_EQ(Find<wxButton>("month")->GetLabel(), U("Январь")) << "no step before January";
        Click(next);
        EXPECT_EQ(Find<wxButton>("month")->GetLabel(), U("Февраль"));
        // February offers the 29th whatever the current year, since the mask is not tied to one
        // year. The 30th and 31st never occur in it and are disabled.
        EXPECT_TRUE(Find<wxCheckBox>("day29")->IsEnabled());
        EXPECT_FALSE(Find<wxCheckBox>("day30")->IsEnabled());
        EXPECT_FALSE(Find<wxCheckBox>("day31")->IsEnabled());
        Click(next);
        // Two steps on from January's neighbour, the month shown is March. Its 15th is ticked, and
        // April, shown next, must not inherit the tick.
        Click(Find<wxCheckBox>("day15"));
        Click(next);
        EXPECT_TRUE(Find<wxCheckBox>("day30")->IsEnabled());
        EXPECT_FALSE(Find<wxCheckBox>("day31")->IsEnabled()) << "April";
        EXPECT_FALSE(Find<wxCheckBox>("day15")->GetValue());
        // Monthly and back: March's word is shown again.
        guitest::Choose(Find<wxChoice>("choice"), SHEDULE_MONTHLY);
        // April had disabled this box. Monthly days belong to no particular month, so all 31 must
        // be open again.
        EXPECT_TRUE(Find<wxCheckBox>("day31")->IsEnabled());
        guitest::Choose(Find<wxChoice>("choice"), SHEDULE_YEARLY);
        // The yearly view comes back at April, where it was left, so a single step back reaches
        // March.
        Click(prev);
        EXPECT_TRUE(Find<wxCheckBox>("day15")->GetValue());
        auto* panel = dynamic_cast<CPanelShedule*>(Notebook()->GetPage(1));
        ASSERT_TRUE(panel);
        // Months count from 0, so March is index 2, and the 15th is bit 14.
        EXPECT_EQ(panel->GetForm().YearMask[2], 1u << 14);
    });
    EXPECT_FALSE(m_dialog->EditEvent(nullptr, nullptr));
}

// The words beside the every-N field and the count field agree with their
// counts: an opened event shows the forms of its own counts, and typing
// changes them.
TEST_F(EventDialogTest, WordsBesideTheCountsFollowThem)
{
    // The dialog made during set-up got its labels before this language was loaded, so it is
    // destroyed and built again afterwards. In the other order the words would not follow the
    // Russian plural forms.
    CatalogueLanguage russian("ru");
    m_dialog->Destroy();
    m_dialog = new CEventDialog(m_panel);
    TEvent filled;
    filled.NAME = "Rent";
    filled.TYPE = -1;
    filled.SOURCE = testdb::WALLET;
    filled.DEST = testdb::FOOD;
    filled.PERIOD = 'D';
    // For PERIOD 'D' the mask word is a plain number, the interval in days, so 2 means every
    // second day. COND0 is the count that goes with condition 'C'.
    filled.MASK[0] = 2;
    filled.CONDITION = 'C';
    filled.COND0 = 5;
    TEvent* event = AddEvent(filled);
    ASSERT_TRUE(event);
    // The labels are read anew at each call, because their text changes while the test types.
    auto label = [this](const char* name) { return Find<wxStaticText>(name)->GetLabel(); };
    WhileOpen([&] {
        Notebook()->SetSelection(CEventDialog::PAGE_SHEDULE);
        guitest::Pump(50);
        EXPECT_EQ(label("everybefore") + " 2 " + label("everyafter"), U("Каждые 2 дня"));
        const struct
        {
            const char* typed;
            // Russian picks the form by the last digits: 21 ends in 1 and takes the singular, 24
            // takes the form for 2 to 4, and 11 takes the plural although it also ends in 1. The
            // word before the number has to change along with the one after it.
            const char* words;
        } every[] = {{"21", "Каждый 21 день"}, {"11", "Каждые 11 дней"}, {"1", "Каждый 1 день"}, {"24", "Каждые 24 дня"}};
        for (const auto& c : every) {
            guitest::TypeCount(Find<wxSpinCtrl>("every"), c.typed);
            EXPECT_EQ(label("everybefore") + " " + c.typed + " " + label("everyafter"), U(c.words));
        }

        Notebook()->SetSelection(CEventDialog::PAGE_CONDITION);
        guitest::Pump(50);
        EXPECT_EQ(label("countword"), U("раз"));
        const struct
        {
            const char* typed;
            // The count follows the same rule with another word: 3 and 22 take "раза", while 12 is
            // an exception among the numbers ending in 2 and takes "раз", as 1 does.
            const char* word;
        } times[] = {{"3", "раза"}, {"1", "раз"}, {"22", "раза"}, {"12", "раз"}};
        for (const auto& c : times) {
            guitest::TypeCount(Find<wxSpinCtrl>("countfield"), c.typed);
            EXPECT_EQ(label("countword"), U(c.word)) << c.typed;
        }
    });
    EXPECT_FALSE(m_dialog->EditEvent(event, nullptr));
}

// The event page filled from the keyboard alone: Tab visits its fields in
// reading order, the drop-downs included, and goes on to the buttons after
// the sum; each tree opens with Alt+Down or F4, takes a row with Enter and
// closes alone on Escape, as in the operation editor.
TEST_F(EventDialogTest, KeyboardAloneFillsTheEventPage)
{
    WhileOpen([&] {
        wxTextCtrl* name = Find<wxTextCtrl>("name");
        wxChoice* kind = Find<wxChoice>("kind");
        wxComboCtrl* source = Find<wxComboCtrl>("source");
        wxComboCtrl* dest = Find<wxComboCtrl>("dest");
        wxTextCtrl* sum = Find<wxTextCtrl>("sum");
        // A combo control is made of several windows and the focus may sit in its inner text
        // field, so a focused direct child counts as the control itself.
        auto focusIn = [](wxWindow* expected) {
            wxWindow* focus = wxWindow::FindFocus();
            return focus == expected || (focus && focus->GetParent() == expected);
        };
        // The pump after each key matters, because the focus and the popups change only once the
        // event has been handled.
        auto press = [](int key, int modifiers = wxMOD_NONE) {
            wxUIActionSimulator().Char(key, modifiers);
            guitest::Pump(200);
        };
        // Without a window manager the dialog's first focus never reaches
        // the toolkit: put it where a desktop puts it.
        name->SetFocus();
        guitest::Pump(50);
        wxUIActionSimulator().Text("Rent");
        // This goes back from the first field and forward again, which shows that the name
        // directly follows the page tabs in the order.
        press(WXK_TAB, wxMOD_SHIFT);
        EXPECT_EQ(wxWindow::FindFocus(), Notebook()) << "before the name, the page tabs";
        press(WXK_TAB);
        // An ASSERT inside the lambda leaves only the lambda. EditEvent still returns, and the
        // checks after it still run.
        ASSERT_TRUE(focusIn(name));
        for (wxWindow* expected : {static_cast<wxWindow*>(kind), static_cast<wxWindow*>(source),
                                   static_cast<wxWindow*>(dest), static_cast<wxWindow*>(sum)}) {
            press(WXK_TAB);
            EXPECT_TRUE(focusIn(expected)) << "Tab missed " << expected->GetName();
        }
        // From the sum, one step back reaches the destination, and two more pass the source and
        // reach the kind.
        press(WXK_TAB, wxMOD_SHIFT);
        EXPECT_TRUE(focusIn(dest)) << "Shift+Tab goes back";
        press(WXK_TAB, wxMOD_SHIFT);
        press(WXK_TAB, wxMOD_SHIFT);
        EXPECT_TRUE(focusIn(kind));
        // The kind by its arrow keys: the first row, then "Расход".
        press(WXK_DOWN);
        press(WXK_DOWN);
        EXPECT_EQ(kind->GetSelection(), 1);

        press(WXK_TAB);
        ASSERT_TRUE(focusIn(source));
        press(WXK_DOWN, wxMOD_ALT);
        ASSERT_TRUE(source->IsPopupShown()) << "Alt+Down opens the tree";
        // The row is reached by keys inside the open popup. The value is taken only with Enter,
        // which must be used up by the tree and not go on to the dialog's default button.
        WalkTreeTo(dynamic_cast<CComboTree*>(source->GetPopupControl()), U("Кошелёк"));
        press(WXK_RETURN);
        EXPECT_FALSE(source->IsPopupShown());
        EXPECT_EQ(source->GetValue(), U("Кошелёк"));
        EXPECT_TRUE(m_dialog->IsModal()) << "Enter in the tree takes the row, not the dialog's OK";

        press(WXK_TAB);
        ASSERT_TRUE(focusIn(dest));
        press(WXK_F4);
        ASSERT_TRUE(dest->IsPopupShown()) << "F4 opens the tree";
        press(WXK_ESCAPE);
        EXPECT_FALSE(dest->IsPopupShown());
        ASSERT_TRUE(m_dialog->IsModal()) << "Escape closes the tree alone";
        EXPECT_EQ(name->GetValue(), "Rent");
        // The field is focused explicitly before the second F4, since the key goes to whatever
        // window holds the focus once the popup has closed.
        dest->SetFocus();
        guitest::Pump(50);
        press(WXK_F4);
        ASSERT_TRUE(dest->IsPopupShown());
        WalkTreeTo(dynamic_cast<CComboTree*>(dest->GetPopupControl()), U("Еда"));
        press(WXK_RETURN);
        EXPECT_EQ(dest->GetValue(), U("Еда"));

        press(WXK_TAB);
        ASSERT_TRUE(focusIn(sum));
        // Without the selection the typed figure would be added to the one already in the field.
        sum->SelectAll();
        wxUIActionSimulator().Text("12.50");
        press(WXK_TAB);
        wxWindow* button = wxWindow::FindFocus();
        // The parent is checked so that a button lying on a notebook page does not pass for one of
        // the dialog's own.
        EXPECT_TRUE(button && wxDynamicCast(button, wxButton) && button->GetParent() == m_dialog)
            << "after the sum the focus goes on to the dialog's buttons";
        press(WXK_TAB, wxMOD_SHIFT);
        EXPECT_TRUE(focusIn(sum)) << "and back";
        // On to OK, and Enter.
        wxWindow* ok = wxWindow::FindWindowById(wxID_OK, m_dialog);
        // At most three steps are allowed, so a Tab order that never reaches OK fails at the
        // assertion below instead of looping forever.
        for (int i = 0; i < 3 && wxWindow::FindFocus() != ok; ++i)
            press(WXK_TAB);
        ASSERT_EQ(wxWindow::FindFocus(), ok);
        press(WXK_RETURN);
        EXPECT_FALSE(m_dialog->IsModal()) << "OK pressed from the keyboard";
    });
    EXPECT_TRUE(m_dialog->EditEvent(nullptr, nullptr));
    ASSERT_EQ(GetEventCount(), 1);
    const TEvent* event = GetEvent(0);
    EXPECT_EQ(event->NAME, "Rent");
    EXPECT_EQ(event->TYPE, -1);
    EXPECT_EQ(event->SOURCE, testdb::WALLET);
    EXPECT_EQ(event->DEST, testdb::FOOD);
    EXPECT_EQ(event->SUMM, 1250);
}

// Escape in the open calendar of a date field closes it alone, keeping
// what was typed; the next Escape cancels the editor.
TEST_F(EventDialogTest, EscapeClosesAnOpenCalendarFirst)
{
    WhileOpen([&] {
        TypeInto(Find<wxTextCtrl>("name"), "kept");
        Notebook()->SetSelection(CEventDialog::PAGE_CONDITION);
        guitest::Pump(100);
        Click(Find<wxRadioButton>("range"));
        wxComboCtrl* calendar = nullptr;
        // The date picker gives no direct access to its drop-down, so the combo control is
        // searched for among its child windows and the first one found is used.
        for (wxWindow* child : Find<wxWindow>("to")->GetChildren())
            if (!calendar)
                calendar = wxDynamicCast(child, wxComboCtrl);
        ASSERT_TRUE(calendar);
        calendar->Popup();
        guitest::Pump(300);
        ASSERT_TRUE(calendar->IsPopupShown());
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
        guitest::Pump(300);
        EXPECT_FALSE(calendar->IsPopupShown());
        // If the first Escape had also closed the editor, the second would have nothing to cancel,
        // so the test stops here.
        ASSERT_TRUE(m_dialog->IsModal()) << "the editor stays open";
        EXPECT_EQ(Find<wxTextCtrl>("name")->GetValue(), "kept");
        sim.Char(WXK_ESCAPE);
        guitest::Pump(300);
        EXPECT_FALSE(m_dialog->IsModal()) << "the second Escape cancels";
    });
    EXPECT_FALSE(m_dialog->EditEvent(nullptr, nullptr));
    EXPECT_EQ(GetEventCount(), 0);
}

// Stands in for the user at the operation editor: a credit given with the
// plan box ticked.
class ExpectCreditGiven : public wxExpectModalBase<wxDialog, ExpectCreditGiven>
{
protected:
    // The modal hook calls this in place of the real modal loop, and the returned id becomes the
    // result of ShowModal. The controls are therefore set directly rather than by mouse and
    // keyboard. The class expects a plain wxDialog, so the cast is what proves that the operation
    // editor came first; any other dialog is cancelled.
    int OnInvoked(wxDialog* dialog) const override
    {
        COperDialog* editor = dynamic_cast<COperDialog*>(dialog);
        EXPECT_TRUE(editor) << "the operation editor runs first";
        if (!editor)
            return wxID_CANCEL;
        auto* plan = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByName("check", editor));
        EXPECT_TRUE(plan && plan->IsShown() && plan->IsEnabled());
        if (plan)
            plan->SetValue(true);
        auto* amount = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("amount1", editor));
        amount->ChangeValue("250");
        return wxID_OK;
    }
};

// Then the event editor opens with the counter-operation.
class ExpectCounterEvent : public wxExpectModalBase<CEventDialog, ExpectCounterEvent>
{
protected:
    // The counter-operation turns the credit round: type -3 from WALLET to DEBTOR becomes row 5,
    // stored as type 3, from DEBTOR to WALLET with the same 250.00. Only the name is filled in
    // here; the rest must have come from the operation.
    int OnInvoked(CEventDialog* dialog) const override
    {
        auto find = [dialog](const char* name) { return wxWindow::FindWindowByName(name, dialog); };
        EXPECT_EQ(dynamic_cast<wxChoice*>(find("kind"))->GetSelection(), 5);
        auto* source = dynamic_cast<wxComboCtrl*>(find("source"));
        auto* dest = dynamic_cast<wxComboCtrl*>(find("dest"));
        EXPECT_EQ(dynamic_cast<CComboTree*>(source->GetPopupControl())->GetSelectedId(), testdb::DEBTOR);
        EXPECT_EQ(dynamic_cast<CComboTree*>(dest->GetPopupControl())->GetSelectedId(), testdb::WALLET);
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(find("sum"))->GetValue(), "250.00");
        dynamic_cast<wxTextCtrl*>(find("name"))->ChangeValue("Return");
        return wxID_OK;
    }
};

TEST_F(EventDialogTest, OperationEditorPlansTheCounterOperationOfACredit)
{
    // No planner is set at this point, so the box must be disabled. A second editor is built once
    // the planner is in place.
    COperDialog* editor = new COperDialog(m_panel);
    EXPECT_FALSE(dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByName("check", editor))->IsEnabled())
        << "nothing to plan with";
    editor->Destroy();

    SetCounterPlanner(&PlanCounterOperation);
    editor = new COperDialog(m_panel);
    int uid = -1;
    // The expectations are met in the order listed: first the operation editor, then the event
    // editor. A dialog that is missing or out of turn fails the test.
    wxTEST_DIALOG(uid = editor->NewOperation(wxDateTime(), -3, testdb::WALLET, testdb::DEBTOR),
                  ExpectCreditGiven(), ExpectCounterEvent());
    editor->Destroy();
    // The variable starts at -1, so any other value shows that the operation was stored and its
    // UID handed back.
    ASSERT_NE(uid, -1);
    ASSERT_EQ(GetEventCount(), 1);
    const TEvent* event = GetEvent(0);
    EXPECT_EQ(event->NAME, "Return");
    EXPECT_EQ(event->TYPE, 3);
    EXPECT_EQ(event->SOURCE, testdb::DEBTOR);
    EXPECT_EQ(event->DEST, testdb::WALLET);
    EXPECT_EQ(event->SUMM, 25000);
    // STATUS holds a parent's UID only in a postponed copy, so a planned counter-operation must
    // have 0.
    EXPECT_EQ(event->STATUS, 0);
}

// Carrying out a due event whose sides are in different currencies: the
// operation editor opens with the other side already filled as its exchange
// button computes it, refuses to book one side as 0 beside the other, and
// stores both sides.
TEST_F(EventDialogTest, CarriedOutEventOpensWithTheOtherSideExchanged)
{
    const struct
    {
        const char* What;
        int Type, Source, Dest;
        int64_t Sum;
        const char* Second;  // the second amount as the editor shows it
        int64_t Other;
    } cases[] = {
        // 100.00 dollars at the rate 3: 300.00 on the article side.
        {"expense from dollars", -1, testdb::DOLLARS, testdb::FOOD, 10000, "300.00", 30000},
        // 200.00 on the article side: 66.66 dollars (66.666..., truncated).
        {"income into dollars", 1, testdb::SALARY, testdb::DOLLARS, 20000, "66.66", 6666},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TEvent event;
        event.NAME = c.What;
        event.TYPE = c.Type;
        event.SOURCE = c.Source;
        event.DEST = c.Dest;
        event.SUMM = c.Sum;
        // The operation starts from the event's single sum. The editor then has to work out the
        // other side and write both back into this same object.
        TOperation oper = MakeEventOperation(event, wxDateTime::Today());

        COperDialog* editor = new COperDialog(m_panel);
        auto find = [editor](const char* name) {
            wxWindow* window = wxWindow::FindWindowByName(name, editor);
            EXPECT_TRUE(window) << name;
            return window;
        };
        // The dialog here is the operation editor and not m_dialog, so it is passed explicitly.
        guitest::WhileModal(editor, [&, editor] {
            auto* second = dynamic_cast<wxTextCtrl*>(find("amount2"));
            EXPECT_TRUE(second->IsShown());
            EXPECT_EQ(second->GetValue(), c.Second) << "filled when the editor opens";
            // The exchange button gives the same figure.
            second->ChangeValue("");
            Click(find("exchange"));
            EXPECT_EQ(second->GetValue(), c.Second);
            // One side 0 beside the other is refused.
            second->ChangeValue("0");
            Click(wxWindow::FindWindowById(wxID_OK, editor));
            EXPECT_TRUE(editor->IsModal()) << "the editor stays open";
            EXPECT_EQ(Status(), U("Введите правильную сумму"));
            EXPECT_EQ(wxWindow::FindFocus(), second);
            // The figure is put back by hand, so OK now finds both sides above 0 and closes the
            // editor.
            second->ChangeValue(c.Second);
            Click(wxWindow::FindWindowById(wxID_OK, editor));
        });
        EXPECT_TRUE(editor->FillOperation(&oper));
        editor->Destroy();
        // The event's sum must end up on the source side for both types, and the exchanged figure
        // on the destination side.
        EXPECT_EQ(oper.SRCSUM, c.Sum);
        EXPECT_EQ(oper.DSTSUM, c.Other);
    }
}

} // namespace
