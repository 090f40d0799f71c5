// The cells of the accounts and articles trees: the toolkit's icon-and-text,
// picture and text renderers, which hand GTK a cell's value, and its
// enabled state, only when it differs from what they hold already.
//
// GTK sets every cell of a row twice before it draws the row, and the
// toolkit's renderers set their GTK properties at every call: a picture
// cell makes a new pixbuf each time. After a drop every visible row is
// drawn anew, and this work took a good part of the drop. A renderer serves
// one row at a time (GTK sets a row's cells, then draws them), and rows next
// to each other mostly share their pictures (the icon of an account, one
// colour), so a value equal to the one held is left as it is.
#pragma once

#include <wx/dataview.h>

// A toolkit renderer that hands GTK its enabled state only when it
// changes (every cell is enabled).
template <class Base> class TKeptStateRenderer : public Base
{
protected:
    void SetEnabled(bool enabled) override
    {
        if (m_enabled == int(enabled))
            return;
        m_enabled = enabled;
        Base::SetEnabled(enabled);
    }

private:
    int m_enabled = -1;  // the state GTK holds; -1 before the first
};

// The name column: the record's icon and its name.
class CTreeIconTextRenderer : public TKeptStateRenderer<wxDataViewIconTextRenderer>
{
public:
    bool SetValue(const wxVariant& value) override;

private:
    bool m_held = false;     // a value was handed to GTK
    wxString m_text;         // the text GTK holds
    wxBitmapBundle m_icon;   // the icon GTK holds
};

// A picture column (a colour swatch, a flag) of bitmap bundles; a value of
// another kind is handed on every time.
class CTreeBitmapRenderer : public TKeptStateRenderer<wxDataViewBitmapRenderer>
{
public:
    bool SetValue(const wxVariant& value) override;

private:
    bool m_held = false;
    wxBitmapBundle m_bitmap;
};

// A text column.
class CTreeTextRenderer : public TKeptStateRenderer<wxDataViewTextRenderer>
{
public:
    bool SetValue(const wxVariant& value) override;

private:
    bool m_held = false;
    wxString m_text;
};
