// The update dialog: when it is due, what it stores, and its panels for the
// answers of a stand-in update server.
#include "LocalUpdateServer.h"
#include "app/UpdateDialog.h"
#include "app/UpdateRequest.h"
#include "common/Options.h"
#include "common/TempDir.h"
#include "common/Version.h"
#include "common/WindowUtils.h"
#include "support/GuiTestMain.h"
#include "support/TestLanguage.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/sckaddr.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/timer.h>

namespace {

// Runs the update dialog in a live event loop against a local server and checks when a check is
// due, what is stored, which panel answers, and how buttons, keys and links behave. The fixture
// routes the locale name and the browser call through two globals, so a test sets one and reads
// the other. Most dialog tests click the check button, pump events until the checking panel hides,
// then look controls up by label and compare their parent with the one visible panel. Where a test
// needs ShowModal, which blocks, its actions are queued with CallAfter beforehand.
wxString Utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

wxString DaysAgo(int days)
{
    // Counts calendar days back from today and gives the text form the option is stored in: on
    // 2026-03-15, DaysAgo(14) is "2026-03-01".
    return (wxDateTime::Today() - wxDateSpan::Days(days)).Format("%Y-%m-%d");
}

using guitest::Screenshot;

// Read by the fixture's lambda at each call, so a test may change it at any time before the dialog
// asks for it.
wxString gLocaleName = "ru_RU";
// Stays empty until the dialog opens a page, which lets a test also prove that nothing was opened.
wxString gOpenedUrl;

class UpdateDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        COptions::ResetForTesting();
        gLocaleName = "ru_RU";
        gOpenedUrl.clear();
        TUpdateDialog::SetLocaleNameSource([] { return gLocaleName; });
        TUpdateDialog::SetBrowserOpener([](const wxString& url) { gOpenedUrl = url; });
        // This global outlives the dialogs; without the reset a test would start with the position
        // left by the one before.
        gUpdateDialogPosition = wxDefaultPosition;
        // The dialog's picture, from the program's bitmaps.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // wxPATH_MKDIR_FULL creates the missing parent as well, since the temporary directory need
        // not have a resources folder yet.
        wxFileName::Mkdir(m_dir.Path() + "resources/bitmaps", 0777, wxPATH_MKDIR_FULL);
        wxCopyFile(SOURCE_BITMAPS "/software_update.png",
                   m_dir.Path() + "resources/bitmaps/software_update.png");
    }
    void TearDown() override
    {
        // The windows go first, while the replaced locale source and browser opener are still in
        // place.
        guitest::DestroyAllTopLevels();
        TUpdateDialog::SetLocaleNameSource(nullptr);
        TUpdateDialog::SetBrowserOpener(nullptr);
    }

    // The text with its line breaks (wrapped texts) as blanks.
    static wxString OneLine(wxString text)
    {
        // Wrapping inserts line breaks at places that depend on the font, so labels can only be
        // compared with the breaks turned back into blanks.
        text.Replace("\n", " ");
        return text;
    }

    // The dialog's control with the label (line breaks aside), or null.
    template <class T> static T* Find(wxWindow* dialog, const wxString& label)
    {
        // Depth first, returning the first match. Visibility is not considered: controls on hidden
        // panels are found too, which is why the tests compare a control's parent with ShownPanel.
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* found = dynamic_cast<T*>(child);
                found && OneLine(found->GetLabel()) == OneLine(label))
                return found;
            if (T* deeper = Find<T>(child, label))
                return deeper;
        }
        return nullptr;
    }

    static void Click(wxButton* button)
    {
        // A failed ASSERT returns from Click only; the calling test is marked as failed but
        // carries on.
        ASSERT_TRUE(button);
        // The event goes straight to the button's handler, so neither focus nor mouse position
        // matters, unlike the simulated keys used further down.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        guitest::Pump(50);
    }

    // The one panel of the dialog that is shown.
    static wxPanel* ShownPanel(wxWindow* dialog)
    {
        wxPanel* shown = nullptr;
        int count = 0;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* panel = dynamic_cast<wxPanel*>(child); panel && panel->IsShown()) {
                shown = panel;
                ++count;
            }
        // Null for no visible panel as well as for several, so comparing it with a control's
        // parent also fails when two panels are shown at once.
        return count == 1 ? shown : nullptr;
    }

    // Clicks "Проверить обновление" and pumps the events until the checking
    // panel has given way to an answer (the request runs on its own thread).
    static void CheckAndWait(wxWindow* dialog)
    {
        Click(Find<wxButton>(dialog, Utf8("Проверить обновление")));
        // The panel is reached through its text, which is found whether or not the panel is
        // visible at this moment.
        wxWindow* checking = Find<wxStaticText>(dialog, Utf8("Программа проверяет наличие обновлений"))->GetParent();
        // Five seconds beyond the request's own timeout, so an answer that comes only at the
        // deadline is still seen. Running out of time is not reported here; the caller's checks on
        // the panel have to catch it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kUpdateTimeoutSeconds + 5);
        while (checking->IsShown() && std::chrono::steady_clock::now() < until)
            guitest::Pump(20);
    }

    TempProgramDir m_dir;
};

TEST(UpdateScheduleTest, DueFromTheFourteenthDayAfterTheStoredDate)
{
    // Midnight exactly, so that 2026-03-01 lies precisely fourteen days back and the boundary
    // itself is tested.
    wxDateTime now(15, wxDateTime::Mar, 2026, 0, 0, 0);
    struct Case
    {
        const char* stored;
        bool due;
    } cases[] = {
        {"2026-03-01", true},  // 14 days: due from 00:00
        {"2026-03-02", false}, // 13 days
        {"2026-03-15", false}, // today
        {"2027-01-01", false}, // a date ahead of the clock
        {"1970-01-01", true},  // the default
        {"", true},            // not a date: due
        {"yesterday", true},
        {"2026-02-30", true},
        {"2026-03-02x", true},
    };
    // The row "2026-03-02x" would not be due without its last character, so it proves that the
    // whole text has to be a date. "2026-02-30" has the right form but names no real day.
    for (const Case& c : cases)
        EXPECT_EQ(c.due, IsUpdateCheckDue(c.stored, now)) << c.stored;
    // One millisecond earlier it is still 14 March, the thirteenth day, so the same stored date is
    // not yet due.
    EXPECT_FALSE(IsUpdateCheckDue("2026-03-01", now - wxTimeSpan::Milliseconds(1)));
}

TEST_F(UpdateDialogTest, AutomaticRunThirteenDaysAfterShowsNothingAndStoresNothing)
{
    COptions::SetString(OPT_LASTUPDATE, DaysAgo(13));
    TUpdateDialog dialog(nullptr);
    EXPECT_FALSE(dialog.Run(true));
    EXPECT_EQ(DaysAgo(13), COptions::GetString(OPT_LASTUPDATE));
    // The options file must not even be created, so an automatic run that is not due leaves no
    // trace on disk.
    EXPECT_FALSE(wxFileExists(GetConfigFile()));
}

TEST_F(UpdateDialogTest, RunStoresTodayAndWritesTheOptions)
{
    const wxString today = wxDateTime::Today().Format("%Y-%m-%d");
    for (bool automatic : {true, false}) {
        // Fourteen days ago is due; the manual run does not look at the date.
        COptions::SetString(OPT_LASTUPDATE, automatic ? DaysAgo(14) : today);
        TUpdateDialog dialog(nullptr);
        bool shown = false;
        // The macro answers the modal dialog with wxID_CANCEL in place of a user. The date is
        // expected in the options all the same, so storing it does not depend on a check being
        // made.
        wxTEST_DIALOG(shown = dialog.Run(automatic),
                      wxExpectDismissableModal<TUpdateDialog>(wxID_CANCEL));
        EXPECT_TRUE(shown);
        EXPECT_EQ(today, COptions::GetString(OPT_LASTUPDATE));
        wxString config;
        ASSERT_TRUE(wxFFile(GetConfigFile()).ReadAll(&config));
        EXPECT_NE(wxNOT_FOUND, config.Find("LastUpdate=" + today)) << config;
        // Removed so that the second pass can only find what its own run has written.
        wxRemoveFile(GetConfigFile());
    }
}

TEST_F(UpdateDialogTest, PanelsForTheServersAnswers)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        const char* panelText;
        // Left empty where no version line is expected; the check for it is then skipped.
        wxString line;
    } cases[] = {
        {"newer", 200, "version:3.1.221\r\n", "Доступна новая версия программы",
         GetProgramTitle() + " 3.1.221"},
        {"current", 200, "version:3.1.220", "Вы уже используете новейшую версию программы",
         GetProgramTitle() + " " + GetVersion()},
        {"refused", 200, "Version:3.1.221",
         "Не удалось соединиться с сервером обновлений", wxString()},
    };
    // The "refused" reply has status 200 and differs from a valid one by its capital V, so the
    // match is case-sensitive and an unusable body leads to the same panel as a failed connection.
    // The "newer" body ends in a line break that must not reach the displayed version.
    for (const Case& c : cases) {
        server.Reply(c.status, c.body);
        gUpdateDialogPosition = wxDefaultPosition;
        auto* dialog = new TUpdateDialog(nullptr);
        ASSERT_TRUE(guitest::ShowAndWait(dialog));
        // With a null second argument wxGetEnv only tests whether the variable exists; its value
        // does not matter.
        if (std::string(c.name) == "newer" && wxGetEnv("VARNICOTT_SCREENSHOTS", nullptr)) {
            Screenshot(dialog, "update_intro");
            // The checking panel is on screen only while a request waits.
            wxWindow* intro = ShownPanel(dialog);
            wxWindow* checking =
                Find<wxStaticText>(dialog, Utf8("Программа проверяет наличие обновлений"))
                    ->GetParent();
            // The panels are swapped by hand for the picture and must be swapped back, because the
            // check below expects the first panel to be the only visible one.
            intro->Hide();
            checking->Show();
            dialog->Layout();
            Screenshot(dialog, "update_checking");
            checking->Hide();
            intro->Show();
            dialog->Layout();
        }
        EXPECT_EQ(Find<wxButton>(dialog, Utf8("Проверить обновление"))->GetParent(),
                  ShownPanel(dialog));

        CheckAndWait(dialog);
        wxStaticText* text = Find<wxStaticText>(dialog, Utf8(c.panelText));
        ASSERT_TRUE(text) << c.name;
        // Finding the text is not enough, as the panels not in use keep their texts too; its panel
        // must be the visible one.
        EXPECT_EQ(text->GetParent(), ShownPanel(dialog)) << c.name;
        if (!c.line.empty()) {
            EXPECT_TRUE(Find<wxStaticText>(dialog, c.line)) << c.name;
        }
        Screenshot(dialog, (std::string("update_") + c.name).c_str());
        // Destroy only schedules the deletion of a top-level window, so events are pumped before
        // the next dialog is made.
        dialog->Destroy();
        guitest::Pump(30);
    }
}

TEST_F(UpdateDialogTest, NoServerShowsTheErrorPanelWithTheDownloadLink)
{
    // A port on which this test starts no server, so the request has nobody to answer it.
    SetUpdateServer(UpdateServer{"127.0.0.1", LocalUpdateServer::FreePort()});
    auto* dialog = new TUpdateDialog(nullptr);
    ASSERT_TRUE(guitest::ShowAndWait(dialog));
    CheckAndWait(dialog);

    wxStaticText* reason = Find<wxStaticText>(dialog, Utf8("Не удалось соединиться с сервером обновлений"));
    ASSERT_TRUE(reason);
    EXPECT_EQ(wxFONTWEIGHT_BOLD, reason->GetFont().GetWeight());
    const wxString url = GetDownloadPageUrl("ru_RU", GetOSName());
    // The link shows its own address as label, so the URL serves as the search text.
    auto* link = Find<wxHyperlinkCtrl>(dialog, url);
    ASSERT_TRUE(link);
    EXPECT_EQ(url, link->GetURL());
    EXPECT_EQ(link->GetParent(), ShownPanel(dialog));
}

// The error panel's paragraphs are broken by the panel's wrapping alone, in
// every language: each line but a paragraph's last is as full as the next
// word lets it be, so that no line is narrower than the widest line less a
// word, as a break written into the text leaves one.
TEST_F(UpdateDialogTest, ErrorPanelParagraphsAreBrokenByTheWrappingAlone)
{
    for (int language :
         {wxLANGUAGE_RUSSIAN, wxLANGUAGE_GERMAN, wxLANGUAGE_FRENCH, wxLANGUAGE_ENGLISH_UK, wxLANGUAGE_SPANISH}) {
        // Declared before the dialog, so the dialog is built in this language and destroyed before
        // the language is given up.
        TestLanguage interface(language);
        ASSERT_TRUE(interface.IsOk());
        SCOPED_TRACE(wxLocale::GetLanguageCanonicalName(language).utf8_string());
        TUpdateDialog dialog(nullptr);
        // The locale part stays ru_RU in every pass: it comes from gLocaleName, not from the
        // interface language being tested.
        auto* link = Find<wxHyperlinkCtrl>(&dialog, GetDownloadPageUrl("ru_RU", GetOSName()));
        ASSERT_TRUE(link);
        int paragraphs = 0;
        for (wxWindow* child : link->GetParent()->GetChildren()) {
            auto* text = dynamic_cast<wxStaticText*>(child);
            if (!text || text->GetLabel().empty())
                continue;
            ++paragraphs;
            // The null escape character turns wxSplit's escaping off, so a backslash in a text
            // would not hide a line break.
            const wxArrayString lines = wxSplit(text->GetLabel(), '\n', '\0');
            int widest = 0;
            int fullest = INT_MAX;  // the narrowest a line and the next word are
            for (size_t i = 0; i < lines.size(); ++i) {
                widest = std::max(widest, text->GetTextExtent(lines[i]).x);
                // The last line has no following word and is left out. A paragraph of one line
                // keeps INT_MAX and passes.
                if (i + 1 < lines.size())
                    fullest = std::min(fullest,
                                       text->GetTextExtent(lines[i] + " " + lines[i + 1].BeforeFirst(' ')).x);
            }
            EXPECT_GT(fullest, widest) << text->GetLabel().utf8_string();
        }
        // Keeps the loop from passing without having measured anything, should the texts move to
        // another parent.
        EXPECT_EQ(paragraphs, 2);
    }
}

TEST_F(UpdateDialogTest, DownloadOpensTheDownloadPageAndEndsWithOk)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    server.Reply(200, "version:3.1.300");
    auto* dialog = new TUpdateDialog(nullptr);
    ASSERT_TRUE(guitest::ShowAndWait(dialog));
    CheckAndWait(dialog);
    Click(Find<wxButton>(dialog, Utf8("Загрузить обновление")));
    EXPECT_EQ(GetDownloadPageUrl("ru_RU", GetOSName()), gOpenedUrl);
    // The dialog was shown without a modal loop, yet its return code is set, so the outcome can be
    // read directly.
    EXPECT_EQ(wxID_OK, dialog->GetReturnCode());
    EXPECT_FALSE(dialog->IsShown());
}

// After the check the result panel answers the keys without a click: Enter
// presses its main button, Escape its closing one.
TEST_F(UpdateDialogTest, EnterAndEscapeWorkOnTheResultPanels)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    const struct
    {
        const char* body;
        int key;
        int result;
        // Tells whether the browser call is expected; of these rows only Enter on the new-version
        // panel makes it.
        bool opened;
    } cases[] = {
        {"version:3.1.220", WXK_RETURN, wxID_CANCEL, false},
        {"version:3.1.220", WXK_ESCAPE, wxID_CANCEL, false},
        {"Version:x", WXK_RETURN, wxID_CANCEL, false},
        {"Version:x", WXK_ESCAPE, wxID_CANCEL, false},
        {"version:3.1.300", WXK_RETURN, wxID_OK, true},
        {"version:3.1.300", WXK_ESCAPE, wxID_CANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.body) + (c.key == WXK_RETURN ? " Enter" : " Escape"));
        server.Reply(200, c.body);
        gOpenedUrl.clear();
        auto* dialog = new TUpdateDialog(nullptr);
        int result = -1;
        // Queued before ShowModal, so it runs inside the modal loop. Capturing by reference holds
        // because ShowModal returns only after the dialog has been ended, while the locals are
        // still alive.
        dialog->CallAfter([&] {
            guitest::PumpUntil([dialog] { return dialog->IsShownOnScreen(); });
            CheckAndWait(dialog);
            wxUIActionSimulator keys;
            // A simulated key press goes to whichever control has the focus, so this also tests
            // that the result panel has taken it. Calling Click here would hide a missing focus.
            keys.Char(c.key);
            guitest::Pump(300);
            // If the key did nothing, the dialog is ended with a code no row expects: the test
            // then fails instead of hanging in ShowModal.
            if (dialog->IsModal())
                dialog->EndModal(-2);
        });
        result = dialog->ShowModal();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(!gOpenedUrl.empty(), c.opened);
        dialog->Destroy();
        guitest::Pump(30);
    }
}

TEST_F(UpdateDialogTest, AbortEndsTheDialog)
{
    auto* dialog = new TUpdateDialog(nullptr);
    ASSERT_TRUE(guitest::ShowAndWait(dialog));
    // Pressed with no check started, so the button has to end the dialog even when there is no
    // request to give up.
    Click(Find<wxButton>(dialog, Utf8("Прервать проверку")));
    EXPECT_EQ(wxID_CANCEL, dialog->GetReturnCode());
    EXPECT_FALSE(dialog->IsShown());
}

// Abort, Escape and the close box give the request up at once, whatever it
// waits for (a reply that drips in, a server that never answers, a name
// lookup that never returns), long before its deadline; with none of them
// the deadline holds from the first instant, the lookup included. The
// window answers all the while: the request runs beside it.
std::atomic<bool> gLookupReleased{false};

bool LookupThatNeverReturns(wxIPV4address&, const wxString&)
{
    // Bounded after all: 600 sleeps of 100 ms make about a minute, and setting the flag ends it
    // within one sleep. The flag is atomic because the test sets it while the request's thread
    // reads it.
    for (int i = 0; i < 600 && !gLookupReleased; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return false;
}

TEST_F(UpdateDialogTest, AbortEscapeAndCloseBoxGiveUpTheWaitAtOnce)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.Running());
    // The flag is global and stays true after a finished run, so a repeated run in the same
    // process has to clear it.
    gLookupReleased = false;
    enum Wait { Drip, Silent, Lookup };
    enum Way { AbortButton, EscapeKey, CloseBox };
    const struct
    {
        const char* what;
        Wait wait;
        Way way;
    } cases[] = {
        {"abort while a reply drips in", Drip, AbortButton},
        {"Escape while the server is silent", Silent, EscapeKey},
        {"Escape while the lookup hangs", Lookup, EscapeKey},
        {"the close box while the lookup hangs", Lookup, CloseBox},
        {"abort while the lookup hangs", Lookup, AbortButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wait == Drip)
            server.ReplyEndlessly(LocalUpdateServer::Endless::Drip, "version:3.1.300");
        else
            server.ReplyNever();
        // Set anew in each pass, so a row's lookup does not depend on the row before it.
        SetHostLookupForTesting(c.wait == Lookup ? LookupThatNeverReturns : nullptr);
        auto* dialog = new TUpdateDialog(nullptr);
        std::chrono::steady_clock::duration clickTook{}, endTook{};
        dialog->CallAfter([&] {
            guitest::PumpUntil([dialog] { return dialog->IsShownOnScreen(); });
            auto start = std::chrono::steady_clock::now();
            Click(Find<wxButton>(dialog, Utf8("Проверить обновление")));
            // Measures that the click returns while the request is still waiting; a request made
            // on the window's own thread would hold it up.
            clickTook = std::chrono::steady_clock::now() - start;
            // Gives the request time to get into its wait, so that the action below interrupts a
            // wait and not a start.
            guitest::Pump(700);
            start = std::chrono::steady_clock::now();
            if (c.way == AbortButton) {
                Click(Find<wxButton>(dialog, Utf8("Прервать проверку")));
            } else if (c.way == EscapeKey) {
                wxUIActionSimulator keys;
                keys.Char(WXK_ESCAPE);
            } else {
                dialog->Close();
            }
            // A return code of 0 means that the dialog has not been ended yet; the loop stops as
            // soon as one is set, which keeps endTook close to the real delay.
            for (int i = 0; i < 50 && dialog->GetReturnCode() == 0; ++i)
                guitest::Pump(20);
            endTook = std::chrono::steady_clock::now() - start;
            // The fallback code differs from wxID_CANCEL, so a dialog that ignored the action
            // fails the check below and does not block the run.
            if (dialog->IsModal() && dialog->GetReturnCode() == 0)
                dialog->EndModal(-2);
        });
        EXPECT_EQ(wxID_CANCEL, dialog->ShowModal());
        EXPECT_LT(clickTook, std::chrono::seconds(1));
        EXPECT_LT(endTook, std::chrono::seconds(1));
        dialog->Destroy();
        guitest::Pump(30);
    }

    // Nothing pressed while the lookup hangs: the error panel at the deadline.
    auto* dialog = new TUpdateDialog(nullptr);
    // The hanging lookup is still installed here only because the table's last row uses it. A row
    // of another kind added at the end would change what this part tests.
    ASSERT_TRUE(guitest::ShowAndWait(dialog));
    const auto start = std::chrono::steady_clock::now();
    CheckAndWait(dialog);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(Find<wxStaticText>(dialog, Utf8("Не удалось соединиться с сервером обновлений"))->IsShownOnScreen());
    EXPECT_GE(waited, std::chrono::seconds(kUpdateTimeoutSeconds - 1));
    // CheckAndWait itself gives up only five seconds after the timeout, so a deadline that does
    // not hold exceeds this limit of two seconds.
    EXPECT_LT(waited, std::chrono::seconds(kUpdateTimeoutSeconds + 2));
    SetHostLookupForTesting(nullptr);
    // Lets the lookups still sleeping on their threads return soon, where they would otherwise
    // last out their minute.
    gLookupReleased = true;
}

TEST_F(UpdateDialogTest, LinksTakeTheLanguageOfTheLocale)
{
    // A fixed host makes the expected addresses literal; port 80 does not appear in them.
    SetUpdateServer(UpdateServer{"updates.example.org", 80});
    const wxString os = GetOSName().Lower();
    // Only the language part of "de_DE" enters the path, and the system name goes in lower case.
    EXPECT_EQ("http://updates.example.org/de/download/" + os + "/varnicott.php",
              GetDownloadPageUrl("de_DE", GetOSName()));
    EXPECT_EQ("http://updates.example.org/de/products/varnicott/index.php",
              GetProductPageUrl("de_DE"));
    EXPECT_EQ("http://updates.example.org//products/varnicott/index.php", GetProductPageUrl(""));

    // Has to be set before the dialog is created, since the links are checked right after
    // construction without showing it.
    gLocaleName = "de_DE";
    auto* dialog = new TUpdateDialog(nullptr);
    EXPECT_TRUE(Find<wxHyperlinkCtrl>(dialog, GetDownloadPageUrl("de_DE", GetOSName())));
    auto* details =
        Find<wxHyperlinkCtrl>(dialog, Utf8("Посмотреть подробную информацию об обновлении"));
    ASSERT_TRUE(details);
    // This link's label is a caption and not its address, so the address has to be checked
    // separately.
    EXPECT_EQ(GetProductPageUrl("de_DE"), details->GetURL());
}

TEST_F(UpdateDialogTest, ReopensWhereItWasClosed)
{
    {
        TUpdateDialog dialog(nullptr);
        // 400 by 300, widened only as far as the longest panel needs (the
        // new-version link is longer than 400 pixels in this font).
        EXPECT_EQ(300, dialog.GetSize().y);
        EXPECT_GE(dialog.GetSize().x, 400);
        // Checks each panel, hidden ones included, because the dialog keeps one width for all of
        // them; the 12 pixels allow for the space around a panel.
        for (wxWindow* child : dialog.GetChildren())
            EXPECT_LE(child->GetBestSize().x + 12, dialog.GetClientSize().x);
        dialog.Move(120, 90);
    }
    // Read after the block has ended: the position is kept although the dialog was destroyed
    // without ever being shown.
    EXPECT_EQ(wxPoint(120, 90), gUpdateDialogPosition);
    TUpdateDialog again(nullptr);
    EXPECT_EQ(wxPoint(120, 90), again.GetPosition());
}

} // namespace
