// Draws a budget execution text ("50.0%", "-125.0%", or nothing) as a shaded
// bar with the percentage over it: green when the execution is favourable,
// red when the text starts with "-".
#pragma once

#include <wx/dataview.h>

// What a cell shows for an execution text inside a rectangle of `width`.
struct TProgressBar
{
    bool Drawn = false;  // false for an empty text: nothing at all is drawn
    bool Red = false;    // unfavourable
    wxString Text;       // the text without its leading "-"
    int Width = 0;       // bar width: the percentage of `width`, at most all of it, at least 0
};
TProgressBar GetProgressBar(const wxString& value, int width);

class CBudgetProgressRender : public wxDataViewCustomRenderer
{
public:
    CBudgetProgressRender();

    bool SetValue(const wxVariant& value) override;
    // The renderer never edits: the variant is left as it is.
    bool GetValue(wxVariant& value) const override;
    bool Render(wxRect cell, wxDC* dc, int state) override;
    wxSize GetSize() const override;

private:
    wxString m_value;
};
