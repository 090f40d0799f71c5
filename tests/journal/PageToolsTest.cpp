// The tool row of the pages under Xvfb: the buttons in the table's order,
// each caption centred under its button, and the two ways the pages size the
// columns (the journal, planning and tree pages even, the others fitted),
// which the pages' looks rely on.
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/TempDir.h"
#include "journal/PageTools.h"
#include "support/GuiTestMain.h"

#include <gtest/gtest.h>

namespace {

struct PageToolsTest : ::testing::Test
{
    TempProgramDir dir; // no bitmaps: every button shows the blank one
    void TearDown() override { guitest::DestroyAllTopLevels(); }
};

} // namespace

TEST_F(PageToolsTest, EvenOrFittedColumnsWithTheGap)
{
    // A short caption, the gap, and a caption far wider than any button.
    const TPageTool tools[] = {{wxID_NEW, "tool_add", "A"},
                               {wxID_ANY, nullptr, nullptr},
                               {wxID_PRINT, "tool_print", "A caption much wider than a button"}};
    const int hgap = 4;
    const struct
    {
        EPageToolColumns Columns;
        int Border;
    } cases[] = {{PAGE_TOOLS_EVEN, 4}, {PAGE_TOOLS_FIT, 4}, {PAGE_TOOLS_FIT, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "columns " << c.Columns << ", border " << c.Border);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "tools", wxPoint(0, 0), wxSize(1000, 200));
        auto* page = new wxPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        const std::vector<wxWindow*> buttons = AddPageTools(page, sizer, tools, WXSIZEOF(tools), c.Columns, c.Border);
        page->SetSizer(sizer);
        ASSERT_TRUE(guitest::ShowAndWait(frame));
        frame->Layout();

        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(buttons[0]->GetId(), wxID_NEW);
        EXPECT_EQ(buttons[1]->GetId(), wxID_PRINT);
        EXPECT_EQ(buttons[0]->GetPosition(), wxPoint(c.Border, c.Border));
        // The buttons fill their columns, so their widths are the columns'.
        const wxRect first = buttons[0]->GetRect();
        const wxRect second = buttons[1]->GetRect();
        EXPECT_EQ(first.y, second.y);
        if (c.Columns == PAGE_TOOLS_EVEN) {
            EXPECT_EQ(first.width, second.width);
            EXPECT_EQ(second.x - first.x, 2 * (first.width + hgap)); // the gap as wide as the rest
        } else {
            EXPECT_LT(first.width, second.width);
            EXPECT_EQ(second.x - first.x, first.width + hgap + 16 + hgap);
        }
        // Each caption under its button, centred.
        int captions = 0;
        for (wxWindow* child : page->GetChildren()) {
            auto* caption = wxDynamicCast(child, wxStaticText);
            if (!caption)
                continue;
            const wxRect button = caption->GetLabel() == "A" ? first : second;
            const wxRect text = caption->GetRect();
            EXPECT_GE(text.y, button.GetBottom()) << caption->GetLabel();
            EXPECT_NEAR(text.x + text.width / 2, button.x + button.width / 2, 1) << caption->GetLabel();
            ++captions;
        }
        EXPECT_EQ(captions, 2);
        frame->Destroy();
        guitest::Pump(20);
    }
}
