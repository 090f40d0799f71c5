#include "common/Bitmaps.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "common/Version.h"
#include "common/WindowUtils.h"
#include "TempDir.h"

#include "support/GuiTestMain.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <set>

namespace {

class WindowUtils : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
    }
    void TearDown() override { guitest::DestroyAllTopLevels(); }
};

// The names that the windows ask for.
const char* const kBitmapNames[] = {
    "add_new", "button_exch", "check_blue", "check_green", "check_red", "color_wheel", "disable",
    "item_check", "item_color", "item_pointer", "list_close", "list_close_full", "list_item",
    "list_open", "menu_print", "next", "prev", "page_account", "page_analyze", "page_bill",
    "page_budget", "page_credit", "page_journal", "page_plan", "page_report", "page_valuta",
    "prefs_database", "prefs_journal", "prefs_locale", "prefs_private", "slide_left",
    "slide_right", "software_update", "tool_add", "tool_add_group", "tool_delete", "tool_edit",
    "tool_family", "tool_print", "tool_save", "user_0", "user_1", "user_2", "user_3", "user_4",
    "user_5", "user_b", "user_u"};

} // namespace

// The dialog's message lands in the main window's status bar, not its own.
TEST_F(WindowUtils, StatusMessageGoesToTheOutermostFrame)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    frame->CreateStatusBar(1);
    auto* page = new wxPanel(frame);
    auto* field = new wxTextCtrl(page, wxID_ANY);
    auto* dialog = new wxDialog(page, wxID_ANY, "editor");
    auto* dialogField = new wxTextCtrl(dialog, wxID_ANY);
    ASSERT_TRUE(guitest::ShowAndWait(frame));

    SetStatusMessage(dialogField, wxString::FromUTF8("Неверная сумма"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString::FromUTF8("Неверная сумма"));
    SetStatusMessage(field, "Operations: 3");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Operations: 3");
    SetStatusMessage(page, "");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");

    // Without a status bar, or outside a frame, nothing happens.
    auto* bare = new wxFrame(nullptr, wxID_ANY, "bare");
    SetStatusMessage(new wxPanel(bare), "lost");
    auto* lone = new wxDialog(nullptr, wxID_ANY, "lone");
    SetStatusMessage(new wxTextCtrl(lone, wxID_ANY), "lost");
    SetStatusMessage(nullptr, "lost");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
}

TEST_F(WindowUtils, ShiftColourTable)
{
    const struct { wxColour in, out; } cases[] = {
        {wxColour(255, 255, 255), wxColour(247, 247, 247)},
        {wxColour(0, 0, 0), wxColour(8, 8, 8)},
        {wxColour(127, 128, 0), wxColour(135, 120, 8)},
        {wxColour(10, 20, 30, 0), wxColour(18, 28, 38, 255)},
    };
    for (const auto& c : cases) {
        wxColour out = ShiftColour(c.in);
        EXPECT_EQ(out, c.out) << out.GetAsString().utf8_str().data();
        EXPECT_EQ(out.Alpha(), 255);
    }
}

TEST_F(WindowUtils, TintTurnsBlackIntoTheColourAndKeepsWhite)
{
    wxImage image(4, 1);
    const unsigned char pixels[4][3] = {{0, 0, 0}, {255, 255, 255}, {0, 255, 0}, {128, 128, 128}};
    for (int x = 0; x < 4; ++x)
        image.SetRGB(x, 0, pixels[x][0], pixels[x][1], pixels[x][2]);
    image.InitAlpha();
    image.SetAlpha(1, 0, 77);

    wxImage red = image.Copy();
    TintImage(red, wxColour(255, 0, 0));
    EXPECT_EQ(wxColour(red.GetRed(0, 0), red.GetGreen(0, 0), red.GetBlue(0, 0)), wxColour(255, 0, 0));
    EXPECT_EQ(wxColour(red.GetRed(1, 0), red.GetGreen(1, 0), red.GetBlue(1, 0)), wxColour(255, 255, 255));
    // Only the red byte counts: pure green is black here.
    EXPECT_EQ(wxColour(red.GetRed(2, 0), red.GetGreen(2, 0), red.GetBlue(2, 0)), wxColour(255, 0, 0));
    EXPECT_EQ(wxColour(red.GetRed(3, 0), red.GetGreen(3, 0), red.GetBlue(3, 0)), wxColour(255, 128, 128));
    EXPECT_EQ(red.GetAlpha(1, 0), 77);

    wxBitmap bitmap(image);
    wxBitmap tinted = GetTintedBitmap(bitmap, wxColour(0, 0, 255));
    wxImage back = tinted.ConvertToImage();
    EXPECT_EQ(wxColour(back.GetRed(0, 0), back.GetGreen(0, 0), back.GetBlue(0, 0)), wxColour(0, 0, 255));
    wxImage original = bitmap.ConvertToImage();
    EXPECT_EQ(original.GetRed(0, 0), 0);  // the bitmap given is unchanged
    EXPECT_EQ(original.GetBlue(0, 0), 0);
}

TEST_F(WindowUtils, ListCellText)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list");
    auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    list->AppendColumn("a");
    list->AppendColumn("b");
    list->AppendColumn("c");
    long row = list->InsertItem(0, wxString::FromUTF8("Кошелёк"));
    list->SetItem(row, 1, "12.50");
    EXPECT_EQ(GetListCellText(list, 0, 0), wxString::FromUTF8("Кошелёк"));
    EXPECT_EQ(GetListCellText(list, 0, 1), "12.50");
    EXPECT_EQ(GetListCellText(list, 0, 2), "");  // a column the row does not fill
    EXPECT_EQ(GetListCellText(list, 1, 0), "");  // no such row
    EXPECT_EQ(GetListCellText(list, 0, 5), "");  // no such column
}

TEST_F(WindowUtils, OneHelpController)
{
    wxHtmlHelpController* help = GetHelpController();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(GetHelpController(), help);
    DestroyHelpController();
}

// The help opens over the main window, large enough for a page of text,
// with its contents, index and search tabs side by side (none behind
// arrows), and Escape closes it, typed as a user types.
TEST_F(WindowUtils, HelpOpensOverTheMainWindowAndEscapeClosesIt)
{
    TempProgramDir dir;  // no help book: the window is there all the same
    // The toolkit's own titles of the tabs, longer in Russian than in English.
    wxLocale russian;
    {
        wxLogNull quiet;
        ASSERT_TRUE(russian.Init(wxLANGUAGE_RUSSIAN));
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(30, 40), wxSize(700, 500));
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    ShowHelpBook(frame);
    wxFrame* help = GetHelpController()->GetFrame();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(guitest::ShowAndWait(help));
    guitest::Pump(200);

    const wxRect rect = help->GetScreenRect();
    EXPECT_TRUE(rect.Contains(frame->GetScreenRect().GetPosition())) << rect.x << "," << rect.y;
    EXPECT_GE(rect.width, 800);
    EXPECT_GE(rect.height, 600);

    wxNotebook* tabs = nullptr;
    std::function<void(wxWindow*)> find = [&](wxWindow* parent) {
        for (wxWindow* child : parent->GetChildren())
            if (!tabs && !(tabs = wxDynamicCast(child, wxNotebook)))
                find(child);
    };
    find(help);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetPageCount(), 3u);
    // Every tab is found along the row of tabs.
    std::set<int> seen;
    for (int x = 0; x < tabs->GetSize().x; x += 3)
        seen.insert(tabs->HitTest(wxPoint(x, 12)));
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(seen.count(page), 1u) << "tab " << page << " shown";

    wxUIActionSimulator sim;
    sim.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    guitest::Pump(100);
    sim.Char(WXK_ESCAPE);
    for (int i = 0; i < 50 && GetHelpController()->GetFrame(); ++i)
        guitest::Pump(20);
    EXPECT_EQ(GetHelpController()->GetFrame(), nullptr) << "Escape closes the help";
    DestroyHelpController();
}

TEST_F(WindowUtils, TitleVersionPlatform)
{
    EXPECT_EQ(GetProgramTitle(), wxString::FromUTF8("Вердимора"));
    EXPECT_EQ(GetVersion(), "3.1.6");
    EXPECT_EQ(GetBuildNumber(), 220);
    EXPECT_EQ(GetOSName(), "Linux");
}

TEST_F(WindowUtils, BitmapsByName)
{
    TempProgramDir dir;
    const wxString folder = dir.Path() + "resources/bitmaps/";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxImage image(5, 3);
    image.SetRGB(0, 0, 200, 100, 50);
    ASSERT_TRUE(image.SaveFile(folder + "tool_add.png", wxBITMAP_TYPE_PNG));
    // Another format under a .png name loads by its content.
    ASSERT_TRUE(image.SaveFile(folder + "disguised.png", wxBITMAP_TYPE_BMP));
    ASSERT_TRUE(image.SaveFile(folder + "logo.png.png", wxBITMAP_TYPE_PNG));
    wxFFile(folder + "broken.png", "wb").Write(wxString("not an image"));

    wxBitmap bitmap = GetBitmap("tool_add");
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetSize(), wxSize(5, 3));
    wxImage loaded = GetImage("tool_add");
    ASSERT_TRUE(loaded.IsOk());
    EXPECT_EQ(loaded.GetRed(0, 0), 200);
    EXPECT_TRUE(GetBitmap("disguised").IsOk());
    EXPECT_TRUE(GetBitmap("logo.png").IsOk());  // ".png" is appended all the same
    EXPECT_FALSE(GetBitmap("broken").IsOk());
    EXPECT_FALSE(GetImage("broken").IsOk());
    EXPECT_FALSE(GetBitmap("missing").IsOk());
    EXPECT_FALSE(GetImage("missing").IsOk());
    // Nothing is cached: a file replaced is read anew.
    wxImage(7, 7).SaveFile(folder + "tool_add.png", wxBITMAP_TYPE_PNG);
    EXPECT_EQ(GetBitmap("tool_add").GetSize(), wxSize(7, 7));
}

// Every bitmap the windows ask for is in the built resources folder.
TEST_F(WindowUtils, EveryBitmapOfTheProgramIsThere)
{
    SetProgramDirForTesting(BuiltProgramDir());
    for (const char* name : kBitmapNames) {
        wxImage image = GetImage(name);
        EXPECT_TRUE(image.IsOk()) << name;
        if (image.IsOk() && wxString(name).StartsWith("user_")) {
            EXPECT_EQ(image.GetSize(), wxSize(48, 48)) << name;
        }
    }
    SetProgramDirForTesting(wxString());
}

// The accounts page's currency column, default 100: the steps of a run
// in which the program fits it, and what the run stores.
TEST(ColumnFit, FitsAColumnAtItsDefaultUntilTheUserSizesIt)
{
    // Each step: the column's width now, what its texts need, the page's
    // width, and the width it is given (0: it keeps its width).
    const struct
    {
        int Current;
        int Needed;
        int Room;
        int Given;
    } steps[] = {
        {0, 90, 0, 0},        // a hidden page, texts narrower than the default
        {0, 130, 0, 130},     // still hidden, no page width known: widened once ...
        {0, 130, 0, 0},       // ... and not again for the same texts
        {130, 120, 1000, 0},  // never narrower
        {130, 150, 1000, 150},
        {150, 900, 1000, 400},  // at most two fifths of the page
        {400, 900, 200, 0},     // a narrow page narrows nothing
    };
    COptions::ResetForTesting();
    ASSERT_EQ(COptions::GetInt(OPT_ACCOUNT_COLUMN_MONEY), 100);
    CColumnFit fit;
    EXPECT_EQ(fit.Start(OPT_ACCOUNT_COLUMN_MONEY), 100);
    for (const auto& step : steps) {
        int width = 0;
        EXPECT_EQ(fit.Fit(step.Current, step.Needed, step.Room, &width), step.Given != 0)
            << step.Current << " " << step.Needed;
        if (step.Given) {
            EXPECT_EQ(width, step.Given);
        }
    }
    // The program's width is not the user's: the default is stored, and the
    // next start fits again.
    fit.Store(400);
    EXPECT_EQ(COptions::GetInt(OPT_ACCOUNT_COLUMN_MONEY), 100);
    EXPECT_TRUE(fit.IsFitting());

    // A page of a narrow window: the column keeps at least its default.
    CColumnFit narrow;
    narrow.Start(OPT_ACCOUNT_COLUMN_MONEY);
    int width = 0;
    EXPECT_FALSE(narrow.Fit(100, 300, 150, &width));

    // The user drags it to 200: it stays, and is stored.
    fit.Start(OPT_ACCOUNT_COLUMN_MONEY);
    ASSERT_TRUE(fit.Fit(100, 150, 1000, &width));
    EXPECT_FALSE(fit.Fit(200, 300, 1000, &width));
    EXPECT_FALSE(fit.IsFitting());
    fit.Store(200);
    EXPECT_EQ(COptions::GetInt(OPT_ACCOUNT_COLUMN_MONEY), 200);
    // ... also when the drag came after the last fill.
    fit.Start(OPT_ACCOUNT_COLUMN_NAME);  // default 180
    fit.Store(260);
    EXPECT_EQ(COptions::GetInt(OPT_ACCOUNT_COLUMN_NAME), 260);

    // A width of the configuration's own is never fitted, and a column
    // never laid out keeps it.
    CColumnFit stored;
    EXPECT_EQ(stored.Start(OPT_ACCOUNT_COLUMN_MONEY), 200);
    EXPECT_FALSE(stored.Fit(200, 300, 1000, &width));
    stored.Store(0);
    EXPECT_EQ(COptions::GetInt(OPT_ACCOUNT_COLUMN_MONEY), 200);
    COptions::ResetForTesting();
}
