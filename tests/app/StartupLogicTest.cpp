/*
 * Checks three decisions of the program's start as plain function calls, with no start-up harness:
 * what the command line asks for, how the About box title is divided, and where the main window
 * goes. The command-line tests go through Parse, which turns a list of texts into the argument
 * array the parser takes and hands back the chosen start and, on request, the usage text. The
 * other two call their function directly over a table of inputs and expected results, and a
 * failure prints the case it belongs to.
 */
#include "app/CAboutDialog.h"
#include "app/StartupSteps.h"
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the command-line parser over the given arguments (the program name
// is added in front).
StartCommand Parse(std::vector<wxString> args, wxString* usage = nullptr)
{
    args.insert(args.begin(), "varnicott");
    std::vector<wxChar*> argv;
    std::vector<wxWCharBuffer> buffers;
    // The buffers own the characters that argv points to, so they have to stay alive until the
    // parser has returned; the pointers are taken in a second loop, once the list has stopped
    // growing.
    for (const wxString& arg : args)
        buffers.push_back(arg.wc_str());
    for (auto& buffer : buffers)
        argv.push_back(buffer.data());
    // The closing null is not counted: with "-r" the count is 2 and argv holds three entries.
    argv.push_back(nullptr);
    wxString text;
    StartCommand command = ParseCommandLine(static_cast<int>(args.size()), argv.data(), text);
    if (usage)
        *usage = text;
    return command;
}

} // namespace

TEST(CommandLine, SwitchesSelectTheStart)
{
    struct Case
    {
        std::vector<wxString> args;
        StartCommand expected;
    };
    // A request for usage wins over a restore given beside it, and a stray file name is refused
    // even after "-r".
    const Case cases[] = {
        {{}, StartCommand::Run},
        {{"-r"}, StartCommand::Restore},
        {{"--restore"}, StartCommand::Restore},
        {{"-?"}, StartCommand::ShowUsage},
        {{"--help"}, StartCommand::ShowUsage},
        {{"-r", "-?"}, StartCommand::ShowUsage},
        {{"-x"}, StartCommand::ShowUsage},
        {{"--verbose"}, StartCommand::ShowUsage},
        {{"archive.zip"}, StartCommand::ShowUsage},
        {{"-r", "archive.zip"}, StartCommand::ShowUsage},
    };
    for (const Case& c : cases) {
        wxString joined;
        for (const wxString& a : c.args)
            joined += a + " ";
        EXPECT_EQ(Parse(c.args), c.expected) << joined;
    }
}

TEST(CommandLine, UsageListsBothSwitchesAndReportsTheBadOne)
{
    wxString usage;
    ASSERT_EQ(Parse({"-?"}, &usage), StartCommand::ShowUsage);
    EXPECT_NE(usage.Find("displays help on the command line parameters"), wxNOT_FOUND) << usage;
    EXPECT_NE(usage.Find("restore database from backup archive"), wxNOT_FOUND) << usage;
    EXPECT_NE(usage.Find("--restore"), wxNOT_FOUND) << usage;

    ASSERT_EQ(Parse({"-x"}, &usage), StartCommand::ShowUsage);
    EXPECT_NE(usage.Find("x"), wxNOT_FOUND);
    EXPECT_NE(usage.Find("restore database from backup archive"), wxNOT_FOUND) << usage;
    EXPECT_TRUE(usage.StartsWith("Unknown") || usage.Lower().Find("unknown") != wxNOT_FOUND)
        << usage;

    // The text still holds the usage of the "-x" call here, so finding it empty shows that an
    // accepted line yields an empty text.
    ASSERT_EQ(Parse({"-r"}, &usage), StartCommand::Restore);
    EXPECT_TRUE(usage.empty());
}

TEST(AboutBox, TitleSplitsAtItsLastBlank)
{
    struct Case
    {
        const char* title;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"Вердимора", "", "Вердимора"},
        {"Домашняя бухгалтерия", "Домашняя", "бухгалтерия"},
        {"Моя домашняя бухгалтерия", "Моя домашняя", "бухгалтерия"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that a split leaving either part unset fails, also for the empty
        // title.
        wxString first = "junk", last = "junk";
        SplitTitle(wxString::FromUTF8(c.title), first, last);
        EXPECT_EQ(first, wxString::FromUTF8(c.first)) << c.title;
        EXPECT_EQ(last, wxString::FromUTF8(c.last)) << c.title;
    }
}

// The primary display is 1280 x 1024 at the origin in every case below; the
// frame adds 2 pixels of borders across and 100 of title, menu and status
// bars down to the stored inside.
TEST(WindowPlacement, StoredPlaceIsBroughtWhollyOntoTheWorkArea)
{
    const wxSize primary(1280, 1024);
    const wxSize frame(2, 100);
    const std::vector<wxRect> one = {wxRect(0, 0, 1280, 1024)};
    const std::vector<wxRect> two = {wxRect(0, 0, 1280, 1024), wxRect(1280, 0, 1920, 1080)};
    // A panel of the desktop along the top of the screen.
    const std::vector<wxRect> panel = {wxRect(0, 30, 1280, 994)};
    struct Case
    {
        const char* what;
        wxRect stored;
        std::vector<wxRect> areas;
        wxRect expected;
    };
    // Limits come from the outer size: 600 x 400 inside is 602 x 500 outside, so the furthest
    // corner is 1280 - 602 = 678 and 1024 - 500 = 524. A left or top past the primary display's
    // size goes to 0 instead (1300 gives 0, while exactly 1280 gives 678). An automatic size
    // counts as the borders alone: 1280 - 2 = 1278, 1024 - 100 = 924. Across two displays, 322 of
    // the 602 columns lie on the second, whose bottom gives 1080 - 500 = 580.
    const Case cases[] = {
        {"defaults", {100, 100, 600, 400}, one, {100, 100, 600, 400}},
        {"touching the bottom-right corner", {678, 524, 600, 400}, one, {678, 524, 600, 400}},
        {"negative left and top", {-50, -20, 700, 500}, one, {0, 0, 700, 500}},
        {"left beyond the width", {1300, 10, 600, 400}, one, {0, 10, 600, 400}},
        {"top beyond the height", {10, 1100, 600, 400}, one, {10, 0, 600, 400}},
        {"a corner left inside the screen", {1270, 1015, 600, 400}, one, {678, 524, 600, 400}},
        {"partly off the right edge", {1000, 200, 600, 400}, one, {678, 200, 600, 400}},
        {"partly off the bottom", {200, 900, 600, 400}, one, {200, 524, 600, 400}},
        {"left at the width, nothing to the right", {1280, 30, 600, 400}, one, {678, 30, 600, 400}},
        {"left at the width, a display to the right", {1280, 30, 600, 400}, two, {1280, 30, 600, 400}},
        {"across two displays", {1000, 100, 600, 400}, two, {1000, 100, 600, 400}},
        {"off the bottom across two displays: onto the one it is most on", {1000, 900, 600, 400}, two,
         {1280, 580, 600, 400}},
        {"under the panel", {100, 10, 600, 400}, panel, {100, 30, 600, 400}},
        {"wider than the screen", {300, 50, 1300, 300}, one, {0, 50, 1300, 300}},
        {"larger than the screen", {500, 500, 1400, 1100}, one, {0, 0, 1400, 1100}},
        {"automatic size", {100, 100, -1, -1}, one, {100, 100, -1, -1}},
        {"zero or garbled size taken as automatic", {100, 100, 0, -7}, one, {100, 100, -1, -1}},
        {"automatic size at the corner", {1280, 1024, -1, -1}, one, {1278, 924, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceMainWindow(c.stored, frame, primary, c.areas), c.expected) << c.what;
}
