// Benchmark of the chart library.
//
//   bench_chart [buckets] [runs]
//
// Needs a display (run it under xvfb-run). Prints the time of
//  - a redraw of a 1280 x 800 chart of `buckets` buckets (default 3000, about
//    eight years of days) with two series and their difference, averages and
//    trend curves (limit: 50 ms);
//  - a redraw of a pie of twelve slices with its legend at the same size;
//  - FitTrend on `buckets` points (limit: 1 ms).
// Each figure is the best of `runs` runs (default 5). The program only
// reports.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "library/chart/CChart.h"
#include "library/chart/ChartMath.h"

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

double BestMs(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    const int buckets = argc > 1 ? std::max(4, std::atoi(argv[1])) : 3000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1280, 800));
        auto* chart = new CChart(frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(chart, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->SetClientSize(1280, 800);
        frame->Layout();
        wxTheApp->Yield(true);

        chart->SetTitle("Benchmark\nbuckets");
        for (int i = 0; i < buckets; ++i) {
            CChartItem item;
            item.Label = wxString::Format("%02d %02d %04d", 1 + i % 28, 1 + i / 28 % 12, 2016 + i / 365);
            item.Value1 = 500000 + 300000 * std::sin(i / 50.0) + (i * 7919 % 1000) * 100;
            item.Value2 = 400000 + 200000 * std::cos(i / 70.0) + (i * 104729 % 1000) * 80;
            chart->AddItem(item);
        }
        chart->SetShowAverage(true);
        chart->SetShowTrend(true);
        chart->SetType(CHART_DIFFERENCE);
        const double bars = BestMs(runs, [&] { chart->Redraw(); });
        std::printf("chart of %d buckets, two series, averages and trends, 1280x800: %.1f ms (limit 50)\n",
                    buckets, bars);

        std::vector<wxPoint> points(buckets);
        std::vector<wxPoint> original(buckets);
        for (int i = 0; i < buckets; ++i)
            original[i] = wxPoint(4 + i * 1272 / buckets, 300 + static_cast<int>(200 * std::sin(i / 40.0)));
        const double fit = BestMs(runs, [&] {
            points = original;
            FitTrend(buckets, points.data());
        });
        std::printf("FitTrend on %d points: %.3f ms (limit 1)\n", buckets, fit);

        chart->ClearItems();
        for (int i = 0; i < 12; ++i) {
            CChartItem item;
            item.Label = wxString::Format("article %d", i + 1);
            item.Value1 = 100000.0 * (i + 1);
            item.Colour = wxColour(20 * i, 255 - 20 * i, (90 * i) % 256);
            chart->AddItem(item);
        }
        chart->SetType(CHART_PIE);
        const double pie = BestMs(runs, [&] { chart->Redraw(); });
        std::printf("pie of 12 slices with legend, 1280x800: %.1f ms\n", pie);
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
