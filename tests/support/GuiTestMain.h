// Helpers for tests that drive real windows under Xvfb.
#pragma once

#include <functional>

#include <wx/toplevel.h>

class wxChoice;
class wxDialog;
class wxSpinCtrl;

namespace guitest {

// Pumps the event loop for about the given time.
void Pump(int milliseconds = 50);

// How long a test waits for what another process or thread does (the
// display server puts a window on screen, a background writer finishes, a
// program started ends): a minute, enough for a machine under heavy load;
// the wait ends as soon as it is done.
constexpr int kPatienceMs = 60000;

// Pumps the event loop until `done` holds, at most `timeoutMs`; done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kPatienceMs);

// Shows the window and pumps until the display has it on screen.
bool ShowAndWait(wxWindow* window, int timeoutMs = kPatienceMs);

// Destroys every top-level window and pumps until none are left.
void DestroyAllTopLevels();

// Runs the script inside the dialog's coming modal run, once the dialog is
// on screen, and cancels the dialog if the script leaves it open. Call it
// right before ShowModal.
void WhileModal(wxDialog* dialog, std::function<void()> script);

// The user picks a row of the choice: it is selected and the choice sends its
// event, as a click on the row would.
void Choose(wxChoice* choice, int row);

// The user clicks the window with the mouse, near its left edge (where a
// check box or radio button has its box), through the X test extension.
void Click(wxWindow* window);

// The user replaces the text of a count field by typing, through the X test
// extension; the field keeps the focus.
void TypeCount(wxSpinCtrl* field, const char* text);

// Saves what the screen shows around the window as DIR/name.png when the
// environment variable VARNICOTT_SCREENSHOTS names a folder DIR (for looking
// at windows by eye; needs xwd and ImageMagick's convert). Nothing otherwise.
void Screenshot(wxWindow* window, const char* name);

} // namespace guitest
