// A page of the main window in the journal's window stand-in, over a database
// of the test's own: the page fills the frame and prints through the test's
// printer, the options start empty, and the user's gestures reach the page's
// controls as their events.
#pragma once

#include <wx/dateevt.h>
#include <wx/datectrl.h>

#include "common/Options.h"
#include "common/SharedPrinter.h"
#include "journal/JurnalWindowTest.h"
#include "support/TestPrinter.h"

template <class Page> class PageFixture : public JurnalWindowTest
{
protected:
    void SetUp() override
    {
        JurnalWindowTest::SetUp();
        COptions::ResetForTesting();
        SetSharedPrinterSource(&guitest::TestPrinter);
        m_page = new Page(m_frame, wxID_ANY);
        guitest::ShowAndWait(m_frame);
    }

    void TearDown() override
    {
        SetSharedPrinterSource(nullptr);
        COptions::ResetForTesting();
        JurnalWindowTest::TearDown();
    }

    // The event comes from the window, as the toolkit sends it.
    void Send(wxWindow* window, wxEvent& event)
    {
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    // The user presses the page's button of that id.
    void ClickButton(wxWindowID id)
    {
        wxWindow* button = wxWindow::FindWindowById(id, m_page);
        ASSERT_TRUE(button);
        wxCommandEvent event(wxEVT_BUTTON, id);
        Send(button, event);
    }

    // The user sets the page's date picker to the day.
    void ChooseDate(const wxDateTime& date)
    {
        m_page->GetDatePicker()->SetValue(date);
        wxDateEvent event(m_page->GetDatePicker(), date, wxEVT_DATE_CHANGED);
        Send(m_page->GetDatePicker(), event);
    }

    Page* m_page = nullptr;
};
