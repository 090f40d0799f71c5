// The changes of records, each cut by a power failure at every point of its
// file steps (support/PowerCut.h): the next start must find the records of
// before the change or of after it, and those of after it wherever the
// change had returned success. A torn append must keep every whole record.

#include "PowerCutDatabase.h"

#include "common/MD5.h"

using namespace powercuttest;

namespace
{
TOperation Purchase(int cash, int food, int cents)
{
    return backuptest::Purchase(cash, food, cents, "after the power cut?");
}

class PowerCutRecords : public PowerCutTest
{
protected:
    void Expect(const std::string& name, const std::function<bool()>& change)
    {
        const powercut::TFindings found = RunCase(name, change);
        EXPECT_EQ(found.neither, 0u) << found.Summary(name);
        EXPECT_EQ(found.lost, 0u) << found.Summary(name);
    }
};
} // namespace

TEST_F(PowerCutRecords, Operations)
{
    const int cash = GetAccount(GetAccountCount() - 1)->UID;
    const int food = GetBill(GetBillCount() - 1)->UID;
    Expect("add an operation", [&] { return AddOperation(Purchase(cash, food, 777)) != nullptr; });
    Expect("edit an operation", [&] {
        TOperation* op = GetOperation(3);
        op->SRCSUM = op->DSTSUM = 4242;
        op->COMMENTS = "changed";
        return UpdateOperation(op);
    });
    // The last record moves over the deleted one.
    Expect("delete an operation", [&] { return DeleteOperation(GetOperation(5)); });
}

TEST_F(PowerCutRecords, DueEvents)
{
    const int cash = GetAccount(GetAccountCount() - 1)->UID;
    const int food = GetBill(GetBillCount() - 1)->UID;
    const wxDateTime due(1, wxDateTime::Apr, 2026);
    const int uid = AddEvent(backuptest::WeeklyExpense("Weekly", cash, food, due))->UID;
    const auto advanced = [&](int executions, const wxDateTime& from) {
        return backuptest::Advanced(*FindEvent(uid), executions, from);
    };
    Expect("book a due event", [&] {
        TOperation oper = Purchase(cash, food, 5000);
        oper.DATE = due;
        oper.EVENT = uid;
        return BookEventOperation(oper, FindEvent(uid), advanced(1, due)) != nullptr;
    });
    Expect("postpone a due event", [&] {
        TEvent copy = *FindEvent(uid);
        copy.NAME = "Weekly, postponed";
        copy.PERIOD = 'O';
        copy.STATUS = uid;
        return PostponeEvent(copy, FindEvent(uid), advanced(0, FindEvent(uid)->NEXT)) != nullptr;
    });
    Expect("delete a due event", [&] { return DeleteEvent(FindEvent(uid)); });
}

TEST_F(PowerCutRecords, ArticlesAccountsBudgetAndUsers)
{
    const int atlasesUid = backuptest::AddArticleWithBudgetLines();
    ASSERT_GE(atlasesUid, 0);
    Expect("delete an article with its budget lines", [&] { return DeleteBillWithBudget(FindBill(atlasesUid)); });

    TAccount savings;
    savings.NAME = "Savings";
    savings.ENABLE = true;
    const int groupUid = AddAccount(true, savings)->UID;
    const int cash = GetAccount(GetAccountCount() - 1)->UID;
    // What the accounts page does on a drop onto a group.
    Expect("drag an account into another group", [&] {
        TAccount* account = FindAccount(cash);
        account->GROUP = groupUid;
        return UpdateAccount(account);
    });
    // From one group into the next: one byte of the record changes, written
    // without a redo entry.
    const int nextUid = AddAccount(true, savings)->UID;
    ASSERT_EQ(nextUid & ~0xff, groupUid & ~0xff) << "the group ids differ in more than their low byte";
    Expect("drag an account into the next group", [&] {
        TAccount* account = FindAccount(cash);
        account->GROUP = nextUid;
        return UpdateAccount(account);
    });

    const int food = GetBill(GetBillCount() - 1)->UID;
    Expect("set a budget cell", [&] {
        TBudget line = GetBudget(2026, food);
        line.Depense[4] = 12345;
        return SetBudget(line);
    });
    Expect("plan a budget line of a new year", [&] {
        TBudget line = GetBudget(2027, food);
        line.Profit[2] = 100;
        return SetBudget(line);
    });

    Expect("change the user's password", [&] {
        TUser* user = GetUser(0);
        user->PASSWD = GetMD5Hex("secret");
        return UpdateUser(user);
    });
}
