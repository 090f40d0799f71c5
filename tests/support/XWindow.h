// The X side of a top-level window, for tests that look at it or play the
// window manager's part on a display without one.
#pragma once

#include <wx/gdicmn.h>

#include <string>
#include <vector>

class wxWindow;

namespace guitest {

// The X window of a top-level window (0 when it has none yet).
unsigned long XWindowOf(wxWindow* window);
// The same for a GTK widget that no toolkit window wraps (a popup of GTK's
// own).
unsigned long XWindowOfWidget(void* widget);

// Sets the window's _NET_WM_STATE to the atoms named (for example
// "_NET_WM_STATE_MAXIMIZED_VERT"), as a window manager does when it changes
// the window's state: the toolkit reads the state from there.
void SetWindowManagerState(wxWindow* window, const std::vector<std::string>& states);

// The atoms of the window's _NET_WM_STATE, by name, as a window manager
// reads them: what the toolkit asked for (modal, hidden from the taskbar...).
std::vector<std::string> GetWindowManagerState(wxWindow* window);

// The window's frame as the X server shows it: the window's place on the
// screen with the decorations the window manager tells (_NET_FRAME_EXTENTS)
// around it, measured on the display, not as the toolkit believes it. An
// empty rectangle when the window has no X window.
wxRect FrameOnScreen(wxWindow* window);

} // namespace guitest
