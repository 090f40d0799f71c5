// The settings dialog under Xvfb: its pages, validation that keeps a page,
// OK that saves every page and Cancel that saves none, the password typed
// over the placeholder, a failed store, the journal colours, the language
// and the avatar picker.
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbook.h>
#include <wx/listbox.h>

#include <random>

#include "common/Bitmaps.h"
#include "common/LanguageSwitch.h"
#include "common/MD5.h"
#include "common/Options.h"
#include "dbengine/AccessTestDb.h"
#include "users/AvatarImage.h"
#include "users/CAvatarDialog.h"
#include "users/CJurnalSettings.h"
#include "users/CLangSettings.h"
#include "users/CPasswordField.h"
#include "users/CSettingsDialog.h"
#include "users/CUserSettings.h"
#include "users/UsersTestSupport.h"
#include "users/UsersWindowTest.h"

namespace {

// Runs the settings dialog with scripts that change its pages and press OK or Cancel, then
// compares the options, the user's record and the language requests with what was expected. The
// application's language functions are replaced by FakeLanguage, which SetUp resets and TearDown
// takes out again. Run builds a new dialog for each call and leaves it in m_dialog, so a script
// reaches the pages through that pointer. The last tests use the avatar picker without the
// settings dialog.
wxString S(const char* text) { return wxString::FromUTF8(text); }

// The language functions of the application, played by the test.
struct FakeLanguage
{
    // The locale name reported as in force. Set does not change it, so a dialog opened after an
    // accepted change still starts from this value.
    static wxString current;
    static bool accept;
    static std::vector<int> asked;
    // Static, so that its address can be handed over without an object. The request is noted
    // before the answer is given, so refused languages are in the list too.
    static bool Set(int language)
    {
        asked.push_back(language);
        return accept;
    }
    static wxString Name() { return current; }
};
wxString FakeLanguage::current;
bool FakeLanguage::accept = true;
std::vector<int> FakeLanguage::asked;

} // namespace

// Provides an 800 by 600 frame as the parent of the dialogs, with the fake language functions in
// place before a dialog is built.
class SettingsTest : public UsersWindowTest
{
protected:
    SettingsTest() : UsersWindowTest(wxSize(800, 600)) {}

    // The application's language functions played by FakeLanguage, which
    // knows Russian and accepts every change.
    void SetUp() override
    {
        UsersWindowTest::SetUp();
        // The fake's members are static and keep their values from test to test, so they are set
        // afresh here.
        FakeLanguage::current = "ru_RU";
        FakeLanguage::accept = true;
        FakeLanguage::asked.clear();
        TLanguageSwitch language;
        language.Set = &FakeLanguage::Set;
        language.LocaleName = &FakeLanguage::Name;
        SetLanguageSwitch(language);
    }
    void TearDown() override
    {
        // Windows go first, while the fake functions are still installed. The empty switch then
        // takes the fakes out, so that later tests do not call them.
        guitest::DestroyAllTopLevels();
        SetLanguageSwitch(TLanguageSwitch());
        UsersWindowTest::TearDown();
    }

    // Runs a new dialog with the script acting while it is on screen; the
    // dialog's result. The dialog is kept for looking at until the test ends.
    bool Run(std::function<void()> script)
    {
        // A test may call this several times; the earlier dialogs remain until TearDown, and
        // m_dialog points at the newest.
        m_dialog = new CSettingsDialog(m_frame, wxID_ANY);
        const bool result = WhileShown(m_dialog, std::move(script), [this] { return m_dialog->Execute(); });
        return result;
    }

    void PressOK() { Click(wxWindow::FindWindowById(wxID_OK, m_dialog)); }
    CUserSettings* User() { return m_dialog->GetUserPage(); }

    CSettingsDialog* m_dialog = nullptr;
};

TEST_F(SettingsTest, ThreePagesAndOKStoresWhatEachLoaded)
{
    // The profit colour is left at its default, the expense colour is a name and the exchange
    // colour cannot be read, which covers three ways an option may come in.
    COptions::SetString(OPT_JURNAL_DEPENSE_FONT_COLOR, "red");
    COptions::SetString(OPT_JURNAL_EXCHANGE_FONT_COLOR, "no colour");
    wxColour samples[3];
    wxColour fieldDefault;
    const bool result = Run([&] {
        wxListbook* book = m_dialog->GetListbook();
        EXPECT_EQ(book->GetPageCount(), 3u);
        EXPECT_EQ(book->GetPageText(0), S("Личное"));
        EXPECT_EQ(book->GetPageText(1), S("Журнал"));
        EXPECT_EQ(book->GetPageText(2), S("Язык"));
        // "ru_RU" is the row with index 4 of the language list.
        EXPECT_EQ(m_dialog->GetLangPage()->GetList()->GetSelection(), 4);
        for (int row = 0; row < 3; ++row)
            samples[row] = m_dialog->GetJurnalPage()->GetSample(row)->GetForegroundColour();
        // The colour the field has by default, expected for the option that names no colour.
        fieldDefault = m_dialog->GetJurnalPage()->GetSample(0)->GetDefaultAttributes().colFg;
        SaveScreenshot("settings-personal", m_dialog);
        book->SetSelection(1);
        SaveScreenshot("settings-journal", m_dialog);
        book->SetSelection(2);
        SaveScreenshot("settings-language", m_dialog);
        PressOK();
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(samples[0], *wxRED);
    EXPECT_EQ(samples[1], *wxRED);
    // What is stored is the HTML form of the colour shown, so "red" comes back as "#FF0000" and
    // the unreadable text is replaced by the field's default colour.
    EXPECT_EQ(COptions::GetString(OPT_JURNAL_PROFIT_FONT_COLOR), "#FF0000");
    EXPECT_EQ(COptions::GetString(OPT_JURNAL_DEPENSE_FONT_COLOR), "#FF0000");
    EXPECT_EQ(COptions::GetString(OPT_JURNAL_EXCHANGE_FONT_COLOR), ColourToOption(fieldDefault));
    // Russian was set again and stored; the user got the default picture.
    EXPECT_EQ(FakeLanguage::asked, (std::vector<int>{wxLocale::FindLanguageInfo("ru_RU")->Language}));
    EXPECT_EQ(COptions::GetString(OPT_LANGUAGE), "ru_RU");
    EXPECT_EQ(GetUser(0)->AVATAR[0], 2);
}

TEST(JurnalColours, DefaultsAndNamesGoBackAsHtmlText)
{
    struct Case
    {
        const char* option;
        const char* stored;
    };
    // The last two cases show the change of form: lower-case digits become upper-case, and a
    // colour name becomes its number.
    const Case cases[] = {{"#FF0000", "#FF0000"}, {"#000000", "#000000"}, {"#0000ff", "#0000FF"}, {"red", "#FF0000"}};
    for (const Case& c : cases)
        EXPECT_EQ(ColourToOption(ColourFromOption(c.option)), c.stored) << c.option;
    // An invalid colour is the sign that the text could not be read, and a caller has to test for
    // it.
    EXPECT_FALSE(ColourFromOption("no colour").IsOk());
}

TEST_F(SettingsTest, CancelStoresNothing)
{
    const wxString name = GetUser(0)->NAME;
    const bool result = Run([&] {
        // One change on each of the three pages, so that a page saving itself on Cancel would show
        // up below.
        User()->GetNameField()->ChangeValue("Другое");
        m_dialog->GetJurnalPage()->GetSample(1)->SetForegroundColour(*wxGREEN);
        m_dialog->GetLangPage()->GetList()->SetSelection(0);
        Click(wxWindow::FindWindowById(wxID_CANCEL, m_dialog));
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(GetUser(0)->NAME, name);
    EXPECT_EQ(COptions::GetString(OPT_JURNAL_DEPENSE_FONT_COLOR), "#000000");
    EXPECT_EQ(COptions::GetString(OPT_LANGUAGE), "");
    // Cancel must not even ask for a language, since asking would already switch it.
    EXPECT_TRUE(FakeLanguage::asked.empty());
}

TEST_F(SettingsTest, APageThatDoesNotValidateIsKeptWithTheFocusOnTheFault)
{
    TUser* other = AddUser();
    ASSERT_NE(other, nullptr);
    // The name is stored for another user, so that giving it to the first user makes a duplicate.
    other->NAME = S("Мама");
    ASSERT_TRUE(UpdateUser(other));
    MessageAnswers answers;
    bool keptOnEmpty = false, keptOnDuplicate = false, focusOnName = false, openAfterOK = false;
    const bool result = Run([&] {
        wxListbook* book = m_dialog->GetListbook();
        User()->GetNameField()->SetFocus();
        User()->GetNameField()->ChangeValue("");
        // Takes the focus away from the name, so that finding it there afterwards shows that the
        // failed validation moved it back.
        m_dialog->GetJurnalPage()->SetFocus();
        // SetSelection sends the page-changing event, which can be vetoed; the selection then
        // stays at 0.
        book->SetSelection(1);
        keptOnEmpty = book->GetSelection() == 0;
        focusOnName = wxWindow::FindFocus() == User()->GetNameField();
        User()->GetNameField()->ChangeValue(S("Мама"));
        book->SetSelection(2);
        keptOnDuplicate = book->GetSelection() == 0;
        // The duplicate name is still in the field, so OK has to validate as well and leave the
        // dialog open.
        PressOK();
        openAfterOK = m_dialog->IsModal();
        User()->GetNameField()->ChangeValue(S("Папа"));
        PressOK();
    });
    EXPECT_TRUE(keptOnEmpty);
    EXPECT_TRUE(focusOnName);
    EXPECT_TRUE(keptOnDuplicate);
    EXPECT_TRUE(openAfterOK);
    // Refusals by validation show no message box; the focus alone points at the fault.
    EXPECT_TRUE(answers.Texts.empty());
    EXPECT_TRUE(result);
    EXPECT_EQ(GetUser(0)->NAME, S("Папа"));
}

TEST_F(SettingsTest, NamesAreLimitedToWhatTheTableStores)
{
    wxString name;
    Run([&] {
        // Typed as keys, so the field's own limit applies: 60 letters go in and 48 stay.
        TypeInto(User()->GetNameField(), std::string(60, 'a').c_str());
        name = User()->GetNameField()->GetValue();
    });
    EXPECT_EQ(name.length(), 48u);
}

TEST_F(SettingsTest, PasswordsTypedOverThePlaceholderOrCleared)
{
    TUser* user = GetUser(0);
    user->PASSWD = GetMD5Hex("old");
    ASSERT_TRUE(UpdateUser(user));

    // Untouched fields keep the stored password.
    bool ticked = false;
    wxString shown;
    EXPECT_TRUE(Run([&] {
        ticked = User()->GetProtectBox()->GetValue();
        shown = User()->GetPasswordField()->GetValue();
        PressOK();
    }));
    EXPECT_TRUE(ticked);
    // The placeholder has eight characters although "old" has three, so its length tells nothing
    // of the password.
    EXPECT_EQ(shown.length(), 8u);
    EXPECT_EQ(user->PASSWD, GetMD5Hex("old"));

    // Typed over the placeholder: the digest of the typed text alone.
    EXPECT_TRUE(Run([&] {
        // The first key must replace the placeholder; added to it, the text would be digested as
        // "********new1".
        TypeInto(User()->GetPasswordField(), "new1");
        TypeInto(User()->GetConfirmField(), "new1");
        PressOK();
    }));
    EXPECT_EQ(user->PASSWD, GetMD5Hex("new1"));

    // Different texts are refused with a message; the dialog stays open.
    {
        MessageAnswers answers;
        bool open = false;
        // The script leaves the dialog open after the refusal, so Execute gives false and the
        // digest of "new1" stays.
        EXPECT_FALSE(Run([&] {
            TypeInto(User()->GetPasswordField(), "abc");
            TypeInto(User()->GetConfirmField(), "abd");
            PressOK();
            open = m_dialog->IsModal();
        }));
        EXPECT_TRUE(open);
        ASSERT_EQ(answers.Texts.size(), 1u);
        EXPECT_EQ(answers.Texts[0], S("Введенные пароли не совпадают.\nПожалуйста, будьте внимательнее..."));
        EXPECT_EQ(user->PASSWD, GetMD5Hex("new1"));
    }

    // Clearing the box removes the password.
    EXPECT_TRUE(Run([&] {
        wxCheckBox* box = User()->GetProtectBox();
        box->SetValue(false);
        // SetValue sends no event, so the click's event is built by hand for the page to learn of
        // the change.
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(0);
        box->GetEventHandler()->ProcessEvent(event);
        PressOK();
    }));
    EXPECT_EQ(user->PASSWD, GetMD5Hex(wxString()));
}

TEST_F(SettingsTest, AFailedStoreIsToldAndTheDialogStaysOpen)
{
    TUser* user = GetUser(0);
    const wxString name = user->NAME;
    const wxString file = GetDatabaseDir() + "family.table";
    const wxString saved = file + ".saved";
    MessageAnswers answers;
    bool open = false;
    const bool result = Run([&] {
        User()->GetNameField()->ChangeValue("Новое имя");
        // With the table's file moved away and a folder in its place under the same name, the
        // table cannot be written when OK is pressed.
        ASSERT_TRUE(wxRenameFile(file, saved));
        ASSERT_TRUE(wxMkdir(file));
        PressOK();
        open = m_dialog->IsModal();
        // Put back while the script still runs, so that the table is in its place again before the
        // test goes on to tear-down.
        wxRmdir(file);
        wxRenameFile(saved, file);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(open);
    ASSERT_EQ(answers.Texts.size(), 1u);
    EXPECT_EQ(answers.Texts[0], S("Не удалось сохранить данные пользователя."));
    // The new name must leave the record in memory too, or the program would show a name that is
    // not on disk.
    EXPECT_EQ(user->NAME, name);
}

TEST_F(SettingsTest, TheLanguageIsSetAndStoredOrTheFailureTold)
{
    // English taken.
    EXPECT_TRUE(Run([&] {
        m_dialog->GetLangPage()->GetList()->SetSelection(2);
        PressOK();
    }));
    // One request in the list: the language is set once on OK and not when the row is selected.
    EXPECT_EQ(FakeLanguage::asked, (std::vector<int>{wxLANGUAGE_ENGLISH_UK}));
    EXPECT_EQ(COptions::GetString(OPT_LANGUAGE), "en_GB");

    // English refused: told, option emptied.
    FakeLanguage::accept = false;
    FakeLanguage::asked.clear();
    {
        MessageAnswers answers;
        // Unlike a failed store of the user, a refused language does not hold the dialog open: OK
        // still succeeds.
        EXPECT_TRUE(Run([&] {
            m_dialog->GetLangPage()->GetList()->SetSelection(2);
            PressOK();
        }));
        ASSERT_EQ(answers.Texts.size(), 1u);
        EXPECT_EQ(answers.Texts[0], S("Невозможно изменить язык на English, будет использоваться системный по умолчанию"));
        EXPECT_EQ(answers.Titles[0], S("Невозможно изменить язык"));
        EXPECT_EQ(COptions::GetString(OPT_LANGUAGE), "");
    }

    // A language in force that is none of the five: no row, the system's.
    FakeLanguage::current = "ja_JP";
    FakeLanguage::accept = true;
    FakeLanguage::asked.clear();
    // Starts as a valid row, so that wxNOT_FOUND has to come from the list.
    int selection = 0;
    EXPECT_TRUE(Run([&] {
        selection = m_dialog->GetLangPage()->GetList()->GetSelection();
        PressOK();
    }));
    EXPECT_EQ(selection, wxNOT_FOUND);
    // With no row selected the system's language is asked for and the option stays empty, so the
    // unlisted "ja_JP" is not kept.
    EXPECT_EQ(FakeLanguage::asked, (std::vector<int>{wxLANGUAGE_DEFAULT}));
    EXPECT_EQ(COptions::GetString(OPT_LANGUAGE), "");
}

TEST_F(SettingsTest, AnAvatarChosenInThePickerIsStoredOnOK)
{
    const wxImage chosen = GetImage("user_3");
    ASSERT_TRUE(chosen.IsOk());
    const bool result = Run([&] {
        // The picker is modal inside the dialog: the user clicks a picture
        // as soon as it is on screen.
        wxTheApp->CallAfter([] {
            // This runs inside the picker's modal loop. It is queued before the avatar button is
            // clicked because that click does not return until the picker has closed.
            CAvatarDialog* picker = nullptr;
            // The windows are searched again on each round, since the picker may not exist yet or
            // not be on screen.
            guitest::PumpUntil([&picker] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* found = dynamic_cast<CAvatarDialog*>(window))
                        picker = found->IsShownOnScreen() ? found : nullptr;
                return picker != nullptr;
            });
            ASSERT_NE(picker, nullptr);
            SaveScreenshot("avatar-picker", picker);
            // "user_3" is the fifth button of the grid.
            Click(picker->GetChildren()[4]);
        });
        // Returns once the queued call has chosen a picture, so OK is then pressed in the settings
        // dialog.
        Click(User()->GetAvatarButton());
        PressOK();
    });
    EXPECT_TRUE(result);
    const wxImage stored = GetUserAvatarImage(GetUser(0));
    ASSERT_EQ(stored.GetSize(), chosen.GetSize());
    // PNG loses nothing, so the pixels can be compared exactly, at three bytes each. The sizes are
    // asserted equal first, or the comparison could read past the shorter buffer.
    EXPECT_EQ(0, memcmp(stored.GetData(), chosen.GetData(), size_t(chosen.GetWidth() * chosen.GetHeight() * 3)));
}

// Takes over the frame and set-up of SettingsTest but builds its pickers itself, so m_dialog stays
// null.
class AvatarPickerTest : public SettingsTest
{
};

TEST_F(AvatarPickerTest, FilesAreBroughtTo48PixelsAndUnreadableOnesGiveNothing)
{
    auto* picker = new CAvatarDialog(m_frame);
    const wxString wide = GetDatabaseDir() + "wide.png";
    const wxString square = GetDatabaseDir() + "square.png";
    const wxString junk = GetDatabaseDir() + "junk.png";
    // One picture of the wrong shape and one that has the right size already; both must come out
    // as 48 by 48.
    wxImage(100, 50).SaveFile(wide, wxBITMAP_TYPE_PNG);
    wxImage(48, 48).SaveFile(square, wxBITMAP_TYPE_PNG);
    wxFile(junk, wxFile::write).Write("not a picture");

    EXPECT_EQ(picker->LoadPicture(wide).GetSize(), wxSize(48, 48));
    EXPECT_EQ(picker->LoadPicture(square).GetSize(), wxSize(48, 48));
    {
        // Keeps the image library's error about the undecodable file from being logged.
        wxLogNull quiet;
        EXPECT_FALSE(picker->LoadPicture(junk).IsOk());
    }
    // The chooser leaves the working folder where it is.
    EXPECT_FALSE(picker->GetFileDialog()->HasFlag(wxFD_CHANGE_DIR));
    // A picture too large for the record's field is refused.
    wxImage noise(200, 200);
    // Random bytes hardly compress, so the PNG stays near the raw 200 * 200 * 3 = 120000 bytes.
    // Scaled to 48 by 48 the raw size is 6912. The fixed seed gives the same picture on each run.
    std::mt19937 random(48);
    for (int i = 0; i < 200 * 200 * 3; ++i)
        noise.GetData()[i] = static_cast<unsigned char>(random());
    EXPECT_FALSE(AvatarFits(noise));
    EXPECT_TRUE(AvatarFits(ScaleAvatar(noise)));
    picker->Destroy();
}

TEST_F(AvatarPickerTest, TheNextPickerOpensWhereTheLastOneWasClosed)
{
    // The position is static and may hold what an earlier picker left.
    CAvatarDialog::s_position = wxDefaultPosition;
    auto* first = new CAvatarDialog(m_frame);
    first->Move(137, 91);
    guitest::ShowAndWait(first);
    // The place is read back and not taken as 137, 91, because a window manager may put the window
    // elsewhere.
    const wxPoint where = first->GetScreenPosition();
    first->Destroy();
    // Destroy puts off the deletion of a top-level window; the pump lets it happen before the
    // position is checked.
    guitest::Pump(50);
    EXPECT_EQ(CAvatarDialog::s_position, where);
    auto* second = new CAvatarDialog(m_frame);
    EXPECT_EQ(second->GetPosition(), where);
    second->Destroy();
}
