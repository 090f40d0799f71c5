#include "library/chart/ChartMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/MoneyText.h"

TChartRange GetItemsRange(const CChartItemArray& items, int kind)
{
    TChartRange range;
    for (size_t i = 0; i < items.GetCount(); ++i) {
        const CChartItem& item = items.Item(i);
        const double low = kind == 0 ? item.Value1 : item.Value2;
        if (i == 0 || item.Value1 > range.hi)
            range.hi = item.Value1;
        if (i == 0 || (kind == 0 ? low < range.lo : low > range.lo))
            range.lo = low;
    }
    return range;
}

TChartRange GetChartRange(const CChartItemArray& items, int kind)
{
    TChartRange range = GetItemsRange(items, kind);
    if (kind == 0) {
        const double d = (range.hi - range.lo) / 20;
        range.hi += d;
        range.lo -= d;
        if (range.lo < 0)
            range.lo = 0;
    } else {
        const double d = (range.hi + range.lo) / 20;
        range.hi += d;
        range.lo += d;
    }
    return range;
}

double GetRangeSpan(const TChartRange& range, int kind)
{
    return kind == 0 ? range.hi - range.lo : range.hi + range.lo;
}

double GetChartScale(const TChartRange& range, int kind, int plotHeight)
{
    const double span = GetRangeSpan(range, kind);
    // All values equal (or all zero) leave no span; a kind-0 range entirely
    // below zero is reversed once lo is raised to 0. Neither has a scale.
    if (!(span > 0) || !std::isfinite(span) || plotHeight <= 0)
        return 0;
    const double scale = plotHeight / span;
    return std::isfinite(scale) ? scale : 0;
}

double GetGridStep(double minStep)
{
    // Hundredths; the 75-series entries stand between the 50 and the 100
    // ones, and the table ends at 10 000 currency units.
    static const double kSteps[] = {1,     2,      5,      10,     20,     50,     75,     100,
                                    200,   500,    750,    1000,   2000,   5000,   7500,   10000,
                                    20000, 50000,  75000,  100000, 200000, 500000, 750000, 1000000};
    for (double step : kSteps)
        if (step > minStep)
            return step;
    return minStep;
}

double GetFirstGridValue(const TChartRange& range, int kind, double step)
{
    const double n = std::trunc(range.lo / step);
    return kind == 0 ? step * (n + 1) : -n * step;
}

// A double truncated to a 64-bit count, saturated, so that a huge or undefined
// value gives a text rather than an undefined conversion.
static int64_t ToInt64(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= 9.0e18)
        return INT64_MAX;
    if (value <= -9.0e18)
        return -INT64_MAX;
    return static_cast<int64_t>(value);
}

wxString GetAxisLabel(double value)
{
    const int64_t units = ToInt64(std::trunc(value)) / 100;
    return wxString::Format("%lld", static_cast<long long>(units < 0 ? -units : units));
}

double GetTrimmedAverage(double sum, double largest, double smallest, int n)
{
    return (sum - largest - smallest) / (n - 2);
}

int GetTrendDegree(int n)
{
    // The exponent is the decimal 0.333 rather than a third: it makes 27
    // points degree 4 and 28 points degree 5.
    const int degree = static_cast<int>(std::pow(static_cast<double>(n), 0.333) + 2.0);
    return std::min(8, std::max(3, degree));
}

bool FitTrend(int n, wxPoint* points)
{
    if (n < 2 || !points)
        return false;
    const int k = GetTrendDegree(n);
    const int size = k + 1;
    std::vector<double> m(size * size, 0.0), v(size, 0.0), a(size, 0.0);
    std::vector<double> powers(2 * k + 1);
    for (int i = 0; i < n; ++i) {
        const double u = points[i].x / 100.0;
        // The last point is levelled to the one before it, so that a bucket
        // still filling up does not bend the curve's end.
        const double w = (i == n - 1 ? points[n - 2].y : points[i].y) / 100.0;
        powers[0] = 1.0;
        for (int p = 1; p <= 2 * k; ++p)
            powers[p] = powers[p - 1] * u;
        for (int r = 0; r < size; ++r) {
            for (int c = 0; c < size; ++c)
                m[r * size + c] += powers[r + c];
            v[r] += powers[r] * w;
        }
    }
    // Gaussian elimination without pivoting, then back substitution.
    for (int p = 0; p < k; ++p) {
        for (int i = p + 1; i < size; ++i) {
            const double f = m[i * size + p] / m[p * size + p];
            for (int c = p; c < size; ++c)
                m[i * size + c] -= f * m[p * size + c];
            v[i] -= f * v[p];
        }
    }
    for (int r = k; r >= 0; --r) {
        double rest = v[r];
        for (int j = r + 1; j < size; ++j)
            rest -= m[r * size + j] * a[j];
        a[r] = rest / m[r * size + r];
        if (!std::isfinite(a[r]))
            return false;
    }
    std::vector<int> ys(n);
    for (int i = 0; i < n; ++i) {
        const double u = points[i].x / 100.0;
        double sum = 0, power = 1;
        for (int j = 0; j < size; ++j, power *= u)
            sum += a[j] * power;
        const double y = std::trunc(100 * sum);
        // Pixel positions are ints; a value beyond them is no curve to draw.
        if (!std::isfinite(y) || y > INT_MAX / 2 || y < INT_MIN / 2)
            return false;
        ys[i] = static_cast<int>(y);
    }
    for (int i = 0; i < n; ++i)
        points[i].y = ys[i];
    return true;
}

int CompareChartItems(CChartItem** a, CChartItem** b)
{
    if ((*a)->Value1 > (*b)->Value1)
        return -1;
    if ((*a)->Value1 < (*b)->Value1)
        return 1;
    return 0;
}

double GetPieTotal(const CChartItemArray& items)
{
    double total = 0;
    for (size_t i = 0; i < items.GetCount(); ++i)
        if (items.Item(i).Value1 > 0)
            total += items.Item(i).Value1;
    return total;
}

int SetPieKeys(CChartItemArray& items)
{
    items.Sort(CompareChartItems);
    const double total = GetPieTotal(items);
    int slices = 0;
    double angle = 0;
    for (size_t i = 0; i < items.GetCount(); ++i) {
        CChartItem& item = items.Item(i);
        // A slice of nothing (or less) has no angle; a pie of nothing has
        // no slices at all.
        if (!(item.Value1 > 0) || !(total > 0) || !std::isfinite(total)) {
            item.Value3 = std::nan("");
            continue;
        }
        // 6.283 rather than two pi: the last slice ends a hair short of a full
        // turn, and the pixels of that sliver take the fallback colour.
        angle += 6.283 * item.Value1 / total;
        item.Value3 = angle <= 3.1415 ? std::cos(angle) : -2 - std::cos(angle);
        ++slices;
    }
    return slices;
}

double GetPixelKey(int x, int y)
{
    const double rho = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    return y >= 0 ? x / rho : -2 - x / rho;
}

wxString GetLegendAmountText(const CChartItem& item)
{
    return wxString::Format("%s %s", FormatMoney(ToInt64(item.Value1), wxString()), item.Label);
}

wxString GetLegendPercentText(const CChartItem& item, double total)
{
    if (!(total > 0) || !std::isfinite(total))
        return wxString();
    return wxString::Format("%.1f%% ", 100 * item.Value1 / total) + item.Label;
}

wxArrayString SplitTitleLines(const wxString& text)
{
    wxArrayString lines;
    wxString rest = text;
    while (!rest.empty()) {
        const int feed = rest.Find('\n');
        if (feed == wxNOT_FOUND) {
            lines.Add(rest);
            break;
        }
        lines.Add(rest.Left(feed));
        rest = rest.Mid(feed + 1);
    }
    return lines;
}

int ScaleFontSize(int pointSize, int dpi)
{
    return pointSize * dpi / 96;
}

int TruncPixel(double value)
{
    if (!(value < 1e9))
        return value != value ? 0 : 1000000000;
    if (!(value > -1e9))
        return -1000000000;
    return static_cast<int>(value);
}
