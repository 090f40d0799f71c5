// The chart's title: one or more centred lines at the top of every chart.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/string.h>

class CChartTitle
{
public:
    CChartTitle();
    virtual ~CChartTitle() = default;

    // Draws the lines centred in the area inset by 8 pixels; topLeft's y
    // then lies 8 pixels below the last line. False, drawing nothing, for an
    // empty area.
    bool Draw(wxDC& dc, wxPoint& topLeft, wxPoint& bottomRight);

    void SetText(const wxString& text) { m_text = text; }
    wxString GetText() const { return m_text; }
    void SetFont(const wxFont& font) { m_font = font; }
    wxFont GetFont() const { return m_font; }

private:
    wxString m_text; // the lines, separated by line feeds
    wxFont m_font;   // the font at 96 dpi
};
