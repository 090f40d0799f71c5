// The chart panel: draws a list of labelled values as an axis chart of one
// or two series of bars or as a shaded pie with a legend, under a title of
// one or more lines.
//
// The picture lives in a back buffer: painting only copies it, and it is
// drawn anew by Redraw, SetType and a change of size. The other setters
// store their value for the next drawing. The library shows the caller's
// texts as they are; it translates nothing.
//
// Kinds: 0 one series (green bars on the bottom of the range), 1 two series
// around a zero line (Value1 up in green, Value2 down in blue), 2 as 1 with
// the difference in orange, 3 the pie of Value1 with a legend. Any other kind
// draws as 1.
#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/print.h>

#include "library/chart/CChartAxis.h"
#include "library/chart/CChartBar.h"
#include "library/chart/CChartDia.h"
#include "library/chart/CChartItem.h"
#include "library/chart/CChartLegend.h"
#include "library/chart/CChartTitle.h"

enum {
    CHART_BARS = 0,       // one series
    CHART_TWO_SERIES = 1, // two series around zero
    CHART_DIFFERENCE = 2, // two series and their difference
    CHART_PIE = 3         // pie with legend
};

class CChart : public wxPanel
{
public:
    CChart(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = 0);
    ~CChart() override;
    CChart(const CChart&) = delete;
    CChart& operator=(const CChart&) = delete;

    // Title lines, separated by line feeds. No redraw.
    void SetTitle(const wxString& text);
    wxString GetTitle() const { return m_title.GetText(); }
    // The title's font at 96 dpi. No redraw.
    void SetTitleFont(const wxFont& font);

    // Destroys the items / appends a copy. No redraw.
    void ClearItems();
    void AddItem(const CChartItem& item);
    // The items in their current order (a drawn pie sorts them).
    const CChartItemArray& GetItems() const { return *m_items; }

    // Stores the kind and redraws at once.
    void SetType(int kind);
    int GetType() const { return m_type; }
    // Display options, no redraw: the legend in percent (pie), average lines
    // and trend curves (axis kinds).
    void SetShowPercent(bool show) { m_showPercent = show; }
    void SetShowAverage(bool show) { m_showAverage = show; }
    void SetShowTrend(bool show) { m_showTrend = show; }
    bool GetShowPercent() const { return m_showPercent; }
    bool GetShowAverage() const { return m_showAverage; }
    bool GetShowTrend() const { return m_showTrend; }

    // Draws the chart into the back buffer at the client size and refreshes.
    void Redraw();
    // Draws the whole chart on the device context, filling its size.
    void Draw(wxDC& dc);
    // One page through the print dialog; a cancelled dialog prints nothing.
    void Print();
    // Saves the back buffer (the chart as last drawn, at the client size);
    // the format follows the extension: .png, .jpg/.jpeg or .bmp (or another
    // kind the toolkit can write). The picture is made in memory first and
    // then written through the whole-file writer: false, with an existing
    // file left as it was, for an extension of no known kind, a picture the
    // kind cannot hold (GIF takes 256 colours at most) or a file that cannot
    // be written.
    bool SaveImage(const wxString& path);
    // The back buffer, for looking at what the window shows.
    const wxBitmap& GetBuffer() const { return *m_bitmap; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    CChartTitle m_title;
    CChartLegend m_legend;
    CChartDia m_dia;
    CChartBar m_bar;
    CChartAxis m_axis;
    int m_type = 0;
    bool m_showPercent = false;
    bool m_showAverage = false;
    bool m_showTrend = false;
    wxBitmap* m_bitmap;       // the back buffer, owned
    CChartItemArray* m_items; // the items, owned

    wxDECLARE_EVENT_TABLE();
};

// Prints the chart (not owned) on one page at the page's full size.
class CChartPrintout : public wxPrintout
{
public:
    CChartPrintout(const wxString& title, CChart* chart);
    bool OnPrintPage(int page) override;

private:
    CChart* m_chart;
};
