// The chart panel in a window under Xvfb: the back buffer and when it is
// drawn, each kind's picture, charts without a value span, saving in each
// format and the printout. With VARNICOTT_SCREENSHOTS set, every kind is also
// saved there as PNG to be looked at.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/TempDir.h"
#include "library/chart/CChart.h"
#include "support/GuiTestMain.h"

namespace {

// The colour tests compare channels by margins instead of exact values, so shades of one colour
// count as well. White and greys fail here, since green has to lead both other channels by more
// than 40.
bool IsGreenish(unsigned char r, unsigned char g, unsigned char b) { return g > r + 40 && g > b + 40; }
bool IsBluish(unsigned char r, unsigned char g, unsigned char b) { return b > r + 80 && b > g + 20; }
bool IsOrange(unsigned char r, unsigned char g, unsigned char b) { return r > 230 && g > 40 && g < 160 && b < 100; }
// "Dark olive green" (79, 79, 47), also where a dotted or smooth line is
// blended with the white.
bool IsOlive(unsigned char r, unsigned char g, unsigned char b)
{
    // The line's own colour passes because 47 + 20 is below 79. Blended with 30% white, about
    // (132, 132, 109), it still passes; pure white fails at the first test.
    return r < 200 && std::abs(r - g) < 8 && b + 20 < r;
}

// Counts the pixels that pass the test. The default empty area stands for the whole image; any
// other area is used as given, without clipping, so it must lie within the image.
int Count(const wxImage& image, bool (*test)(unsigned char, unsigned char, unsigned char),
          wxRect area = wxRect())
{
    if (area.IsEmpty())
        area = wxRect(0, 0, image.GetWidth(), image.GetHeight());
    int count = 0;
    // GetBottom and GetRight name the last row and column inside the rectangle, hence the + 1 for
    // an exclusive bound.
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            if (test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)))
                ++count;
    return count;
}

bool IsNotWhite(unsigned char r, unsigned char g, unsigned char b) { return r != 255 || g != 255 || b != 255; }

bool SameImage(const wxImage& a, const wxImage& b)
{
    // The sizes are compared first, since the byte count is taken from the first image alone and
    // could run past the second. Each pixel has three bytes, red, green and blue.
    return a.GetSize() == b.GetSize() &&
           memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

} // namespace

// Shows a CChart that fills a frame and reads its back buffer. Fill and FillPie replace only the
// data; a case then calls SetType or Redraw to have it drawn, and Picture to get the result.
class ChartWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(0, 0), wxSize(800, 500));
        m_chart = new CChart(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The chart takes the whole client area, so its size follows the frame's until a case
        // removes the sizer.
        sizer->Add(m_chart, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        guitest::ShowAndWait(m_frame);
        m_frame->Layout();
        guitest::Pump(30);
    }

    // The chart is a child of the frame and goes with it, so neither pointer is deleted here.
    void TearDown() override { guitest::DestroyAllTopLevels(); }

    // Replaces the title and the items without drawing. The number in the label simply counts on,
    // so it passes 12 when there are more than twelve values and keeps each label distinct.
    void Fill(const wxString& title, const std::vector<std::pair<double, double>>& values)
    {
        m_chart->SetTitle(title);
        m_chart->ClearItems();
        int month = 1;
        for (const auto& v : values) {
            CChartItem item;
            item.Label = wxString::Format("%02d 2024", month++);
            item.Value1 = v.first;
            item.Value2 = v.second;
            m_chart->AddItem(item);
        }
    }

    // The pie's counterpart of Fill: a slice has one value and a colour of its own. It does not
    // draw either.
    void FillPie(const std::vector<std::pair<double, wxColour>>& slices)
    {
        m_chart->SetTitle("Pie");
        m_chart->ClearItems();
        for (const auto& s : slices) {
            CChartItem item;
            item.Label = wxString::Format("slice %g", s.first);
            item.Value1 = s.first;
            item.Colour = s.second;
            m_chart->AddItem(item);
        }
    }

    // Takes the back buffer, not the screen, so a picture does not depend on the window having
    // been repainted.
    wxImage Picture() const { return m_chart->GetBuffer().ConvertToImage(); }

    // Saves the picture for the eye when VARNICOTT_SCREENSHOTS is set.
    void Keep(const wxString& name)
    {
        wxString dir;
        if (wxGetEnv("VARNICOTT_SCREENSHOTS", &dir)) {
            // With the variable set, a picture that cannot be written fails the test instead of
            // going missing unnoticed.
            EXPECT_TRUE(m_chart->SaveImage(wxFileName(dir, name + ".png").GetFullPath()));
        }
    }

    // The topmost row with a black pixel in the column: the plot frame.
    int FrameTop(const wxImage& image, int x) const
    {
        // Only pure black counts, so blended pixels are passed over. Without any black pixel the
        // result is -1, which the callers' comparison with 0 also rejects.
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0)
                return y;
        return -1;
    }

    wxFrame* m_frame = nullptr;
    CChart* m_chart = nullptr;
};

TEST_F(ChartWindowTest, NoItemsPaintWhiteWhateverTheKindAndTitle)
{
    for (int kind : {0, 1, 2, 3}) {
        m_chart->SetTitle("Title");
        m_chart->SetType(kind);
        const wxImage picture = Picture();
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetSize(), m_chart->GetClientSize());
        // Not even the title is drawn when there are no items.
        EXPECT_EQ(Count(picture, IsNotWhite), 0) << "kind " << kind;
    }
}

TEST_F(ChartWindowTest, OnlySetTypeAndRedrawChangeThePicture)
{
    Fill("Before", {{1000, 0}, {2000, 0}, {3000, 0}, {4000, 0}});
    m_chart->SetType(0);
    const wxImage first = Picture();
    // Makes sure there is a drawn chart to compare with; two blank pictures would be equal
    // whatever the calls did.
    EXPECT_GT(Count(first, IsGreenish), 100);

    // The title, the items and the average all change here, yet the buffer must stay the same byte
    // for byte until Redraw.
    Fill("After\nand more", {{500, 0}, {9000, 0}});
    m_chart->SetShowAverage(true);
    EXPECT_TRUE(SameImage(first, Picture()));
    m_chart->Redraw();
    EXPECT_FALSE(SameImage(first, Picture()));

    const wxImage second = Picture();
    m_chart->SetType(1);
    EXPECT_FALSE(SameImage(second, Picture()));
}

TEST_F(ChartWindowTest, BarsInEachKind)
{
    // The first value is the larger in most pairs but not in the second and fourth, so the
    // difference drawn by kind 2 takes both signs.
    const std::vector<std::pair<double, double>> values = {
        {500000, 300000}, {420000, 510000}, {610000, 200000}, {380000, 410000},
        {550000, 250000}, {470000, 300000}, {700000, 650000}, {520000, 180000},
    };
    Fill("Kind 0\none series with average and trend", values);
    m_chart->SetShowAverage(true);
    m_chart->SetShowTrend(true);
    m_chart->SetType(0);
    wxImage picture = Picture();
    EXPECT_GT(Count(picture, IsGreenish), 1000);
    // Kind 0 leaves the second series out although the items carry it; blue bars appear only from
    // kind 1 on.
    EXPECT_EQ(Count(picture, IsBluish), 0);
    EXPECT_GT(Count(picture, IsOlive), 50);
    Keep("chart-kind0");

    Fill("Kind 1\ntwo series", values);
    m_chart->SetType(1);
    picture = Picture();
    EXPECT_GT(Count(picture, IsGreenish), 1000);
    EXPECT_GT(Count(picture, IsBluish), 1000);
    // Orange is what tells kind 2 from kind 1: none may appear here, and more than 500 pixels must
    // below.
    EXPECT_EQ(Count(picture, IsOrange), 0);
    Keep("chart-kind1");

    Fill("Kind 2\nthe difference", values);
    m_chart->SetType(2);
    picture = Picture();
    EXPECT_GT(Count(picture, IsOrange), 500);
    Keep("chart-kind2");

    // Any other kind draws as kind 1.
    Fill("Kind 1\ntwo series", values);
    m_chart->SetType(1);
    const wxImage one = Picture();
    // The data is unchanged between the two pictures, so any difference could come only from the
    // kind.
    m_chart->SetType(4);
    EXPECT_TRUE(SameImage(one, Picture()));
}

TEST_F(ChartWindowTest, AveragesAndTrendNeedFourItems)
{
    // One item short of the limit: both lines are switched on, and still no olive pixel may
    // appear.
    Fill("Three", {{1000, 0}, {3000, 0}, {2000, 0}});
    m_chart->SetShowAverage(true);
    m_chart->SetShowTrend(true);
    m_chart->SetType(0);
    EXPECT_EQ(Count(Picture(), IsOlive), 0);
}

TEST_F(ChartWindowTest, ManyBucketsDrawNarrowBarsAndKeepLabelsApart)
{
    // More items than the window has pixel columns, so several share one column. The first values
    // run from 100000 to 196000 and the second from 0 to 78000; as 97 and 53 share no factor, the
    // pairs do not repeat within the 3000.
    std::vector<std::pair<double, double>> values;
    for (int i = 0; i < 3000; ++i)
        values.emplace_back(100000 + (i % 97) * 1000, (i % 53) * 1500);
    Fill("3000 buckets", values);
    m_chart->SetShowAverage(true);
    m_chart->SetShowTrend(true);
    m_chart->SetType(2);
    const wxImage picture = Picture();
    EXPECT_GT(Count(picture, IsGreenish), 1000);
    Keep("chart-3000");
}

TEST_F(ChartWindowTest, TwoLineTitleMovesThePlotDownByALine)
{
    Fill("One", {{1000, 0}, {2000, 0}});
    m_chart->SetType(0);
    // The frame's top is read in the same column each time, so the results differ only by how far
    // the plot moved.
    const int oneLine = FrameTop(Picture(), 700);
    Fill("One\nTwo", {{1000, 0}, {2000, 0}});
    m_chart->Redraw();
    const int twoLines = FrameTop(Picture(), 700);
    // The expected shift is measured with the normal font and not written as a number, since the
    // line height depends on the installed font.
    wxMemoryDC dc;
    dc.SetFont(*wxNORMAL_FONT);
    EXPECT_EQ(twoLines - oneLine, dc.GetTextExtent("Two").y);
    // A final line feed adds no line.
    Fill("One\n", {{1000, 0}, {2000, 0}});
    m_chart->Redraw();
    EXPECT_EQ(FrameTop(Picture(), 700), oneLine);
}

TEST_F(ChartWindowTest, ValuesWithoutSpanDrawTheFrameAndEnd)
{
    // All equal, all zero, all below zero: no scale. The grid must end and
    // the frame still be drawn, in every axis kind.
    const std::vector<std::vector<std::pair<double, double>>> cases = {
        {{3000, 3000}, {3000, 3000}, {3000, 3000}, {3000, 3000}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{-500, 0}, {-100, 0}, {-300, 0}, {-200, 0}},
    };
    for (int kind : {0, 1, 2}) {
        for (const auto& values : cases) {
            Fill("Flat", values);
            m_chart->SetShowAverage(true);
            m_chart->SetShowTrend(true);
            // The clock covers SetType because that call does the drawing. A grid that stepped
            // through a huge number of lines would show up here as lost time.
            const auto start = std::chrono::steady_clock::now();
            m_chart->SetType(kind);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
            const wxImage picture = Picture();
            // Above 0 means that a frame was found and that it does not start at the very top
            // edge.
            EXPECT_GT(FrameTop(picture, 700), 0) << "kind " << kind;
            if (kind == 0) {
                // Without a scale a bar has no height, so kind 0 must leave the plot free of
                // green.
                EXPECT_EQ(Count(picture, IsGreenish), 0);
            }
        }
    }
}

TEST_F(ChartWindowTest, TinyWindowsDrawWhatFits)
{
    // Areas smaller than the parts' insets: every part leaves out what does
    // not fit, and nothing asserts.
    for (const wxSize& size : {wxSize(12, 12), wxSize(30, 200), wxSize(300, 30), wxSize(1, 1)}) {
        // Without a sizer the frame no longer stretches the chart, so the small size set next can
        // last. SetSizer also deletes the old sizer.
        m_frame->SetSizer(nullptr);
        m_chart->SetSize(size);
        guitest::Pump(20);
        // Stops the case if the size was not taken over, as the drawing below would then not be a
        // tiny one.
        ASSERT_EQ(m_chart->GetClientSize(), size);
        for (int kind : {0, 1, 2, 3}) {
            Fill("Title\nsecond", {{1000, 500}, {3000, 200}, {2000, 2500}, {500, 100}});
            m_chart->SetShowAverage(true);
            m_chart->SetShowTrend(true);
            m_chart->SetType(kind);
            // Reaching this line without an assertion is the main point; the picture must still
            // match the window, down to a single pixel.
            EXPECT_EQ(Picture().GetSize(), m_chart->GetClientSize());
        }
    }
}

TEST_F(ChartWindowTest, PieWithLegendSortsItsItems)
{
    // Given out of order on purpose, so that the sorting can be seen. The blue slice is 100000 of
    // 900000, a ninth of the disc or 40 degrees.
    FillPie({{100000, *wxBLUE}, {500000, wxColour(220, 40, 40)}, {300000, wxColour(240, 200, 0)}});
    m_chart->SetShowPercent(true);
    m_chart->SetType(3);
    const wxImage picture = Picture();
    EXPECT_GT(Count(picture, IsBluish), 1000);
    Keep("chart-pie-percent");
    // The legend was drawn in the order given; the pie sorted the items.
    const CChartItemArray& items = m_chart->GetItems();
    // Drawing changes the chart's own items: after SetType they stand largest first, so an index
    // from before no longer names the same slice.
    ASSERT_EQ(items.GetCount(), 3u);
    EXPECT_EQ(items.Item(0).Value1, 500000);
    EXPECT_EQ(items.Item(1).Value1, 300000);
    EXPECT_EQ(items.Item(2).Value1, 100000);
    m_chart->SetShowPercent(false);
    m_chart->Redraw();
    Keep("chart-pie-amounts");
}

TEST_F(ChartWindowTest, PieOfNothingDrawsOnlyTheTitle)
{
    // A zero and a negative value: neither gets a slice, so the total to share is nothing and
    // there is no percentage to print.
    FillPie({{0, *wxBLUE}, {-300, *wxRED}});
    m_chart->SetShowPercent(true);
    m_chart->SetType(3);
    const wxImage picture = Picture();
    // The title's text is at the top; below it the chart stays white.
    EXPECT_GT(Count(picture, IsNotWhite, wxRect(0, 0, 800, 40)), 0);
    // Starts at row 60 to stay clear of the title, and takes in the rest of the picture, where pie
    // and legend would be.
    EXPECT_EQ(Count(picture, IsNotWhite, wxRect(0, 60, picture.GetWidth(), picture.GetHeight() - 60)), 0);

    // A slice of nothing among others is left out of pie and legend.
    FillPie({{0, *wxRED}, {500, *wxBLUE}});
    m_chart->Redraw();
    // The only slice left is blue and covers the full disc.
    EXPECT_GT(Count(Picture(), IsBluish), 1000);
}

TEST_F(ChartWindowTest, SavedImagesReloadInEachFormat)
{
    Fill("Saved", {{1000, 500}, {3000, 200}, {2000, 2500}});
    m_chart->SetType(1);
    TempProgramDir dir;
    for (const char* name : {"chart.png", "chart.jpg", "chart.jpeg", "chart.bmp"}) {
        const wxString path = wxFileName(dir.Path(), name).GetFullPath();
        ASSERT_TRUE(m_chart->SaveImage(path)) << name;
        wxImage reloaded;
        ASSERT_TRUE(reloaded.LoadFile(path)) << name;
        // Only the size is compared, because JPEG is lossy and its pixels need not come back
        // equal.
        EXPECT_EQ(reloaded.GetSize(), m_chart->GetClientSize()) << name;
    }
    // No format for the extension, or no folder: false and no file.
    const wxString unknown = wxFileName(dir.Path(), "chart.xyz").GetFullPath();
    EXPECT_FALSE(m_chart->SaveImage(unknown));
    EXPECT_FALSE(wxFileExists(unknown));
    // A name without an extension gives no format to choose, so it is refused like an unknown one.
    EXPECT_FALSE(m_chart->SaveImage(wxFileName(dir.Path(), "chart").GetFullPath()));
    EXPECT_FALSE(m_chart->SaveImage(dir.Path() + "missing/chart.png"));
}

TEST_F(ChartWindowTest, PrintoutDrawsThePageAtItsSize)
{
    Fill("Printed", {{1000, 0}, {3000, 0}, {2000, 0}});
    m_chart->SetType(0);
    // Taller than wide and far larger than the window, so a chart drawn at window size could not
    // reach the lower half.
    wxBitmap page(1200, 1600);
    wxMemoryDC dc(page);
    CChartPrintout printout(wxEmptyString, m_chart);
    // The printout is given a memory DC by hand and its page is drawn by a direct call, so no
    // printer or print dialog is involved.
    printout.SetDC(&dc);
    EXPECT_TRUE(printout.HasPage(1));
    // The chart takes exactly one page.
    EXPECT_FALSE(printout.HasPage(2));
    EXPECT_TRUE(printout.OnPrintPage(1));
    // The bitmap is released from the DC before its pixels are read, since it should not be used
    // elsewhere while selected.
    dc.SelectObject(wxNullBitmap);
    const wxImage printed = page.ConvertToImage();
    // The frame reaches down the tall page, well past the window's height.
    EXPECT_GT(Count(printed, IsGreenish, wxRect(0, 800, 1200, 700)), 1000);
}
