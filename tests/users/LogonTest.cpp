// The log-on dialog under Xvfb: who is let in without a question, the
// password typed with the keyboard, the exact comparison of digests, three
// attempts, Esc, and stepping through several users.
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

#include "common/MD5.h"
#include "dbengine/AccessTestDb.h"
#include "users/CDialogLogon.h"
#include "users/UsersTestSupport.h"

namespace {

// Checks who gets logged on, through the question asked before a dialog exists, through the
// dialog's Execute, and through the digests that passwords are compared by. Each LogonTest case
// starts with user id 0, meaning nobody, and with a dialog already built; the test then sets up
// users and passwords, so Execute has to go by the table as it stands when called. Run executes
// the dialog with a script typing into it. The outcome is read from the result together with
// GetCurrentUserId.
wxString S(const char* text) { return wxString::FromUTF8(text); }

} // namespace

class LogonTest : public AccessTestDb
{
protected:
    // The bitmaps and the language are put in place before the dialog is built. The id is cleared
    // so that a later non-zero id can come only from the log-on under test.
    void SetUp() override
    {
        AccessTestDb::SetUp();
        CopyProgramBitmaps();
        UseScreenshotLanguage();
        SetCurrentUserId(0);
        m_dialog = new CDialogLogon(nullptr, wxID_ANY);
    }
    void TearDown() override
    {
        // The windows go while the database is still open, so no dialog is left standing over a
        // closed user table. The current user id is then cleared, as it would otherwise carry over
        // into the next test.
        guitest::DestroyAllTopLevels();
        SetCurrentUserId(0);
        AccessTestDb::TearDown();
    }

    // Takes a digest and not a password, so a test can store one in the wrong letter case. It
    // returns void because ASSERT_TRUE needs that; a failure there leaves this helper but not the
    // calling test. UpdateUser also stores other fields changed in the record beforehand, such as
    // NAME.
    static void SetPassword(TUser* user, const wxString& digest)
    {
        user->PASSWD = digest;
        ASSERT_TRUE(UpdateUser(user));
    }

    // Runs Execute with the script acting while the dialog is on screen.
    bool Run(std::function<void()> script)
    {
        return WhileShown(m_dialog, std::move(script), [this] { return m_dialog->Execute(); });
    }

    // Found by window name; the result is null if the name is missing or belongs to another kind
    // of control.
    wxTextCtrl* Password() { return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("text", m_dialog)); }
    wxScrollBar* Scroll() { return dynamic_cast<wxScrollBar*>(wxWindow::FindWindowByName("scrollBar", m_dialog)); }

    // The user types into the password field and presses Enter.
    void TypePassword(const char* text)
    {
        // Keys go to the window with the focus, so the focus has to arrive before typing starts.
        Password()->SetFocus();
        guitest::Pump(50);
        Type(text);
        PressKey(WXK_RETURN);
    }

    // Built by SetUp and destroyed with the other top-level windows in TearDown.
    CDialogLogon* m_dialog = nullptr;
};

TEST(LogonDigest, PasswordsAreDigestedAsUpperCaseHexOfTheirUtf8Bytes)
{
    EXPECT_EQ(GetMD5Hex(wxString()), "D41D8CD98F00B204E9800998ECF8427E");
    // Six Cyrillic letters are twelve bytes in UTF-8; a digest taken over another encoding would
    // not match the stored one.
    EXPECT_EQ(GetMD5Hex(S("пароль")), "E242F36F4F95F12966DA8FA2EFD59992");
}

TEST_F(LogonTest, TheOneUserWithoutAPasswordIsLetInWithoutTheDialog)
{
    ASSERT_EQ(GetUserCount(), 1);
    MessageAnswers answers(wxID_OK, [](wxDialog*) -> int {
        ADD_FAILURE() << "no dialog may be shown";
        return wxID_CANCEL;
    });
    // Execute is called directly because Run expects a dialog on screen for its script.
    EXPECT_TRUE(m_dialog->Execute());
    EXPECT_EQ(GetCurrentUserId(), GetUser(0)->UID);
    EXPECT_TRUE(answers.Texts.empty());
}

// The start-up's question before it builds the dialog: only the one user of
// the table without a password is let in; a password, a second user or no
// user at all leave the dialog to decide, and nobody logged on.
TEST_F(LogonTest, OnlyTheOneUserWithoutAPasswordIsLetInWithoutAsking)
{
    EXPECT_TRUE(CDialogLogon::LogOnWithoutAsking());
    EXPECT_EQ(GetCurrentUserId(), GetUser(0)->UID);

    // Cleared again, so that the 0 checked after the refusal is not left from before the
    // successful log-on.
    SetCurrentUserId(0);
    SetPassword(GetUser(0), GetMD5Hex("secret"));
    EXPECT_FALSE(CDialogLogon::LogOnWithoutAsking());
    EXPECT_EQ(GetCurrentUserId(), 0);

    // The first user's password is removed again, which leaves the second user as the one reason
    // to refuse.
    SetPassword(GetUser(0), GetMD5Hex(wxString()));
    TUser* second = AddUser();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(CDialogLogon::LogOnWithoutAsking());
    EXPECT_EQ(GetCurrentUserId(), 0);

    CloseDatabase();
    EXPECT_FALSE(CDialogLogon::LogOnWithoutAsking());
    EXPECT_EQ(GetCurrentUserId(), 0);
    // Opened again so that the fixture gets the database back as it had set it up.
    ASSERT_TRUE(OpenDatabase());
}

TEST_F(LogonTest, TheRightPasswordTypedAndEnterLogsOn)
{
    SetPassword(GetUser(0), GetMD5Hex("secret"));
    MessageAnswers answers;
    // The starting values are the opposite of those expected, so a script that did not run makes
    // the test fail.
    bool scrollShown = true, fieldEnabled = false;
    const bool result = Run([&] {
        scrollShown = Scroll()->IsShown();
        fieldEnabled = Password()->IsEnabled();
        SaveScreenshot("logon-one-user", m_dialog);
        TypePassword("secret");
    });
    EXPECT_TRUE(result);
    EXPECT_FALSE(scrollShown);
    EXPECT_TRUE(fieldEnabled);
    EXPECT_EQ(GetCurrentUserId(), GetUser(0)->UID);
    EXPECT_TRUE(answers.Texts.empty());
}

TEST_F(LogonTest, ALowerCaseStoredDigestNeverMatches)
{
    // The typed password gives an upper-case digest. The stored text differs from it in letter
    // case alone, and that is enough for a mismatch.
    SetPassword(GetUser(0), GetMD5Hex("secret").Lower());
    MessageAnswers answers;
    const bool result = Run([&] { TypePassword("secret"); });
    EXPECT_FALSE(result);
    EXPECT_EQ(GetCurrentUserId(), 0);
    ASSERT_EQ(answers.Texts.size(), 1u);
    EXPECT_EQ(answers.Texts[0], S("Вы ввели неправильный пароль.\nПопробуйте еще раз."));
    EXPECT_EQ(answers.Titles[0], S("Неверный пароль"));
}

TEST_F(LogonTest, ThreeWrongPasswordsEndTheLogOnAfterTwoMessages)
{
    SetPassword(GetUser(0), GetMD5Hex("secret"));
    MessageAnswers answers;
    wxString fieldAfterFirst = "not read";
    const bool result = Run([&] {
        TypePassword("one");
        // The field is emptied after a wrong password; otherwise the next attempt would be typed
        // on to the old text, "onetwo" in place of "two".
        fieldAfterFirst = Password()->GetValue();
        TypePassword("two");
        TypePassword("three");
    });
    EXPECT_FALSE(result);
    // The attempts left go 3, 2, 1, 0. The first two failures bring a message, the third ends the
    // dialog without one.
    EXPECT_EQ(answers.Texts.size(), 2u);
    EXPECT_EQ(fieldAfterFirst, "");
    EXPECT_EQ(m_dialog->GetAttemptsLeft(), 0);
    EXPECT_EQ(GetCurrentUserId(), 0);
}

TEST_F(LogonTest, EscapeEndsTheLogOn)
{
    SetPassword(GetUser(0), GetMD5Hex("secret"));
    MessageAnswers answers;
    const bool result = Run([&] {
        // With the focus in the text field, Esc must still reach the dialog and close it.
        Password()->SetFocus();
        guitest::Pump(50);
        PressKey(WXK_ESCAPE);
    });
    EXPECT_FALSE(result);
    EXPECT_FALSE(m_dialog->IsModal());
    EXPECT_EQ(GetCurrentUserId(), 0);
}

TEST_F(LogonTest, SeveralUsersAreSteppedThroughAndAttemptsAreNotRenewed)
{
    TUser* second = AddUser();
    ASSERT_NE(second, nullptr);
    // Changed in the record here and stored by the UpdateUser call inside SetPassword.
    second->NAME = "Second";
    SetPassword(second, GetMD5Hex("secret"));
    const int secondUid = second->UID;
    MessageAnswers answers;
    bool scrollShown = false, firstEnabled = true, secondEnabled = false;
    wxString fieldAfterStep = "not read";
    const bool result = Run([&] {
        scrollShown = Scroll()->IsShown();
        firstEnabled = Password()->IsEnabled();
        // Step to the second user as the scroll bar's arrow does.
        auto step = [this](int position) {
            // Setting the thumb position sends no event, so the scroll event is built and sent by
            // hand. The position is the user's index, counted from 0.
            Scroll()->SetThumbPosition(position);
            wxScrollEvent event(wxEVT_SCROLL_LINEDOWN, Scroll()->GetId(), position, wxHORIZONTAL);
            event.SetEventObject(Scroll());
            Scroll()->GetEventHandler()->ProcessEvent(event);
            guitest::Pump(30);
        };
        step(1);
        secondEnabled = Password()->IsEnabled();
        SaveScreenshot("logon-several-users", m_dialog);
        // Uses the first of three attempts; the next wrong one uses the second, and "secret" comes
        // on the third.
        TypePassword("wrong");
        step(0);
        step(1);
        // Text left in the field must be gone after stepping away and back, or the next password
        // would be added to it.
        Password()->ChangeValue("typed");
        step(0);
        step(1);
        fieldAfterStep = Password()->GetValue();
        TypePassword("wrong again");
        TypePassword("secret");
    });
    EXPECT_TRUE(scrollShown);
    // The first user has no password, so there is nothing to type and the field is greyed.
    EXPECT_FALSE(firstEnabled);
    EXPECT_TRUE(secondEnabled);
    EXPECT_EQ(fieldAfterStep, "");
    // Two wrong ones, then the right one on the last attempt.
    EXPECT_EQ(answers.Texts.size(), 2u);
    EXPECT_TRUE(result);
    EXPECT_EQ(GetCurrentUserId(), secondUid);
}

TEST_F(LogonTest, TheFirstOfSeveralUsersWithoutAPasswordIsLetInByOK)
{
    TUser* second = AddUser();
    ASSERT_NE(second, nullptr);
    second->NAME = "Second";
    SetPassword(second, GetMD5Hex("secret"));
    MessageAnswers answers;
    const bool result = Run([&] {
        // The dialog opens on the first user, so OK is sent at once without a step or a key.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(wxWindow::FindWindowById(wxID_OK, m_dialog));
        m_dialog->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(GetCurrentUserId(), GetUser(0)->UID);
}

TEST_F(LogonTest, NoUserAtAllLetsNobodyInWithoutACrash)
{
    CloseDatabase();
    EXPECT_EQ(GetUserCount(), 0);
    EXPECT_FALSE(m_dialog->Execute());
    EXPECT_EQ(GetCurrentUserId(), 0);
    ASSERT_TRUE(OpenDatabase());
}

TEST_F(LogonTest, AnEmptiedUserTableGetsItsDefaultUserWhenLoaded)
{
    // DeleteUser works on the table itself; CheckDeleteUser, which would refuse a head deleting
    // itself, is not asked.
    ASSERT_TRUE(DeleteUser(GetUser(0)));
    ASSERT_EQ(GetUserCount(), 0);
    // The empty table stays empty while the database is open; the default user appears when it is
    // opened again, and has no password.
    EXPECT_FALSE(m_dialog->Execute());
    CloseDatabase();
    ASSERT_TRUE(OpenDatabase());
    ASSERT_EQ(GetUserCount(), 1);
    EXPECT_TRUE(m_dialog->Execute());
    EXPECT_EQ(GetCurrentUserId(), GetUser(0)->UID);
}
