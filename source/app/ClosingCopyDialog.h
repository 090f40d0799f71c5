// The wait at start for another copy of the program that is closing.
//
// A copy whose window has closed may still be finishing its work on the
// database (the day's archive) and holds the database folder's lock until
// it ends; it has marked the lock as closing (DatabaseLock.h). A start that
// finds it so waits for it instead of giving up: this dialog says why and
// tries the lock about every 100 ms; Cancel gives up the start.
#pragma once

#include "dbengine/durable/DatabaseLock.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

class CClosingCopyDialog : public wxDialog
{
public:
    // `tryLock` takes the lock when it can and says what it found; the
    // dialog ends at the first answer other than Closing.
    CClosingCopyDialog(wxWindow* parent, const std::function<DatabaseLockState()>& tryLock);

    // What the last try found: Taken once the other copy is gone, Busy or
    // Failed when the lock went elsewhere or broke, Closing while waiting and
    // after Cancel.
    DatabaseLockState GetState() const { return m_state; }
    // What the dialog says, as one text (on screen it is wrapped).
    wxString GetMessage() const { return m_message; }

    // How often the lock is tried, in milliseconds.
    static constexpr int kTryInterval = 100;

private:
    void OnTimer(wxTimerEvent& event);

    wxString m_message;
    std::function<DatabaseLockState()> m_tryLock;
    wxTimer m_timer;
    DatabaseLockState m_state = DatabaseLockState::Closing;
};

// Shows the dialog (without a parent) until the hold is taken, the lock is
// found otherwise, or the user cancels; returns what the dialog ended with
// (Closing after Cancel, and nothing is held then).
DatabaseLockState WaitForClosingCopy(CDatabaseHold& hold);
