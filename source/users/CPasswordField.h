// A masked password field that knows whether the user typed into it, and
// that shows a placeholder while a password is set. The placeholder goes as
// soon as the field gets the focus or a key, so typing never adds to it.
#pragma once

#include <wx/textctrl.h>

class CPasswordField : public wxTextCtrl
{
public:
    CPasswordField(wxWindow* parent, wxWindowID id = wxID_ANY, long style = 0);

    // Shows the placeholder; nothing typed.
    void ShowPlaceholder();
    // Empties the field; nothing typed.
    void Reset();
    // Whether the user typed into the field since it was last set.
    bool IsTyped() const { return m_typed; }
    bool ShowsPlaceholder() const { return m_placeholder; }

private:
    void DropPlaceholder();
    void OnText(wxCommandEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnChar(wxKeyEvent& event);

    bool m_typed;        // a text change came from the user
    bool m_placeholder;  // the field shows the placeholder
};
