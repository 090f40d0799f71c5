// The chart's arithmetic without a display: value range, scale and grid,
// averages, the trend fit, the pie's keys, and the legend and title texts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "library/chart/CChartDia.h"
#include "library/chart/ChartMath.h"

namespace {

CChartItemArray Items(const std::vector<std::pair<double, double>>& values)
{
    CChartItemArray items;
    for (const auto& v : values) {
        CChartItem item;
        item.Value1 = v.first;
        item.Value2 = v.second;
        items.Add(item);
    }
    return items;
}

CChartItemArray Slices(const std::vector<double>& values)
{
    CChartItemArray items;
    for (double v : values) {
        CChartItem item;
        item.Value1 = v;
        item.Label = wxString::Format("v%g", v);
        item.Colour = *wxRED;
        items.Add(item);
    }
    return items;
}

} // namespace

TEST(ChartRange, MarginOfATwentiethAndTheZeroFloorOfOneSeries)
{
    struct Case { std::vector<std::pair<double, double>> values; int kind; double hi, lo; };
    const Case cases[] = {
        {{{0, 0}, {10000, 0}}, 0, 10500, 0},          // lo -500 raised to 0
        {{{2000, 0}, {3000, 0}, {2500, 0}}, 0, 3050, 1950}, // does not start at zero
        {{{5000, 3000}, {1000, 500}}, 1, 5400, 3400}, // lo is the depth below zero
        {{{5000, 3000}}, 2, 5400, 3400},
    };
    for (const Case& c : cases) {
        const TChartRange range = GetChartRange(Items(c.values), c.kind);
        EXPECT_DOUBLE_EQ(range.hi, c.hi);
        EXPECT_DOUBLE_EQ(range.lo, c.lo);
    }
    // Two series: the zero line lies hi / (hi + lo) of the plot below its top.
    const TChartRange twoSeries = GetChartRange(Items({{5000, 3000}}), 1);
    EXPECT_EQ(static_cast<int>(5400 * GetChartScale(twoSeries, 1, 880)), 540);
}

TEST(ChartRange, NoScaleForAnEmptyOrReversedSpan)
{
    // All equal, all zero, and a one-series range entirely below zero (lo is
    // raised to 0 above hi): no scale, so no grid and no bars.
    EXPECT_EQ(GetChartScale(GetChartRange(Items({{3000, 0}, {3000, 0}}), 0), 0, 300), 0);
    EXPECT_EQ(GetChartScale(GetChartRange(Items({{0, 0}, {0, 0}}), 0), 0, 300), 0);
    EXPECT_EQ(GetChartScale(GetChartRange(Items({{0, 0}, {0, 0}}), 1), 1, 300), 0);
    EXPECT_EQ(GetChartScale(GetChartRange(Items({{-500, 0}, {-100, 0}}), 0), 0, 300), 0);
    EXPECT_EQ(GetChartScale(GetChartRange(Items({{NAN, 0}, {100, 0}}), 0), 0, 300), 0);
    EXPECT_GT(GetChartScale(GetChartRange(Items({{0, 0}, {1, 0}}), 0), 0, 300), 0);
}

TEST(ChartGrid, StepFromTheTableOrTheMinimumBeyondIt)
{
    const std::pair<double, double> cases[] = {
        {0.3, 1}, {1, 2}, {60, 75}, {75, 100}, {80, 100}, {700, 750}, {999999, 1000000},
        {1000000, 1000000}, {1600000, 1600000},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetGridStep(c.first), c.second) << c.first;

    // 20 000 000 hundredths on 300 pixels with 15-pixel text: even the table's
    // largest step puts lines too close, so the step is the minimum itself.
    const TChartRange range = GetChartRange(Items({{20000000 / 1.05, 0}, {0, 0}}), 0);
    const double s = GetChartScale(range, 0, 300);
    EXPECT_NEAR(GetGridStep(1.6 * 15 / s), 1.6 * 15 / s, 1e-6);
}

TEST(ChartGrid, FirstGridValue)
{
    // One series: the lowest multiple of the step above lo.
    EXPECT_DOUBLE_EQ(GetFirstGridValue({3050, 1950}, 0, 100), 2000);
    EXPECT_DOUBLE_EQ(GetFirstGridValue({10500, 0}, 0, 2000), 2000);
    // Two series: the deepest multiple below zero not deeper than lo.
    EXPECT_DOUBLE_EQ(GetFirstGridValue({5400, 3400}, 1, 1000), -3000);
    EXPECT_DOUBLE_EQ(GetFirstGridValue({5400, 0}, 1, 1000), 0);
}

TEST(ChartGrid, ValueLabelsInWholeUnitsWithoutSign)
{
    EXPECT_EQ(GetAxisLabel(123456), "1234");
    EXPECT_EQ(GetAxisLabel(-300000), "3000");
    EXPECT_EQ(GetAxisLabel(99.9), "0");
    EXPECT_EQ(GetAxisLabel(1e30), "92233720368547758"); // saturated, not undefined
    EXPECT_EQ(GetAxisLabel(NAN), "0");
}

TEST(ChartAverage, LargestAndSmallestLeftOut)
{
    EXPECT_DOUBLE_EQ(GetTrimmedAverage(10000, 4000, 1000, 4), 2500);
}

TEST(ChartTrend, DegreeByPointCount)
{
    const std::pair<int, int> cases[] = {
        {2, 3},  {4, 3},   {8, 3},   {9, 4},   {27, 4},  {28, 5},   {64, 5},
        {65, 6}, {125, 6}, {126, 7}, {217, 7}, {218, 8}, {3000, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTrendDegree(c.first), c.second) << c.first << " points";
}

TEST(ChartTrend, PointsOnACubicComeBackWithinAPixel)
{
    // Four points: the cubic through the first three and the levelled last.
    std::vector<wxPoint> four = {{40, 100}, {120, 260}, {200, 180}, {280, 400}};
    ASSERT_TRUE(FitTrend(4, four.data()));
    const int expected4[] = {100, 260, 180, 180};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(four[i].y, expected4[i], 1) << i;

    // Eight points of a cubic whose last two values are equal, so that the
    // levelling of the last point keeps them on it.
    auto cubic = [](int x) { return 400 + (x - 700) * (x - 800) * (x - 300) / 1000000; };
    std::vector<wxPoint> eight;
    for (int x = 100; x <= 800; x += 100)
        eight.emplace_back(x, cubic(x));
    ASSERT_TRUE(FitTrend(8, eight.data()));
    for (const wxPoint& p : eight) {
        EXPECT_NEAR(p.y, cubic(p.x), 1) << "x " << p.x;
        EXPECT_EQ(p.x % 100, 0);
    }
}

TEST(ChartTrend, UndefinedFitLeavesThePointsAndReportsIt)
{
    // More buckets than pixels: every point on one x makes the system
    // singular. Too few points have nothing to fit.
    std::vector<wxPoint> shared(6, wxPoint(50, 0));
    for (int i = 0; i < 6; ++i)
        shared[i].y = 10 * i;
    EXPECT_FALSE(FitTrend(6, shared.data()));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(shared[i].y, 10 * i);
    wxPoint one(5, 5);
    EXPECT_FALSE(FitTrend(1, &one));
}

TEST(ChartPie, SortedLargestFirstWithEndAngleKeys)
{
    CChartItemArray items = Slices({1, 5, 3});
    EXPECT_EQ(SetPieKeys(items), 3);
    EXPECT_EQ(items.Item(0).Value1, 5);
    EXPECT_EQ(items.Item(1).Value1, 3);
    EXPECT_EQ(items.Item(2).Value1, 1);

    // 300, 100, 100: the first slice runs to 3.77 (past the half turn), the
    // others span 1.26 each; keys fall with the angle.
    CChartItemArray three = Slices({100, 300, 100});
    SetPieKeys(three);
    EXPECT_NEAR(three.Item(0).Value3, -2 - std::cos(6.283 * 0.6), 1e-12);
    EXPECT_NEAR(three.Item(1).Value3, -2 - std::cos(6.283 * 0.8), 1e-12);
    EXPECT_NEAR(three.Item(2).Value3, -2 - std::cos(6.283), 1e-12);
    EXPECT_GT(three.Item(0).Value3, three.Item(1).Value3);

    // Pixel keys: right 1, up 0, left -1, down -2, centre undefined.
    EXPECT_DOUBLE_EQ(GetPixelKey(10, 0), 1);
    EXPECT_DOUBLE_EQ(GetPixelKey(0, 10), 0);
    EXPECT_DOUBLE_EQ(GetPixelKey(-10, 0), -1);
    EXPECT_DOUBLE_EQ(GetPixelKey(0, -10), -2);
    EXPECT_TRUE(std::isnan(GetPixelKey(0, 0)));
}

TEST(ChartPie, NothingOrLessGetsNoSlice)
{
    CChartItemArray mixed = Slices({-2, 4, 0});
    EXPECT_EQ(SetPieKeys(mixed), 1);
    EXPECT_EQ(mixed.Item(0).Value1, 4);
    EXPECT_NEAR(mixed.Item(0).Value3, -2 - std::cos(6.283), 1e-12);
    EXPECT_TRUE(std::isnan(mixed.Item(1).Value3));
    EXPECT_TRUE(std::isnan(mixed.Item(2).Value3));

    CChartItemArray none = Slices({0, -5});
    EXPECT_EQ(SetPieKeys(none), 0);
    EXPECT_EQ(GetPieTotal(none), 0);
}

TEST(ChartPie, PictureInTheSliceColourWithAGreenCentre)
{
    CChartItemArray items = Slices({300, 100, 100});
    items.Item(1).Colour = *wxBLUE;
    items.Item(2).Colour = wxColour(0, 0, 0);
    items.Item(0).Colour = *wxRED;
    const int slices = SetPieKeys(items);
    const wxImage pie = PaintPie(items, slices, 200);
    ASSERT_EQ(pie.GetWidth(), 200);
    // The centre pixel has no angle: stock green blended with the grey.
    EXPECT_EQ(pie.GetRed(100, 100), pie.GetBlue(100, 100));
    EXPECT_GT(pie.GetGreen(100, 100), pie.GetRed(100, 100));
    // Right of the centre on the dark side: the largest slice (red) starts
    // at three o'clock going counter-clockwise to 216 degrees; the second
    // (blue) runs to 288 degrees, the last (black) to the full turn.
    EXPECT_EQ(pie.GetRed(150, 98), 255);
    EXPECT_LT(pie.GetGreen(150, 98), pie.GetRed(150, 98));
    EXPECT_EQ(pie.GetBlue(80, 155), 255);                  // 250 degrees
    EXPECT_LT(pie.GetRed(80, 155), pie.GetBlue(80, 155));
    EXPECT_LT(pie.GetRed(140, 133), 60);                    // 320 degrees
    EXPECT_EQ(pie.GetRed(140, 133), pie.GetBlue(140, 133));
    EXPECT_EQ(pie.GetRed(0, 0), 255); // white outside the disc
    EXPECT_EQ(pie.GetBlue(0, 0), 255);
}

TEST(ChartLegend, AmountAndPercentTexts)
{
    CChartItem item;
    item.Value1 = 123456;
    item.Label = "label";
    EXPECT_EQ(GetLegendAmountText(item), "1234.56 label");
    EXPECT_EQ(GetLegendPercentText(item, 500000), "24.7% label");
    // No whole to share: no "nan%" or "inf%".
    EXPECT_EQ(GetLegendPercentText(item, 0), "");
    EXPECT_EQ(GetLegendPercentText(item, -10), "");
    EXPECT_EQ(GetLegendPercentText(item, NAN), "");
}

TEST(ChartTitle, LinesSplitAtLineFeeds)
{
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"A\nB", {"A", "B"}},
        {"A\n", {"A"}},
        {"A\n\nB", {"A", "", "B"}},
        {"\n", {""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const wxArrayString lines = SplitTitleLines(c.first);
        ASSERT_EQ(lines.size(), c.second.size()) << c.first;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], c.second[i]);
    }
}

TEST(ChartFont, ScaledFromNinetySixDpi)
{
    EXPECT_EQ(ScaleFontSize(16, 96), 16);
    EXPECT_EQ(ScaleFontSize(10, 600), 62);
}
