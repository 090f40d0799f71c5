#include "library/chart/CChart.h"

#include "common/ReplacementFile.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <vector>

wxBEGIN_EVENT_TABLE(CChart, wxPanel)
    EVT_PAINT(CChart::OnPaint)
    EVT_SIZE(CChart::OnSize)
wxEND_EVENT_TABLE()

CChart::CChart(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel"), m_bitmap(new wxBitmap()),
      m_items(new CChartItemArray())
{
    // Painting copies the whole back buffer; no background erase is needed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

CChart::~CChart()
{
    delete m_bitmap;
    delete m_items;
}

void CChart::SetTitle(const wxString& text)
{
    m_title.SetText(text);
}

void CChart::SetTitleFont(const wxFont& font)
{
    m_title.SetFont(font);
}

void CChart::ClearItems()
{
    m_items->Clear();
}

void CChart::AddItem(const CChartItem& item)
{
    m_items->Add(item);
}

void CChart::SetType(int kind)
{
    m_type = kind;
    Redraw();
}

void CChart::Draw(wxDC& dc)
{
    const wxSize size = dc.GetSize();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (m_items->IsEmpty())
        return;
    wxPoint topLeft(0, 0), bottomRight(size.x - 1, size.y - 1);
    m_title.Draw(dc, topLeft, bottomRight);
    if (m_type == CHART_PIE) {
        m_legend.Draw(dc, topLeft, bottomRight, m_items, m_showPercent);
        m_dia.Draw(dc, topLeft, bottomRight, m_items);
    } else {
        m_axis.Draw(dc, topLeft, bottomRight, m_items, m_type);
        m_bar.Draw(dc, topLeft, bottomRight, m_items, m_type, m_showAverage, m_showTrend);
    }
}

void CChart::Redraw()
{
    const wxSize size = GetClientSize();
    delete m_bitmap;
    m_bitmap = new wxBitmap();
    // A window of no size has no buffer to draw into; the next resize draws.
    if (size.x > 0 && size.y > 0 && m_bitmap->Create(size.x, size.y)) {
        wxMemoryDC dc(*m_bitmap);
        Draw(dc);
        dc.SelectObject(wxNullBitmap);
    }
    Refresh(true);
}

void CChart::OnSize(wxSizeEvent&)
{
    Redraw();
    Refresh(true);
}

void CChart::OnPaint(wxPaintEvent& event)
{
    wxPaintDC dc(this);
    if (m_bitmap->IsOk())
        dc.DrawBitmap(*m_bitmap, 0, 0, false);
    event.Skip();
}

void CChart::Print()
{
    wxPrinter printer;
    CChartPrintout printout(wxEmptyString, this);
    printer.Print(this, &printout, true);
}

bool CChart::SaveImage(const wxString& path)
{
    if (!m_bitmap->IsOk())
        return false;
    // The three formats a chart is saved in; the program registers every
    // handler at start, a test or tool using the library alone may not.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    // An unknown extension is answered by the result; the toolkit's own log
    // box would stop the user a second time.
    wxLogNull quiet;
    const wxString extension = wxFileName(path).GetExt().Lower();
    wxImageHandler* handler = extension.empty() ? nullptr : wxImage::FindHandler(extension, wxBITMAP_TYPE_ANY);
    if (!handler)
        return false;
    // Encoded before the file is touched: a kind that cannot take this
    // picture fails here, with the file the user chose to replace intact.
    wxMemoryOutputStream picture;
    if (!m_bitmap->ConvertToImage().SaveFile(picture, handler->GetType()))
        return false;
    std::vector<char> bytes(picture.GetLength());
    if (picture.CopyTo(bytes.data(), bytes.size()) != bytes.size())
        return false;
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

CChartPrintout::CChartPrintout(const wxString& title, CChart* chart) : wxPrintout(title), m_chart(chart) {}

bool CChartPrintout::OnPrintPage(int)
{
    if (wxDC* dc = GetDC())
        m_chart->Draw(*dc);
    return true;
}
