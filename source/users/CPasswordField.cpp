/*
 * Keeps apart what the user typed and what the program put into the field. The program's own
 * changes go through ChangeValue, which sends no text event, so OnText sees only the other changes
 * and marks them as typed.
 */
#include "users/CPasswordField.h"

#include "users/PasswordRules.h"

CPasswordField::CPasswordField(wxWindow* parent, wxWindowID id, long style)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, style | wxTE_PASSWORD,
                 wxDefaultValidator, "text"),
      m_typed(false), m_placeholder(false)
{
    Bind(wxEVT_TEXT, &CPasswordField::OnText, this);
    Bind(wxEVT_SET_FOCUS, &CPasswordField::OnFocus, this);
    Bind(wxEVT_CHAR, &CPasswordField::OnChar, this);
}

void CPasswordField::ShowPlaceholder()
{
    // ChangeValue sends no text event, so the field stays untyped.
    ChangeValue(PasswordPlaceholder());
    m_placeholder = true;
    m_typed = false;
}

void CPasswordField::Reset()
{
    ChangeValue(wxString());
    m_placeholder = false;
    m_typed = false;
}

void CPasswordField::DropPlaceholder()
{
    if (!m_placeholder)
        return;
    ChangeValue(wxString());
    m_placeholder = false;
}

void CPasswordField::OnText(wxCommandEvent& event)
{
    m_typed = true;
    m_placeholder = false;
    event.Skip();
}

void CPasswordField::OnFocus(wxFocusEvent& event)
{
    DropPlaceholder();
    event.Skip();
}

void CPasswordField::OnChar(wxKeyEvent& event)
{
    // Must come before Skip, which lets the control insert the character: it then lands in an
    // empty field.
    DropPlaceholder();
    event.Skip();
}
