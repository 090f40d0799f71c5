// Base of every page of the main window's notebook.
//
// The main window reaches its pages only through the four operations below:
// it loads the settings of every page once while it is built, refreshes the
// page that becomes current, and saves the settings of every page once when
// it is destroyed. Update is called by a page itself. A page keeps the base
// version of an operation it does not need.
#pragma once

#include <wx/panel.h>

class CPage : public wxPanel
{
public:
    // A panel in the parent (the notebook) with the given id; it takes over
    // the font and colour set explicitly on the parent, and a layout that
    // starts inside it stays inside it (KeepLayoutsInside).
    CPage(wxWindow* parent, wxWindowID id);

    // Re-reads what the page shows before it is seen again. May be called any
    // number of times, also twice in a row, and before anything was shown.
    virtual void RefreshPage();
    // Recomputes what the page derives from the values its controls hold.
    virtual void UpdatePage();
    // Applies the stored layout and choices from the options table; the
    // options are already loaded when the main window calls it.
    virtual bool LoadSettings();
    // Stores the layout and choices into the options table (in memory only;
    // the main window writes the file afterwards).
    virtual bool SaveSettings();
};
