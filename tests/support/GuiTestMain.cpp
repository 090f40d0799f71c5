// Test entry point for window tests: starts the toolkit without running its
// main loop, turns toolkit assertions into test failures (a modal assertion
// box would hang the run) and runs the GoogleTest cases on the GUI thread.
#include "support/GuiTestMain.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <chrono>
#include <clocale>
#include <cstring>

namespace {

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

void OnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
              const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
        << msg.utf8_str().data();
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

namespace guitest {

bool ShowAndWait(wxWindow* window, int timeoutMs)
{
    window->Show();
    PumpUntil([window] { return window->IsShownOnScreen(); }, timeoutMs);
    Pump(30);
    return window->IsShownOnScreen();
}

void DestroyAllTopLevels()
{
    for (int round = 0; round < 100 && !wxTopLevelWindows.empty(); ++round) {
        for (auto* w : wxTopLevelWindows)
            w->Destroy();
        Pump(10);
    }
}

} // namespace guitest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();

    wxSetAssertHandler(OnAssert);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    // Keep narrow UTF-8 text readable without a wxLocale.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    wxLog::SetActiveTarget(new wxLogStderr);
    int result = 1;
    if (wxTheApp->CallOnInit()) {
        result = RUN_ALL_TESTS();
        guitest::DestroyAllTopLevels();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return result;
}
