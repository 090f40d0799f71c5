// The walk over the scheduled events that are due at start, on a database
// of its own.
#include "app/DueEvents.h"
#include "common/TempDir.h"
#include "dbengine/Database.h"
#include "support/WxBaseEnvironment.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <string>
#include <vector>

namespace {

struct DueEventsTest : ::testing::Test
{
    TempProgramDir dir;
    // Wednesday 2026-12-16, local midnight.
    const wxDateTime today = wxDateTime(16, wxDateTime::Dec, 2026);
    std::vector<std::string> offered;

    void SetUp() override
    {
        ASSERT_TRUE(OpenDatabase());
    }
    void TearDown() override
    {
        CloseDatabase();
    }

    static TEvent* Add(const char* name, const wxDateTime& next, int status = 0)
    {
        TEvent* event = AddEvent();
        EXPECT_NE(event, nullptr);
        event->NAME = name;
        event->NEXT = next;
        event->STATUS = status;
        EXPECT_TRUE(UpdateEvent(event));
        return event;
    }
};

} // namespace

TEST_F(DueEventsTest, DueMeansBeforeTheStartOfTomorrow)
{
    Add("overdue", today - wxDateSpan::Days(30));
    Add("this morning", today);
    Add("late tonight", today + wxTimeSpan::Hours(23) + wxTimeSpan::Minutes(59));
    Add("tomorrow", today + wxDateSpan::Day());
    Add("finished", wxDateTime());
    Add("next week", today + wxDateSpan::Week());

    OfferDueEvents(today, [&](TEvent* event) { offered.push_back(event->NAME.ToStdString()); });
    EXPECT_EQ(offered, (std::vector<std::string>{"overdue", "this morning", "late tonight"}));
}

// A postponed copy that is carried out deletes itself: the event after it
// is still offered in the same walk.
TEST_F(DueEventsTest, DeletedEventLeavesTheNextOneOffered)
{
    Add("copy", today - wxDateSpan::Day(), 1);
    Add("rent", today);
    OfferDueEvents(today, [&](TEvent* event) {
        offered.push_back(event->NAME.ToStdString());
        if (event->STATUS != 0)
            EXPECT_TRUE(DeleteEvent(event));
        else
            event->NEXT = today + wxDateSpan::Month();
    });
    EXPECT_EQ(offered, (std::vector<std::string>{"copy", "rent"}));
    EXPECT_EQ(GetEventCount(), 1);
}

// A postponement appends a copy; it is offered later in the same walk when
// it is due, and not when it is not.
TEST_F(DueEventsTest, AppendedEventsAreVisitedLater)
{
    Add("salary", today);
    Add("phone", today);
    OfferDueEvents(today, [&](TEvent* event) {
        offered.push_back(event->NAME.ToStdString());
        event->NEXT = today + wxDateSpan::Month();
        UpdateEvent(event);
        if (event->NAME == "salary")
            Add("salary ( later )", today);
        if (event->NAME == "phone")
            Add("phone ( later )", today + wxDateSpan::Days(3));
    });
    EXPECT_EQ(offered,
              (std::vector<std::string>{"salary", "phone", "salary ( later )"}));
}
