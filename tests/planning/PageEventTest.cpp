// The planning page and the due-event dialog under Xvfb: the list as the
// user sees it, the keys and the delete question, and the dialog that the
// main window offers for a due event at start.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include "app/appFrame.h"
#include "common/DaySerial.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/COperDialog.h"
#include "journal/JournalTestDb.h"
#include "planning/CDoEventDialog.h"
#include "planning/CEventDialog.h"
#include "planning/CPageEvent.h"
#include "planning/EventDates.h"
#include "support/CatalogueLanguage.h"
#include "support/GuiTestMain.h"

namespace {

wxString U(const char* text) { return wxString::FromUTF8(text); }

// A modal dialog of the given class that the user closes with the result.
template <class T> class ExpectClosed : public wxExpectModalBase<T, ExpectClosed<T>>
{
public:
    explicit ExpectClosed(int result) : m_result(result) {}

protected:
    int OnInvoked(T*) const override { return m_result; }

private:
    int m_result;
};

TEvent* NewEvent(const char* name, int type, int source, int dest, int64_t sum,
                 const wxDateTime& next, int status = 0)
{
    TEvent filled;
    filled.NAME = U(name);
    filled.TYPE = type;
    filled.SOURCE = source;
    filled.DEST = dest;
    filled.SUMM = sum;
    filled.PERIOD = 'D';
    filled.MASK[0] = 1;
    filled.CONDITION = 'N';
    filled.LAST = next;
    filled.NEXT = next;
    filled.STATUS = status;
    TEvent* event = AddEvent(filled);
    EXPECT_TRUE(event);
    return event;
}

class PageEventTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_db.IsOpen()); }
    void TearDown() override { guitest::DestroyAllTopLevels(); }

    // The page in a frame with a status bar, as the main window holds it.
    CPageEvent* ShowPage()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(700, 500));
        m_frame->CreateStatusBar();
        CPageEvent* page = new CPageEvent(m_frame, wxID_ANY);
        guitest::ShowAndWait(m_frame);
        page->LoadSettings();
        page->RefreshPage();
        return page;
    }

    wxString Status() { return m_frame->GetStatusBar()->GetStatusText(0); }

    // Selects a row and presses a key on the list.
    static void PressOnRow(wxListCtrl* list, long row, int key)
    {
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->SetFocus();
        guitest::Pump(100);
        wxUIActionSimulator sim;
        sim.Char(key);
        guitest::Pump(300);
    }

    static std::vector<wxString> Rows(const wxChoice* choice)
    {
        std::vector<wxString> rows;
        for (unsigned row = 0; row < choice->GetCount(); ++row)
            rows.push_back(choice->GetString(row));
        return rows;
    }

    JournalTestDb m_db;
    wxFrame* m_frame = nullptr;
};

TEST_F(PageEventTest, ListShowsEveryEventInUidOrder)
{
    const TEvent* finished = NewEvent("Finished", -1, testdb::WALLET, testdb::FOOD, 1000, wxDateTime());
    NewEvent("Dollars", 1, testdb::SALARY, testdb::DOLLARS, 250, wxDateTime(5, wxDateTime::Mar, 2030));
    NewEvent("Finished ( отложено ) ", -1, testdb::WALLET, testdb::FOOD, 1000,
             wxDateTime(7, wxDateTime::Mar, 2030), finished->UID);
    CPageEvent* page = ShowPage();
    wxListCtrl* list = page->GetList();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 0), "Finished");
    EXPECT_EQ(list->GetItemText(0, 2), U("нет"));
    EXPECT_EQ(list->GetItemText(1, 1), "2.50");
    EXPECT_EQ(list->GetItemText(1, 2), "05.03.2030");
    EXPECT_EQ(list->GetItemText(2, 0), U("Finished ( отложено ) "));
    EXPECT_EQ(Status(), U("Всего событий: 3"));
    // The default width, widened where a name needs more.
    EXPECT_GE(list->GetColumnWidth(0), 150);
    EXPECT_NE(page->BuildPrintHtml().Find(U("<td align='right'>нет</td>")), wxNOT_FOUND);
}

TEST_F(PageEventTest, DeleteAsksOnceAndKeepsTheCopies)
{
    const TEvent* parent = NewEvent("Rent", -1, testdb::WALLET, testdb::FOOD, 100, wxDateTime::Today());
    const int parentUid = parent->UID;
    NewEvent("Rent ( отложено ) ", -1, testdb::WALLET, testdb::FOOD, 100, wxDateTime::Today(), parentUid);
    CPageEvent* page = ShowPage();
    wxListCtrl* list = page->GetList();

    // One press, one question; No is the answer and deletes nothing.
    wxTEST_DIALOG(PressOnRow(list, 0, WXK_DELETE), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(GetEventCount(), 2);
    wxTEST_DIALOG(PressOnRow(list, 0, WXK_DELETE), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_EQ(FindEvent(parentUid), nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), U("Rent ( отложено ) "));
    EXPECT_EQ(GetEvent(0)->STATUS, parentUid);

    // Insert opens the editor once; cancelled, the summary is back.
    SetStatusMessage(m_frame, "x");
    wxTEST_DIALOG(PressOnRow(list, 0, WXK_INSERT), ExpectClosed<CEventDialog>(wxID_CANCEL));
    EXPECT_EQ(GetEventCount(), 1);
    EXPECT_EQ(Status(), U("Всего событий: 1"));
}

// Stands in for the user at the due-event dialog: checks what it shows and
// chooses an action.
class ExpectDueDialog : public wxExpectModalBase<CDoEventDialog, ExpectDueDialog>
{
public:
    ExpectDueDialog(const char* action, int count = 1, int unit = 0)
        : m_action(action), m_count(count), m_unit(unit) {}

protected:
    int OnInvoked(CDoEventDialog* dialog) const override
    {
        auto find = [dialog](const char* name) { return wxWindow::FindWindowByName(name, dialog); };
        EXPECT_EQ(dialog->GetTitle(), U("Время платить по счетам"));
        EXPECT_EQ(dynamic_cast<wxStaticText*>(find("event"))->GetLabel(), "Rent");
        EXPECT_EQ(dynamic_cast<wxStaticText*>(find("source"))->GetLabel(), U("Кошелёк"));
        EXPECT_EQ(dynamic_cast<wxStaticText*>(find("dest"))->GetLabel(), U("Еда"));
        EXPECT_EQ(dynamic_cast<wxStaticText*>(find("sum"))->GetLabel(), "1.00");
        EXPECT_FALSE(find("count")->IsEnabled());
        auto* radio = dynamic_cast<wxRadioButton*>(find(m_action));
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
        EXPECT_EQ(find("count")->IsEnabled(), std::string(m_action) == "postpone");
        dynamic_cast<wxSpinCtrl*>(find("count"))->SetValue(m_count);
        dynamic_cast<wxChoice*>(find("unit"))->SetSelection(m_unit);
        return wxID_OK;
    }

private:
    const char* m_action;
    int m_count, m_unit;
};

TEST_F(PageEventTest, StartOffersEachDueEvent)
{
    const wxDateTime today = wxDateTime::Today();
    TEvent* rent = NewEvent("Rent", -1, testdb::WALLET, testdb::FOOD, 100, today - wxDateSpan::Days(3));
    const int rentUid = rent->UID;
    NewEvent("Later", -1, testdb::WALLET, testdb::FOOD, 100, today + wxDateSpan::Day());
    auto* frame = new appFrame(nullptr, wxID_ANY);
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    // Postponed by one day, the event and its copy are both still overdue:
    // the event is not offered twice in one walk, the copy (appended last) is
    // offered at the end of it.
    wxTEST_DIALOG(frame->ShowDueEvents(), ExpectDueDialog("postpone", 1, 0),
                  ExpectClosed<CDoEventDialog>(wxID_CANCEL));
    EXPECT_EQ(FindEvent(rentUid)->NEXT, today - wxDateSpan::Days(2));
    ASSERT_EQ(GetEventCount(), 3);
    const TEvent* copy = GetEvent(2);
    EXPECT_EQ(copy->STATUS, rentUid);
    EXPECT_EQ(copy->NEXT, today - wxDateSpan::Days(2));

    // The next start offers both again; skipping advances the event by one.
    wxTEST_DIALOG(frame->ShowDueEvents(), ExpectDueDialog("skip"),
                  ExpectClosed<CDoEventDialog>(wxID_CANCEL));
    EXPECT_EQ(FindEvent(rentUid)->NEXT, today - wxDateSpan::Day());
    EXPECT_EQ(GetOperationCount(), 0);
    EXPECT_EQ(GetEventCount(), 3);
}

TEST_F(PageEventTest, CarryingOutGoesThroughTheOperationEditor)
{
    TEvent* rent = NewEvent("Rent", -1, testdb::WALLET, testdb::FOOD, 100, wxDateTime::Today());
    const int uid = rent->UID;
    m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(600, 400));
    guitest::ShowAndWait(m_frame);

    // Cancelled in the operation editor: nothing booked, the event unchanged.
    {
        CDoEventDialog dialog(m_frame);
        bool ok = false;
        wxTEST_DIALOG(ok = dialog.Execute(rent), ExpectDueDialog("carryout"),
                      ExpectClosed<COperDialog>(wxID_CANCEL));
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(GetOperationCount(), 0);
    EXPECT_EQ(FindEvent(uid)->NEXT, wxDateTime::Today());
    {
        CDoEventDialog dialog(m_frame);
        wxTEST_DIALOG(dialog.Execute(rent), ExpectDueDialog("carryout"),
                      ExpectClosed<COperDialog>(wxID_OK));
    }
    ASSERT_EQ(GetOperationCount(), 1);
    EXPECT_EQ(GetOperation(0)->COMMENTS, "Rent");
    EXPECT_EQ(GetOperation(0)->SRCSUM, 100);
    EXPECT_EQ(GetOperation(0)->EVENT, uid);
    EXPECT_EQ(FindEvent(uid)->NEXT, wxDateTime::Today() + wxDateSpan::Day());
}

// The unit rows' words follow the count as the user types it, in the forms
// of the language; the chosen row stays chosen, the arrow key changes the
// count too, and OK postpones by the count in the field.
TEST_F(PageEventTest, UnitRowsFollowTheTypedCount)
{
    const struct
    {
        const char* language;
        std::vector<std::pair<const char*, std::vector<const char*>>> typed; // text, rows after it
        const char* afterArrowDown;                                          // the months row then
    } cases[] = {
        {"ru",
         {{"2", {"дня", "недели", "месяца", "года"}},
          {"5", {"дней", "недель", "месяцев", "лет"}},
          {"11", {"дней", "недель", "месяцев", "лет"}},
          {"111", {"дней", "недель", "месяцев", "лет"}},
          {"21", {"день", "неделю", "месяц", "год"}},
          {"25", {"дней", "недель", "месяцев", "лет"}},
          {"22", {"дня", "недели", "месяца", "года"}}},
         "месяц"},
        {"fr",
         {{"2", {"jours", "semaines", "mois", "ans"}},
          {"1", {"jour", "semaine", "mois", "an"}},
          {"22", {"jours", "semaines", "mois", "ans"}}},
         "mois"},
    };
    m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(600, 400));
    guitest::ShowAndWait(m_frame);
    const wxDateTime today = wxDateTime::Today();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        CatalogueLanguage language(c.language);
        TEvent* rent = NewEvent("Rent", -1, testdb::WALLET, testdb::FOOD, 100, today);
        const int uid = rent->UID;
        CDoEventDialog dialog(m_frame);
        auto* count = dynamic_cast<wxSpinCtrl*>(wxWindow::FindWindowByName("count", &dialog));
        auto* unit = dynamic_cast<wxChoice*>(wxWindow::FindWindowByName("unit", &dialog));
        ASSERT_TRUE(count && unit);
        guitest::WhileModal(&dialog, [&] {
            guitest::Click(wxWindow::FindWindowByName("postpone", &dialog));
            ASSERT_TRUE(count->IsEnabled());
            guitest::Choose(unit, DELAY_MONTHS);
            for (const auto& step : c.typed) {
                guitest::TypeCount(count, step.first);
                std::vector<wxString> expected;
                for (const char* row : step.second)
                    expected.push_back(U(row));
                EXPECT_EQ(Rows(unit), expected) << step.first;
                EXPECT_EQ(unit->GetSelection(), DELAY_MONTHS) << step.first;
            }
            wxUIActionSimulator().Char(WXK_DOWN);
            guitest::Pump(150);
            EXPECT_EQ(unit->GetString(DELAY_MONTHS), U(c.afterArrowDown));
            guitest::Click(wxWindow::FindWindowById(wxID_OK, &dialog));
        });
        EXPECT_TRUE(dialog.Execute(rent));
        const TEvent* copy = GetEvent(GetEventCount() - 1);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->STATUS, uid);
        EXPECT_EQ(copy->NEXT, ShiftDueDate(today, 21, DELAY_MONTHS));
    }
}

} // namespace
