// The main window: three menus, a one-field status bar and the notebook of
// the program's pages.
#pragma once

#include <wx/bookctrl.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <map>

class CPage;
class wxMenu;
class wxNotebook;

// The pages of the notebook, in notebook order; a page's index is also the
// index of its picture in the notebook's image list.
enum PageIndex
{
    PAGE_JURNAL,
    PAGE_ACCOUNT,
    PAGE_BILL,
    PAGE_MONEY,
    PAGE_DEBT,
    PAGE_REPORT,
    PAGE_ANALYZE,
    PAGE_EVENT,
    PAGE_BUDGET,
    PAGE_COUNT
};

// Window and command ids of the main window, drawn from the toolkit's id
// generator once when the program starts, before any window exists.
namespace appid {
extern const wxWindowID Print;
extern const wxWindowID DepositCalc;
extern const wxWindowID CreditCalc;
extern const wxWindowID DatabaseMenu;
extern const wxWindowID Backup;
extern const wxWindowID RestoreMenu;
extern const wxWindowID RestoreFile;
extern const wxWindowID ClearDatabase;
extern const wxWindowID CheckUpdate;
extern const wxWindowID StatusBar;
extern const wxWindowID Notebook;
// The id of the page at a PageIndex.
wxWindowID Page(int index);
} // namespace appid

class appFrame : public wxFrame
{
public:
    // Builds the window, restores its layout from the options and lets every
    // page load its settings. Start-up passes no parent and wxID_ANY.
    appFrame(wxWindow* parent, wxWindowID id);
    // Saves the layout and the page settings before the window is torn down.
    ~appFrame() override;

    appFrame(const appFrame&) = delete;
    appFrame& operator=(const appFrame&) = delete;

    // Places the window from the stored position and size (kept on a
    // screen), maximised when it was closed so, then lets every page load
    // its settings.
    bool LoadSettings();
    // Stores the window's position and size (a maximised window's normal
    // ones, and that it is maximised) and every page's settings into the
    // options, then writes the window and page options to the file.
    bool SaveSettings();
    // Offers every scheduled event that is due, then refreshes the journal.
    void ShowDueEvents();

    // Adds a page at its place in the notebook, with its label and picture;
    // the journal page becomes the selected page.
    void AddPage(PageIndex index, CPage* page);
    // The page at an index, or null when that page is not part of the window.
    CPage* GetPage(PageIndex index) const { return m_pages[index]; }
    wxNotebook* GetNotebook() const { return m_notebook; }

private:
    void CreateMenus();
    // Lists the archives of the backup folder in the restore submenu as
    // they are now, in place of the items listed before.
    void RebuildArchiveItems();
    void CreateNotebook();
    // The pages of the program, each made with the notebook as parent.
    void CreatePages();

    // A move or resize: the place is noted as the normal one a little later,
    // when the window manager has told whether it maximised the window (it
    // may resize the window first).
    void OnPlaceChanged(wxEvent& event);
    void NoteNormalPlace();

    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnDepositCalc(wxCommandEvent& event);
    void OnCreditCalc(wxCommandEvent& event);
    // The settings dialog; after OK the current page is refreshed.
    void OnSettings(wxCommandEvent& event);

    // Database commands (app/DatabaseCommands.h) and the update dialog.
    void OnBackup(wxCommandEvent& event);
    void OnRestoreFile(wxCommandEvent& event);
    // An item of a daily archive in the restore submenu.
    void OnRestoreAuto(wxCommandEvent& event);
    void OnClearDatabase(wxCommandEvent& event);
    void OnCheckUpdate(wxCommandEvent& event);
    // After the database was closed and opened again: every page lets go of
    // the old records and shows the new ones.
    void ReloadPages();
    // Writes the layout and every option, starts a new copy of the program
    // and closes this window.
    void Restart();

    wxNotebook* m_notebook;
    CPage* m_pages[PAGE_COUNT];  // null for a page that is not part of the window
    CPage* m_pageJurnal;         // the journal page, refreshed after the due events
    wxMenu* m_restoreMenu = nullptr;     // the restore submenu, owned by the menu bar
    std::map<int, wxString> m_archives;  // its archive items: item id -> archive path
    // The frame's position and inside size when last neither maximised nor
    // minimised; empty while unknown.
    wxRect m_normalPlace;
    wxTimer m_placeTimer;  // runs from a move or resize until the place is noted
};
