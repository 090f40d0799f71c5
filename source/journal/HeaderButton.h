// A push button that the program draws itself, for a label that changes
// often (the balance panel's headers carry their section's total). A new
// label on the toolkit's own button lays out the whole window again: GTK
// asks every window up to the top for its size, and the main window then
// draws all of itself anew, some ten milliseconds after every edit. This one
// only draws itself again.
//
// It looks like the toolkit's button (drawn by the native renderer), and a
// click, or Space or Enter while it has the focus, sends wxEVT_BUTTON with
// its id. Its best size follows its label, but a new label asks no one for
// a new layout: it is meant for a place whose width the sizer gives.
#pragma once

#include <wx/control.h>

class wxDC;

class CHeaderButton : public wxControl
{
public:
    CHeaderButton(wxWindow* parent, wxWindowID id, const wxString& label);

    // Shows the new label (drawn again only when it differs).
    void SetLabel(const wxString& label) override;

    // The label as drawn at the button's width: whole when it fits, else
    // cut at its start with "...", so that the sum at its end stays.
    wxString GetShownLabel() const;

    bool AcceptsFocus() const override { return IsShown() && IsEnabled(); }
    wxVisualAttributes GetDefaultAttributes() const override;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    // The label as drawn with the dc's font at the button's width.
    wxString ShownLabel(const wxDC& dc) const;
    void Click();
    // Sets the pressed look; draws again when it changed.
    void SetPressed(bool pressed);

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnEnterLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);

    wxSize m_margins;         // room around the label, as the toolkit's button has it
    bool m_pressed = false;   // the mouse button went down here and is over it
    bool m_hover = false;     // the mouse pointer is over it
};
