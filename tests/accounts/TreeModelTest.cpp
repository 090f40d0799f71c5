// The account and article tree models and the tree pages' decisions, without
// a display: level order, notifications of Move/Delete/Rebuild, damaged group
// chains, add targets, drop rules, delete refusals, summaries and prints.
#include <map>
#include <vector>

#include <wx/log.h>

#include "accounts/TreePageRules.h"
#include "dbengine/AccessTestDb.h"
#include "support/CatalogueLanguage.h"

namespace {

// The literals are UTF-8, and wxString's plain constructor would read them in the current locale's
// encoding; the explicit conversion keeps the Cyrillic names the same under every locale.
wxString S(const char* text) { return wxString::FromUTF8(text); }

// Records what the model tells its control.
class RecordingNotifier : public wxDataViewModelNotifier
{
public:
    // The new node is alive here, so its name is read from its record, and Name() also stores it
    // for a deletion reported later.
    bool ItemAdded(const wxDataViewItem&, const wxDataViewItem& item) override
    {
        Log.push_back("+" + Name(item));
        return true;
    }
    // Looks the name up by the item's ID without touching the node. An ID that Name() has not seen
    // logs a bare "-", so a test has to call Name() beforehand for the nodes it expects to go.
    bool ItemDeleted(const wxDataViewItem&, const wxDataViewItem& item) override
    {
        Log.push_back("-" + Names[item.GetID()]);
        return true;
    }
    // Changes, like a clear or a resort, are accepted but leave no trace in Log, so an empty Log
    // proves only that no row was added or deleted.
    bool ItemChanged(const wxDataViewItem&) override { return true; }
    bool ValueChanged(const wxDataViewItem&, unsigned int) override { return true; }
    bool Cleared() override { return true; }
    void Resort() override {}

    // Deleted nodes are gone: remember names while they live.
    wxString Name(const wxDataViewItem& item)
    {
        // Reads through the node, so the item must still belong to a living one.
        const wxString name = AccountTreeModel::NodeOf(item)->m_record->NAME;
        Names[item.GetID()] = name;
        return name;
    }

    std::vector<wxString> Log;
    // Keyed by item ID. If a new node gets the ID of a deleted one, ItemAdded overwrites the old
    // name, and deletions logged earlier keep the text they had.
    std::map<void*, wxString> Names;
};

// A model takes its nodes from the records that exist when it is built, so the tests create their
// accounts first and the model after them. Records added later show up after Rebuild().
class TreeModelTest : public AccessTestDb
{
protected:
    // Keeps the order of m_children, so comparing the result checks the order of a level as well
    // as its members.
    static std::vector<wxString> ChildNames(const AccountTreeNode* node)
    {
        std::vector<wxString> names;
        for (const AccountTreeNode* child : node->m_children)
            names.push_back(child->m_record->NAME);
        return names;
    }
    // Searches one level, not the whole subtree, and returns the first match; nullptr means that
    // no direct child has the name.
    static AccountTreeNode* Child(const AccountTreeNode* node, const char* name)
    {
        for (AccountTreeNode* child : node->m_children)
            if (child->m_record->NAME == S(name))
                return child;
        return nullptr;
    }
    // The model with a notifier that the model owns.
    static RecordingNotifier* Watch(AccountTreeModel* model)
    {
        // Ownership passes to the model, so the test must not delete the notifier and may use the
        // returned pointer only while the model lives.
        RecordingNotifier* notifier = new RecordingNotifier();
        model->AddNotifier(notifier);
        return notifier;
    }
};

TEST_F(TreeModelTest, OnlyTheRootGivesOneEmptyRowAndZeroCounts)
{
    // The smart pointer takes over the model's first reference and drops it at the end of the
    // test, which frees the model.
    wxObjectDataPtr<AccountTreeModel> model(new AccountTreeModel());
    wxDataViewItemArray top;
    // An invalid item stands for the control's invisible root. The tree's own root node is its
    // single child, and so the one top row.
    ASSERT_EQ(model->GetChildren(wxDataViewItem(), top), 1u);
    EXPECT_EQ(AccountTreeModel::NodeOf(top[0]), model->GetRoot());
    EXPECT_FALSE(model->GetParent(top[0]).IsOk());
    EXPECT_TRUE(model->IsContainer(wxDataViewItem()));
    // The root stays a container even without children; the empty list below it is not what
    // decides this.
    EXPECT_TRUE(model->IsContainer(top[0]));
    wxDataViewItemArray below;
    EXPECT_EQ(model->GetChildren(top[0], below), 0u);
    EXPECT_STREQ(GetTreeIconName(true, true, false), "list_close");
    EXPECT_EQ(GetBalanceText(model->GetRoot()->m_record), "");
    EXPECT_EQ(GetAccountSummary(), S("Всего 0 счетов в 0 группах"));
    EXPECT_EQ(GetBillSummary(), S("Всего 0 статей в 0 группах"));
}

TEST_F(TreeModelTest, LevelListsGroupsFirstThenItemsByCodeUnits)
{
    NewAccount("Банк");
    NewAccount("Альфа");
    NewAccount("банк");
    NewAccount("Zeta");
    NewAccount("Наличные", 0, 0, 0, true);
    wxObjectDataPtr<AccountTreeModel> model(new AccountTreeModel());
    // The group comes first although "Наличные" would sort after "Банк". The accounts follow by
    // code unit: Z (U+005A), А (U+0410), Б (U+0411), б (U+0431), so capitals precede small letters
    // and no language's collation is used.
    const std::vector<wxString> expected = {S("Наличные"), S("Zeta"), S("Альфа"), S("Банк"), S("банк")};
    EXPECT_EQ(ChildNames(model->GetRoot()), expected);
    // Four needs the Russian form "счёта", not "счетов", so the Russian catalogue is set up before
    // the summary. The group is not counted among the accounts: five records give 4 and 1.
    CatalogueLanguage russian("ru");
    EXPECT_EQ(GetAccountSummary(), S("Всего 4 счёта в 1 группе"));
}

// Each count of a summary agrees with its own noun, in Russian (three forms)
// and in French (0 and 1 singular).
TEST(TreeSummary, EachCountAgreesWithItsNoun)
{
    // In Russian 11 and 111 take the plural although they end in 1, while 21 and 101 take the
    // singular. Pairs such as 11/21 and 21/11 would fail if one count chose the form of both
    // nouns.
    const struct
    {
        const char* language;
        int items, groups;
        const char* accounts;
        const char* articles;
    } cases[] = {
        {"ru", 1, 1, "Всего 1 счёт в 1 группе", "Всего 1 статья в 1 группе"},
        {"ru", 2, 3, "Всего 2 счёта в 3 группах", "Всего 2 статьи в 3 группах"},
        {"ru", 5, 0, "Всего 5 счетов в 0 группах", "Всего 5 статей в 0 группах"},
        {"ru", 11, 21, "Всего 11 счетов в 21 группе", "Всего 11 статей в 21 группе"},
        {"ru", 21, 11, "Всего 21 счёт в 11 группах", "Всего 21 статья в 11 группах"},
        {"ru", 22, 111, "Всего 22 счёта в 111 группах", "Всего 22 статьи в 111 группах"},
        {"ru", 25, 101, "Всего 25 счетов в 101 группе", "Всего 25 статей в 101 группе"},
        {"fr", 0, 0, "0 compte au total dans 0 groupe", "0 catégorie au total dans 0 groupe"},
        {"fr", 1, 2, "1 compte au total dans 2 groupes", "1 catégorie au total dans 2 groupes"},
        {"fr", 2, 1, "2 comptes au total dans 1 groupe", "2 catégories au total dans 1 groupe"},
        {"en_GB", 1, 2, "1 account in all, in 2 groups", "1 category in all, in 2 groups"},
        {"de", 2, 1, "Insgesamt 2 Konten in 1 Gruppe", "Insgesamt 2 Kategorien in 1 Gruppe"},
        {"es", 1, 0, "1 cuenta en total en 0 grupos", "1 categoría en total en 0 grupos"},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so that a row's texts are formatted under its own language and
        // not under that of the row before.
        CatalogueLanguage language(c.language);
        EXPECT_EQ(FormatAccountSummary(c.items, c.groups), S(c.accounts)) << c.language;
        EXPECT_EQ(FormatBillSummary(c.items, c.groups), S(c.articles)) << c.language;
    }
}

TEST_F(TreeModelTest, IconsFollowActiveStateAndMembers)
{
    // An inactive entry shows "disable" whatever else it is. The other two flags matter only for
    // active ones, where members distinguish a full group from an empty one.
    struct Case
    {
        bool Enabled, Container, HasChildren;
        const char* Icon;
    } cases[] = {{false, false, false, "disable"}, {false, true, true, "disable"},
                 {true, false, false, "list_item"}, {true, true, true, "list_close_full"},
                 {true, true, false, "list_close"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetTreeIconName(c.Enabled, c.Container, c.HasChildren), c.Icon);
}

TEST_F(TreeModelTest, AccountColumnsShowCurrencyAndOpeningBalance)
{
    TMoney* dollar = AddMoney();
    dollar->NAME = "Dollar";
    dollar->FORMATSTR = "$#.##";
    ASSERT_TRUE(UpdateMoney(dollar));
    // The amount is in hundredths: 10000 under the pattern "$#.##" becomes "$100.00".
    const TAccount* card = NewAccount("Card", 0, dollar->UID, 10000);
    // 77 stands for a currency UID that has no record.
    const TAccount* lost = NewAccount("Lost", 0, 77, 250);
    EXPECT_EQ(GetAccountCurrencyText(card), "Dollar");
    EXPECT_EQ(GetBalanceText(card), "$100.00");
    // A currency missing from a damaged table: no name, the base pattern.
    EXPECT_EQ(GetAccountCurrencyText(lost), "");
    // 250 hundredths, now without a currency sign.
    EXPECT_EQ(GetBalanceText(lost), "2.50");
}

// A column has a value in every row or in none (GTK lays the cells of a
// column that has values in some rows only out anew at every row it
// draws): the page's filler column alone has none. A group and the root
// show empty texts where an account shows its currency and balance.
TEST_F(TreeModelTest, AColumnHasAValueInEveryRowOrInNone)
{
    TAccount* group = NewAccount("G", 0, 0, 0, true);
    NewAccount("Card", group->UID, 0, 10000);
    wxObjectDataPtr<AccountTreeModel> model(new AccountTreeModel());
    const AccountTreeNode* root = model->GetRoot();
    // The sizes are asserted before the elements are taken, so a wrongly built tree ends the test
    // here instead of reading past the vector.
    ASSERT_EQ(root->m_children.size(), 1u);
    const AccountTreeNode* groupNode = root->m_children[0];
    ASSERT_EQ(groupNode->m_children.size(), 1u);
    const AccountTreeNode* account = groupNode->m_children[0];
    struct Case
    {
        const AccountTreeNode* Node;
        bool Texts; // shows its currency and balance
    } cases[] = {{root, false}, {groupNode, false}, {account, true}};
    for (const Case& c : cases)
        for (unsigned column = 0; column < 6; ++column) {
            const wxDataViewItem item = AccountTreeModel::ItemOf(c.Node);
            // The page binds 5 as a filler.
            EXPECT_EQ(model->HasValue(item, column), column < AccountTreeModel::kColumns) << c.Node->m_record->NAME << " " << column;
            // Columns 2 and 3 hold the currency and the balance; having a value and having a
            // visible text are checked apart, because a group must have the first without the
            // second.
            if (column == 2 || column == 3) {
                wxVariant value;
                model->GetValue(value, item, column);
                // Compares two truth values, so it fails both when a group shows a text and when
                // the account lacks one. "Card" is made with currency 0 and must still show a
                // currency name.
                EXPECT_EQ(value.GetString().empty(), !c.Texts) << c.Node->m_record->NAME << " " << column;
            }
        }

    TBill* articles = NewBill("Articles", 0, 0, true);
    NewBill("Food", articles->UID, BILL_EXPENSE);
    // The same rule for articles, tried on the root, a group and an article: columns 0 to 6 have a
    // value in all three rows, 7 and 8 in none.
    wxObjectDataPtr<BillTreeModel> bills(new BillTreeModel());
    for (const BillTreeNode* node : {bills->GetRoot(), bills->GetRoot()->m_children[0],
                                     bills->GetRoot()->m_children[0]->m_children[0]})
        for (unsigned column = 0; column < 9; ++column)
            EXPECT_EQ(bills->HasValue(BillTreeModel::ItemOf(node), column), column < 7)
                << node->m_record->NAME << " " << column;
}

TEST_F(TreeModelTest, MoveRebuildsTheSubtreeAtTheEndOfTheTarget)
{
    TAccount* from = NewAccount("From", 0, 0, 0, true);
    TAccount* to = NewAccount("To", 0, 0, 0, true);
    NewAccount("Inner", from->UID, 0, 0, true);
    NewAccount("A", from->UID);
    NewAccount("Z", to->UID);
    wxObjectDataPtr<AccountTreeModel> model(new AccountTreeModel());
    RecordingNotifier* notifier = Watch(model.get());
    AccountTreeNode* fromNode = Child(model->GetRoot(), "From");
    AccountTreeNode* toNode = Child(model->GetRoot(), "To");
    // The notifier was added after the model was built and has seen none of these nodes arrive, so
    // their names are stored now, before Move() deletes any.
    for (AccountTreeNode* node : fromNode->m_children)
        notifier->Name(AccountTreeModel::ItemOf(node));
    notifier->Name(AccountTreeModel::ItemOf(fromNode));

    // The record gets its new group and is saved first; Move() then brings the nodes into line
    // with it.
    from->GROUP = to->UID;
    ASSERT_TRUE(UpdateAccount(from));
    // The subtree is built anew, so from here on the returned node stands for "From" and fromNode
    // must not be used.
    AccountTreeNode* moved = model->Move(AccountTreeModel::ItemOf(fromNode), AccountTreeModel::ItemOf(toNode));
    ASSERT_TRUE(moved);
    // One deletion, of the top node, covers the whole subtree. The additions come parent first, so
    // the control knows a row before it hears of the rows below it.
    const std::vector<wxString> log = {"-From", "+From", "+Inner", "+A"};
    EXPECT_EQ(notifier->Log, log);
    // "From" is a group, yet it stands after the account "Z": Move() appends and does not sort the
    // level. Groups come first again when the tree is built anew.
    EXPECT_EQ(ChildNames(toNode), (std::vector<wxString>{"Z", "From"}));
    EXPECT_EQ(ChildNames(moved), (std::vector<wxString>{"Inner", "A"}));
    EXPECT_EQ(moved->m_parent, toNode);

    // Onto an account, or into its own subtree: nothing happens.
    notifier->Log.clear();
    AccountTreeNode* z = Child(toNode, "Z");
    // A refused move returns nullptr and must send no notification, or the control would lose rows
    // that the model still has.
    EXPECT_EQ(model->Move(AccountTreeModel::ItemOf(toNode), AccountTreeModel::ItemOf(z)), nullptr);
    EXPECT_EQ(model->Move(AccountTreeModel::ItemOf(toNode), AccountTreeModel::ItemOf(moved)), nullptr);
    EXPECT_TRUE(notifier->Log.empty());
}

TEST_F(TreeModelTest, DeleteOfTheRootRemovesNothingRebuildRestoresOrder)
{
    TAccount* group = NewAccount("G", 0, 0, 0, true);
    NewAccount("b", group->UID);
    NewAccount("a");
    wxObjectDataPtr<AccountTreeModel> model(new AccountTreeModel());
    RecordingNotifier* notifier = Watch(model.get());
    {
        // Silences log messages during the refused deletion; the block ends the silence before the
        // checks.
        wxLogNull quiet;
        model->Delete(AccountTreeModel::ItemOf(model->GetRoot()));
    }
    EXPECT_TRUE(notifier->Log.empty());
    EXPECT_EQ(model->GetRoot()->m_children.size(), 2u);

    for (AccountTreeNode* node : model->GetRoot()->m_children)
        notifier->Name(AccountTreeModel::ItemOf(node));
    model->Rebuild();
    // Only the top rows are reported as deleted: "b" goes with its group "G". The additions run
    // level by level, so "a", next to "G", comes before "b", inside it.
    const std::vector<wxString> log = {"-G", "-a", "+G", "+a", "+b"};
    EXPECT_EQ(notifier->Log, log);
}

TEST_F(TreeModelTest, RebuildAfterTheDatabaseWasOpenedAgainUsesTheNewRecords)
{
    NewAccount("a");
    wxObjectDataPtr<AccountTreeModel> model(new AccountTreeModel());
    AccountTreeNode* root = model->GetRoot();
    // The nodes built so far refer to records of the database being closed, so the model has to be
    // rebuilt before its rows are used again.
    CloseDatabase();
    model->Rebuild(); // a database that failed to open: no rows at all
    EXPECT_EQ(model->GetRoot(), nullptr);
    wxDataViewItemArray top;
    EXPECT_EQ(model->GetChildren(wxDataViewItem(), top), 0u);
    // Opening again reads the tables from the file, which is how "a" returns; "b" is added to the
    // newly opened database.
    ASSERT_TRUE(OpenDatabase());
    NewAccount("b");
    model->Rebuild();
    ASSERT_TRUE(model->GetRoot());
    // Compares addresses, not contents: the root node must point at the record of the newly opened
    // database, not at an equal-looking old one.
    EXPECT_EQ(model->GetRoot()->m_record, GetRootAccount());
    EXPECT_EQ(ChildNames(model->GetRoot()), (std::vector<wxString>{"a", "b"}));
    (void)root;
}

TEST_F(TreeModelTest, RecordWhoseUidRepeatsAnAncestorIsPlacedOnce)
{
    // A damaged file: a second record carries its group's own UID and names
    // that group as its parent. Without a guard the build never ends.
    TAccount* group = NewAccount("G", 0, 0, 0, true);
    TAccount* twin = NewAccount("Twin", 0, 0, 0, true);
    NewAccount("member", group->UID);
    // Changed after all three accounts exist, because "member" needs the group's UID. A search for
    // G's members now finds "Twin" as well, and a search for Twin's members uses the same UID and
    // finds "Twin" again, without end.
    twin->UID = group->UID;
    twin->GROUP = group->UID;
    wxObjectDataPtr<AccountTreeModel> model(new AccountTreeModel());
    AccountTreeNode* g = Child(model->GetRoot(), "G");
    ASSERT_TRUE(g);
    // The twin is left out altogether while the ordinary member stays.
    EXPECT_EQ(ChildNames(g), (std::vector<wxString>{"member"}));
    EXPECT_TRUE(model->Rebuild());
}

TEST_F(TreeModelTest, AddTargetAndDropRules)
{
    TAccount* groupRecord = NewAccount("G", 0, 0, 0, true);
    TAccount* innerRecord = NewAccount("Inner", groupRecord->UID, 0, 0, true);
    NewAccount("item", groupRecord->UID);
    NewAccount("other", 0, 0, 0, true);
    (void)innerRecord;
    wxObjectDataPtr<AccountTreeModel> model(new AccountTreeModel());
    AccountTreeNode* root = model->GetRoot();
    AccountTreeNode* group = Child(root, "G");
    AccountTreeNode* inner = Child(group, "Inner");
    AccountTreeNode* item = Child(group, "item");
    AccountTreeNode* other = Child(root, "other");

    // With nothing selected, a new entry goes to the root. The template argument is spelled out
    // because nullptr gives the compiler no node type to deduce. Below, an account yields the
    // group it is in, while a group or the root yields itself.
    EXPECT_EQ(GetAddParent<AccountTreeNode>(nullptr, root), root);
    EXPECT_EQ(GetAddParent(item, root), group);
    EXPECT_EQ(GetAddParent(group, root), group);
    EXPECT_EQ(GetAddParent(root, root), root);

    // The target must be a group or the root, and must not be the dragged node or lie inside it;
    // otherwise a group would become its own ancestor and drop out of the tree. The root itself
    // cannot be dragged.
    struct Case
    {
        AccountTreeNode* Dragged;
        AccountTreeNode* Target;
        bool Allowed;
    } cases[] = {
        {item, other, true},    {item, root, true},   {group, other, true},
        {item, group, true},    // its own group: moves to the end
        {nullptr, other, false}, // no drag of the page
        {item, item, false},    {other, item, false}, // onto an account
        {group, group, false},  {group, inner, false}, // itself, inside itself
        {root, other, false},   {item, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanDropOn(c.Dragged, c.Target), c.Allowed)
            << (c.Dragged ? c.Dragged->m_record->NAME : "-") << " -> "
            << (c.Target ? c.Target->m_record->NAME : "-");
}

TEST_F(TreeModelTest, DeleteRefusalsNameTheFirstReason)
{
    TAccount* group = NewAccount("G", 0, 0, 0, true);
    TAccount* used = NewAccount("used", group->UID);
    // One journal entry is enough to make the account count as used.
    NewOperation(-1, Day(2024, 1, 1), used->UID, 1, 100, 100);
    // The group is refused because of its member, with a text of its own: the usage value alone
    // tells the function whether to speak of a group or of an account.
    EXPECT_EQ(GetAccountDeleteRefusal(GetAccountUsage(group)),
              S("Невозможно удалить выбранную группу.\nГруппа не пуста."));
    EXPECT_EQ(GetAccountDeleteRefusal(GetAccountUsage(used)),
              S("Невозможно удалить выбранный счёт.\nВ журнале есть операции по этому счёту."));
    // The usage value is passed directly, so no scheduled task has to be created for this text.
    EXPECT_EQ(GetAccountDeleteRefusal(USAGE_EVENT),
              S("Невозможно удалить выбранный счёт.\nЕсть запланированные задания по этому счёту."));
    // An empty text means that nothing stands in the way of the deletion.
    EXPECT_EQ(GetAccountDeleteRefusal(USAGE_NONE), "");
    EXPECT_EQ(GetBillDeleteRefusal(USAGE_OPERATION),
              S("Невозможно удалить выбранную статью.\nВ журнале есть операции по этой статье."));
}

TEST_F(TreeModelTest, PrintsEveryNodeIndentedAndEscaped)
{
    TAccount* group = NewAccount("<G>", 0, 0, 0, true);
    NewAccount("A & B", group->UID, 0, 123456);
    wxObjectDataPtr<AccountTreeModel> model(new AccountTreeModel());
    // The root gets no row of its own, so "<G>" stands unindented and its member gets two
    // non-breaking spaces for one level. The group's currency and balance cells stay empty, and
    // the account made with currency 0 prints the base currency's name.
    EXPECT_EQ(BuildAccountTreeHtml(model->GetRoot()),
              S("<html><head></head><body><h2 align='center'>Дерево счетов</h2><table width='100%' border='0'>"
                "<tr><th>Наименование</th><th>Валюта</th><th>Остаток</th></tr>"
                "<tr><td>&lt;G&gt;</td><td></td><td align='right'></td></tr>"
                "<tr><td>&nbsp;&nbsp;A &amp; B</td><td>") +
                  GetBaseMoney()->NAME + "</td><td align='right'>" + GetBalanceText(FindAccount(1)) +
                  "</td></tr></table></body></html>");
}

TEST_F(TreeModelTest, ArticleFlagsAndDebtsByType)
{
    // The group carries type 7, which gives an article all three flags, to show below that a group
    // gets none whatever its type says.
    TBill* group = NewBill("G", 0, 7, true);
    // The type is a set of bits. 7 gives all three flags and 2 the income flag alone; 5, which is
    // 7 without 2, loses just that one. The debts appear in the rows that have the credit flag.
    struct Case
    {
        int Type;
        const char *Credit, *Income, *Expense;
        bool Debts;
    } cases[] = {{7, "check_blue", "check_green", "check_red", true},
                 {2, nullptr, "check_green", nullptr, false},
                 {0, nullptr, nullptr, nullptr, false},
                 {5, "check_blue", nullptr, "check_red", true}};
    for (const Case& c : cases) {
        TBill* bill = NewBill("b", 0, c.Type);
        // Two different amounts, so that exchanged columns would fail: 1000 hundredths must appear
        // in column 5 as "10.00", 5000 in column 6 as "50.00".
        bill->CREDIT = 1000;
        bill->DEBET = 5000;
        // A missing flag is a null pointer, which equals only another null; strcmp is reached when
        // both names exist.
        auto same = [](const char* a, const char* b) { return (!a && !b) || (a && b && !strcmp(a, b)); };
        EXPECT_TRUE(same(GetBillFlagName(bill, 2), c.Credit)) << c.Type;
        EXPECT_TRUE(same(GetBillFlagName(bill, 3), c.Income)) << c.Type;
        EXPECT_TRUE(same(GetBillFlagName(bill, 4), c.Expense)) << c.Type;
        EXPECT_EQ(GetBillDebtText(bill, 5), c.Debts ? "10.00" : "") << c.Type;
        EXPECT_EQ(GetBillDebtText(bill, 6), c.Debts ? "50.00" : "") << c.Type;
    }
    for (unsigned column = 2; column <= 4; ++column)
        EXPECT_EQ(GetBillFlagName(group, column), nullptr);
    EXPECT_EQ(GetBillDebtText(group, 5), "");
    wxObjectDataPtr<BillTreeModel> model(new BillTreeModel());
    // Columns 7 and 40 lie beyond those that hold values and still report a type, the same plain
    // string as the debts.
    for (unsigned column : {5u, 6u, 7u, 40u})
        EXPECT_EQ(model->GetColumnType(column), "string");
    for (unsigned column = 1; column <= 4; ++column)
        EXPECT_EQ(model->GetColumnType(column), "wxBitmap");
}

TEST_F(TreeModelTest, ArticlePrintListsNamesOnly)
{
    TBill* group = NewBill("G", 0, 0, true);
    // Type 7 would give flags and debts on the page; the expected print has the name column alone,
    // with the same indent and escaping as the accounts.
    NewBill("x<y", group->UID, 7);
    wxObjectDataPtr<BillTreeModel> model(new BillTreeModel());
    EXPECT_EQ(BuildBillTreeHtml(model->GetRoot()),
              S("<html><head></head><body><h2 align='center'>Дерево статей</h2><table width='100%' border='0'>"
                "<tr><th>Наименование</th></tr><tr><td>G</td></tr><tr><td>&nbsp;&nbsp;x&lt;y</td></tr>"
                "</table></body></html>"));
}

} // namespace
