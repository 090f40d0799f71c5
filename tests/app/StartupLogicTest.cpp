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
    for (const wxString& arg : args)
        buffers.push_back(arg.wc_str());
    for (auto& buffer : buffers)
        argv.push_back(buffer.data());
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
        wxString first = "junk", last = "junk";
        SplitTitle(wxString::FromUTF8(c.title), first, last);
        EXPECT_EQ(first, wxString::FromUTF8(c.first)) << c.title;
        EXPECT_EQ(last, wxString::FromUTF8(c.last)) << c.title;
    }
}

// The primary display is 1280 x 1024 at the origin in every case below.
TEST(WindowPlacement, StoredPositionIsKeptOnScreen)
{
    const wxSize primary(1280, 1024);
    const std::vector<wxRect> one = {wxRect(0, 0, 1280, 1024)};
    const std::vector<wxRect> two = {wxRect(0, 0, 1280, 1024), wxRect(1280, 0, 1920, 1080)};
    struct Case
    {
        const char* what;
        wxRect stored;
        std::vector<wxRect> displays;
        wxRect expected;
    };
    const Case cases[] = {
        {"defaults", {100, 100, 600, 400}, one, {100, 100, 600, 400}},
        {"negative left and top", {-50, -20, 700, 500}, one, {0, 0, 700, 500}},
        {"left beyond the width", {1300, 10, 600, 400}, one, {0, 10, 600, 400}},
        {"top beyond the height", {10, 1100, 600, 400}, one, {10, 0, 600, 400}},
        {"left at the width, nothing to the right", {1280, 30, 600, 400}, one, {0, 30, 600, 400}},
        {"left at the width, a display to the right", {1280, 30, 600, 400}, two,
         {1280, 30, 600, 400}},
        {"top at the height", {40, 1024, 600, 400}, one, {40, 0, 600, 400}},
        {"partly visible stays", {1200, 1000, 600, 400}, one, {1200, 1000, 600, 400}},
        {"automatic size", {100, 100, -1, -1}, one, {100, 100, -1, -1}},
        {"zero or garbled size taken as automatic", {100, 100, 0, -7}, one, {100, 100, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceMainWindow(c.stored, primary, c.displays), c.expected) << c.what;
}
