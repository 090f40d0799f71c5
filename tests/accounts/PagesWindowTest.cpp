// The accounts, articles and currencies pages and their editors under Xvfb:
// add, edit and delete through the editors (answered by the testing hook),
// drops through the data view's own events, failed writes, the currency
// list's keys, the editors' visible rows, and the operation editor's add
// buttons.
#include <gtest/gtest.h>

#include <functional>

#include <dlfcn.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "accounts/CAccountDialog.h"
#include "accounts/CAccountPage.h"
#include "accounts/CBillDialog.h"
#include "accounts/CBillPage.h"
#include "accounts/CPageMoney.h"
#include "accounts/NewRecord.h"
#include "accounts/TMoneyDialog.h"
#include "common/Options.h"
#include "common/TempDir.h"
#include "dbengine/AccessTestDb.h"
#include "dbengine/gui/RecordColour.h"
#include "journal/CComboTree.h"
#include "journal/COperDialog.h"
#include "journal/RecordEditors.h"
#include "support/CatalogueLanguage.h"
#include "support/GuiTestMain.h"

namespace {

// Decodes the literal as UTF-8 whatever the current locale is, so the Cyrillic texts below compare
// the same in any environment.
wxString S(const char* text) { return wxString::FromUTF8(text); }

// The user at an editor of class D: the script fills or inspects it, the
// answer closes it.
template <class D> class ExpectDialog : public wxExpectModalBase<D, ExpectDialog<D>>
{
public:
    // The answer is what ShowModal returns to the code that opened the dialog. A null script
    // leaves the fields as the editor filled them.
    ExpectDialog(int answer, std::function<void(D*)> script = nullptr)
        : m_answer(answer), m_script(std::move(script))
    {
    }

protected:
    // Called by the testing hook in place of the modal loop, so the user's part has to be finished
    // when the script returns. A script that needs a button's own handler must send that button's
    // event itself.
    int OnInvoked(D* dialog) const override
    {
        if (m_script)
            m_script(dialog);
        return m_answer;
    }

private:
    int m_answer;
    // Scripts run while the tested call is still in progress. Those that report something back
    // capture the test's locals by reference, and the test checks them after wxTEST_DIALOG.
    std::function<void(D*)> m_script;
};

// Searches the parent's descendants at any depth. A missing window and one of another class both
// give null, and the recorded failure carries the name, because EXPECT does not stop the caller.
template <class T> T* Named(wxWindow* parent, const char* name)
{
    T* window = dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
    EXPECT_TRUE(window) << name;
    return window;
}

// ChangeValue sends no text event, unlike SetValue, so filling the name does not run the editor's
// text handlers.
void SetName(wxWindow* dialog, const char* name) { Named<wxTextCtrl>(dialog, "name")->ChangeValue(S(name)); }

// Gives each test the database of AccessTestDb and a main frame whose status bar receives the
// pages' messages. The helpers drive a page through events and selection, and the tests then
// compare the tree's nodes, the records and the status text.
class PagesWindowTest : public AccessTestDb
{
protected:
    void SetUp() override
    {
        // The folder lies in the test's own temporary directory. The FULL flag creates the missing
        // parent folders as well.
        const wxString bitmaps = m_dir.Path() + "resources/bitmaps/";
        wxFileName::Mkdir(bitmaps, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // The colour swatches' picture, which the tree reads once per run.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxCopyFile(BuiltProgramDir() + "/resources/bitmaps/item_color.png", bitmaps + "item_color.png");
        AccessTestDb::SetUp();
        // Options are shared by the whole process. The reset keeps column widths stored by one
        // test from reaching the next.
        COptions::ResetForTesting();
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(900, 600));
        m_frame->CreateStatusBar();
    }
    // The windows go first, while the records that the pages' nodes point to are still backed by
    // the test's database.
    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        AccessTestDb::TearDown();
    }

    // Settings are loaded before the rows are built, and the frame is shown last, because row
    // rectangles and column widths are usable only after a layout. The frame owns the page, so
    // callers do not delete it.
    template <class P> P* MakePage()
    {
        P* page = new P(m_frame, wxID_ANY);
        page->LoadSettings();
        page->RefreshPage();
        guitest::ShowAndWait(m_frame);
        return page;
    }

    // Hands the command straight to the page, with no pointer or real button involved. Menu
    // commands take the same way with wxEVT_MENU as the type.
    static void Click(wxWindow* page, int id, wxEventType type = wxEVT_BUTTON)
    {
        wxCommandEvent event(type, id);
        page->GetEventHandler()->ProcessEvent(event);
    }

    // Clears the old selection first, so the node ends up as the whole selection. Null leaves
    // nothing selected, which the add commands treat as "under the root".
    static void Select(CAccountPage* page, AccountTreeNode* node)
    {
        page->GetDataView()->UnselectAll();
        if (node)
            page->GetDataView()->Select(AccountTreeModel::ItemOf(node));
    }

    // Looks at direct children only, so a member is reached through its group: Child(Child(root,
    // "A"), "item"). Returns null when no child has the name, which the tests also use to prove
    // that a row is gone.
    static AccountTreeNode* Child(AccountTreeNode* node, const char* name)
    {
        for (AccountTreeNode* child : node->m_children)
            if (child->m_record->NAME == S(name))
                return child;
        return nullptr;
    }

    // A data-view event of the page's control, as the control sends it.
    // Puts the pointer on the node's row (outside the tree for null), where a
    // drop is judged.
    static void PointAt(CAccountPage* page, AccountTreeNode* node)
    {
        wxDataViewCtrl* view = page->GetDataView();
        // Below the tree, on the screen: a point the pointer can reach.
        wxPoint point = view->ClientToScreen(wxPoint(20, view->GetSize().y + 10));
        if (node) {
            // The point is 30 pixels into the row and at half its height: a row at y 40 that is 24
            // high is pointed at y 52. The row must be visible, since a row inside a collapsed
            // group has no rectangle.
            const wxRect rect = view->GetItemRect(AccountTreeModel::ItemOf(node));
            point = view->ClientToScreen(wxPoint(rect.x + 30, rect.y + rect.height / 2));
        }
        wxUIActionSimulator().MouseMove(point);
        // The move goes through the display server and is not finished when MouseMove returns.
        // Without the wait a drop could be judged at the previous position.
        guitest::PumpUntil([point] { return wxGetMousePosition() == point; });
    }

    // Sends the data view's event for the node as the toolkit would; a drop
    // event with the pointer on the row of `under` (by default the node's).
    static bool SendDataViewEvent(CAccountPage* page, wxEventType type, AccountTreeNode* node,
                                  const wxString& text = wxString(), AccountTreeNode* under = nullptr)
    {
        // Only the two drop events depend on the pointer; starting a drag does not move it.
        // Passing `under` makes the named node and the row under the pointer disagree.
        if (type == wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE || type == wxEVT_DATAVIEW_ITEM_DROP)
            PointAt(page, under ? under : node);
        wxDataViewEvent event(type, page->GetDataView(), AccountTreeModel::ItemOf(node));
        const wxScopedCharBuffer utf8 = text.utf8_str();
        wxTextDataObject data(text);
        wxCharBuffer buffer(data.GetDataSize(wxDF_UNICODETEXT));
        // Only the drop itself carries data; the question whether a drop is possible is asked
        // without any. The event keeps a bare pointer to the bytes, so the buffer has to live
        // until ProcessEvent returns.
        if (type == wxEVT_DATAVIEW_ITEM_DROP) {
            data.GetDataHere(wxDF_UNICODETEXT, buffer.data());
            event.SetDataFormat(wxDF_UNICODETEXT);
            event.SetDataSize(buffer.length());
            event.SetDataBuffer(buffer.data());
        }
        page->GetDataView()->GetEventHandler()->ProcessEvent(event);
        // A notify event starts out allowed, so false means that a handler vetoed it, while true
        // alone does not prove that one ran.
        return event.IsAllowed();
    }

    wxString Status() const { return m_frame->GetStatusBar()->GetStatusText(0); }

    wxFrame* m_frame = nullptr;
};

TEST_F(PagesWindowTest, AccountPageAddsEditsAndDeletesThroughTheEditor)
{
    // The summary's words change with the count, 1 счёт but 2 счёта, so the test reads them under
    // the Russian catalogue.
    CatalogueLanguage russian("ru");
    TAccount* group = NewAccount("Группа", 0, 0, 0, true);
    NewAccount("Член", group->UID);
    CAccountPage* page = MakePage<CAccountPage>();
    EXPECT_EQ(Status(), S("Всего 1 счёт в 1 группе"));
    EXPECT_EQ(page->GetDataView()->GetColumnCount(), 5u);
    AccountTreeNode* root = page->GetModel()->GetRoot();
    AccountTreeNode* groupNode = Child(root, "Группа");
    ASSERT_TRUE(groupNode);

    // An account added with the group's member selected goes into the group
    // and is selected as its last row; the editor shows no group chooser.
    Select(page, Child(groupNode, "Член"));
    // Starts as the opposite of the expected value, so a script that did not run cannot pass for a
    // hidden chooser.
    bool chooserShown = true;
    wxTEST_DIALOG(Click(page, wxID_NEW), ExpectDialog<CAccountDialog>(wxID_OK, [&](CAccountDialog* d) {
                      chooserShown = Named<wxComboCtrl>(d, "group")->IsShown();
                      SetName(d, "Новый");
                      Named<wxTextCtrl>(d, "balance")->ChangeValue("1234,5");
                  }));
    EXPECT_FALSE(chooserShown);
    ASSERT_EQ(groupNode->m_children.size(), 2u);
    AccountTreeNode* added = groupNode->m_children.back();
    EXPECT_EQ(added->m_record->NAME, S("Новый"));
    EXPECT_EQ(added->m_record->GROUP, group->UID);
    // The amount is kept in hundredths and a comma is accepted as the decimal sign: "1234,5"
    // becomes 1234.50 and is stored as 123450.
    EXPECT_EQ(added->m_record->CREDIT, 123450);
    EXPECT_EQ(page->GetSelectedNode(), added);
    EXPECT_EQ(Status(), S("Всего 2 счёта в 1 группе"));

    // A group added with nothing selected goes under the root.
    Select(page, nullptr);
    // This group is added through the menu command, found by a part of its translated label, and
    // the next one by calling AddItem directly, so both ways are covered.
    wxTEST_DIALOG(Click(page, page->GetMenu()->FindItem(S("группу")), wxEVT_MENU),
                  ExpectDialog<CAccountDialog>(wxID_OK, [](CAccountDialog* d) { SetName(d, "Пустая"); }));
    ASSERT_TRUE(Child(root, "Пустая"));
    Select(page, nullptr);
    wxTEST_DIALOG(page->AddItem(true),
                  ExpectDialog<CAccountDialog>(wxID_OK, [](CAccountDialog* d) { SetName(d, "Пустая 2"); }));
    ASSERT_TRUE(Child(root, "Пустая 2"));
    // Groups take negative ids, which keeps them apart from the accounts' ids.
    EXPECT_LT(Child(root, "Пустая 2")->m_record->UID, 0);

    // Edit opens the record and a changed name reaches it; the balance comes
    // back in the edit form and passes unchanged.
    Select(page, added);
    wxString shownBalance;
    wxTEST_DIALOG(page->EditItem(), ExpectDialog<CAccountDialog>(wxID_OK, [&](CAccountDialog* d) {
                      shownBalance = Named<wxTextCtrl>(d, "balance")->GetValue();
                      SetName(d, "Изменён");
                  }));
    // The edit form writes a point and two digits, so 123450 is shown as "1234.50". Pressing OK on
    // that text must parse back to the same 123450.
    EXPECT_EQ(shownBalance, "1234.50");
    EXPECT_EQ(added->m_record->NAME, S("Изменён"));
    EXPECT_EQ(added->m_record->CREDIT, 123450);

    // A group with members is refused; an empty group asks, No keeps it.
    Select(page, groupNode);
    wxTEST_DIALOG(page->DeleteItem(), wxExpectModal<wxMessageDialog>(wxOK).Describe("refusal"));
    EXPECT_TRUE(FindAccount(group->UID));
    AccountTreeNode* empty = Child(root, "Пустая 2");
    // The id is copied beforehand, because the node and its record must not be read once the
    // delete has gone through.
    const int emptyUid = empty->m_record->UID;
    Select(page, empty);
    wxTEST_DIALOG(page->DeleteItem(), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_TRUE(FindAccount(emptyUid));
    // No new selection is needed: the refused question left the same row selected.
    wxTEST_DIALOG(page->DeleteItem(), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_FALSE(FindAccount(emptyUid));
    EXPECT_FALSE(Child(root, "Пустая 2"));

    // The root is neither edited nor deleted: no dialog at all.
    Select(page, root);
    page->EditItem();
    page->DeleteItem();
}

TEST_F(PagesWindowTest, DropMovesOnlyTheRowsOfThePagesOwnDrag)
{
    // Two groups, an account inside A and an account directly under the root: the smallest tree
    // with an allowed target, a forbidden one and a real move between groups.
    TAccount* a = NewAccount("A", 0, 0, 0, true);
    NewAccount("B", 0, 0, 0, true);
    TAccount* item = NewAccount("item", a->UID);
    NewAccount("leaf");
    CAccountPage* page = MakePage<CAccountPage>();
    AccountTreeNode* root = page->GetModel()->GetRoot();
    AccountTreeNode* b = Child(root, "B");

    // Starting the drag makes the page remember the node. The drop text holds just a word, so the
    // remembered node is what tells which row to move.
    ASSERT_TRUE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, Child(Child(root, "A"), "item")));
    EXPECT_EQ(Status(), S("Перетащите счет в выбранную группу"));
    // An account cannot take another account, and a point outside the rows names no group, so both
    // are vetoed. The group B is accepted.
    EXPECT_FALSE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, Child(root, "leaf")));
    EXPECT_FALSE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, nullptr));
    EXPECT_TRUE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, b));
    // Target and pointer are right here, but the text is not the one this page's drag carries, so
    // the record stays in A.
    EXPECT_FALSE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP, b, "BILL"));
    EXPECT_EQ(item->GROUP, a->UID);
    // The toolkit may name a group while the pointer is on an account, or
    // another row than the group under the pointer: only the row the user
    // sees counts, and both must agree.
    EXPECT_FALSE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, b, wxString(), Child(root, "leaf")));
    EXPECT_FALSE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP, b, "ACCOUNT", Child(root, "leaf")));
    EXPECT_FALSE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP, Child(root, "A"), "ACCOUNT", b));
    EXPECT_EQ(item->GROUP, a->UID);

    // The refused drops above did not end the drag, so this one succeeds without another begin
    // event. Success changes the group of the existing record, selects the moved row, forgets the
    // dragged node and empties the status bar.
    EXPECT_TRUE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP, b, "ACCOUNT"));
    EXPECT_EQ(item->GROUP, b->m_record->UID);
    ASSERT_EQ(b->m_children.size(), 1u);
    EXPECT_EQ(page->GetSelectedNode(), b->m_children[0]);
    EXPECT_EQ(page->GetDragNode(), nullptr);
    EXPECT_EQ(Status(), "");

    // A drag that ended elsewhere: the same text from another program later
    // moves nothing.
    ASSERT_TRUE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, b->m_children[0]));
    page->ForgetDrag();
    // Text, target and pointer are all valid here. The drop is refused because the page no longer
    // remembers a dragged node.
    EXPECT_FALSE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP, Child(root, "A"), "ACCOUNT"));
    EXPECT_EQ(item->GROUP, b->m_record->UID);

    // A rebuild forgets the dragged node.
    ASSERT_TRUE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, Child(root, "leaf")));
    page->RefreshPage();
    EXPECT_EQ(page->GetDragNode(), nullptr);
}

// The colour of the screen's pixel at the point, as the display shows it.
wxColour ScreenPixel(const wxPoint& at)
{
    using RootFn = void* (*)();
    using GrabFn = void* (*)(void*, int, int, int, int);
    using PixelsFn = unsigned char* (*)(void*);
    using UnrefFn = void (*)(void*);
    // The functions are looked up among the libraries already loaded into the process, so the test
    // needs neither GDK headers nor a link to it. Being static, each lookup is done once.
    static const auto root = reinterpret_cast<RootFn>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
    static const auto grab = reinterpret_cast<GrabFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    static const auto pixels = reinterpret_cast<PixelsFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
    static const auto unref = reinterpret_cast<UnrefFn>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    // The root window covers the screen, so the point is in screen coordinates and the pixel is
    // what is really visible there. If a function is missing or the grab fails, the result is an
    // invalid colour.
    void* pixbuf = root && grab && pixels && unref ? grab(root(), at.x, at.y, 1, 1) : nullptr;
    if (!pixbuf)
        return wxColour();
    // The bytes belong to the pixbuf, so the colour is copied out of them before the reference is
    // released.
    const unsigned char* rgb = pixels(pixbuf);
    const wxColour colour(rgb[0], rgb[1], rgb[2]);
    unref(pixbuf);
    return colour;
}

// Rows next to each other share their pictures, and the tree's renderers
// hand the toolkit a picture only when it differs from the row before:
// every row must still show its own swatch and name, also after a drop
// and an edit have moved and changed rows.
TEST_F(PagesWindowTest, EveryRowShowsItsOwnSwatchAfterDropsAndEdits)
{
    TAccount* first = NewAccount("First", 0, 0, 0, true);
    TAccount* second = NewAccount("Second", 0, 0, 0, true);
    // First holds red, red, blue, red: equal neighbours that may share a picture, and a change in
    // both directions. Moving C away later leaves three equal rows in First and puts blue beside
    // green in Second.
    const struct
    {
        const char* Name;
        TAccount* Group;
        wxColour Colour;
    } accounts[] = {{"A", first, *wxRED}, {"B", first, *wxRED}, {"C", first, *wxBLUE},
                    {"D", first, *wxRED}, {"E", second, *wxGREEN}};
    for (const auto& a : accounts) {
        TAccount* account = NewAccount(a.Name, a.Group->UID);
        account->COLOR = FromColour(a.Colour);
        ASSERT_TRUE(UpdateAccount(account));
    }
    CAccountPage* page = MakePage<CAccountPage>();
    wxDataViewCtrl* view = page->GetDataView();
    AccountTreeNode* root = page->GetModel()->GetRoot();
    // Rows in a collapsed group have no rectangle on the screen, so both groups are opened before
    // any pixel is read.
    view->Expand(AccountTreeModel::ItemOf(Child(root, "First")));
    view->Expand(AccountTreeModel::ItemOf(Child(root, "Second")));
    // Compares the screen with the records for all groups and their members; the root row is left
    // out. It is run again after each change, because a stale picture can appear in a row that was
    // not itself touched.
    const auto expectSwatches = [&](const char* when) {
        view->Refresh();
        // Refresh only asks for a repaint. The events are pumped so that it is drawn before the
        // pixels are read.
        guitest::Pump(400);
        // A std::function, because the lambda has to call itself by name for the children.
        std::function<void(AccountTreeNode*)> check = [&](AccountTreeNode* node) {
            // Reads the centre of the cell in column 1: a cell at (200, 40) of size 50 by 20 gives
            // (225, 50).
            const wxRect cell = view->GetItemRect(AccountTreeModel::ItemOf(node), view->GetColumn(1));
            const wxColour shown = ScreenPixel(view->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2));
            // The colours are compared as #RRGGBB text, which makes a failure readable. The row's
            // name and the stage tell where it happened.
            EXPECT_EQ(shown.GetAsString(wxC2S_HTML_SYNTAX), ToColour(node->m_record->COLOR).GetAsString(wxC2S_HTML_SYNTAX))
                << when << ": " << node->m_record->NAME;
            for (AccountTreeNode* child : node->m_children)
                check(child);
        };
        for (AccountTreeNode* group : root->m_children)
            check(group);
    };
    expectSwatches("shown");

    ASSERT_TRUE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, Child(Child(root, "First"), "C")));
    ASSERT_TRUE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP, Child(root, "Second"), "ACCOUNT"));
    ASSERT_TRUE(Child(Child(root, "Second"), "C"));
    expectSwatches("after the drop");

    // An edit turns a row to the colour of the row above it, and back.
    AccountTreeNode* e = Child(Child(root, "Second"), "E");
    for (const wxColour& colour : {*wxBLUE, *wxGREEN}) {
        e->m_record->COLOR = FromColour(colour);
        ASSERT_TRUE(UpdateAccount(e->m_record));
        // The record was changed directly, without the page's editor, so the model has to announce
        // that the row's values must be fetched again.
        page->GetModel()->ItemChanged(AccountTreeModel::ItemOf(e));
        expectSwatches("after an edit");
    }
}

TEST_F(PagesWindowTest, FailedWritesLeaveTreeAndFileAsTheyWere)
{
    TAccount* a = NewAccount("A", 0, 0, 0, true);
    NewAccount("B", 0, 0, 0, true);
    TAccount* item = NewAccount("item", a->UID);
    CAccountPage* page = MakePage<CAccountPage>();
    AccountTreeNode* root = page->GetModel()->GetRoot();
    AccountTreeNode* itemNode = Child(Child(root, "A"), "item");
    const wxString file = GetDatabaseDir() + "account.table";
    // A folder under the table's name makes each write of the table fail, since a file cannot be
    // written in its place. Unlike removed permissions, this also works for a privileged user.
    ASSERT_TRUE(wxRemoveFile(file));
    ASSERT_TRUE(wxMkdir(file));

    ASSERT_TRUE(SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, itemNode));
    // Starts true, so only a veto from the page can make the check below pass.
    bool allowed = true;
    wxTEST_DIALOG(allowed = SendDataViewEvent(page, wxEVT_DATAVIEW_ITEM_DROP, Child(root, "B"), "ACCOUNT"),
                  wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_FALSE(allowed);
    // The move is undone in memory too: the record has its old group, and the tree still holds the
    // very same node rather than a rebuilt one.
    EXPECT_EQ(item->GROUP, a->UID);
    EXPECT_EQ(Child(Child(root, "A"), "item"), itemNode);
    EXPECT_TRUE(Child(root, "B")->m_children.empty());

    Select(page, itemNode);
    // Expectations are used up in the order in which the dialogs open: first the question,
    // answered Yes, then the message about the failed write.
    wxTEST_DIALOG(page->DeleteItem(), wxExpectModal<wxMessageDialog>(wxYES),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe("failed delete"));
    EXPECT_TRUE(FindAccount(item->UID));
    EXPECT_EQ(Child(Child(root, "A"), "item"), itemNode);

    const int count = GetAccountCount();
    // The account in A is still selected, so the new one would go into A. That is why A's children
    // are counted below along with all accounts.
    wxTEST_DIALOG(page->AddItem(false),
                  ExpectDialog<CAccountDialog>(wxID_OK, [](CAccountDialog* d) { SetName(d, "new"); }),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe("failed add"));
    EXPECT_EQ(GetAccountCount(), count);
    EXPECT_EQ(Child(root, "A")->m_children.size(), 1u);
}

TEST_F(PagesWindowTest, ArticlePageOnDefaultDataDeletesWithBudget)
{
    ASSERT_TRUE(CreateDefaultData());
    CBillPage* page = MakePage<CBillPage>();
    EXPECT_EQ(page->GetDataView()->GetColumnCount(), 8u);
    EXPECT_EQ(page->GetDataView()->GetColumn(2)->GetWidth(), 40);
    int items, groups;
    CountBills(&items, &groups);
    EXPECT_GT(items, 0);
    // The numbers come from the database and go through the formatter, so the test does not depend
    // on how many articles the default data holds.
    EXPECT_EQ(Status(), FormatBillSummary(items, groups));

    BillTreeNode* root = page->GetModel()->GetRoot();
    page->GetDataView()->UnselectAll();
    wxTEST_DIALOG(page->AddItem(false), ExpectDialog<CBillDialog>(wxID_OK, [](CBillDialog* d) {
                      SetName(d, "Кино");
                  }));
    BillTreeNode* added = root->m_children.back();
    ASSERT_EQ(added->m_record->NAME, S("Кино"));
    EXPECT_EQ(added->m_record->TYPE, 6);
    // Kept before the delete, since the checks afterwards need the id when the article itself is
    // gone.
    const int uid = added->m_record->UID;
    TBudget line = GetBudget(2024, uid);
    line.Depense[3] = 500;
    ASSERT_TRUE(SetBudget(line));
    // The article just added is still the selected row, so it is the one deleted.
    wxTEST_DIALOG(page->DeleteItem(), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_FALSE(FindBill(uid));
    // A UID of -1 means that no line is stored for that year and article, so the delete has taken
    // the budget along.
    EXPECT_EQ(GetBudget(2024, uid).UID, -1);

    COptions::SetInt(OPT_BILL_COLUMN_CREDIT, 77);
    page->LoadSettings();
    // Column 2 has a fixed width and no stored option. Its 90 must neither reach the credit
    // option, which belongs to column 5 and stays 77, nor survive the reload, which brings back
    // 40.
    page->GetDataView()->GetColumn(2)->SetWidth(90);
    page->GetDataView()->GetColumn(0)->SetWidth(222);
    // The new widths take effect at the next layout, which has to happen before SaveSettings reads
    // them.
    guitest::Pump(200);
    page->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_BILL_COLUMN_NAME), 222);
    EXPECT_EQ(COptions::GetInt(OPT_BILL_COLUMN_CREDIT), 77);
    page->LoadSettings();
    guitest::Pump(200);
    EXPECT_EQ(page->GetDataView()->GetColumn(2)->GetWidth(), 40);
    EXPECT_EQ(page->GetDataView()->GetColumn(5)->GetWidth(), 77);
    // A page whose columns were never laid out (a tab not yet visited) keeps
    // the stored widths instead of writing zeros.
    COptions::SetInt(OPT_ACCOUNT_COLUMN_NAME, 180);
    CAccountPage* hidden = new CAccountPage(m_frame, wxID_ANY);
    hidden->Hide();
    hidden->LoadSettings();
    hidden->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_ACCOUNT_COLUMN_NAME), 180);
    COptions::ResetForTesting();
}

TEST_F(PagesWindowTest, ArticleEditorShowsDebtsOnlyForCredit)
{
    TBill* credit = NewBill("Должник", 0, 7);
    // Debts are in hundredths as well: 5000 is shown as "50.00".
    credit->DEBET = 5000;
    ASSERT_TRUE(UpdateBill(credit));
    TBill* group = NewBill("G", 0, 0, true);

    // A credit article opens with its debts; clearing "Кредит" zeroes and
    // hides them.
    {
        CBillDialog dialog(m_frame);
        // The editor takes the address of a pointer, so it gets a local copy and the test's own
        // pointer stays as it is.
        TBill* record = credit;
        wxTEST_DIALOG(dialog.EditBill(&record, nullptr, false), ExpectDialog<CBillDialog>(wxID_OK, [](CBillDialog* d) {
                          wxTextCtrl* owed = Named<wxTextCtrl>(d, "owedToUs");
                          EXPECT_TRUE(owed->IsShownOnScreen() || owed->IsShown());
                          EXPECT_EQ(owed->GetValue(), "50.00");
                          wxCheckBox* box = Named<wxCheckBox>(d, "credit");
                          box->SetValue(false);
                          // SetValue changes the box without sending an event. The click is sent
                          // by hand, so that the handler that hides and zeroes the debts runs.
                          wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
                          click.SetEventObject(box);
                          box->GetEventHandler()->ProcessEvent(click);
                          // IsShown reads the field's own flag, so it is meaningful although the
                          // dialog is not on the screen.
                          EXPECT_FALSE(owed->IsShown());
                          EXPECT_EQ(owed->GetValue(), "0");
                      }));
        // The article was created with 7. Saving it with the box cleared turns this into 6 and
        // stores the zeroed debt.
        EXPECT_EQ(credit->TYPE, 6);
        EXPECT_EQ(credit->DEBET, 0);
    }
    // A group shows neither the type box nor the active box.
    {
        CBillDialog dialog(m_frame);
        TBill* record = group;
        wxTEST_DIALOG(dialog.EditBill(&record, nullptr, false), ExpectDialog<CBillDialog>(wxID_CANCEL, [](CBillDialog* d) {
                          EXPECT_FALSE(Named<wxCheckBox>(d, "income")->IsShown());
                          EXPECT_FALSE(Named<wxCheckBox>(d, "active")->IsShown());
                          EXPECT_FALSE(Named<wxComboCtrl>(d, "group")->IsShown());
                          EXPECT_EQ(d->GetTitle(), S("Изменение группы"));
                      }));
    }
}

TEST_F(PagesWindowTest, AccountEditorRowsPerMode)
{
    TAccount* group = NewAccount("G", 0, 0, 0, true);
    // The first three flags choose how the editor is opened, and the rest is what it must show. A
    // new account without a given parent has both rows; a new group inside G and an edited group
    // have neither.
    struct Case
    {
        bool Edit, Group, Parent;
        bool ChooserShown, CurrencyShown;
        const char* Title;
    } cases[] = {{false, false, false, true, true, "Добавление нового счёта"},
                 {false, true, true, false, false, "Добавление новой группы"},
                 {true, true, false, false, false, "Изменение группы"}};
    for (const Case& c : cases) {
        CAccountDialog dialog(m_frame);
        // A null record asks the editor to add, any other to edit. After Cancel the pointer must
        // be unchanged, so null stays null.
        TAccount* record = c.Edit ? group : nullptr;
        wxTEST_DIALOG(dialog.EditAccount(&record, c.Parent ? group : nullptr, c.Group),
                      ExpectDialog<CAccountDialog>(wxID_CANCEL, [&](CAccountDialog* d) {
                          EXPECT_EQ(Named<wxComboCtrl>(d, "group")->IsShown(), c.ChooserShown) << c.Title;
                          EXPECT_EQ(Named<wxChoice>(d, "currency")->IsShown(), c.CurrencyShown) << c.Title;
                          EXPECT_EQ(d->GetTitle(), S(c.Title));
                      }));
        EXPECT_EQ(record, c.Edit ? group : nullptr);
    }
}

TEST_F(PagesWindowTest, CurrencyListKeysRunTheirCommandOnce)
{
    TMoney* used = AddMoney();
    used->NAME = "Used";
    used->CODE = "USD";
    used->EXCHA = 1;
    used->EXCHB = 3;
    ASSERT_TRUE(UpdateMoney(used));
    // An account in this currency is what makes the delete at the end of the test refused.
    NewAccount("a", 0, used->UID);
    CPageMoney* page = MakePage<CPageMoney>();
    wxListCtrl* list = page->GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    // The row is found by the id kept as item data, because its position depends on the other
    // rows. With two rows in the list, 1 - usedRow is the other one, the base currency, which
    // shows no rate.
    const int usedRow = list->FindItem(-1, wxUIntPtr(used->UID));
    EXPECT_EQ(GetListCellText(list, usedRow, 3), "1 : 3");
    EXPECT_EQ(GetListCellText(list, 1 - usedRow, 3), "");
    EXPECT_EQ(Status(), wxString::Format(S("Всего валют: %i, основная валюта: %s"), 2, GetBaseMoney()->NAME));

    // Insert opens one editor; a second would be an unexpected dialog.
    list->SetFocus();
    // The simulated key goes to whichever window has the focus, so the focus change must be
    // processed first.
    guitest::Pump(100);
    // Pumping belongs inside the tested block: the key arrives as a later event, and the editor
    // has to open while the expectation is in force.
    wxTEST_DIALOG(
        {
            wxUIActionSimulator keys;
            keys.Char(WXK_INSERT);
            guitest::Pump(300);
        },
        ExpectDialog<TMoneyDialog>(wxID_OK, [](TMoneyDialog* d) {
            SetName(d, "Aaa");
            Named<wxTextCtrl>(d, "code")->ChangeValue("AAA");
            Named<wxTextCtrl>(d, "exchangeA")->ChangeValue("0.333333333");
        }));
    ASSERT_EQ(list->GetItemCount(), 3);
    // The new currency is expected at the top, not at the end, and selected, so EditCurrency below
    // opens it without another selection.
    const TMoney* added = FindMoney(int(list->GetItemData(0)));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->NAME, "Aaa");
    // The script did not touch the pattern, so this is the editor's default for a new currency.
    EXPECT_EQ(added->FORMATSTR, "#.##");
    EXPECT_EQ(list->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);

    // Open and confirm: every digit of the exchange number stays.
    wxString shown;
    wxTEST_DIALOG(page->EditCurrency(), ExpectDialog<TMoneyDialog>(wxID_OK, [&](TMoneyDialog* d) {
                      shown = Named<wxTextCtrl>(d, "exchangeA")->GetValue();
                  }));
    // Compared exactly on purpose: a form with six decimals would show 0.333333 and store a
    // different number.
    EXPECT_EQ(FindMoney(added->UID)->EXCHA, 0.333333333) << shown;

    // Delete of a used currency: one refusal.
    list->SetItemState(list->FindItem(-1, wxUIntPtr(used->UID)), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetFocus();
    guitest::Pump(100);
    wxTEST_DIALOG(
        {
            wxUIActionSimulator keys;
            keys.Char(WXK_DELETE);
            guitest::Pump(300);
        },
        wxExpectModal<wxMessageDialog>(wxOK).Describe("refusal"));
    EXPECT_TRUE(FindMoney(used->UID));
}

// OK with a pattern longer than the table keeps (put there by a paste or
// by whatever fills the field) is refused like any other field: the
// message in the status bar, the focus on the field, nothing stored.
TEST_F(PagesWindowTest, CurrencyEditorRefusesALongPattern)
{
    TMoney* base = GetBaseMoney();
    // Copied by value, so a change to the record itself would be noticed at the end.
    const wxString pattern = base->FORMATSTR;
    TMoneyDialog dialog(m_frame);
    wxTEST_DIALOG(dialog.EditMoney(&base), ExpectDialog<TMoneyDialog>(wxID_CANCEL, [this](TMoneyDialog* d) {
                      wxTextCtrl* format = Named<wxTextCtrl>(d, "format");
                      // Zero lifts the field's own limit, so the 33 characters, one more than the
                      // allowed 32, really reach the check behind OK.
                      format->SetMaxLength(0);
                      format->ChangeValue(wxString('#', 33));
                      // The expectation's answer would bypass the OK button, so its event is sent
                      // to the dialog to run the check. Cancel then closes the editor.
                      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                      d->ProcessWindowEvent(ok);
                      EXPECT_EQ(Status(), S("Формат вывода не может быть длиннее 32 символов"));
                      EXPECT_EQ(wxWindow::FindFocus(), format);
                  }));
    EXPECT_EQ(GetBaseMoney()->FORMATSTR, pattern);
}

TEST_F(PagesWindowTest, BaseCurrencyEditorHidesTheExchangeBox)
{
    TMoney* base = GetBaseMoney();
    TMoneyDialog dialog(m_frame);
    // Answered with Cancel, so the base currency is only looked at.
    wxTEST_DIALOG(dialog.EditMoney(&base), ExpectDialog<TMoneyDialog>(wxID_CANCEL, [](TMoneyDialog* d) {
                      EXPECT_FALSE(Named<wxTextCtrl>(d, "exchangeA")->IsShown());
                      EXPECT_EQ(d->GetTitle(), S("Изменение валюты"));
                  }));
}

TEST_F(PagesWindowTest, OperationEditorAddsAnAccountInPlace)
{
    // The editor function is set for the whole process. It is installed before the operation
    // editor exists and taken out at the end of the test.
    SetNewRecordEditor(&AddRecordInPlace);
    TAccount* group = NewAccount("G", 0, 0, 0, true);
    NewAccount("old");
    wxTEST_DIALOG(
        {
            COperDialog editor(m_frame);
            editor.NewOperation(wxDateTime(), -1, 0, 0);
        },
        ExpectDialog<COperDialog>(wxID_CANCEL, [](COperDialog* d) {
            wxWindow* add = wxWindow::FindWindowByName("addSource", d);
            ASSERT_TRUE(add);
            EXPECT_TRUE(add->IsEnabled());
            wxCommandEvent click(wxEVT_BUTTON, add->GetId());
            click.SetEventObject(add);
            // The account editor opens inside this call, so the second expectation is met while
            // the first one's script is still running. When the call returns, the new account must
            // already be chosen as the source.
            add->GetEventHandler()->ProcessEvent(click);
            wxComboCtrl* source = Named<wxComboCtrl>(d, "source");
            EXPECT_EQ(source->GetValue(), S("Новый счёт"));
        }),
        ExpectDialog<CAccountDialog>(wxID_OK, [group](CAccountDialog* d) {
            wxComboCtrl* chooser = Named<wxComboCtrl>(d, "group");
            EXPECT_TRUE(chooser->IsShown());
            // The chooser starts at 0, the group value of accounts lying directly under the root.
            // Choosing G then shows that the choice reaches the record.
            EXPECT_EQ(dynamic_cast<CComboTree*>(chooser->GetPopupControl())->GetSelectedId(), 0);
            dynamic_cast<CComboTree*>(chooser->GetPopupControl())->SelectById(group->UID);
            SetName(d, "Новый счёт");
        }));
    // Accounts are numbered apart from the groups, whose ids are negative: "old" took 1, so the
    // account added in place is 2.
    const TAccount* added = FindAccount(2);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GROUP, group->UID);
    SetNewRecordEditor(nullptr);
}

} // namespace
