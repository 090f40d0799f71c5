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
// Without `wrap`, Tab past the last window (Shift+Tab before the first) is
// left to the toolkit, which moves on to the windows around the owner: for
// a page of a notebook, whose dialog has its tabs and buttons outside it.
void SetTabOrder(wxWindow* owner, const std::vector<wxWindow*>& order, bool wrap = true);

// Puts the keyboard focus into the window, or where a composite field (a
// date field) takes typing: its text field, not the frame around it.
void FocusField(wxWindow* field);
// Puts the keyboard focus into the field (as FocusField) each time the
// top-level window shows: the toolkit would give it to the window's first
// control that takes it, a button as often as not.
void FocusWhenShown(wxWindow* window, wxWindow* field);
// Makes Escape close the top-level window as its close box does, after
// closing an open drop-down of it, when only that is open: for a window
// without a Cancel button, which the toolkit presses on Escape.
void CloseOnEscape(wxWindow* window);

// The top-level window's frame as the display shows it: its place on the
// screen and its size, the window manager's title bar and borders included.
// The toolkit's own position of a top-level window cannot be trusted for
// this: after a message box of GTK's own has been shown over it, it holds
// the position of the window's inside, a title bar lower. What the toolkit
// holds (GetScreenRect) while the window is not on the screen, or where the
// toolkit is not GTK.
wxRect GetFrameOnScreen(wxWindow* window);

// Puts a top-level window back at the position once it is on screen, when
// a window manager placed it elsewhere: a window manager may ignore a
// position asked for before the window is shown (the toolkit does not even
// ask for one equal to where it thinks the window already is, such as 0,0).
// Only the first showing is corrected; the user may move it afterwards.
void KeepPositionWhenShown(wxWindow* window, const wxPoint& position);
// The same for the whole place: the position, and the size, which the
// toolkit may fit to the window's least size once it is on screen.
void KeepPlaceWhenShown(wxWindow* window, const wxRect& place);

// The work area of every display (the screen less the panels of the
// desktop), the primary display's first.
std::vector<wxRect> GetWorkAreas();

// Where a window whose frame would stand at `window` is put so as to be seen
// whole: where it is when it lies wholly on the work areas; otherwise on the
// work area of the display it overlaps most (the first when it overlaps
// none), moved just enough to lie wholly on it, and at that area's left or
// top edge where it is wider or taller than the area. Its size is kept.
wxPoint BringOntoWorkArea(const wxRect& window, const std::vector<wxRect>& workAreas);

// Moves a top-level window not yet shown to the position, brought wholly
// onto the work area (BringOntoWorkArea), and keeps it there as
// KeepPositionWhenShown does, brought onto the work area again with the
// frame it is shown with: the window manager's decorations are known only
// then.
void KeepOnWorkAreaWhenShown(wxWindow* window, const wxPoint& position);

// Moves a top-level window not yet shown to the position, and asks the
// window manager for it even when the toolkit holds that the window is there
// already (it asks nothing then, as for 0,0 in a new window): a window shown
// maximised returns there when the user restores it, where the window
// manager would otherwise place it by its own rules.
void AskPosition(wxWindow* window, const wxPoint& position);

// Makes a top-level window that is not shown yet modal over the window it is
// opened from (`over`, also a dialog) in the toolkit's own way: while it is
// open no other window of the program takes input, and a window manager
// gives it the focus and keeps it above the others. False where the
// toolkit has no such way (not GTK).
bool MakeModalOver(wxWindow* window, wxWindow* over);

// Sizes a dialog to its content: its size and its smallest size become
// what its sizer needs, with the content it holds now (a minimum of an
// earlier content is forgotten). The toolkit learns the window manager's
// frame only when the dialog is shown; a size given as a whole window size
// (Fit, SetSize) then loses the frame's height from the content, a size
// fitted here does not.
void FitToContent(wxWindow* dialog);

// Puts a dialog where the last one of its kind was closed in this run
// (`kept`, the position its GetPosition gave; brought wholly onto the work
// area, BringOntoWorkArea), or centred on its parent while there is none
// (wxDefaultPosition). Call it once the dialog has its final size, so that
// it is centred as it is seen. A window manager may place a new dialog
// where it likes: the position is asked for again once the dialog is
// shown.
void PlaceDialog(wxWindow* dialog, const wxPoint& kept);

// Shows a top-level window and handles the toolkit's drawing and placing
// (not the user's keys and clicks) until the window is drawn on the screen,
// at most two seconds; true when it was. Until a window manager has told
// the toolkit the size of its frame, the toolkit delays the first showing of
// each window for that answer and knows no window's whole size: a dialog
// opened over the window before then would be centred on a wrong size, or
// left by the window manager at the screen's corner. For the main window at
// start, before the dialogs that the start opens over it.
bool ShowAndWaitUntilDrawn(wxWindow* window);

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
// Makes Escape in a dialog with drop-downs (a tree, the calendar of a date
// field) close an open drop-down alone, keeping all that was typed and
// chosen; the next Escape goes on as the toolkit routes it (to Cancel).
void EscapeClosesPopupFirst(wxWindow* dialog);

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

// The width a column of a data-view tree needs to show its heading whole:
// the heading in bold, as GTK draws a tree's headings, and the room the
// header keeps around it.
int GetColumnHeadingWidth(const wxWindow* window, const wxString& heading);

// The indentation before the cell of a data-view tree's row at the depth
// (0 for the root's row): the expanders of the levels above it and the
// toolkit's gaps, as GTK draws them.
int GetTreeCellIndent(const wxWindow* tree, int depth);

// A column that the program fits to its texts while the user has not sized
// it: a width stored in the configuration that equals the column's default
// was never the user's (every option is written at close, a page not shown
// in a run writes its defaults), so the column widens, whenever its page
// fills it, to what its texts need, up to a share of the page's width. Once
// the user gives it another width that width is stored and wins from then
// on; until then the default is stored, so that the next start fits the
// column to the texts it then has.
class CColumnFit
{
public:
    // At the page's LoadSettings, with the option of the column's width:
    // the width the column starts with (the stored one).
    int Start(int option);
    // After a fill, from the column's width now (0 while the toolkit has
    // not laid it out), the width its texts need and the width of its page
    // (0 when unknown: no limit): true, with the width in *width, when the
    // column is to be given a new one, never narrower than before. Once the
    // column has a width other than the one last given, the user chose it:
    // it stays, for good.
    bool Fit(int current, int needed, int room, int* width);
    // At the page's SaveSettings, from the column's width now (0 while not
    // laid out): stores the user's width, or the default while the width is
    // still the program's own; a column never laid out keeps its option.
    void Store(int current);
    bool IsFitting() const { return m_fitting; }

    // The share of its page's width that a fitted column takes at most.
    static constexpr double kMostShare = 0.4;

private:
    // Whether a width now differs from the one last given (the user's).
    bool SizedByUser(int current) const { return current > 0 && current != m_given; }

    int m_option = 0;        // the option of the column's width
    bool m_fitting = false;  // the width is still the program's own
    int m_given = 0;         // the width last given to the column
};

// Where a window of the main window opens over it (a print preview, the
// help): over the outermost window above `over` (the main window, also from
// a dialog), at least as large as it and as `least`, within the screen that
// shows it; the whole screen's work area when there is no such window.
wxRect PlaceOverMainWindow(wxWindow* over, const wxSize& least);

// The program's one help controller, made on first use.
wxHtmlHelpController* GetHelpController();
// Shows the help book at its start page, in a window over the main window
// (the outermost window above `over`) as large as a print preview, with
// room for the tabs of its contents, index and search; Escape closes it.
// The book is read on the first call only, not at start: reading it asks
// the system's file-type database, which costs a start tens of
// milliseconds. A missing book leaves the help window without one.
void ShowHelpBook(wxWindow* over = nullptr);
// Deletes the help controller (at the end of the program).
void DestroyHelpController();

// The program's title in the current interface language.
wxString GetProgramTitle();
// The title of the help window: "Справка: " and the program's title, in the
// current interface language.
wxString GetHelpWindowTitle();

// Tells the user, in an error box over `parent`, of a save of the
// configuration that failed and was not told yet (COptions::
// TakeSaveFailure); shows nothing when there is none. Called after the
// options are saved (settings, language, colours, window layout).
void ReportOptionsSaveFailure(wxWindow* parent);
