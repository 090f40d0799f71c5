// The toolkit's own animations (fades of scroll bars, buttons and popups).
//
// On GTK the scroll bars of every list fade in when the pointer moves over
// the list and out a second later, and each step of the fade redraws the
// window around them some sixty times a second: after a click in the journal
// the program kept a core busy for a second or more with nothing to show for
// it. The program turns these animations off at start; the scroll bars still
// appear and go as before, at once.
#pragma once

// Turns the toolkit's animations on or off for this process (GTK's
// "gtk-enable-animations" setting, which outranks the desktop's). False when
// the toolkit has no such setting.
bool SetToolkitAnimations(bool enabled);

// Whether the toolkit animates; false also when it has no such setting.
bool ToolkitAnimationsEnabled();
