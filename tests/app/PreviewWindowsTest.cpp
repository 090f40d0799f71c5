// The print previews of every page and of the calculators under Xvfb, in a
// table of the faults they shared (a strip at the screen's corner with no
// parent and an English title), and a report wider than the page, printed
// whole.
#include "app/appFrame.h"
#include "calculators/CCreditCalc.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "common/SharedPrinter.h"
#include "common/Translate.h"
#include "dbengine/Database.h"
#include "journal/CPage.h"
#include "journal/JournalTestDb.h"
#include "reports/CPageReport.h"
#include "support/GuiTestMain.h"
#include "support/TestPrinter.h"
#include "support/XWindow.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/print.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The print preview open now, or null.
wxPreviewFrame* OpenPreview()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = wxDynamicCast(window, wxPreviewFrame))
            if (frame->IsShown() && !frame->IsBeingDeleted())
                return frame;
    return nullptr;
}

// What the preview prints.
wxPrintout* PrintoutOf(wxPreviewFrame* frame)
{
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = wxDynamicCast(child, wxPreviewControlBar))
            return bar->GetPrintPreview()->GetPrintout();
    return nullptr;
}

// Presses the print button of the window (a page or a dialog) and waits for
// the preview.
wxPreviewFrame* PressPrint(wxWindow* owner)
{
    wxCommandEvent press(wxEVT_BUTTON, wxID_PRINT);
    press.SetEventObject(owner);
    owner->GetEventHandler()->ProcessEvent(press);
    wxPreviewFrame* preview = nullptr;
    guitest::PumpUntil([&preview] { return (preview = OpenPreview()) != nullptr; });
    if (preview)
        guitest::ShowAndWait(preview);
    // The size is given again once the preview is on screen.
    guitest::Pump(200);
    return preview;
}

// Counts the keys that reach the windows of a top-level window while it lives.
class KeysTo : public wxEventFilter
{
public:
    explicit KeysTo(wxWindow* top) : m_top(top) { wxEvtHandler::AddFilter(this); }
    ~KeysTo() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (event.GetEventType() == wxEVT_KEY_DOWN && window && wxGetTopLevelParent(window) == m_top)
            ++m_count;
        return Event_Skip;
    }
    int Count() const { return m_count; }

private:
    wxWindow* m_top;
    int m_count = 0;
};

class PreviewWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.IsOpen());
        COptions::ResetForTesting();
        SetSharedPrinterSource(&guitest::TestPrinter);
        {
            wxLogNull quiet;
            wxLocale::AddCatalogLookupPathPrefix(BuiltProgramDir() + "/resources/locale");
            ASSERT_TRUE(m_locale.Init(wxLANGUAGE_GERMAN) && m_locale.AddCatalog("tamblin"));
        }
        m_frame = new appFrame(nullptr, wxID_ANY);
        m_frame->SetSize(20, 20, 700, 500);
        ASSERT_TRUE(guitest::ShowAndWait(m_frame));
    }

    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        SetSharedPrinterSource(nullptr);
        COptions::ResetForTesting();
        CCreditCalc::ForgetKeptValues();
    }

    // Shows the page, as a click on its tab does.
    CPage* ShowPage(PageIndex index)
    {
        CPage* page = m_frame->GetPage(index);
        m_frame->GetNotebook()->SetSelection(m_frame->GetNotebook()->FindPage(page));
        guitest::Pump(100);
        return page;
    }

    JournalTestDb m_db;
    wxLocale m_locale;
    appFrame* m_frame = nullptr;
};

} // namespace

// Every preview opens over the main window as a window of it, at least
// 800 x 600 and within the screen, titled in the interface language, as a
// modal window that a window manager gives the focus to (not an ordinary
// window hidden from the taskbar, which openbox leaves inactive); Escape
// closes it, and the keys reach the window it was opened from again.
TEST_F(PreviewWindowsTest, EveryPreviewOpensOverTheMainWindowTitledInTheLanguage)
{
    struct PreviewCase
    {
        const char* name;
        const char* title;  // the key of the preview's title
        std::function<void(const std::function<void(wxWindow*)>&)> withOwner;
    };
    auto page = [this](PageIndex index) {
        return [this, index](const std::function<void(wxWindow*)>& check) { check(ShowPage(index)); };
    };
    const PreviewCase cases[] = {
        {"journal", "Журнал операций", page(PAGE_JURNAL)},
        {"accounts", "Печать дерева счетов", page(PAGE_ACCOUNT)},
        {"articles", "Печать дерева статей", page(PAGE_BILL)},
        {"currencies", "Печать списка валют", page(PAGE_MONEY)},
        {"debts", "Должники и кредиторы", page(PAGE_DEBT)},
        {"report", "Печать отчёта", page(PAGE_REPORT)},
        {"planning", "Планирование", page(PAGE_EVENT)},
        {"credit calculator", "Печать результатов",
         [this](const std::function<void(wxWindow*)>& check) {
             CCreditCalc dialog(m_frame, wxID_ANY);
             wxTheApp->CallAfter([&] {
                 guitest::ShowAndWait(&dialog);
                 check(&dialog);
                 dialog.EndModal(wxID_CANCEL);
             });
             dialog.ShowModal();
         }},
    };
    const wxRect screen = wxDisplay(0u).GetClientArea();
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.withOwner([&](wxWindow* owner) {
            wxPreviewFrame* preview = PressPrint(owner);
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->GetParent(), m_frame);
            EXPECT_EQ(preview->GetTitle(), Translate(c.title));
            EXPECT_NE(preview->GetTitle(), U8(c.title)) << "translated";
            const wxRect rect = preview->GetScreenRect();
            EXPECT_GE(rect.width, 800);
            EXPECT_GE(rect.height, 600);
            EXPECT_TRUE(screen.Contains(rect));
            EXPECT_TRUE(rect.Contains(m_frame->GetScreenRect().GetPosition()));

            const std::vector<std::string> state = guitest::GetWindowManagerState(preview);
            auto has = [&state](const char* atom) { return std::find(state.begin(), state.end(), atom) != state.end(); };
            EXPECT_TRUE(has("_NET_WM_STATE_MODAL"));
            EXPECT_FALSE(has("_NET_WM_STATE_SKIP_TASKBAR"));

            // The display has no window manager: the keys go to the window
            // under the pointer.
            wxUIActionSimulator sim;
            sim.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
            guitest::Pump(100);
            sim.Char(WXK_ESCAPE);
            guitest::PumpUntil([] { return OpenPreview() == nullptr; });
            EXPECT_EQ(OpenPreview(), nullptr) << "Escape closes the preview";
            if (wxPreviewFrame* left = OpenPreview())
                left->Close(true);
            guitest::Pump(100);

            wxWindow* behind = wxGetTopLevelParent(owner);
            KeysTo keys(behind);
            sim.MouseMove(behind->GetScreenRect().GetPosition() + wxPoint(60, 60));
            guitest::Pump(100);
            sim.Char(WXK_SHIFT);
            guitest::Pump(100);
            EXPECT_GT(keys.Count(), 0) << "a key reaches the window behind once the preview is closed";
        });
    }
}

// A turnover report with a long account name and large amounts is wider
// than a page at the usual size of printed text: it prints smaller, whole.
TEST_F(PreviewWindowsTest, AReportWiderThanThePageIsPrintedWhole)
{
    TAccount wide;
    wide.NAME = U8("Сберегательный счёт на квартиру №12");
    wide.CREDIT = 12345678900;
    wide.ENABLE = true;
    ASSERT_NE(AddAccount(false, wide), nullptr);

    auto* report = static_cast<CPageReport*>(ShowPage(PAGE_REPORT));
    for (auto [choice, row] : {std::pair<wxChoice*, int>{report->GetTypeChoice(), 1}, {report->GetExpandChoice(), 4}}) {
        guitest::Choose(choice, row);
    }
    wxPreviewFrame* preview = PressPrint(report);
    ASSERT_NE(preview, nullptr);
    auto* printout = dynamic_cast<CFittedPrintout*>(PrintoutOf(preview));
    ASSERT_NE(printout, nullptr);
    EXPECT_TRUE(printout->Fits());
    EXPECT_LT(printout->GetFontSize(), CFittedPrintout::kFontSize) << "the report needed smaller text";
}
