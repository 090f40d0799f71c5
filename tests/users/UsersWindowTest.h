// The main window stand-in for the users' window tests: a frame with a status
// bar over a database of the test's own, with the program's pictures, the
// first user logged on and the options empty; and the user's gestures at the
// dialogs' fields and buttons.
#pragma once

#include <wx/frame.h>
#include <wx/statusbr.h>

#include "common/Options.h"
#include "dbengine/AccessTestDb.h"
#include "users/UsersTestSupport.h"

class UsersWindowTest : public AccessTestDb
{
protected:
    // The frame of that size: the pages and dialogs of each test fit in theirs.
    explicit UsersWindowTest(const wxSize& frameSize) : m_frameSize(frameSize) {}

    void SetUp() override
    {
        AccessTestDb::SetUp();
        CopyProgramBitmaps();
        UseScreenshotLanguage();
        COptions::ResetForTesting();
        SetCurrentUserId(GetUser(0)->UID);
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), m_frameSize);
        m_frame->CreateStatusBar();
        guitest::ShowAndWait(m_frame);
    }

    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        COptions::ResetForTesting();
        SetCurrentUserId(0);
        AccessTestDb::TearDown();
    }

    // The user presses the button.
    static void Click(wxWindow* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        guitest::Pump(30);
    }

    // The user clicks into a field and types.
    static void TypeInto(wxWindow* field, const char* text)
    {
        field->SetFocus();
        guitest::Pump(50);
        Type(text);
    }

    wxFrame* m_frame = nullptr;

private:
    wxSize m_frameSize;
};
