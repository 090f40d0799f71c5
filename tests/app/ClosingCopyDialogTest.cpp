// The wait at start for a copy of the program that is closing, on screen:
// it ends as the other copy goes (the lock then held here), as the lock is
// found otherwise, or on Cancel (nothing held). The other copy is a process
// of its own (the lock helper of the engine's tests).
#include "app/ClosingCopyDialog.h"
#include "common/DialogButtons.h"
#include "common/Paths.h"
#include "common/TempDir.h"
#include "support/ChildProcess.h"
#include "support/GuiTestMain.h"
#include "support/TestLanguage.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

// Another copy that has the database open and has marked it as closing,
// until it is told to go.
class ClosingCopy
{
public:
    ClosingCopy()
    {
        m_held = m_process.Start({DATABASE_LOCK_HELPER, std::string(GetProgramDir().utf8_str()), "hold",
                                  "closing"})
                 && m_process.ReadLine() == "held";
    }
    bool Holds() const { return m_held; }
    void End() { m_process.Wait(); }

private:
    ChildProcess m_process;
    bool m_held = false;
};

// Runs `script` on the wait dialog once it is on screen, while `wait`
// shows it modally.
void WhileWaiting(const std::function<void()>& wait, const std::function<void(CClosingCopyDialog*)>& script)
{
    wxTheApp->CallAfter([script] {
        CClosingCopyDialog* dialog = nullptr;
        for (int i = 0; i < 150 && !dialog; ++i) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<CClosingCopyDialog*>(window))
                    if (found->IsModal() && found->IsShownOnScreen())
                        dialog = found;
            if (!dialog)
                guitest::Pump(20);
        }
        ASSERT_NE(dialog, nullptr);
        script(dialog);
    });
    wait();
}

struct ClosingCopyDialogTest : ::testing::Test
{
    TempProgramDir dir;
    void TearDown() override { guitest::DestroyAllTopLevels(); }
};

} // namespace

// The dialog says why the start waits and offers Cancel; it ends by itself
// once the other copy is gone, with the lock held by this start.
TEST_F(ClosingCopyDialogTest, EndsWithTheLockOnceTheClosingCopyIsGone)
{
    ClosingCopy other;
    ASSERT_TRUE(other.Holds());
    CDatabaseHold hold;
    DatabaseLockState state = DatabaseLockState::Failed;
    bool stillWaiting = false;
    WhileWaiting([&] { state = WaitForClosingCopy(hold); },
                 [&](CClosingCopyDialog* dialog) {
                     EXPECT_EQ(dialog->GetMessage(),
                               wxString::FromUTF8("Другая копия программы заканчивает работу с базой данных: "
                                                  "дописывает ежедневный архив.\n\nПрограмма запустится, как "
                                                  "только она закончит."));
                     auto* cancel = wxDynamicCast(dialog->FindWindow(wxID_CANCEL), wxButton);
                     ASSERT_NE(cancel, nullptr);
                     EXPECT_EQ(cancel->GetLabel(), GetButtonText(wxID_CANCEL));
                     // Tried several times meanwhile, it keeps waiting.
                     guitest::Pump(5 * CClosingCopyDialog::kTryInterval);
                     stillWaiting = dialog->IsModal();
                     guitest::Screenshot(dialog, "closing_copy_ru");
                     other.End();
                 });
    EXPECT_TRUE(stillWaiting);
    EXPECT_EQ(state, DatabaseLockState::Taken);
    EXPECT_TRUE(hold.IsHeld());
}

// Cancel ends the wait with nothing held; the other copy keeps its lock.
TEST_F(ClosingCopyDialogTest, CancelGivesUpWithNothingHeld)
{
    ClosingCopy other;
    ASSERT_TRUE(other.Holds());
    CDatabaseHold hold;
    DatabaseLockState state = DatabaseLockState::Failed;
    WhileWaiting([&] { state = WaitForClosingCopy(hold); },
                 [](CClosingCopyDialog* dialog) {
                     wxWindow* cancel = dialog->FindWindow(wxID_CANCEL);
                     wxUIActionSimulator click;
                     click.MouseMove(cancel->GetScreenRect().GetPosition() + wxPoint(5, 5));
                     guitest::Pump(50);
                     click.MouseClick();
                     for (int i = 0; i < 100 && dialog->IsModal(); ++i)
                         guitest::Pump(20);
                 });
    EXPECT_EQ(state, DatabaseLockState::Closing);
    EXPECT_FALSE(hold.IsHeld());
    EXPECT_EQ(hold.Take(), DatabaseLockState::Closing) << "the other copy still has it";
}

// When the lock turns out held otherwise (a copy that is not closing took
// it meanwhile) or broken, the wait ends with what was found.
TEST_F(ClosingCopyDialogTest, EndsWithWhatTheLastTryFound)
{
    for (DatabaseLockState found : {DatabaseLockState::Busy, DatabaseLockState::Failed}) {
        int tries = 0;
        CClosingCopyDialog dialog(nullptr, [&] {
            return ++tries < 3 ? DatabaseLockState::Closing : found;
        });
        dialog.ShowModal();
        EXPECT_EQ(dialog.GetState(), found);
        EXPECT_EQ(tries, 3);
    }
}

// In another language the dialog speaks it (a picture of it with
// VARNICOTT_SCREENSHOTS).
TEST_F(ClosingCopyDialogTest, SpeaksTheInterfaceLanguage)
{
    TestLanguage german(wxLANGUAGE_GERMAN);
    ASSERT_TRUE(german.IsOk());
    CClosingCopyDialog dialog(nullptr, [] { return DatabaseLockState::Closing; });
    guitest::WhileModal(&dialog, [&dialog] {
        EXPECT_TRUE(dialog.GetMessage().StartsWith("Eine andere Kopie des Programms")) << dialog.GetMessage();
        EXPECT_EQ(dialog.GetTitle(), "Verdimora");
        guitest::Screenshot(&dialog, "closing_copy_de");
    });
    dialog.ShowModal();
    EXPECT_EQ(dialog.GetState(), DatabaseLockState::Closing);
}
