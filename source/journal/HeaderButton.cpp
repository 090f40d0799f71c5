/*
 * Draws a push button by hand and turns mouse and key input into wxEVT_BUTTON. A press takes the
 * mouse capture, motion under that capture switches the pressed look on and off, and the release
 * sends the click if the pointer is still inside; keys go straight to Click. Handlers change a
 * flag or the focus and ask for a repaint, and OnPaint reads the flags, focus and enabled state
 * afresh. The margins taken at construction serve the best size, the label's cut and the painting
 * alike.
 */
#include "journal/HeaderButton.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "common/WindowUtils.h"

namespace {

// The room that the toolkit's button leaves around its label (both sides
// together), measured once on a hidden button of its own.
wxSize NativeMargins(wxWindow* parent)
{
    static wxSize margins(-1, -1);
    if (margins.x < 0) {
        // A label wider than the least width the toolkit gives a button.
        const wxString label(wxUniChar('M'), 40);
        wxButton probe(parent, wxID_ANY, label);
        probe.Hide();
        margins = probe.GetBestSize() - probe.GetTextExtent(label);
        // A negative difference would also read as not yet measured, and the probe would be built
        // again for the next button.
        margins.IncTo(wxSize(0, 0));
    }
    return margins;
}

} // namespace

CHeaderButton::CHeaderButton(wxWindow* parent, wxWindowID id, const wxString& label)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE,
                wxDefaultValidator, "button")
{
    // The button's own font and colours, set once: a window without them
    // asks the theme at every paint.
    m_margins = NativeMargins(parent);
    const wxVisualAttributes look = GetDefaultAttributes();
    SetOwnFont(look.font);
    SetOwnForegroundColour(look.colFg);
    SetOwnBackgroundColour(parent->GetBackgroundColour());
    // With this style nothing erases the window before a paint, so OnPaint has to clear the whole
    // of it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::SetLabel(label);
    SetAccessibleName(this, GetLabelText());
    // Comes after the font, label and margins, since DoGetBestClientSize works from all three.
    SetInitialSize();

    Bind(wxEVT_PAINT, &CHeaderButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CHeaderButton::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click instead of a press; unbound, that
    // click would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CHeaderButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CHeaderButton::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CHeaderButton::OnMotion, this);
    Bind(wxEVT_ENTER_WINDOW, &CHeaderButton::OnEnterLeave, this);
    Bind(wxEVT_LEAVE_WINDOW, &CHeaderButton::OnEnterLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CHeaderButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CHeaderButton::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CHeaderButton::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CHeaderButton::OnFocus, this);
}

void CHeaderButton::SetLabel(const wxString& label)
{
    if (label == GetLabel())
        return;
    // No new layout: only the best size that a later one would ask for.
    wxControl::SetLabel(label);
    SetAccessibleName(this, GetLabelText());
    Refresh();
}

wxVisualAttributes CHeaderButton::GetDefaultAttributes() const
{
    return wxButton::GetClassDefaultAttributes();
}

wxSize CHeaderButton::DoGetBestClientSize() const
{
    // An empty label is measured as one letter, so the button keeps a line's height.
    return GetTextExtent(GetLabelText().empty() ? wxString("M") : GetLabelText()) + m_margins;
}

wxString CHeaderButton::GetShownLabel() const
{
    wxClientDC dc(const_cast<CHeaderButton*>(this));
    dc.SetFont(GetFont());
    return ShownLabel(dc);
}

wxString CHeaderButton::ShownLabel(const wxDC& dc) const
{
    const wxString label = GetLabelText();
    // The text may use half of the margins: with 20 pixels of margin and a client width of 100 it
    // gets 90, the same width that OnPaint leaves after taking 20 / 4 = 5 from each side.
    const int width = GetClientSize().x - m_margins.x / 2;
    if (width <= 0 || dc.GetTextExtent(label).x <= width)
        return label;
    return wxControl::Ellipsize(label, dc, wxELLIPSIZE_START, width);
}

void CHeaderButton::Click()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    HandleWindowEvent(event);
}

void CHeaderButton::SetPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Refresh();
}

void CHeaderButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxRect rect(GetClientSize());
    dc.SetBackground(GetBackgroundColour());
    dc.Clear();
    int flags = 0;
    if (m_pressed)
        flags |= wxCONTROL_PRESSED;
    if (m_hover)
        flags |= wxCONTROL_CURRENT;
    if (HasFocus())
        flags |= wxCONTROL_FOCUSED;
    if (!IsEnabled())
        flags |= wxCONTROL_DISABLED;
    wxRendererNative& renderer = wxRendererNative::Get();
    renderer.DrawPushButton(this, dc, rect, flags);
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    const wxRect inside = rect.Deflate(m_margins.x / 4, 0);
    wxDCClipper clip(dc, inside);
    dc.DrawLabel(ShownLabel(dc), inside, wxALIGN_CENTER);
    if (HasFocus())
        renderer.DrawFocusRect(this, dc, rect.Deflate(4, 4), 0);
}

void CHeaderButton::OnLeftDown(wxMouseEvent&)
{
    SetFocus();
    if (!HasCapture())
        CaptureMouse();
    SetPressed(true);
}

void CHeaderButton::OnLeftUp(wxMouseEvent& event)
{
    if (!HasCapture())
        return;
    ReleaseMouse();
    const bool click = m_pressed && wxRect(GetClientSize()).Contains(event.GetPosition());
    SetPressed(false);
    // Sent last, so a handler that opens a dialog finds the mouse released and the button up.
    if (click)
        Click();
}

void CHeaderButton::OnMotion(wxMouseEvent& event)
{
    if (HasCapture())
        SetPressed(wxRect(GetClientSize()).Contains(event.GetPosition()));
}

void CHeaderButton::OnEnterLeave(wxMouseEvent& event)
{
    const bool hover = event.GetEventType() == wxEVT_ENTER_WINDOW;
    if (hover != m_hover) {
        m_hover = hover;
        Refresh();
    }
    event.Skip();
}

void CHeaderButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone here, so it must not be released again; a later button release
    // finds none and sends no click.
    SetPressed(false);
}

void CHeaderButton::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Click();
        break;
    default:
        event.Skip();
    }
}

void CHeaderButton::OnFocus(wxFocusEvent& event)
{
    Refresh();
    // The toolkit's own focus handling still has to run.
    event.Skip();
}
