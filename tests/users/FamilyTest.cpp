// The family windows under Xvfb: who may add, change and delete users, ids
// up to the table's limit, passwords through the user editor, the order of
// the family list, and the database settings page.
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>

#include <algorithm>

#include "common/MD5.h"
#include "common/Options.h"
#include "dbengine/AccessTestDb.h"
#include "users/CDatabasePrefsPage.h"
#include "users/CPageFamily.h"
#include "users/CPasswordField.h"
#include "users/CUserDialog.h"
#include "users/FamilyRules.h"
#include "users/UsersTestSupport.h"
#include "users/UsersWindowTest.h"

namespace {

// Exercises user administration at three levels: the rule checks called directly, the modal user
// editor worked with keys and clicks, and the family and database pages placed in a frame. The
// first user, m_head, starts as the sole head of the family and the one logged on. For the editor,
// RunEditor builds a dialog and runs a script while it is open; the test then destroys the dialog
// and looks at the user's record. The records are read and changed through live pointers, so an
// edit shows at once in the pointer a test already holds.
wxString S(const char* text) { return wxString::FromUTF8(text); }

} // namespace

class FamilyTest : public UsersWindowTest
{
protected:
    FamilyTest() : UsersWindowTest(wxSize(700, 500)) {}

    // The base set-up goes first, since m_head points into the user table that it provides.
    void SetUp() override
    {
        UsersWindowTest::SetUp();
        m_head = GetUser(0);
    }

    // Fills a local record and hands back the pointer AddUser gives, whose UID was assigned there.
    // With no password given, PASSWD holds the digest of the empty text, which is how "no
    // password" is stored, not an empty string. When the table is full it records a failure and
    // returns null, so a caller that goes on must check.
    static TUser* NewUser(const char* name, int role, const char* password = "")
    {
        TUser filled;
        filled.NAME = S(name);
        filled.ROLE = role;
        filled.PASSWD = GetMD5Hex(S(password));
        TUser* user = AddUser(filled);
        EXPECT_NE(user, nullptr) << name;
        return user;
    }

    // Runs an editor entry point with the script acting while it is shown.
    template <class Entry> auto RunEditor(std::function<void()> script, Entry entry) -> decltype(entry())
    {
        // The dialog outlives this call so that the test can still look at it. The test must
        // destroy it before the next run overwrites m_editor. Scripts read m_editor when they run,
        // not when they are written, so one made earlier still acts on the new dialog.
        m_editor = new CUserDialog(m_frame);
        // The type of the result follows the entry point: NewUser gives a user id, EditUser a
        // bool.
        auto result = WhileShown(m_editor, std::move(script), entry);
        return result;
    }

    // The search starts at m_editor, so an OK button of another open window is not picked by
    // mistake.
    void PressOK() { Click(wxWindow::FindWindowById(wxID_OK, m_editor)); }

    TUser* m_head = nullptr;  // the first user, logged on
    // Set by RunEditor and stale once the test has called Destroy on it.
    CUserDialog* m_editor = nullptr;
};

TEST_F(FamilyTest, OnlyAHeadAddsDeletesAndChangesOthersAndNeverTheLastHeadOrItself)
{
    TUser* member = NewUser("Сын", USER_ROLE_MEMBER);
    TUser* other = NewUser("Дочь", USER_ROLE_MEMBER);
    struct Case
    {
        const char* what;
        TFamilyCheck check, expected;
    };
    // The checks run here, while the array is filled, so they see one head and two members; the
    // loop below merely compares. The rows for a member resetting another's password and renaming
    // another differ in the last argument alone: true asks for a password change and is refused,
    // false is allowed.
    const Case cases[] = {
        {"a head adds", CheckAddUser(m_head), FAMILY_ALLOWED},
        {"a member adds", CheckAddUser(member), FAMILY_NOT_HEAD},
        {"nobody logged on adds", CheckAddUser(nullptr), FAMILY_NOT_HEAD},
        {"a head deletes a member", CheckDeleteUser(m_head, member), FAMILY_ALLOWED},
        {"a head deletes itself", CheckDeleteUser(m_head, m_head), FAMILY_SELF},
        {"a member deletes another", CheckDeleteUser(member, other), FAMILY_NOT_HEAD},
        {"a member edits its own name", CheckEditUser(member, member, USER_ROLE_MEMBER, true), FAMILY_ALLOWED},
        {"a member promotes itself", CheckEditUser(member, member, USER_ROLE_HEAD, false), FAMILY_NOT_HEAD},
        {"a member resets another's password", CheckEditUser(member, other, USER_ROLE_MEMBER, true), FAMILY_NOT_HEAD},
        {"a member renames another", CheckEditUser(member, other, USER_ROLE_MEMBER, false), FAMILY_ALLOWED},
        {"a head resets a password", CheckEditUser(m_head, other, USER_ROLE_HEAD, true), FAMILY_ALLOWED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.check, c.expected) << c.what;

    // The last head cannot go, even when another head acts; a second head
    // makes it possible.
    TUser* second = NewUser("Мама", USER_ROLE_MEMBER);
    // Another user is now logged on, yet m_head deleting m_head still gives FAMILY_SELF: the rule
    // goes by the acting user passed in, not by the current user id.
    SetCurrentUserId(member->UID);
    EXPECT_EQ(CheckDeleteUser(m_head, m_head), FAMILY_SELF);
    // Roles are changed straight in the live records without UpdateUser, which is enough for the
    // checks to see them.
    second->ROLE = USER_ROLE_HEAD;
    EXPECT_EQ(CheckDeleteUser(second, m_head), FAMILY_ALLOWED);
    second->ROLE = USER_ROLE_MEMBER;
    m_head->ROLE = USER_ROLE_HEAD;
    TUser* lone = NewUser("Глава", USER_ROLE_HEAD);
    // From here lone is the sole head and m_head a plain member. Deleting itself gives lone
    // FAMILY_SELF, and m_head is turned away for its role before it matters whom it wants to
    // delete.
    m_head->ROLE = USER_ROLE_MEMBER;
    EXPECT_EQ(CheckDeleteUser(lone, lone), FAMILY_SELF);
    EXPECT_EQ(CheckDeleteUser(m_head, lone), FAMILY_NOT_HEAD);
}

TEST_F(FamilyTest, IdsArePowersOfTwoUpToThirtyTwoUsersThenTheEditorRefuses)
{
    // Starts at 1 because the first user is already in the table, so 31 additions fill the 32
    // places.
    for (int i = 1; i < USER_MAX_COUNT; ++i)
        ASSERT_NE(NewUser(wxString::Format("user %d", i).utf8_str(), USER_ROLE_MEMBER), nullptr) << i;
    ASSERT_EQ(GetUserCount(), USER_MAX_COUNT);
    // The 32nd id, 2^31, is kept as the bit pattern of a negative id.
    std::vector<uint32_t> ids;
    // The cast turns the id -2147483648 back into 2147483648. Sorted as signed numbers it would
    // come first; unsigned it comes last, where 1 << 31 is expected.
    for (int i = 0; i < USER_MAX_COUNT; ++i)
        ids.push_back(uint32_t(GetUser(i)->UID));
    // Sorting frees the comparison from the order in which the table keeps its users.
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < USER_MAX_COUNT; ++i)
        EXPECT_EQ(ids[size_t(i)], uint32_t(1) << i) << i;
    // A 33rd user would need the id 2^32, which has no place in 32 bits, so AddUser gives null.
    TUser extra;
    extra.NAME = "extra";
    EXPECT_EQ(AddUser(extra), nullptr);

    // The callback makes an opened editor a test failure and answers Cancel, while the expected
    // message is collected in answers.Texts.
    MessageAnswers answers(wxID_OK, [](wxDialog*) -> int {
        ADD_FAILURE() << "the editor must not open";
        return wxID_CANCEL;
    });
    auto* editor = new CUserDialog(m_frame);
    // Called without RunEditor, as no dialog is to come up for a script to act on. The result 0
    // cannot be mistaken for a user, because ids are powers of two.
    EXPECT_EQ(editor->NewUser(), 0);
    editor->Destroy();
    ASSERT_EQ(answers.Texts.size(), 1u);
    EXPECT_EQ(answers.Texts[0], S("Невозможно добавить пользователя.\nДостигнуто наибольшее число пользователей."));
    EXPECT_EQ(GetUserCount(), USER_MAX_COUNT);
}

TEST_F(FamilyTest, TheEditorStoresNewUsersAndPasswordsAsTyped)
{
    // A new member with a password typed twice and the default picture.
    const int uid = RunEditor(
        [&] {
            SaveScreenshot("user-editor", m_editor);
            TypeInto(m_editor->GetNameField(), "Kid");
            TypeInto(m_editor->GetPasswordField(), "pw1");
            TypeInto(m_editor->GetConfirmField(), "pw1");
            PressOK();
        },
        [this] { return m_editor->NewUser(); });
    m_editor->Destroy();
    TUser* kid = FindUser(uid);
    ASSERT_NE(kid, nullptr);
    // The first user has id 1, so the next free power of two is 2.
    EXPECT_EQ(uid, 2);
    EXPECT_EQ(kid->NAME, "Kid");
    EXPECT_EQ(kid->ROLE, USER_ROLE_MEMBER);
    EXPECT_EQ(kid->PASSWD, GetMD5Hex("pw1"));
    // The same first byte that SetUserAvatarImage leaves, so a picture went into the record
    // although none was chosen.
    EXPECT_EQ(kid->AVATAR[0], 2);

    struct Case
    {
        const char* what;
        std::function<void()> script;
        wxString expected;
    };
    // The order counts: the cases edit the same user one after another, and the first expects the
    // "pw1" stored above. The digest goes from "pw1" to "pw1", then "new", then none.
    const Case cases[] = {
        {"untouched keeps it", [] {}, GetMD5Hex("pw1")},
        {"typed over the placeholder", [&] {
             TypeInto(m_editor->GetPasswordField(), "new");
             TypeInto(m_editor->GetConfirmField(), "new");
         }, GetMD5Hex("new")},
        {"both erased removes it", [&] {
             // Typing "x" replaces the placeholder and Backspace empties the field, which differs
             // from a field left untouched.
             TypeInto(m_editor->GetPasswordField(), "x");
             PressKey(WXK_BACK);
             // The confirmation gets the focus but no key, and that must do for it to count as
             // erased too. The pump lets the focus events arrive before OK is pressed.
             m_editor->GetConfirmField()->SetFocus();
             guitest::Pump(50);
         }, GetMD5Hex(wxString())},
    };
    for (const Case& c : cases) {
        const bool stored = RunEditor(
            [&] {
                c.script();
                PressOK();
            },
            [&] { return m_editor->EditUser(kid); });
        m_editor->Destroy();
        EXPECT_TRUE(stored) << c.what;
        EXPECT_EQ(kid->PASSWD, c.expected) << c.what;
    }
}

TEST_F(FamilyTest, TheEditorRefusesDuplicatesTheLastHeadAndAMemberActingOnOthers)
{
    TUser* kid = NewUser("Kid", USER_ROLE_MEMBER, "kid");
    MessageAnswers answers;

    // The other user's name, then the last head made a member.
    bool stored = RunEditor(
        [&] {
            m_editor->GetNameField()->ChangeValue("Kid");
            PressOK();
            // The head's own name goes back in, so that the second OK gets past the duplicate
            // check and meets the rule about the last head.
            m_editor->GetNameField()->ChangeValue(m_head->NAME);
            m_editor->GetRoleChoice()->SetSelection(USER_ROW_MEMBER);
            PressOK();
            // The refusal also puts the role choice back to the head's row.
            EXPECT_EQ(m_editor->GetRoleChoice()->GetSelection(), USER_ROW_HEAD);
            EXPECT_TRUE(m_editor->IsModal());
        },
        [&] { return m_editor->EditUser(m_head); });
    m_editor->Destroy();
    EXPECT_FALSE(stored);
    ASSERT_EQ(answers.Texts.size(), 2u);
    EXPECT_EQ(answers.Texts[0], S("Пользователь с таким именем уже существует.\nПожалуйста, введите другое имя."));
    EXPECT_EQ(answers.Texts[1], S("Это единственный пользователь\nс правами главы семьи."));
    EXPECT_EQ(m_head->ROLE, USER_ROLE_HEAD);
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(0), S("Это единственный глава семьи"));

    // A member logged on may not reset the head's password.
    SetCurrentUserId(kid->UID);
    // A copy, because m_head is the live record and would show a changed password on both sides of
    // the comparison.
    const wxString before = m_head->PASSWD;
    stored = RunEditor(
        [&] {
            // Both fields get the same text, so the refusal can come from the rule and not from a
            // mismatch.
            TypeInto(m_editor->GetPasswordField(), "hack");
            TypeInto(m_editor->GetConfirmField(), "hack");
            PressOK();
        },
        [&] { return m_editor->EditUser(m_head); });
    m_editor->Destroy();
    EXPECT_FALSE(stored);
    EXPECT_EQ(m_head->PASSWD, before);
    // The answers are gathered over both runs: two messages from the first, one from this.
    ASSERT_EQ(answers.Texts.size(), 3u);
    EXPECT_EQ(answers.Texts[2], FamilyCheckText(FAMILY_NOT_HEAD));
}

TEST_F(FamilyTest, ThePageListsUsersByNameAndRefusesWhatTheRulesForbid)
{
    auto* page = new CPageFamily(m_frame, wxID_ANY);
    // Makes the frame lay out the page, which was added after the frame was built.
    m_frame->SendSizeEvent();
    m_head->NAME = S("Ян");
    ASSERT_TRUE(UpdateUser(m_head));
    // Ids are kept instead of pointers, since one of these users is deleted below.
    const int anna = NewUser("анна", USER_ROLE_MEMBER)->UID;
    const int yana = NewUser("Яна", USER_ROLE_MEMBER)->UID;
    // A second head, so that refusing to delete the logged-on user comes from the rule about
    // oneself and not from its being the last head.
    const int boris = NewUser("Борис", USER_ROLE_HEAD)->UID;
    page->RefreshPage();
    wxListCtrl* list = page->GetList();
    ASSERT_EQ(list->GetItemCount(), 4);
    // The order of character codes: Б (U+0411), Я (U+042F), а (U+0430), with "Ян" ahead of the
    // longer "Яна". An alphabetical order that ignores case would put "анна" first.
    const int order[] = {boris, m_head->UID, yana, anna};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(int(list->GetItemData(row)), order[row]) << row;
    SaveScreenshot("family-page", page);

    MessageAnswers answers(wxID_NO);
    // Rows are those checked above: 0 Борис, 1 Ян, 2 Яна, 3 анна. They stay so until the deletion
    // at the end succeeds.
    auto deleteRow = [&](int row) {
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(wxWindow::FindWindowById(wxID_DELETE, page));
    };
    deleteRow(1);   // the logged-on user
    EXPECT_EQ(answers.Texts.back(), FamilyCheckText(FAMILY_SELF));
    deleteRow(3);   // answered No
    EXPECT_EQ(answers.Texts.back(), S("Вы действительно хотите удалить пользователя 'анна'?"));
    EXPECT_NE(FindUser(anna), nullptr);
    SetCurrentUserId(anna);
    deleteRow(0);   // a member acting
    EXPECT_EQ(answers.Texts.back(), FamilyCheckText(FAMILY_NOT_HEAD));
    EXPECT_EQ(GetUserCount(), 4);
    SetCurrentUserId(m_head->UID);
    {
        // Yes is the answer within this block alone.
        MessageAnswers yes(wxID_YES);
        deleteRow(3);
        EXPECT_EQ(FindUser(anna), nullptr);
        // The page renews its list after the deletion by itself; RefreshPage is not called again.
        EXPECT_EQ(list->GetItemCount(), 3);
    }
}

TEST_F(FamilyTest, TheDatabasePageShowsTheFoldersInUseGreyedAndKeepsThemApart)
{
    auto* page = new CDatabasePrefsPage(m_frame, wxID_ANY);
    m_frame->SendSizeEvent();
    guitest::Pump(50);
    SaveScreenshot("database-page", page);
    const wxString database = FolderText(GetDatabaseDir());
    const wxString backup = FolderText(GetBackupDir());
    EXPECT_FALSE(database.EndsWith("/"));
    EXPECT_EQ(page->GetDatabaseField()->GetValue(), database);
    EXPECT_EQ(page->GetBackupField()->GetValue(), backup);
    EXPECT_EQ(page->GetCountField()->GetValue(), 7);
    // The casts give the list one element type. The folder buttons are greyed as well, so the test
    // calls ChooseFolder directly below.
    for (wxWindow* control : {static_cast<wxWindow*>(page->GetDatabaseField()),
                              static_cast<wxWindow*>(page->GetBackupField()),
                              static_cast<wxWindow*>(page->GetDatabaseButton()),
                              static_cast<wxWindow*>(page->GetBackupButton()),
                              static_cast<wxWindow*>(page->GetMoveBox()),
                              static_cast<wxWindow*>(page->GetCountField())})
        EXPECT_FALSE(control->IsEnabled()) << control->GetName();

    MessageAnswers answers;
    // The added slash must not make the backup folder pass for a different one. The first argument
    // picks the folder to set: true for the database, false for the backup.
    EXPECT_FALSE(page->ChooseFolder(true, backup + "/"));
    EXPECT_FALSE(page->ChooseFolder(false, database));
    EXPECT_EQ(answers.Texts.size(), 2u);
    EXPECT_EQ(answers.Titles.at(0), S("Пути совпадают"));
    EXPECT_EQ(page->GetDatabaseField()->GetValue(), database);

    // Names that differ only in letter case are different folders here.
    EXPECT_TRUE(page->ChooseFolder(true, database.Upper()));
    // The box for moving is enabled while the chosen folder differs from the one in use, and
    // greyed again when the choice returns to it.
    EXPECT_TRUE(page->GetMoveBox()->IsEnabled());
    EXPECT_TRUE(page->ChooseFolder(true, database));
    EXPECT_FALSE(page->GetMoveBox()->IsEnabled());

    // A foreign value is put in first, so the check passes only if SaveSettings really writes the
    // option.
    COptions::SetString(OPT_DATABASEPATH, "/somewhere/else");
    page->SaveSettings();
    EXPECT_EQ(COptions::GetString(OPT_DATABASEPATH), database);
    EXPECT_EQ(COptions::GetString(OPT_BACKUPPATH), backup);
    EXPECT_EQ(COptions::GetInt(OPT_BACKUPCOUNT), 7);
}
