// Small services shared by the windows: the status-bar message, row shading,
// bitmap tinting, list cell text, the help controller, and the program's
// title.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxHtmlHelpController;
class wxListCtrl;
class wxSpinCtrl;
class wxStatusBar;
class wxWindow;

// Shows the text in field 0 of the status bar of the outermost window above
// `window` (the main window, also for a dialog opened from it); nothing when
// that window is not a frame or has no status bar. An empty text clears it.
void SetStatusMessage(wxWindow* window, const wxString& text);

// The main window's status bar. A new text is drawn with the next paint of
// the window, not at once: the toolkit's own bar repaints the whole window
// synchronously on every text, which costs a redraw of every list on a page
// for each hint (a drag, a menu item under the pointer, a refresh's totals).
wxStatusBar* CreateStatusBar(wxWindow* frame, wxWindowID id);

// Whether a save may write to `path`: true when no file is there, else the
// answer to "Файл «…» уже существует. Заменить его?" (titled `title`, over
// `parent`), where No is the default.
bool MayReplaceFile(wxWindow* parent, const wxString& path, const wxString& title);

// The colour of every other list row: each channel moved 8 steps toward the
// middle (c - 8 from 128 up, c + 8 below), fully opaque.
wxColour ShiftColour(const wxColour& colour);

// Colours a grey image in place: each pixel's red byte g becomes
// (g * (1 - k / 255) + k) per channel k of the colour, so black turns into
// the colour and white stays white. Alpha is left alone.
void TintImage(wxImage& image, const wxColour& colour);
// A tinted copy of the bitmap; the bitmap given is not changed.
wxBitmap GetTintedBitmap(const wxBitmap& bitmap, const wxColour& colour);

// Gives a bitmap button (or any control without a text of its own) its
// caption: as tooltip, and as the accessible name that screen readers and
// the accessibility tree report, instead of an unnamed push button. Call it
// once per tool button, right after creating it; a null window is ignored.
void SetToolCaption(wxWindow* button, const wxString& caption);
// Keeps a new layout that the toolkit starts inside the window (a text
// field that shows or hides its clear icon, a tree with a row added) inside
// it. GTK otherwise lays out the whole top-level window again, and the main
// window's notebook then draws everything on the page anew, some ten
// milliseconds each time. The window's own place and size stay those its
// sizer gives it. Meant for the pages of the main window; nothing where the
// toolkit is not GTK.
void KeepLayoutsInside(wxWindow* window);
// For a window that handles no erase event: the toolkit draws the theme's
// background straight away, as it does after an unhandled erase event,
// without the device context made for that event at every paint. Every
// redraw of a list or tree passes through the main window and its page.
void DrawThemeBackground(wxWindow* window);

// Sets the accessible name that screen readers and the accessibility tree
// report for the window (a control that draws its own text); nothing where
// the platform has none.
void SetAccessibleName(wxWindow* window, const wxString& name);
// The accessible name of the window as the accessibility tree reports it;
// empty where the platform has none or the window no name.
wxString GetAccessibleName(wxWindow* window);

// Makes Tab and Shift+Tab inside `owner` visit the windows in the order
// given (reading order), passing over hidden and disabled ones and wrapping
// at the ends. The toolkit's own order passes over read-only drop-downs
// (a wxComboCtrl without a text field), so a user without a mouse could
// not reach them; focused, F4 or Alt+Down opens them. Keys pressed
// outside these windows keep the toolkit's handling. A date field among
// them passes the focus it gets on to its text, so that typing reaches it.
void SetTabOrder(wxWindow* owner, const std::vector<wxWindow*>& order);

// Puts the keyboard focus into the window, or where a composite field (a
// date field) takes typing: its text field, not the frame around it.
void FocusField(wxWindow* field);

// Puts a top-level window back at the position once it is on screen, when
// a window manager placed it elsewhere: a window manager may ignore a
// position asked for before the window is shown (the toolkit does not even
// ask for one equal to where it thinks the window already is, such as 0,0).
// Only the first showing is corrected; the user may move it afterwards.
void KeepPositionWhenShown(wxWindow* window, const wxPoint& position);

// Sizes a dialog to its content: its size and its smallest size become
// what its sizer needs, with the content it holds now (a minimum of an
// earlier content is forgotten). The toolkit learns the window manager's
// frame only when the dialog is shown; a size given as a whole window size
// (Fit, SetSize) then loses the frame's height from the content, a size
// fitted here does not.
void FitToContent(wxWindow* dialog);

// Puts a dialog where the last one of its kind was closed in this run
// (`kept`, the position its GetPosition gave), or centred on its parent
// while there is none (wxDefaultPosition). Call it once the dialog has its
// size. A window manager may place a new dialog where it likes: the kept
// position is asked for again once the dialog is shown.
void PlaceDialog(wxWindow* dialog, const wxPoint& kept);

// Calls `changed` with a spin control's count each time it changes, by its
// arrows or by typing, so that the words beside a count agree with it while
// the user types, before the control takes the number in. A typed text that
// is no number within the control's range is passed over: the control brings
// it into range when it takes it, and that count is passed then. Setting the
// value from the program calls nothing.
void FollowSpinCount(wxSpinCtrl* spin, const std::function<void(int)>& changed);

// Closes the first open drop-down (a wxComboCtrl popup, the calendar of a
// date field included) among the window's descendants. True when one was
// open: a dialog's Escape then closes only the drop-down.
bool DismissOpenPopup(wxWindow* top);

// The text of a list control's cell; empty when there is no such cell.
wxString GetListCellText(wxListCtrl* list, int row, int column);

// One cell of a list or tree column: its text, and the pixels that stand
// before the text in the cell (an icon, a tree's indentation).
struct TCellText
{
    wxString Text;
    int Before = 0;
};

// The width a column of the window needs to show each cell whole in the
// window's font, the cell's margins included. Only the dozen cells that
// look widest by their length are measured, so that a list of thousands
// costs no more than a dozen measurements.
int GetColumnWidthFor(const wxWindow* window, std::vector<TCellText> cells);

// A column whose width is fitted to its texts while the configuration holds
// no width of its own for it (a first start, or an entry missing from the
// file): whenever its page fills it, the column widens to what its texts
// need, until the user gives it another width. The width it ends with is
// stored at close like any other, and from then on that width wins.
class CColumnFit
{
public:
    // At the page's LoadSettings: whether the column's option holds a
    // width of its own (nothing is fitted then), and the width the column
    // starts with.
    void Start(bool stored, int width);
    // After a fill, from the column's width now (0 while the toolkit has
    // not laid it out) and the width its texts need: true, with the width
    // in *width, when the column is to be given a new one (never narrower
    // than before). Once the column has a width other than the one last
    // given, the user chose it: it stays, for good.
    bool Fit(int current, int needed, int* width);
    bool IsFitting() const { return m_fitting; }

private:
    bool m_fitting = false;  // the width is still the page's own
    int m_given = 0;         // the width last given to the column
};

// The program's one help controller, made on first use.
wxHtmlHelpController* GetHelpController();
// Shows the help book at its start page. The book is read on the first call
// only, not at start: reading it asks the system's file-type database, which
// costs a start tens of milliseconds. A missing book leaves the help window
// without one.
void ShowHelpBook();
// Deletes the help controller (at the end of the program).
void DestroyHelpController();

// The program's title in the current interface language.
wxString GetProgramTitle();

// Tells the user, in an error box over `parent`, of a save of the
// configuration that failed and was not told yet (COptions::
// TakeSaveFailure); shows nothing when there is none. Called after the
// options are saved (settings, language, colours, window layout).
void ReportOptionsSaveFailure(wxWindow* parent);
