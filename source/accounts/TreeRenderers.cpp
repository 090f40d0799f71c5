/*
 * Each SetValue compares the incoming variant with the value kept from the previous call, then
 * either returns true early or stores the new value and forwards it to the toolkit's base
 * renderer.
 */
#include "accounts/TreeRenderers.h"

bool CTreeIconTextRenderer::SetValue(const wxVariant& value)
{
    if (value.GetType() != wxS("wxDataViewIconText")) {
        // The base is about to show something m_text and m_icon do not describe, so the next
        // icon-text value must go through whole, even if it equals them.
        m_held = false;
        return wxDataViewIconTextRenderer::SetValue(value);
    }
    wxDataViewIconText iconText;
    iconText << value;
    if (m_held && iconText.GetBitmapBundle().IsSameAs(m_icon)) {
        // The same icon: the text alone, when it changed.
        if (iconText.GetText() == m_text)
            return true;
        m_text = iconText.GetText();
        return SetTextValue(m_text);
    }
    m_held = true;
    m_text = iconText.GetText();
    m_icon = iconText.GetBitmapBundle();
    return wxDataViewIconTextRenderer::SetValue(value);
}

bool CTreeBitmapRenderer::SetValue(const wxVariant& value)
{
    if (value.GetType() != wxS("wxBitmapBundle")) {
        m_held = false;
        return wxDataViewBitmapRenderer::SetValue(value);
    }
    wxBitmapBundle bitmap;
    bitmap << value;
    // Bundles are the same when they share their pictures: the models hand
    // out one bundle per picture.
    if (m_held && bitmap.IsSameAs(m_bitmap))
        return true;
    m_held = true;
    m_bitmap = bitmap;
    return wxDataViewBitmapRenderer::SetValue(value);
}

bool CTreeTextRenderer::SetValue(const wxVariant& value)
{
    // Null compares as empty text: a null cell after an "" cell is skipped.
    const wxString text = value.IsNull() ? wxString() : value.GetString();
    // Without m_held, a first empty value would match the initial m_text and never reach the base.
    if (m_held && text == m_text)
        return true;
    m_held = true;
    m_text = text;
    return wxDataViewTextRenderer::SetValue(value);
}
