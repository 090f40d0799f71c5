// Base of every page of the main window's notebook.
//
// The main window reaches its pages only through the four operations below:
// it loads the settings of every page once while it is built, refreshes the
// page that becomes current, and saves the settings of every page once when
// it is destroyed. Update is called by a page itself. A page keeps the base
// version of an operation it does not need.
//
// A page may build its controls on first use: while a CPageBuildDeferral
// lives, such a page is made without them, and EnsureBuilt makes them (with
// the stored settings applied) the first time the page is shown. The main
// window defers every page but the one it opens on, so that a start pays only
// for what it shows; a page that has not been seen has nothing to refresh,
// load or save, and the main window leaves it out of those calls.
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

    // Whether the page's controls exist; false only for a page made while
    // building was deferred and not yet used.
    bool IsBuilt() const { return m_built; }
    // Builds the controls of a deferred page, lays them out and applies the
    // stored settings (LoadSettings); nothing for a page that is built.
    void EnsureBuilt();

protected:
    // Makes the page's controls. A page that can defer them overrides this
    // and calls BuildNowOrLater at the end of its constructor.
    virtual void BuildContents();
    // Builds the controls now, or leaves them to EnsureBuilt while a
    // CPageBuildDeferral lives.
    void BuildNowOrLater();
    // Recomputes the page (UpdatePage) after one of its parameters changed:
    // a page binds the change events of its choices, date pickers and check
    // boxes that need nothing more to this handler.
    void OnParameterChanged(wxCommandEvent& event);

private:
    bool m_built;
};

// While an object of this class lives, pages that support it are made without
// their controls (see CPage).
class CPageBuildDeferral
{
public:
    CPageBuildDeferral();
    ~CPageBuildDeferral();
    CPageBuildDeferral(const CPageBuildDeferral&) = delete;
    CPageBuildDeferral& operator=(const CPageBuildDeferral&) = delete;
};
