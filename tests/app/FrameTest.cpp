// The main window under Xvfb: its layout from and to the options, its
// notebook, and the order in which it calls its pages.
#include "accounts/CPageMoney.h"
#include "app/appFrame.h"
#include "common/Options.h"
#include "common/WindowUtils.h"
#include "common/Paths.h"
#include "common/TempDir.h"
#include "dbengine/Database.h"
#include "journal/CPage.h"
#include "support/FileContents.h"
#include "support/GuiTestMain.h"
#include "support/XWindow.h"
#include "users/CSettingsDialog.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>

#include <string>
#include <vector>

namespace {

// Every call the frame makes on its pages, in order.
std::vector<std::string> gCalls;

class RecordingPage : public CPage
{
public:
    RecordingPage(wxWindow* parent, const std::string& name) : CPage(parent, wxID_ANY), m_name(name)
    {
    }
    void RefreshPage() override { gCalls.push_back("refresh " + m_name); }
    bool LoadSettings() override
    {
        gCalls.push_back("load " + m_name);
        return true;
    }
    bool SaveSettings() override
    {
        // The file is written only after every page has stored its values.
        gCalls.push_back("save " + m_name + (wxFileExists(GetConfigFile()) ? " (file exists)" : ""));
        return true;
    }

private:
    std::string m_name;
};

// A recording page that makes its one control only when built, as the
// program's pages do.
class DeferringPage : public RecordingPage
{
public:
    DeferringPage(wxWindow* parent, const std::string& name) : RecordingPage(parent, name), m_name(name)
    {
        BuildNowOrLater();
    }

protected:
    void BuildContents() override
    {
        gCalls.push_back("build " + m_name);
        new wxPanel(this);
    }

private:
    std::string m_name;
};

struct FrameTest : ::testing::Test
{
    TempProgramDir dir;

    void SetUp() override { gCalls.clear(); }
    void TearDown() override { guitest::DestroyAllTopLevels(); }

    static void StoreLayout(int left, int top, int width, int height)
    {
        COptions::SetInt(OPT_LEFT, left);
        COptions::SetInt(OPT_TOP, top);
        COptions::SetInt(OPT_WIDTH, width);
        COptions::SetInt(OPT_HEIGHT, height);
    }
};

} // namespace

TEST_F(FrameTest, BarsAndNotebook)
{
    auto* frame = new appFrame(nullptr, wxID_ANY);
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 1);
    EXPECT_EQ(status->GetId(), appid::StatusBar);
    EXPECT_FALSE(status->HasFlag(wxSTB_SIZEGRIP));

    wxNotebook* notebook = frame->GetNotebook();
    EXPECT_EQ(notebook->GetId(), appid::Notebook);
    ASSERT_NE(notebook->GetImageList(), nullptr);
    EXPECT_EQ(notebook->GetImageList()->GetImageCount(), PAGE_COUNT);
    int width = 0, height = 0;
    notebook->GetImageList()->GetSize(0, width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);

    // Help texts go to the one field of the status bar.
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar->FindItem(wxID_EXIT), nullptr);
    ASSERT_NE(bar->FindItem(wxID_PREFERENCES), nullptr);
    ASSERT_NE(bar->FindItem(wxID_HELP), nullptr);
    ASSERT_NE(bar->FindItem(wxID_ABOUT), nullptr);
    frame->DoGiveHelp(bar->FindItem(wxID_EXIT)->GetHelp(), true);
    EXPECT_EQ(status->GetStatusText(0), bar->FindItem(wxID_EXIT)->GetHelp());
    EXPECT_FALSE(status->GetStatusText(0).empty());

    // Every dialog of the menus is in this build: the settings, the
    // calculators and the database commands are enabled.
    EXPECT_TRUE(bar->IsEnabled(wxID_PREFERENCES));
    EXPECT_TRUE(bar->IsEnabled(appid::DepositCalc));
    EXPECT_TRUE(bar->IsEnabled(appid::CreditCalc));
    EXPECT_TRUE(bar->IsEnabled(appid::Backup));
    EXPECT_TRUE(bar->IsEnabled(wxID_ABOUT));
    // File > Print has no command of its own: it shows so.
    ASSERT_NE(bar->FindItem(appid::Print), nullptr);
    EXPECT_FALSE(bar->IsEnabled(appid::Print));
}

TEST_F(FrameTest, LayoutComesFromTheOptionsAndGoesBackToTheFile)
{
    StoreLayout(-40, -10, 640, 480);
    auto* frame = new appFrame(nullptr, wxID_ANY);
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    EXPECT_EQ(frame->GetPosition(), wxPoint(0, 0));
    // The stored size is the window's inside.
    EXPECT_EQ(frame->GetClientSize(), wxSize(640, 480));

    frame->SetSize(120, 90, 700, 500);
    guitest::Pump(100);
    wxPoint position = frame->GetPosition();
    wxSize size = frame->GetClientSize();
    frame->Destroy();
    guitest::Pump(100);

    EXPECT_EQ(COptions::GetInt(OPT_LEFT), position.x);
    EXPECT_EQ(COptions::GetInt(OPT_TOP), position.y);
    EXPECT_EQ(COptions::GetInt(OPT_WIDTH), size.x);
    EXPECT_EQ(COptions::GetInt(OPT_HEIGHT), size.y);
    const wxString text = ReadUtf8File(GetConfigFile());
    EXPECT_NE(text.Find(wxString::Format("Width=%d", size.x)), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(wxString::Format("Left=%d", position.x)), wxNOT_FOUND) << text;
}

// A maximised window stores that it is, beside the normal place it had
// before, where a program that knows nothing of the maximised state opens
// it. A window manager gives the maximised size before it tells that the
// window is maximised: that size is not taken for the normal one. (The test
// plays the window manager: the display has none.)
TEST_F(FrameTest, AMaximisedWindowKeepsItsNormalPlace)
{
    StoreLayout(120, 90, 700, 500);
    auto* frame = new appFrame(nullptr, wxID_ANY);
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    guitest::Pump(400);
    const wxPoint position = frame->GetPosition();
    ASSERT_EQ(frame->GetClientSize(), wxSize(700, 500));

    frame->SetSize(0, 0, 1200, 900);
    guitest::Pump(50);
    guitest::SetWindowManagerState(frame, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
    guitest::Pump(400);
    ASSERT_TRUE(frame->IsMaximized());
    frame->Destroy();
    guitest::Pump(100);

    EXPECT_EQ(COptions::GetInt(OPT_MAXIMIZED), 1);
    EXPECT_EQ(COptions::GetInt(OPT_LEFT), position.x);
    EXPECT_EQ(COptions::GetInt(OPT_TOP), position.y);
    EXPECT_EQ(COptions::GetInt(OPT_WIDTH), 700);
    EXPECT_EQ(COptions::GetInt(OPT_HEIGHT), 500);
    const wxString text = ReadUtf8File(GetConfigFile());
    EXPECT_NE(text.Find("Maximized=1"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("Width=700"), wxNOT_FOUND) << text;

    // Opened maximised; closed as a normal window, it is one again.
    COptions::LoadInterface();
    auto* again = new appFrame(nullptr, wxID_ANY);
    ASSERT_TRUE(guitest::ShowAndWait(again));
    guitest::SetWindowManagerState(again, {});
    guitest::Pump(100);
    ASSERT_FALSE(again->IsMaximized());
    again->Destroy();
    guitest::Pump(100);
    EXPECT_EQ(COptions::GetInt(OPT_MAXIMIZED), 0);
    EXPECT_EQ(COptions::GetInt(OPT_WIDTH), 700);
}

// A window stored off the screen, or with only its corner on it, comes back
// whole on the screen, moved just enough.
TEST_F(FrameTest, WindowMostlyOffTheScreenComesBackWhole)
{
    const wxSize display = wxGetDisplaySize();
    const struct
    {
        const char* what;
        wxPoint stored;
        bool keepsTop;
    } cases[] = {
        {"left at the screen's width", {display.x, 50}, true},
        {"a corner left on the screen", {display.x - 10, display.y - 9}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The window reads the file, which the last one wrote at its close.
        wxRemoveFile(GetConfigFile());
        StoreLayout(c.stored.x, c.stored.y, 600, 400);
        auto* frame = new appFrame(nullptr, wxID_ANY);
        ASSERT_TRUE(guitest::ShowAndWait(frame));
        guitest::Pump(100);
        const wxRect place = GetFrameOnScreen(frame);
        EXPECT_EQ(place.GetRight(), display.x - 1);
        EXPECT_EQ(place.GetBottom() == display.y - 1, !c.keepsTop);
        if (c.keepsTop) {
            EXPECT_EQ(place.y, 50);
        }
        EXPECT_EQ(frame->GetClientSize(), wxSize(600, 400)) << "the stored size is kept";
        frame->Destroy();
        guitest::Pump(100);
    }
}

// Pages are loaded in notebook order, refreshed when they become current
// (not when they are added), and saved in order before the file is written.
TEST_F(FrameTest, PagesAreCalledInTheirOrder)
{
    StoreLayout(100, 100, 600, 400);
    auto* frame = new appFrame(nullptr, wxID_ANY);
    // Recording pages in the places of every real page, and of the budget.
    wxNotebook* notebook = frame->GetNotebook();
    ASSERT_EQ(notebook->GetPage(0), frame->GetPage(PAGE_JURNAL));
    std::vector<PageIndex> places;
    for (int i = 0; i < PAGE_COUNT; ++i)
        if (frame->GetPage(PageIndex(i)) || i == PAGE_BUDGET)
            places.push_back(PageIndex(i));
    while (notebook->GetPageCount())
        ASSERT_TRUE(notebook->DeletePage(0));
    auto name = [](PageIndex index) { return index == PAGE_JURNAL ? std::string("jurnal")
                                             : index == PAGE_BUDGET ? std::string("budget")
                                                                    : "page" + std::to_string(index); };
    for (PageIndex index : places)
        frame->AddPage(index, new RecordingPage(notebook, name(index)));
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    const size_t last = places.size() - 1;
    ASSERT_EQ(notebook->GetPageCount(), places.size());
    EXPECT_EQ(notebook->GetPage(0), frame->GetPage(PAGE_JURNAL));
    EXPECT_EQ(notebook->GetPageImage(0), PAGE_JURNAL);
    EXPECT_EQ(notebook->GetPageImage(last), PAGE_BUDGET);
    EXPECT_EQ(notebook->GetPageText(last), L"Бюджет");

    frame->LoadSettings();
    notebook->SetSelection(last);
    guitest::Pump(50);
    notebook->SetSelection(0);
    guitest::Pump(50);
    frame->ShowDueEvents();
    if (wxFileExists(GetConfigFile()))
        wxRemoveFile(GetConfigFile());
    frame->Destroy();
    guitest::Pump(100);

    std::vector<std::string> expected;
    for (PageIndex index : places)
        expected.push_back("load " + name(index));
    for (const char* call : {"refresh budget", "refresh jurnal", "refresh jurnal"})
        expected.push_back(call);
    for (PageIndex index : places)
        expected.push_back("save " + name(index));
    EXPECT_EQ(gCalls, expected);
    EXPECT_TRUE(wxFileExists(GetConfigFile()));
}

namespace {

// Closes the settings dialog with the given answer instead of a user.
class SettingsAnswer : public wxModalDialogHook
{
public:
    explicit SettingsAnswer(int answer) : m_answer(answer) { Register(); }
    ~SettingsAnswer() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<CSettingsDialog*>(dialog))
            ++shown;
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

} // namespace

TEST_F(FrameTest, SettingsRefreshTheCurrentPageOnlyAfterOK)
{
    auto* frame = new appFrame(nullptr, wxID_ANY);
    ASSERT_TRUE(frame->GetNotebook()->DeletePage(0));
    frame->AddPage(PAGE_JURNAL, new RecordingPage(frame->GetNotebook(), "jurnal"));
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    gCalls.clear();
    wxCommandEvent settings(wxEVT_MENU, wxID_PREFERENCES);
    {
        SettingsAnswer cancel(wxID_CANCEL);
        frame->GetEventHandler()->ProcessEvent(settings);
        EXPECT_EQ(cancel.shown, 1);
    }
    EXPECT_TRUE(gCalls.empty());
    {
        SettingsAnswer ok(wxID_OK);
        frame->GetEventHandler()->ProcessEvent(settings);
        EXPECT_EQ(ok.shown, 1);
    }
    EXPECT_EQ(gCalls, (std::vector<std::string>{"refresh jurnal"}));
}

// A page made while building is deferred is built (with its settings) when it
// is first shown, before it is refreshed, and once only; a page never shown is
// neither loaded, refreshed nor saved.
TEST_F(FrameTest, DeferredPagesAreBuiltWhenFirstShown)
{
    auto* frame = new appFrame(nullptr, wxID_ANY);
    wxNotebook* notebook = frame->GetNotebook();
    while (notebook->GetPageCount())
        ASSERT_TRUE(notebook->DeletePage(0));
    // The journal and the debts page in their places, the others deferred
    // and never shown.
    DeferringPage* shown = nullptr;
    DeferringPage* unseen = nullptr;
    for (int i = 0; i < PAGE_COUNT; ++i) {
        const PageIndex index = PageIndex(i);
        if (index == PAGE_JURNAL) {
            frame->AddPage(index, new RecordingPage(notebook, "jurnal"));
            continue;
        }
        CPageBuildDeferral deferral;
        auto* page = new DeferringPage(notebook, index == PAGE_DEBT ? "shown" : "unseen");
        (index == PAGE_DEBT ? shown : unseen) = page;
        frame->AddPage(index, page);
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->IsBuilt());
    EXPECT_TRUE(shown->GetChildren().empty());
    ASSERT_TRUE(guitest::ShowAndWait(frame));

    frame->LoadSettings();
    const size_t debts = size_t(notebook->FindPage(shown));
    notebook->SetSelection(debts);
    guitest::Pump(50);
    EXPECT_TRUE(shown->IsBuilt());
    EXPECT_EQ(shown->GetChildren().size(), 1u);
    notebook->SetSelection(0);
    guitest::Pump(50);
    notebook->SetSelection(debts);
    guitest::Pump(50);
    EXPECT_EQ(shown->GetChildren().size(), 1u);
    EXPECT_FALSE(unseen->IsBuilt());
    frame->Destroy();
    guitest::Pump(100);

    EXPECT_EQ(gCalls, (std::vector<std::string>{"load jurnal", "build shown", "load shown", "refresh shown",
                                                "refresh jurnal", "refresh shown", "save jurnal", "save shown"}));
}

// The currencies page, built only when the user first opens it, shows the
// same rows, texts and column widths as one built at once.
TEST_F(FrameTest, APageBuiltWhenFirstShownShowsWhatAPageBuiltAtOnceShows)
{
    ASSERT_TRUE(OpenDatabase());
    for (const char* code : {"USD", "EUR"}) {
        TMoney* money = AddMoney();
        ASSERT_NE(money, nullptr);
        money->NAME = wxString("Money ") + code;
        money->CODE = code;
        money->EXCHA = 3;
        money->EXCHB = 2;
        ASSERT_TRUE(UpdateMoney(money));
    }
    COptions::SetInt(OPT_MONEY_COLUMN_NAME, 171);
    COptions::SetInt(OPT_MONEY_COLUMN_EXCH, 93);

    auto* frame = new appFrame(nullptr, wxID_ANY);
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    auto* lazy = dynamic_cast<CPageMoney*>(frame->GetPage(PAGE_MONEY));
    ASSERT_NE(lazy, nullptr);
    EXPECT_FALSE(lazy->IsBuilt());
    wxNotebook* notebook = frame->GetNotebook();
    notebook->SetSelection(size_t(notebook->FindPage(lazy)));
    guitest::Pump(50);
    ASSERT_TRUE(lazy->IsBuilt());

    auto* other = new wxFrame(nullptr, wxID_ANY, "eager");
    auto* eager = new CPageMoney(other, wxID_ANY);
    ASSERT_TRUE(eager->IsBuilt());
    eager->LoadSettings();
    eager->RefreshPage();

    wxListCtrl* shown = lazy->GetList();
    wxListCtrl* expected = eager->GetList();
    ASSERT_EQ(shown->GetItemCount(), expected->GetItemCount());
    EXPECT_EQ(shown->GetItemCount(), GetMoneyCount());
    ASSERT_EQ(shown->GetColumnCount(), expected->GetColumnCount());
    for (int column = 0; column < shown->GetColumnCount(); ++column) {
        EXPECT_EQ(shown->GetColumnWidth(column), expected->GetColumnWidth(column)) << column;
        for (long row = 0; row < shown->GetItemCount(); ++row)
            EXPECT_EQ(shown->GetItemText(row, column), expected->GetItemText(row, column)) << row << " " << column;
    }
    EXPECT_EQ(shown->GetColumnWidth(0), 171);
    EXPECT_EQ(lazy->GetRowUids(), eager->GetRowUids());
    CloseDatabase();
}
