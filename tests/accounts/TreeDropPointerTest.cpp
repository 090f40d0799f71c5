// Drag and drop on the accounts tree with real pointer input: the pointer is
// pressed, moved and released through the X server's test extension, as a
// user's mouse would, so that the toolkit's data view reports the drop rows
// it really reports (synthetic data-view events cannot show which row that
// is). The articles page shares the code. With VARNICOTT_POINTER=xdotool the
// pointer is driven by xdotool, as scripts/check-tree-drop.sh does under a
// window manager.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/process.h>
#include <wx/uiaction.h>

#include "accounts/CAccountPage.h"
#include "common/Options.h"
#include "dbengine/AccessTestDb.h"
#include "support/GuiTestMain.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

class TreeDropPointerTest : public AccessTestDb
{
protected:
    void SetUp() override
    {
        wxFileName::Mkdir(m_dir.Path() + "resources/bitmaps/", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        AccessTestDb::SetUp();
        COptions::ResetForTesting();
    }
    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        AccessTestDb::TearDown();
    }

    static AccountTreeNode* Child(AccountTreeNode* node, const char* name)
    {
        for (AccountTreeNode* child : node->m_children)
            if (child->m_record->NAME == S(name))
                return child;
        return nullptr;
    }

    // The screen point `down` pixels below the top of the row, on its text.
    static wxPoint RowPoint(CAccountPage* page, AccountTreeNode* node, int down)
    {
        const wxRect rect = page->GetDataView()->GetItemRect(AccountTreeModel::ItemOf(node));
        return page->GetDataView()->ClientToScreen(wxPoint(rect.x + 40, rect.y + down));
    }

    // Presses the left button on one point, moves to the other in steps and
    // releases it there, pumping the event loop between the steps as a
    // user's hand would leave the toolkit time to.
    static void Drag(const wxPoint& from, const wxPoint& to)
    {
        wxString tool;
        if (wxGetEnv("VARNICOTT_POINTER", &tool) && tool == "xdotool") {
            DragWithXdotool(from, to);
            return;
        }
        wxUIActionSimulator pointer;
        pointer.MouseMove(from);
        guitest::Pump(200);
        pointer.MouseDown();
        guitest::Pump(150);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            pointer.MouseMove(from + (to - from) * i / steps);
            guitest::Pump(60);
        }
        guitest::Pump(300);
        pointer.MouseUp();
        guitest::Pump(600);
    }

    // The same drag by xdotool in a process of its own, with short sleeps,
    // while this process pumps its events.
    static void DragWithXdotool(const wxPoint& from, const wxPoint& to)
    {
        wxString steps = wxString::Format("xdotool mousemove %d %d sleep 0.2 mousedown 1 sleep 0.15", from.x, from.y);
        for (int i = 1; i <= 8; ++i) {
            const wxPoint at = from + (to - from) * i / 8;
            steps += wxString::Format(" mousemove %d %d sleep 0.06", at.x, at.y);
        }
        steps += " sleep 0.3 mouseup 1";
        wxProcess* process = wxProcess::Open(steps);
        ASSERT_TRUE(process) << "xdotool did not start";
        const long pid = process->GetPid();
        guitest::PumpUntil([pid] { return !wxProcess::Exists(pid); });
        guitest::Pump(600);
    }
};

TEST_F(TreeDropPointerTest, DropLandsOnTheGroupUnderThePointerOnly)
{
    TAccount* deposits = NewAccount("Вклады", 0, 0, 0, true);
    NewAccount("Депозит", deposits->UID);
    TAccount* empty = NewAccount("Пустая", 0, 0, 0, true);
    NewAccount("Банковский счёт");
    NewAccount("Кошелёк");

    // Where the dragged account ends up, by the row it is released on and
    // how far below that row's top (the rows are about 20 pixels high).
    const struct
    {
        const char* Target;
        int Down;
        int Group;
    } cases[] = {
        // A little way down onto another account: the toolkit names the
        // first group of the tree, which once took the account.
        {"Кошелёк", 10, 0},
        {"Кошелёк", 3, 0},
        {"Кошелёк", 17, 0},
        // The middle of an open group with members, and of an empty group.
        {"Вклады", 10, deposits->UID},
        {"Пустая", 10, empty->UID},
    };
    for (const auto& drop : cases) {
        SCOPED_TRACE(std::string(drop.Target) + " +" + std::to_string(drop.Down));
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(700, 500));
        frame->CreateStatusBar();
        CAccountPage* page = new CAccountPage(frame, wxID_ANY);
        page->LoadSettings();
        page->RefreshPage();
        ASSERT_TRUE(guitest::ShowAndWait(frame));
        AccountTreeNode* root = page->GetModel()->GetRoot();
        page->GetDataView()->Expand(AccountTreeModel::ItemOf(Child(root, "Вклады")));
        guitest::Pump(300);

        AccountTreeNode* dragged = Child(root, "Банковский счёт");
        ASSERT_TRUE(dragged);
        TAccount* account = dragged->m_record;
        Drag(RowPoint(page, dragged, 10), RowPoint(page, Child(root, drop.Target), drop.Down));
        EXPECT_EQ(account->GROUP, drop.Group);

        // Back to the root, in memory and in the file, for the next case.
        account->GROUP = 0;
        ASSERT_TRUE(UpdateAccount(account));
        guitest::DestroyAllTopLevels();
    }
}

} // namespace
