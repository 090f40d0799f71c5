// Event pumping for programs that drive real windows: the window tests and
// the start-up harness.
#include "support/GuiTestMain.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <thread>

namespace guitest {

// Handles events at least once, even for 0 milliseconds, because the time is looked at after the
// first round.
void Pump(int milliseconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        // With true, a call from inside another yield returns quietly instead of raising an
        // assertion.
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < end)
        Pump(10);
    // Asked once more after the loop, so that a condition met during the last pump still counts;
    // `done` must therefore bear being called again after it held.
    return done();
}

void WhileModal(wxDialog* dialog, std::function<void()> script)
{
    // ShowModal blocks its caller, so the script is queued here and run by the dialog's own event
    // loop. The dialog is held by pointer and must live until then.
    wxTheApp->CallAfter([dialog, script] {
        PumpUntil([dialog] { return dialog->IsShownOnScreen(); });
        Pump(50);
        script();
        // The script may have closed the dialog itself; EndModal is only for one that still runs
        // modally.
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
}

void Choose(wxChoice* choice, int row)
{
    choice->SetSelection(row);
    // SetSelection sends no event, so the handlers would miss the pick without this one.
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(row);
    choice->GetEventHandler()->ProcessEvent(event);
}

void Click(wxWindow* window)
{
    wxUIActionSimulator sim;
    sim.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(6, window->GetSize().y / 2));
    // Lets the window take in the pointer's move before the button goes down.
    Pump(30);
    sim.MouseClick();
    Pump(150);
}

void TypeCount(wxSpinCtrl* field, const char* text)
{
    field->SetFocus();
    // -1, -1 selects the whole text, so that the typing replaces it.
    field->SetSelection(-1, -1);
    Pump(30);
    wxUIActionSimulator sim;
    sim.Text(text);
    Pump(150);
}

void Screenshot(wxWindow* window, const char* name)
{
    wxString folder;
    if (!wxGetEnv("VARNICOTT_SCREENSHOTS", &folder))
        return;
    Pump(300);
    wxRect rect = window->GetScreenRect();
    // Ten pixels more on each side: 100x50 at 40,40 becomes 120x70 at 30,30.
    rect.Inflate(10);
    const wxString command = wxString::Format(
        "sh -c 'xwd -root | /usr/bin/convert xwd:- -crop %dx%d+%d+%d %s/%s.png'", rect.width, rect.height,
        rect.x, rect.y, folder, name);
    wxExecute(command, wxEXEC_SYNC);
}

} // namespace guitest
