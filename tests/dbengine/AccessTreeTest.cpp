// The tree fill into a real tree control (under Xvfb).
#include <wx/frame.h>
#include <wx/treectrl.h>

#include <string>

#include "dbengine/AccessTestDb.h"
#include "dbengine/gui/TreeFill.h"
#include "support/GuiTestMain.h"

namespace {

// The tree as text: one line per item, indented by depth, with the item's
// id and its normal image; for comparing whole trees at once.
std::string Dump(wxTreeCtrl* tree, const wxTreeItemId& item, int depth = 0)
{
    // An item without data prints 12345, which can't be taken for the root's 0 or a group's
    // negative id. The group Работа at depth 1 with UID -7 gives "  Работа [-7] 1".
    const auto* data = static_cast<CTreeData*>(tree->GetItemData(item));
    std::string line = std::string(size_t(depth) * 2, ' ') + tree->GetItemText(item).utf8_str().data() + " ["
                       + std::to_string(data ? data->Uid : 12345) + "] "
                       + std::to_string(tree->GetItemImage(item, wxTreeItemIcon_Normal)) + "\n";
    // The cookie holds the state of one walk over children, so each level of the recursion needs
    // its own. Children are visited in tree order, so a comparison of dumps checks the order too.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
         child = tree->GetNextChild(item, cookie))
        line += Dump(tree, child, depth + 1);
    return line;
}

// Names of the root's children, one per line.
std::string TopNames(wxTreeCtrl* tree)
{
    // Each name is followed by "|", the last one too: two groups give "A|B|", and a root without
    // children gives an empty string.
    std::string names;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = tree->GetRootItem();
    for (wxTreeItemId child = tree->GetFirstChild(root, cookie); child.IsOk();
         child = tree->GetNextChild(root, cookie))
        names += std::string(tree->GetItemText(child).utf8_str().data()) + "|";
    return names;
}

} // namespace

// The database is opened before the tree exists, and TearDown goes the other way round: the
// windows are destroyed first, then the tables are closed.
class TreeFillTest : public AccessTestDb
{
protected:
    void SetUp() override
    {
        AccessTestDb::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "tree");
        // The frame is the tree's parent and deletes it, so the test only borrows both pointers.
        tree = new wxTreeCtrl(frame, wxID_ANY);
        guitest::ShowAndWait(frame);
    }
    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        AccessTestDb::TearDown();
    }

    wxFrame* frame = nullptr;
    wxTreeCtrl* tree = nullptr;
};

TEST_F(TreeFillTest, ArticleTypeMaskDropsEmptyGroups)
{
    ASSERT_TRUE(CreateDefaultData());

    FillBillTree(tree, BILL_EXPENSE, false, true);
    const std::string all = "Гигиена и здоровье|Должники и кредиторы|Коммунальные услуги|Одежда и обувь|"
                            "Отдых и развлечения|Питание|Связь|Транспорт|Хозяйственные|";
    EXPECT_EQ(TopNames(tree), all) << "every group but Работа";
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), wxString::FromUTF8("Все статьи"));

    // A fill replaces what the control held: the dump has one root and nothing of the expense
    // fill. Articles have positive ids and groups negative ones, and siblings stand in name order.
    FillBillTree(tree, BILL_INCOME, false, false);
    EXPECT_EQ(Dump(tree, tree->GetRootItem()), "Все статьи [0] 1\n"
                                               "  Должники и кредиторы [-2] 1\n"
                                               "    Должник [5] 0\n"
                                               "    Кредитор [6] 0\n"
                                               "  Работа [-7] 1\n"
                                               "    Зарплата [21] 0\n");

    // Both credit and expense: only the debtor and the creditor.
    FillBillTree(tree, BILL_CREDIT | BILL_EXPENSE, false, false);
    // An article must have both bits of the mask. If one were enough, the nine groups of the first
    // fill would all be here.
    EXPECT_EQ(TopNames(tree), "Должники и кредиторы|");

    // A mask of 0 filters by no type, so Работа, which the expense mask dropped, is back.
    FillBillTree(tree, 0, true, false);
    EXPECT_EQ(TopNames(tree), "Гигиена и здоровье|Должники и кредиторы|Коммунальные услуги|Одежда и обувь|"
                              "Отдых и развлечения|Питание|Работа|Связь|Транспорт|Хозяйственные|");
    EXPECT_EQ(tree->GetCount(), 11u) << "the root and the ten groups, no article";
}

TEST_F(TreeFillTest, ImagesOfGroupsAndItems)
{
    TBill* group = NewBill("Группа", 0, 0, true);
    NewBill("Статья", group->UID, 4);
    FillBillTree(tree, 0, false, false);
    const wxTreeItemId root = tree->GetRootItem();
    wxTreeItemIdValue cookie;
    const wxTreeItemId groupItem = tree->GetFirstChild(root, cookie);
    // The same cookie serves two parents, which works because only first children are asked for
    // and no walk is continued.
    const wxTreeItemId item = tree->GetFirstChild(groupItem, cookie);
    // The root is drawn like any group. The open image depends on being expanded, whether or not
    // the item is selected.
    for (const wxTreeItemId& g : {root, groupItem}) {
        EXPECT_EQ(tree->GetItemImage(g, wxTreeItemIcon_Normal), TREE_IMAGE_GROUP);
        EXPECT_EQ(tree->GetItemImage(g, wxTreeItemIcon_Selected), TREE_IMAGE_GROUP);
        EXPECT_EQ(tree->GetItemImage(g, wxTreeItemIcon_Expanded), TREE_IMAGE_GROUP_OPEN);
        EXPECT_EQ(tree->GetItemImage(g, wxTreeItemIcon_SelectedExpanded), TREE_IMAGE_GROUP_OPEN);
    }
    EXPECT_EQ(tree->GetItemImage(item, wxTreeItemIcon_Normal), TREE_IMAGE_ITEM);
    EXPECT_EQ(tree->GetItemImage(item, wxTreeItemIcon_Selected), TREE_IMAGE_ITEM);
}

TEST_F(TreeFillTest, AccountTreeKeepsEmptyGroupsAndDropsDisabledBranches)
{
    // Groups and accounts are numbered apart, in the order they are added: the groups here become
    // -1 to -4 and the accounts 1 to 4. The dump below holds these ids, so a record added in
    // between would change it.
    TAccount* empty = NewAccount("Пустая", 0, 0, 0, true);
    TAccount* disabledGroup = NewAccount("Закрытые", 0, 0, 0, true);
    NewAccount("Старый счёт", disabledGroup->UID);
    // The account inside stays enabled, so its absence from the first tree shows that a disabled
    // group takes its whole branch along.
    disabledGroup->ENABLE = false;
    ASSERT_TRUE(UpdateAccount(disabledGroup));
    TAccount* outer = NewAccount("Внешняя", 0, 0, 0, true);
    TAccount* inner = NewAccount("Внутренняя", outer->UID, 0, 0, true);
    NewAccount("Открытый", inner->UID);
    // Here the account alone is disabled. Its group stays in the tree, with Открытый as the one
    // child.
    TAccount* closed = NewAccount("Закрытый", inner->UID);
    closed->ENABLE = false;
    ASSERT_TRUE(UpdateAccount(closed));
    NewAccount("Кошелёк");
    (void)empty;

    FillAccountTree(tree, GetCurrentUserId(), false, true);
    // Groups come before accounts on the same level: Кошелёк is last although its name sorts
    // before Пустая.
    EXPECT_EQ(Dump(tree, tree->GetRootItem()), "Все счета [0] 1\n"
                                               "  Внешняя [-3] 1\n"
                                               "    Внутренняя [-4] 1\n"
                                               "      Открытый [2] 0\n"
                                               "  Пустая [-1] 1\n"
                                               "  Кошелёк [4] 0\n");

    FillAccountTree(tree, 0, false, false);
    // With these arguments the disabled group Закрытые is listed as well.
    EXPECT_EQ(TopNames(tree), "Внешняя|Закрытые|Пустая|Кошелёк|");

    // The same shape in the article tree drops the empty group.
    NewBill("Пустая", 0, 0, true);
    TBill* full = NewBill("Полная", 0, 0, true);
    NewBill("Статья", full->UID, 4);
    // This group has a child, but the child is an empty group. It can be found empty only after
    // the inner one has been removed.
    TBill* onlyEmpty = NewBill("Только пустая", 0, 0, true);
    NewBill("Вложенная пустая", onlyEmpty->UID, 0, true);
    FillBillTree(tree, 0, false, false);
    EXPECT_EQ(TopNames(tree), "Полная|") << "groups that end up empty go from the bottom up";
}

TEST_F(TreeFillTest, DamagedGroupLinksStillEnd)
{
    // A group that names itself as its parent: reached only when filled
    // directly, and then filled once.
    TAccount* self = NewAccount("Сама в себе", 0, 0, 0, true);
    // The link can be set only now, because the group's UID is known once it has been added.
    self->GROUP = self->UID;
    ASSERT_TRUE(UpdateAccount(self));
    NewAccount("Счёт", self->UID);
    FillAccountTree(tree, 0, false, false);
    // Only the root is left: the fill starts from records whose GROUP is 0, and both records here
    // have -1.
    EXPECT_EQ(tree->GetCount(), 1u);

    const wxTreeItemId root = tree->GetRootItem();
    // The branch lists the records whose GROUP is -1, which are the group itself and the account.
    // Going into the group again would list the same two without end, so it stays a childless item
    // and the account stands beside it, not below.
    FillAccountTreeBranch(tree, root, self->UID, 0, false, false);
    EXPECT_EQ(Dump(tree, root), "Все счета [0] 1\n"
                                "  Сама в себе [-1] 1\n"
                                "  Счёт [1] 0\n");
}
