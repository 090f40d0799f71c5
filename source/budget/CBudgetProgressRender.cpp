/*
 * Converts an execution text into a bar description and paints it in a data view cell. The control
 * hands over a cell's text through SetValue and then calls Render, which asks GetProgressBar for
 * colour, label and width, so the arithmetic stays apart from the drawing. One renderer serves a
 * whole column, and m_value holds only the cell being drawn.
 */
#include "budget/CBudgetProgressRender.h"

#include <wx/dc.h>

#include "common/MoneyText.h"

namespace {

// Background top and bottom, upper half of the bar top and bottom, lower
// half top and bottom: the bar darkens toward its middle line.
struct TBarColours
{
    wxColour Back[2], Upper[2], Lower[2];
};

const TBarColours kGreen = {{wxColour(234, 255, 234), wxColour(243, 255, 234)},
                            {wxColour(208, 255, 208), wxColour(157, 255, 157)},
                            {wxColour(161, 255, 161), wxColour(187, 255, 187)}};
const TBarColours kRed = {{wxColour(255, 234, 234), wxColour(255, 243, 234)},
                          {wxColour(255, 208, 208), wxColour(255, 157, 157)},
                          {wxColour(255, 161, 161), wxColour(255, 187, 187)}};

} // namespace

TProgressBar GetProgressBar(const wxString& value, int width)
{
    TProgressBar bar;
    if (value.empty())
        return bar;
    bar.Drawn = true;
    bar.Text = value;
    if (bar.Text.StartsWith("-")) {
        bar.Red = true;
        bar.Text = bar.Text.Mid(1);
    }
    // The number before the "%" in either decimal format.
    double percent = TextToDouble(bar.Text.BeforeFirst('%'));
    // Only the bar is limited, not the label: "-125.0%" in a width of 80 gives a red bar 80 wide
    // with the text "125.0%".
    if (percent > 100)
        percent = 100;
    if (percent < 0)
        percent = 0;
    // The fraction is cut off: "50.0%" of 75 gives 37.
    bar.Width = static_cast<int>(width * percent / 100);
    return bar;
}

CBudgetProgressRender::CBudgetProgressRender()
    : wxDataViewCustomRenderer("string", wxDATAVIEW_CELL_INERT, wxALIGN_CENTER)
{
}

bool CBudgetProgressRender::SetValue(const wxVariant& value)
{
    m_value = value.GetString();
    return true;
}

bool CBudgetProgressRender::GetValue(wxVariant&) const
{
    return true;
}

wxSize CBudgetProgressRender::GetSize() const
{
    return wxSize(-1, 30);
}

bool CBudgetProgressRender::Render(wxRect cell, wxDC* dc, int state)
{
    // Shrunk before the bar is computed, so bar and background are measured in the same rectangle.
    cell.Deflate(1, 1);
    const TProgressBar bar = GetProgressBar(m_value, cell.width);
    if (!bar.Drawn)
        return true;
    const TBarColours& colours = bar.Red ? kRed : kGreen;
    dc->GradientFillLinear(cell, colours.Back[0], colours.Back[1], wxDOWN);
    // The lower half takes the remainder, so an odd height leaves no gap: 27 splits into 13 and
    // 14.
    const int upper = cell.height / 2;
    if (bar.Width > 0) {
        dc->GradientFillLinear(wxRect(cell.x, cell.y, bar.Width, upper), colours.Upper[0], colours.Upper[1], wxDOWN);
        dc->GradientFillLinear(wxRect(cell.x, cell.y + upper, bar.Width, cell.height - upper), colours.Lower[0],
                               colours.Lower[1], wxDOWN);
    }
    // Centred in the cell, not in the bar, so the label stays in place whatever the percentage.
    const wxSize text = dc->GetTextExtent(bar.Text);
    RenderText(bar.Text, 0,
               wxRect(cell.x + (cell.width - text.x) / 2, cell.y + (cell.height - text.y) / 2, text.x, text.y), dc,
               state);
    return true;
}
