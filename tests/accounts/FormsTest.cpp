// The editors' forms and the currencies list, without a display: checks,
// what a confirmed form stores, exact round trips of amounts and exchange
// numbers, failed writes, the article delete with its budget, the currency
// order, rate text and refusals.
#include <cmath>
#include <limits>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "accounts/CBillPage.h"
#include "accounts/MoneyList.h"
#include "accounts/RecordForms.h"
#include "common/Paths.h"
#include "dbengine/AccessTestDb.h"

namespace {

// Decodes the literal as UTF-8 explicitly, because a plain conversion from char depends on the
// locale and could garble the Cyrillic text.
wxString S(const char* text) { return wxString::FromUTF8(text); }

class FormsTest : public AccessTestDb
{
protected:
    // Makes the table file unwritable: a folder in its place.
    static void BreakTable(const char* file)
    {
        // The file must already exist, so a test creates its records before calling this. A failed
        // assertion here leaves only this helper; the calling test goes on.
        const wxString path = GetDatabaseDir() + file;
        ASSERT_TRUE(wxRemoveFile(path));
        ASSERT_TRUE(wxFileName::Mkdir(path));
    }
};

TEST_F(FormsTest, AccountFormChecksInOrder)
{
    // The first row has both an empty name and a bad balance, and the name is what gets reported.
    // A single space counts as a name, an empty balance is accepted, and a group needs no
    // currency. The last two rows mark the limit: 10000000000 passes, while 0.01 beyond it is
    // refused, here on the negative side.
    struct Case
    {
        const char* Name;
        int Money;
        bool Group;
        const char* Balance;
        TRecordField Field;
    } cases[] = {{"", 0, false, "x", FIELD_NAME},       {" ", 0, false, "", FIELD_NONE},
                 {"a", NO_MONEY, false, "1", FIELD_CURRENCY}, {"a", NO_MONEY, true, "0", FIELD_NONE},
                 {"a", 0, false, "12a", FIELD_AMOUNT1},  {"a", 0, false, "-1234,5", FIELD_NONE},
                 {"a", 0, false, "10000000000", FIELD_NONE},
                 {"a", 0, false, "-10000000000.01", FIELD_AMOUNT1}};
    for (const Case& c : cases) {
        TAccountForm form;
        form.Name = c.Name;
        form.Money = c.Money;
        form.IsGroup = c.Group;
        form.Balance = c.Balance;
        EXPECT_EQ(ValidateAccountForm(form), c.Field) << c.Name << "|" << c.Balance;
    }
    EXPECT_EQ(GetAccountFieldMessage(FIELD_AMOUNT1), S("Введите правильный остаток на начало"));
}

// The form holds amounts as text, so opening and confirming converts them twice. Nine digits would
// expose a conversion that keeps only six significant ones, and the negative debt shows that the
// sign survives.
TEST_F(FormsTest, LargeBalanceSurvivesOpenAndConfirm)
{
    TAccount* account = NewAccount("a", 0, 0, 123456789);
    const TAccountForm form = AccountToForm(*account);
    EXPECT_EQ(ValidateAccountForm(form), FIELD_NONE);
    ASSERT_EQ(StoreAccountForm(form, account), account);
    EXPECT_EQ(account->CREDIT, 123456789);
    TBill* bill = NewBill("b", 0, BILL_CREDIT);
    bill->CREDIT = 100000000;
    bill->DEBET = -250000;
    const TBillForm billForm = BillToForm(*bill);
    EXPECT_EQ(ValidateBillForm(billForm), FIELD_NONE);
    ASSERT_EQ(StoreBillForm(billForm, bill), bill);
    EXPECT_EQ(bill->CREDIT, 100000000);
    EXPECT_EQ(bill->DEBET, -250000);
}

// A group's form leaves out the values that only ordinary entries need, so storing must supply
// them. The negative UID is what sets a group apart from an ordinary entry here.
TEST_F(FormsTest, NewGroupsTakeTheHiddenDefaults)
{
    TAccountForm accountForm;
    accountForm.Name = "G";
    accountForm.Money = 0;
    accountForm.IsGroup = true;
    TAccount* group = StoreAccountForm(accountForm, nullptr);
    ASSERT_TRUE(group);
    EXPECT_LT(group->UID, 0);
    EXPECT_EQ(group->MONEY, 0);
    EXPECT_EQ(group->CREDIT, 0);
    EXPECT_TRUE(group->ENABLE);

    TBillForm billForm;
    billForm.Name = "G";
    billForm.IsGroup = true;
    TBill* billGroup = StoreBillForm(billForm, nullptr);
    ASSERT_TRUE(billGroup);
    EXPECT_LT(billGroup->UID, 0);
    // The same mask as ComposeBillType(false, true, true): 2 + 4, without the credit bit 1.
    EXPECT_EQ(billGroup->TYPE, 6);
    EXPECT_EQ(billGroup->CREDIT, 0);
    EXPECT_EQ(billGroup->DEBET, 0);
}

TEST_F(FormsTest, TypeMaskOfTheBoxes)
{
    EXPECT_EQ(ComposeBillType(false, false, false), 0);
    EXPECT_EQ(ComposeBillType(true, false, false), 1);
    EXPECT_EQ(ComposeBillType(false, true, true), 6);
    EXPECT_EQ(ComposeBillType(true, true, true), 7);
    // Unticking "Кредит" resets the debts to "0": they are stored as 0.
    TBill* bill = NewBill("b", 0, 7);
    // A debt other than zero is stored first, so the zero checked at the end can only come from
    // the form.
    bill->CREDIT = 500;
    ASSERT_TRUE(UpdateBill(bill));
    TBillForm form = BillToForm(*bill);
    form.Credit = false;
    form.WeOwe = form.OwedToUs = "0";
    ASSERT_EQ(ValidateBillForm(form), FIELD_NONE);
    // Debts above 10^10 units are refused, each in its own field.
    form.WeOwe = "10000000000.01";
    EXPECT_EQ(ValidateBillForm(form), FIELD_AMOUNT1);
    // The first field is made valid again, since otherwise its error would be reported before that
    // of the second.
    form.WeOwe = "0";
    form.OwedToUs = "50000000000000000";
    EXPECT_EQ(ValidateBillForm(form), FIELD_AMOUNT2);
    form.OwedToUs = "0";
    ASSERT_TRUE(StoreBillForm(form, bill));
    // The type drops from 7 to 6: only the credit bit is gone, and the other two boxes keep
    // theirs.
    EXPECT_EQ(bill->TYPE, 6);
    EXPECT_EQ(bill->CREDIT, 0);
    EXPECT_EQ(bill->DEBET, 0);
}

TEST_F(FormsTest, FailedWriteLeavesMemoryAsTheFile)
{
    TAccount* account = NewAccount("old", 0, 0, 100);
    TBill* bill = NewBill("old");
    // The tables are broken only after both records exist, because creating them needs working
    // files.
    BreakTable("account.table");
    BreakTable("bill.table");
    TAccountForm form = AccountToForm(*account);
    form.Name = "new";
    form.Balance = "5";
    EXPECT_EQ(StoreAccountForm(form, account), nullptr);
    EXPECT_EQ(account->NAME, "old");
    EXPECT_EQ(account->CREDIT, 100);
    // A null record asks for a new one. The unchanged count shows that the failed addition leaves
    // no row behind in memory.
    const int count = GetAccountCount();
    form.IsGroup = false;
    EXPECT_EQ(StoreAccountForm(form, nullptr), nullptr);
    EXPECT_EQ(GetAccountCount(), count);
    TBillForm billForm = BillToForm(*bill);
    billForm.Name = "new";
    EXPECT_EQ(StoreBillForm(billForm, bill), nullptr);
    EXPECT_EQ(bill->NAME, "old");
}

TEST_F(FormsTest, ArticleDeleteRemovesItsBudgetOfEveryYear)
{
    TBill* bill = NewBill("b", 0, BILL_EXPENSE);
    // Copied now, because the record must not be read once the article has been deleted.
    const int uid = bill->UID;
    for (int year : {2023, 2024, 2025}) {
        TBudget line = GetBudget(year, uid);
        line.Depense[0] = 100;
        ASSERT_TRUE(SetBudget(line));
    }
    EXPECT_EQ(GetBillUsage(bill), USAGE_NONE); // budget lines never block a delete
    ASSERT_TRUE(DeleteBillWithBudget(bill));
    EXPECT_EQ(FindBill(uid), nullptr);
    // UID -1 marks a year for which no budget line is stored.
    for (int year : {2023, 2024, 2025})
        EXPECT_EQ(GetBudget(year, uid).UID, -1) << year;
}

TEST_F(FormsTest, FailedArticleDeleteKeepsItsBudget)
{
    TBill* bill = NewBill("b", 0, BILL_EXPENSE);
    TBudget line = GetBudget(2024, bill->UID);
    line.Depense[0] = 100;
    ASSERT_TRUE(SetBudget(line));
    // Only the article table is broken. A delete that removed the budget first and did not restore
    // it would therefore fail the last check.
    BreakTable("bill.table");
    EXPECT_FALSE(DeleteBillWithBudget(bill));
    EXPECT_NE(FindBill(bill->UID), nullptr);
    EXPECT_NE(GetBudget(2024, bill->UID).UID, -1);
}

TEST_F(FormsTest, MoneyFormChecksRatesAboveZero)
{
    // Both exchange numbers must be above zero, so an empty text, letters, "0" and "-2" are
    // refused, each reported for its own field. A comma and a point both work as the decimal
    // separator. The last row shows that the base currency may hold zeros, as its rate is not
    // checked.
    struct Case
    {
        const char *Name, *Code, *A, *B;
        bool Base;
        TRecordField Field;
    } cases[] = {{"", "X", "1", "1", false, FIELD_NAME},     {"N", "", "1", "1", false, FIELD_CODE},
                 {"N", "X", "abc", "1", false, FIELD_EXCHANGE1}, {"N", "X", "0", "1", false, FIELD_EXCHANGE1},
                 {"N", "X", "", "1", false, FIELD_EXCHANGE1}, {"N", "X", "1", "-2", false, FIELD_EXCHANGE2},
                 {"N", "X", "1", "0", false, FIELD_EXCHANGE2}, {"N", "X", "1,5", "0.25", false, FIELD_NONE},
                 {"N", "X", "0", "0", true, FIELD_NONE}};
    for (const Case& c : cases) {
        TMoneyForm form;
        form.Name = c.Name;
        form.Code = c.Code;
        form.ExchangeA = c.A;
        form.ExchangeB = c.B;
        form.IsBase = c.Base;
        EXPECT_EQ(ValidateMoneyForm(form), c.Field) << c.A << " : " << c.B;
    }
    EXPECT_EQ(GetMoneyFieldMessage(FIELD_EXCHANGE2), S("Введите правильный курс"));

    // The pattern takes as many characters as the table keeps, no more.
    TMoneyForm form;
    form.Name = "N";
    form.Code = "X";
    // Cyrillic letters take two bytes each in UTF-8, so a limit counted in bytes would already
    // refuse this pattern. One more character makes 33 and is refused.
    form.Format = S("ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ#.##").Left(32);
    EXPECT_EQ(ValidateMoneyForm(form), FIELD_NONE);
    form.Format += "#";
    EXPECT_EQ(ValidateMoneyForm(form), FIELD_FORMAT);
    // Being the base currency waives the rate checks but not the length check.
    form.IsBase = true;
    EXPECT_EQ(ValidateMoneyForm(form), FIELD_FORMAT);
    EXPECT_EQ(GetMoneyFieldMessage(FIELD_FORMAT), S("Формат вывода не может быть длиннее 32 символов"));
}

TEST_F(FormsTest, ExchangeNumbersSurviveOpenAndConfirmExactly)
{
    // These values are hard to carry through text: 1.0 / 3 needs up to 17 significant digits to
    // come back as the same double, and 1e-7 would vanish with a few fixed decimals. The
    // comparison below is therefore exact, with no tolerance.
    for (double value : {0.333333333, 1.0 / 3, 1234567.891, 1e-7, 3.0}) {
        TMoney* money = AddMoney();
        ASSERT_TRUE(money);
        money->CODE = "X";
        money->EXCHA = value;
        money->EXCHB = 1;
        ASSERT_TRUE(UpdateMoney(money));
        const TMoneyForm form = MoneyToForm(*money);
        ASSERT_EQ(ValidateMoneyForm(form), FIELD_NONE) << form.ExchangeA;
        ASSERT_EQ(StoreMoneyForm(form, money), money);
        EXPECT_EQ(money->EXCHA, value) << form.ExchangeA;
        EXPECT_EQ(money->EXCHB, 1);
    }
    // Exact text must not mean padded text: a whole number shows no decimals.
    EXPECT_EQ(FormatExchangeForEdit(3), "3");
}

TEST_F(FormsTest, NewCurrencyKeepsTheFormsPatternAndNoHalfRowOnFailure)
{
    TMoneyForm form;
    form.Name = "Dollar";
    form.Code = "USD";
    // The second number and the pattern are left alone, so the checks below also pin the form's
    // defaults: 1 and "#.##".
    form.ExchangeA = "3";
    TMoney* money = StoreMoneyForm(form, nullptr);
    ASSERT_TRUE(money);
    EXPECT_EQ(money->FORMATSTR, "#.##");
    EXPECT_EQ(money->EXCHA, 3);
    // The rate is the first number divided by the second: 3 / 1 = 3.
    EXPECT_DOUBLE_EQ(money->Rate, 3);
    EXPECT_EQ(FormatMoneyRate(money), "3 : 1");
    EXPECT_EQ(FormatMoneyRate(GetBaseMoney()), "");

    // Broken after the first currency is stored, so only the second addition fails.
    BreakTable("money.table");
    const int count = GetMoneyCount();
    form.Name = "Euro";
    EXPECT_EQ(StoreMoneyForm(form, nullptr), nullptr);
    EXPECT_EQ(GetMoneyCount(), count);
}

TEST_F(FormsTest, BaseCurrencyKeepsItsExchangeNumbers)
{
    TMoney* base = GetBaseMoney();
    TMoneyForm form = MoneyToForm(*base);
    ASSERT_TRUE(form.IsBase);
    // The typed 7 must be ignored while the new name, from the same form, is stored.
    form.ExchangeA = "7";
    form.Name = "Main";
    ASSERT_EQ(StoreMoneyForm(form, base), base);
    EXPECT_EQ(base->EXCHA, 1);
    EXPECT_EQ(base->NAME, "Main");
}

TEST_F(FormsTest, CurrencyOrderRefusalsAndSummary)
{
    // Added out of order, so that table order cannot pass for name order.
    const char* names[] = {"euro", "Euro", "Eur", "Доллар", "Zloty"};
    std::vector<int> uids;
    for (const char* name : names) {
        TMoney* money = AddMoney();
        money->NAME = S(name);
        ASSERT_TRUE(UpdateMoney(money));
        uids.push_back(money->UID);
    }
    // Eur < Euro < Zloty < euro < Доллар
    EXPECT_LT(CompareMoneyNames(uids[2], uids[1], 0), 0);
    // Names compare by character code: "E" (69) comes before "Z" (90), "Z" before "e" (101), and
    // Latin letters before Cyrillic ones. A name that begins another, as "Eur" does "Euro", comes
    // first.
    EXPECT_LT(CompareMoneyNames(uids[1], uids[4], 0), 0);
    EXPECT_LT(CompareMoneyNames(uids[4], uids[0], 0), 0);
    EXPECT_LT(CompareMoneyNames(uids[0], uids[3], 0), 0);
    EXPECT_EQ(CompareMoneyNames(uids[0], uids[0], 0), 0);

    EXPECT_EQ(GetMoneyDeleteRefusal(GetBaseMoney()), S("Это основная валюта.\nЕё невозможно удалить."));
    // One account in this currency is enough to block its deletion; the unused currency below gets
    // an empty text, meaning no refusal.
    NewAccount("a", 0, uids[0]);
    EXPECT_EQ(GetMoneyDeleteRefusal(FindMoney(uids[0])),
              S("Невозможно удалить выбранную валюту.\nОна используется в одном из счетов."));
    EXPECT_EQ(GetMoneyDeleteRefusal(FindMoney(uids[1])), "");
    // Six is the five currencies added above plus the base one.
    EXPECT_EQ(GetMoneySummary(), wxString::Format(S("Всего валют: %i, основная валюта: %s"), 6,
                                                  GetBaseMoney()->NAME));
}

TEST_F(FormsTest, CurrencyPrintEscapesAndLeavesTheBaseRateEmpty)
{
    TMoney* money = AddMoney();
    // The name and code hold characters with a meaning in HTML, which must arrive escaped or they
    // would break the table.
    money->NAME = "A<B>";
    money->CODE = "&";
    money->EXCHA = 1;
    money->EXCHB = 3;
    money->FORMATSTR = "#.##";
    ASSERT_TRUE(UpdateMoney(money));
    // UID 0 is the base currency, so its row comes directly before the new one.
    const wxString html = BuildMoneyListHtml({0, money->UID});
    EXPECT_NE(html.Find("<tr><td>A&lt;B&gt;</td><td>&amp;</td><td align='right'>#.##</td>"
                        "<td align='right'>1 : 3</td></tr>"),
              wxNOT_FOUND)
        << html;
    // Matches the end of the base row together with the start of the next, which ties the empty
    // rate cell to the base currency.
    EXPECT_NE(html.Find("</td><td align='right'></td></tr><tr><td>A&lt;B&gt;"), wxNOT_FOUND) << html;
}

} // namespace
