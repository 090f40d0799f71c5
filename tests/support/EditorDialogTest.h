// The main window stand-in for the tests of an editor dialog (the operation
// and the event editor): a frame with a status bar, where the editors put
// their messages, and a panel inside it, the editor's parent, over the
// journal's small test database. Each test starts with a new editor.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include "journal/JournalTestDb.h"
#include "support/GuiTestMain.h"

template <class Editor> class EditorDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.IsOpen());
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(600, 400));
        m_frame->CreateStatusBar();
        m_panel = new wxPanel(m_frame);
        guitest::ShowAndWait(m_frame);
        m_dialog = new Editor(m_panel);
    }

    void TearDown() override
    {
        if (m_dialog)
            m_dialog->Destroy();
        guitest::DestroyAllTopLevels();
    }

    // Runs the script inside the editor's coming modal run, once it is on
    // screen; an editor that the script leaves open is cancelled.
    void WhileOpen(std::function<void()> script) { guitest::WhileModal(m_dialog, std::move(script)); }

    // The editor's control of that name, of that class; a failure if there is none.
    template <class T> T* Find(const char* name)
    {
        T* window = dynamic_cast<T*>(wxWindow::FindWindowByName(name, m_dialog));
        EXPECT_TRUE(window) << name;
        return window;
    }

    // The message the editor left in the main window's status bar.
    wxString Status() { return m_frame->GetStatusBar()->GetStatusText(0); }

    JournalTestDb m_db;
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    Editor* m_dialog = nullptr;
};
