#include "common/Options.h"
#include "journal/CPage.h"
#include "support/GuiTestMain.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

struct PageFixture : ::testing::Test
{
    wxFrame* frame = nullptr;

    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "pages"); }
    void TearDown() override { guitest::DestroyAllTopLevels(); }
};

} // namespace

// A page that overrides nothing is a plain panel: its operations do nothing,
// report success and leave the options as they were.
TEST_F(PageFixture, BaseOperationsDoNothingAndSucceed)
{
    const int width = COptions::GetInt(OPT_WIDTH);
    const wxString language = COptions::GetString(OPT_LANGUAGE);

    auto* page = new CPage(frame, 1234);
    EXPECT_EQ(page->GetId(), 1234);
    EXPECT_EQ(page->GetParent(), frame);
    EXPECT_EQ(page->GetName(), "panel");
    EXPECT_TRUE(page->HasFlag(wxTAB_TRAVERSAL));
    EXPECT_EQ(page->GetBorder(), wxBORDER_NONE);

    EXPECT_TRUE(page->LoadSettings());
    page->RefreshPage();
    page->RefreshPage();
    page->UpdatePage();
    EXPECT_TRUE(page->SaveSettings());

    EXPECT_EQ(COptions::GetInt(OPT_WIDTH), width);
    EXPECT_EQ(COptions::GetString(OPT_LANGUAGE), language);
    EXPECT_EQ(page->GetChildren().GetCount(), 0u);
}

// A page takes over the font set explicitly on its parent.
TEST_F(PageFixture, InheritsParentFont)
{
    wxFont big = frame->GetFont();
    big.SetPointSize(big.GetPointSize() + 7);
    frame->SetFont(big);

    auto* page = new CPage(frame, wxID_ANY);
    EXPECT_EQ(page->GetFont().GetPointSize(), big.GetPointSize());
}
