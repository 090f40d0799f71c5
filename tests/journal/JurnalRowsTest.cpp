// The operation list without a window: the totals in the base currency, the
// texts and colours of the rows, their order, and the status-bar line.
#include <algorithm>
#include <functional>
#include <limits>
#include <random>

#include "common/Options.h"
#include "journal/JurnalRows.h"
#include "journal/JurnalTestDb.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

// Starts from fresh totals on each call, so a single operation can be checked without what others
// added.
TJurnalTotals Totals(std::initializer_list<const TOperation*> ops)
{
    TJurnalTotals totals;
    for (const TOperation* op : ops)
        AddToJurnalTotals(totals, *op);
    return totals;
}

} // namespace

class JurnalRowsTest : public JurnalTestDb
{
};

TEST_F(JurnalRowsTest, TotalsCountTheArticleSideAndConvertTransfers)
{
    // The rate is EXCHA divided by EXCHB, here 30 units of the base currency for one dollar.
    TMoney* dollar = NewMoney("USD", 30, 1, "$#.##");
    TMoney* euro = NewMoney("EUR", 40, 1, "#.## EUR");
    TMoney* zero = NewMoney("ZER", 0, 1, "#.##");
    TMoney* broken = NewMoney("NAN", 1, 0, "#.##");   // 1 / 0: an infinite rate
    const int rub = NewAccount("Кошелёк")->UID;
    const int usd = NewAccount("Доллары", 0, dollar->UID)->UID;
    const int eur = NewAccount("Евро", 0, euro->UID)->UID;
    const int zer = NewAccount("Нулевой", 0, zero->UID)->UID;
    const int nan = NewAccount("Сломанный", 0, broken->UID)->UID;
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    const wxDateTime day = Day(2024, 3, 1);

    // The three amounts are the whole expected result of one operation, in hundredths of the base
    // currency. The two that do not apply are 0, which also catches an amount added to the wrong
    // total.
    struct Case
    {
        const char* what;
        TOperation* op;
        double income, expense, transfer;
    };
    // The two sums of an operation differ wherever the choice of side matters. For dollars into
    // the base currency the stored 2950 counts, not 100 * 30 = 3000. Between dollars and euros it
    // is 1000 * 30 = 30000, and the 12345 received plays no part.
    const Case cases[] = {
        {"income counts SRCSUM", NewOperation(OPER_INCOME, day, salary, rub, 100000, 100000), 100000, 0, 0},
        {"expense counts DSTSUM", NewOperation(OPER_EXPENSE, day, rub, salary, 25050, 25050), 0, 25050, 0},
        {"income into a foreign account counts the base side",
         NewOperation(OPER_INCOME, day, salary, usd, 300000, 10000), 300000, 0, 0},
        {"credit received is income", NewOperation(OPER_CREDIT_GET, day, salary, rub, 700, 700), 700, 0, 0},
        {"credit given is expense", NewOperation(OPER_CREDIT_GIVE, day, rub, salary, 900, 900), 0, 900, 0},
        {"transfer from the base currency counts SRCSUM", NewOperation(OPER_TRANSFER, day, rub, usd, 3000, 100), 0, 0, 3000},
        {"transfer into the base currency counts DSTSUM", NewOperation(OPER_TRANSFER, day, usd, rub, 100, 2950), 0, 0, 2950},
        {"foreign to foreign counts SRCSUM at the source rate",
         NewOperation(OPER_TRANSFER, day, usd, eur, 1000, 12345), 0, 0, 30000},
        {"a rate of 0 counts at rate 1", NewOperation(OPER_TRANSFER, day, zer, usd, 500, 1), 0, 0, 500},
        {"an infinite rate counts at rate 1", NewOperation(OPER_TRANSFER, day, nan, usd, 600, 1), 0, 0, 600},
        {"a missing source account counts at rate 1", NewOperation(OPER_TRANSFER, day, 999, usd, 70, 1), 0, 0, 70},
    };
    // An account whose currency record is gone.
    TAccount* orphan = NewAccount("Без валюты", 0, 77);
    // Kept out of the table because its account has to be created first. Currency 77 does not
    // exist, so the 80 counts at rate 1.
    TOperation* orphanOp = NewOperation(OPER_TRANSFER, day, orphan->UID, usd, 80, 1);

    for (const Case& c : cases) {
        // Totals are taken for one operation at a time, so Count must be 1 and an error cannot be
        // hidden by another case.
        const TJurnalTotals totals = Totals({c.op});
        EXPECT_EQ(totals.Count, 1) << c.what;
        EXPECT_DOUBLE_EQ(totals.Income, c.income) << c.what;
        EXPECT_DOUBLE_EQ(totals.Expense, c.expense) << c.what;
        EXPECT_DOUBLE_EQ(totals.Transfer, c.transfer) << c.what;
    }
    EXPECT_DOUBLE_EQ(Totals({orphanOp}).Transfer, 80);

    // A rate that is not a number never reaches the totals either.
    broken->EXCHA = 0;
    // 0 / 0 gives NaN, which compares false with every number. A test such as rate <= 0 would let
    // it through, and one NaN added to a total would spoil the whole sum.
    broken->EXCHB = 0;
    ASSERT_TRUE(UpdateMoney(broken));
    // Index 9 is the "infinite rate" case, whose source account uses this currency. A case
    // inserted before it in the table means changing this index.
    const TJurnalTotals nanTotals = Totals({cases[9].op});
    EXPECT_DOUBLE_EQ(nanTotals.Transfer, 600);
}

TEST_F(JurnalRowsTest, StatusLineTruncatesTowardZero)
{
    TJurnalTotals totals;
    totals.Count = 3;
    totals.Income = 50000;
    // Cut to 25050 and shown as 250.50, where rounding would give 250.51.
    totals.Expense = 25050.999;
    totals.Transfer = 10000;
    EXPECT_EQ(FormatJurnalStatus(totals),
              S("Операций: 3    Приход: 500.00    Расход: 250.50    Переводы: 100.00"));
    EXPECT_EQ(FormatJurnalStatus(TJurnalTotals()),
              S("Операций: 0    Приход: 0.00    Расход: 0.00    Переводы: 0.00"));

    struct Case
    {
        double in;
        int64_t out;
    };
    // -1.5 becomes -1, not -2, because the cut goes toward zero. NaN and the infinities have no
    // integer value, and converting them directly is undefined in C++, so they get fixed results:
    // 0 and the two ends of the int64_t range.
    const Case cases[] = {{0.999, 0},
                          {-1.5, -1},
                          {12345.9, 12345},
                          {std::numeric_limits<double>::quiet_NaN(), 0},
                          {std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::max()},
                          {-std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::min()}};
    for (const Case& c : cases)
        EXPECT_EQ(TruncateMoney(c.in), c.out) << c.in;
}

TEST_F(JurnalRowsTest, RowsShowGroupAndNameAndTheAccountSideInItsPattern)
{
    TMoney* dollar = NewMoney("USD", 30, 1, "$#.##");
    TAccount* cards = NewAccount("Карты", 0, 0, 0, true);
    const int card = NewAccount("Виза", cards->UID, dollar->UID)->UID;
    const int cash = NewAccount("Наличные")->UID;
    TBill* food = NewBill("Еда", 0, 0, true);
    const int bread = NewBill("Хлеб", food->UID, BILL_EXPENSE)->UID;
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    // A record at the top level is shown under the name of the root, so the expected texts are
    // built from the root's actual name.
    const wxString accounts = GetRootAccount()->NAME;
    const wxString bills = GetRootBill()->NAME;
    const wxString gone = MissingRecordText();
    // The time of day is there to show that the date cell leaves it out.
    const wxDateTime day = Day(2024, 3, 5, 14, 30);

    struct Case
    {
        const char* what;
        TOperation* op;
        wxString source, value, dest;
        TJurnalColour colour;
    };
    // The sum that must not be shown is given a clearly different value. The returned credit has 5
    // on the article's side and 700 on the account's side, so "7.00" proves that the account's
    // side was taken.
    const Case cases[] = {
        {"income into a foreign account shows DSTSUM in its pattern",
         NewOperation(OPER_INCOME, day, salary, card, 300000, 10000), bills + S(" \\ Зарплата"), "$100.00",
         S("Карты \\ Виза"), JURNAL_COLOUR_PROFIT},
        {"expense shows SRCSUM", NewOperation(OPER_EXPENSE, day, cash, bread, 25050, 1), accounts + S(" \\ Наличные"),
         "250.50", S("Еда \\ Хлеб"), JURNAL_COLOUR_DEPENSE},
        {"transfer shows SRCSUM in the source pattern", NewOperation(OPER_TRANSFER, day, card, cash, 100, 3000),
         S("Карты \\ Виза"), "$1.00", accounts + S(" \\ Наличные"), JURNAL_COLOUR_EXCHANGE},
        {"credit returned is shown as income", NewOperation(OPER_CREDIT_RETURN, day, salary, cash, 5, 700),
         bills + S(" \\ Зарплата"), "7.00", accounts + S(" \\ Наличные"), JURNAL_COLOUR_PROFIT},
        {"credit repaid is shown as expense", NewOperation(OPER_CREDIT_REPAY, day, cash, salary, 800, 1),
         accounts + S(" \\ Наличные"), "8.00", bills + S(" \\ Зарплата"), JURNAL_COLOUR_DEPENSE},
        {"missing account and article", NewOperation(OPER_EXPENSE, day, 555, 666, 100, 100), gone, "1.00", gone,
         JURNAL_COLOUR_DEPENSE},
    };
    for (const Case& c : cases) {
        // Row indexes start at 0 and printed numbers at 1, so row 4 reads "5".
        EXPECT_EQ(GetJurnalCellText(c.op, 4, JURNAL_COLUMN_NUM), "5") << c.what;
        EXPECT_EQ(GetJurnalCellText(c.op, 0, JURNAL_COLUMN_DATE), "05.03.2024") << c.what;
        EXPECT_EQ(GetJurnalCellText(c.op, 0, JURNAL_COLUMN_SOURCE), c.source) << c.what;
        EXPECT_EQ(GetJurnalCellText(c.op, 0, JURNAL_COLUMN_VALUE), c.value) << c.what;
        EXPECT_EQ(GetJurnalCellText(c.op, 0, JURNAL_COLUMN_DEST), c.dest) << c.what;
        EXPECT_EQ(GetJurnalColourKind(c.op->TYPE), c.colour) << c.what;
    }

    // A missing parent group, a missing currency, a deleted operation.
    TAccount* lost = NewAccount("Потерянный", -77, 88);
    // Group -77 and currency 88 do not exist. The placeholder stands in for the group alone and
    // the account keeps its name, while the amount falls back to two plain decimals, 123456 giving
    // 1234.56.
    TOperation* op = NewOperation(OPER_EXPENSE, day, lost->UID, bread, 123456, 1, "комментарий");
    EXPECT_EQ(GetJurnalCellText(op, 0, JURNAL_COLUMN_SOURCE), gone + S(" \\ Потерянный"));
    EXPECT_EQ(GetJurnalCellText(op, 0, JURNAL_COLUMN_VALUE), "1234.56");
    EXPECT_EQ(GetJurnalCellText(op, 0, JURNAL_COLUMN_REMARK), S("комментарий"));
    // The number comes from the row index and not from the operation, so it is there even for a
    // null pointer. The other cells turn out empty.
    EXPECT_EQ(GetJurnalCellText(nullptr, 2, JURNAL_COLUMN_NUM), "3");
    EXPECT_EQ(GetJurnalCellText(nullptr, 2, JURNAL_COLUMN_SOURCE), "");
    // An invalid date gives an empty cell. This comes last because it changes the operation the
    // checks above use.
    op->DATE = wxDateTime();
    EXPECT_EQ(GetJurnalCellText(op, 0, JURNAL_COLUMN_DATE), "");
}

TEST_F(JurnalRowsTest, ColoursComeFromTheOptions)
{
    COptions::ResetForTesting();
    TJurnalColours colours = ReadJurnalColours();
    EXPECT_EQ(colours.Text[JURNAL_COLOUR_PROFIT], wxColour(255, 0, 0));
    EXPECT_EQ(colours.Text[JURNAL_COLOUR_DEPENSE], wxColour(0, 0, 0));
    EXPECT_EQ(colours.Text[JURNAL_COLOUR_EXCHANGE], wxColour(0, 0, 255));
    COptions::SetString(OPT_JURNAL_PROFIT_FONT_COLOR, "#00FF00");
    // Not a valid colour text. The result is a colour whose IsOk is false, not the default blue,
    // so code that uses these colours must be ready for that.
    COptions::SetString(OPT_JURNAL_EXCHANGE_FONT_COLOR, "#12");
    colours = ReadJurnalColours();
    EXPECT_EQ(colours.Text[JURNAL_COLOUR_PROFIT], wxColour(0, 255, 0));
    EXPECT_FALSE(colours.Text[JURNAL_COLOUR_EXCHANGE].IsOk());
    COptions::ResetForTesting();
}

// Journals are sorted by day buckets, or by key bytes when the dates are
// spread too far: keys before 1970, undated rows, times within a day, keys
// that differ only in a high byte and many equal keys must come out as a
// stable comparison sort puts them, whichever way is taken and whatever the
// reused working buffer held before.
TEST(JurnalSort, OrdersLikeAStableSortOfTheKeys)
{
    // A day in milliseconds, 24 * 3600 * 1000, the unit in which wxDateTime keeps its value.
    const int64_t kDay = 86400000;
    // The lowest possible key, which places operations without a date before all dated ones.
    const int64_t undated = std::numeric_limits<int64_t>::min();
    // A fixed seed gives the same keys on every run, so a failure can be repeated.
    std::mt19937 random(5);
    const auto pick = [&](const std::vector<int64_t>& keys) { return keys[random() % keys.size()]; };
    const struct
    {
        const char* what;
        std::function<int64_t(int)> key;   // of the row with that UID
    } cases[] = {
        {"far apart keys",
         [&](int) {
             // Negative keys have their top bit set, so comparing raw bytes as unsigned would put
             // them after the positive ones. 255 and 256 cross a byte boundary, and the pair 2^40
             // apart differs in a high byte alone.
             return pick({undated, -kDay, -1, 0, 1, 255, 256, 1470614400000, 1470614400000 + (int64_t(1) << 40),
                          std::numeric_limits<int64_t>::max()});
         }},
        {"local midnights over five years, some undated",
         [&](int) {
             // 1826 days are five years with one leap day. About one row in fifty has no date,
             // which puts the lowest key next to an otherwise narrow range.
             return random() % 50 == 0 ? undated : 1325365200000 + int64_t(random() % 1826) * kDay;
         }},
        {"times within the days, around 1970",
         [&](int) { return int64_t(random() % 40) * kDay - 20 * kDay + int64_t(random() % 5) * 3600000; }},
        {"one day", [&](int) { return int64_t(1470614400000); }},
        {"already in order", [&](int uid) { return 1470614400000 + int64_t(uid / 7) * kDay; }},
        {"in reverse order", [&](int uid) { return 1470614400000 - int64_t(uid) * kDay; }},
    };
    // Both vectors live across the cases, so each sort after the first meets what the one before
    // left in them.
    std::vector<TJurnalEntry> buffer;
    // Stale ids that the first sort has to replace. If it appended, the size check below would see
    // 5003 instead of 5000.
    std::vector<int> uids = {7, 8, 9};
    for (const auto& c : cases) {
        std::vector<TJurnalEntry> entries;
        for (int uid = 0; uid < 5000; ++uid)
            entries.push_back({uid, c.key(uid)});
        // Copied before the sort under test gets the entries, since that call may rearrange them.
        std::vector<TJurnalEntry> expected = entries;
        // Compares the key alone, so rows with equal keys keep their UID order. That order is what
        // the sort under test must also keep.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const TJurnalEntry& a, const TJurnalEntry& b) { return a.DateKey < b.DateKey; });
        SortJurnalEntries(entries, buffer, uids);
        ASSERT_EQ(uids.size(), expected.size()) << c.what;
        // ASSERT stops at the first wrong row, where EXPECT could report thousands of them.
        for (size_t i = 0; i < uids.size(); ++i)
            ASSERT_EQ(uids[i], expected[i].Uid) << c.what << ", row " << i;
    }
}

// A long journal is filtered, counted and sorted in stretches on several
// threads: the rows and the totals must be those of one walk in UID order
// and a stable sort by date, down to the last bit of the totals, for dates
// in order or not, undated, with times of day or far apart, and for totals
// in whole numbers and at a rate that makes fractions.
TEST_F(JurnalRowsTest, StretchesOnSeveralThreadsGiveTheRowsAndTotalsOfOneWalk)
{
    TMoney* dollar = NewMoney("USD", 65, 1, "$#.##");
    // The rate is 137 / 100 = 1.37, so a sum of 101 adds 138.37. Adding such fractions in another
    // order can change the last bits of a total, which is what this currency is here to reveal.
    TMoney* odd = NewMoney("ODD", 137, 100, "#.## odd");
    const int rub = NewAccount("Кошелёк")->UID;
    const int usd = NewAccount("Доллары", 0, dollar->UID)->UID;
    const int usd2 = NewAccount("Доллары 2", 0, dollar->UID)->UID;
    const int odd1 = NewAccount("Странные", 0, odd->UID)->UID;
    const int odd2 = NewAccount("Странные 2", 0, odd->UID)->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    std::mt19937 random(17);
    std::vector<TOperation*> ops;
    // Four kinds of operation cover the three totals. Dollar transfers add whole numbers, 65 times
    // the sum, and those in the odd currency add fractions.
    for (int i = 0; i < 1200; ++i) {
        const int kind = int(random() % 4);
        const int64_t sum = 1 + int64_t(random() % 100000);
        // The two comments serve the text filters further down: "9" is found in one and "мол" in
        // the other.
        const char* comment = random() % 3 ? "хлеб 9" : "молоко";
        if (kind == 0)
            ops.push_back(NewOperation(OPER_INCOME, Day(2024, 1, 1), salary, rub, sum, sum, comment));
        else if (kind == 1)
            ops.push_back(NewOperation(OPER_EXPENSE, Day(2024, 1, 1), usd, food, sum, sum, comment));
        else if (kind == 2)
            ops.push_back(NewOperation(OPER_TRANSFER, Day(2024, 1, 1), usd, usd2, sum, sum + 1, comment));
        else
            ops.push_back(NewOperation(OPER_TRANSFER, Day(2024, 1, 1), odd1, odd2, sum, sum, comment));
    }
    const int64_t kDay = 86400000;
    // Local midnight as milliseconds since 1970, the base to which the date cases add whole days
    // or hours.
    const int64_t midnight = Day(2016, 8, 8).GetValue().GetValue();
    const struct
    {
        const char* what;
        std::function<wxDateTime(size_t)> date;   // of the operation at that position
    } dates[] = {
        {"in order", [&](size_t i) { return wxDateTime(wxLongLong(midnight + int64_t(i / 5) * kDay)); }},
        {"in reverse order", [&](size_t i) { return wxDateTime(wxLongLong(midnight - int64_t(i / 3) * kDay)); }},
        {"random days, some undated",
         [&](size_t) {
             // A default wxDateTime is invalid and stands for an operation without a date, here
             // about one in forty.
             return random() % 40 == 0 ? wxDateTime() : wxDateTime(wxLongLong(midnight + int64_t(random() % 400) * kDay));
         }},
        {"times of day",
         [&](size_t) { return wxDateTime(wxLongLong(midnight + int64_t(random() % 30) * kDay + int64_t(random() % 7) * 3600000)); }},
        {"far apart", [&](size_t) { return wxDateTime(wxLongLong(midnight + int64_t(random() % 5) * (int64_t(1) << 44))); }},
    };
    // No filter at all, text alone, account alone, and both together. An account of 0 and an empty
    // text let everything through.
    const struct
    {
        int account;
        const char* text;
    } filters[] = {{0, ""}, {0, "9"}, {usd, ""}, {odd1, "мол"}};
    for (const auto& d : dates) {
        // Each round gives the same operations new dates. Their kinds, sums and comments stay, so
        // what changes between rounds is the order of the rows.
        for (size_t i = 0; i < ops.size(); ++i)
            ops[i]->DATE = d.date(i);
        for (const auto& f : filters) {
            SCOPED_TRACE(std::string(d.what) + ", account " + std::to_string(f.account) + ", text " + f.text);
            std::vector<std::vector<int>> results;
            std::vector<TJurnalTotals> totals;
            // The same filter runs under three stretch settings, and all of them must match the
            // single walk below. The results go into separate vectors, so no run can lean on the
            // rows of another.
            for (int stretch : {0, 7, 97}) {
                SetJurnalFilterStretchForTesting(stretch);
                results.emplace_back();
                totals.emplace_back();
                FilterJurnalRows(Day(2024, 1, 1), PERIOD_ALL, f.account, 0, wxString::FromUTF8(f.text),
                                 results.back(), totals.back());
            }
            // The setting outlives the loop, so it is put back to 0 before the comparison and for
            // later tests.
            SetJurnalFilterStretchForTesting(0);
            // One walk in UID order and a stable sort by date.
            std::vector<TJurnalEntry> walk;
            TJurnalTotals expected;
            for (int i = 0; i < GetOperationCount(); ++i) {
                const TOperation* op = GetOperation(i);
                // The walk takes its choice of operations from the Visible flags as the last
                // FilterJurnalRows call left them. It works out the order and the totals by
                // itself, and comparing every run with it shows whether the runs chose the same
                // rows.
                if (!op->Visible)
                    continue;
                // An operation without a date gets the lowest key, the rule the sorted list
                // follows too, so it comes first.
                walk.push_back({op->UID, op->DATE.IsValid() ? op->DATE.GetValue().GetValue()
                                                            : std::numeric_limits<int64_t>::min()});
                AddToJurnalTotals(expected, *op);
            }
            std::stable_sort(walk.begin(), walk.end(),
                             [](const TJurnalEntry& a, const TJurnalEntry& b) { return a.DateKey < b.DateKey; });
            std::vector<int> order;
            for (const TJurnalEntry& entry : walk)
                order.push_back(entry.Uid);
            // Without this, a filter that matched nothing would compare empty lists and pass.
            ASSERT_FALSE(order.empty());
            for (size_t r = 0; r < results.size(); ++r) {
                EXPECT_EQ(results[r], order) << "run " << r;
                EXPECT_EQ(totals[r].Count, expected.Count) << "run " << r;
                // EXPECT_EQ asks for exactly equal doubles, where EXPECT_DOUBLE_EQ would accept a
                // difference of a few last bits. Totals added up in a different order could pass
                // the looser check.
                EXPECT_EQ(totals[r].Income, expected.Income) << "run " << r;
                EXPECT_EQ(totals[r].Expense, expected.Expense) << "run " << r;
                EXPECT_EQ(totals[r].Transfer, expected.Transfer) << "run " << r;
            }
        }
    }
}

TEST_F(JurnalRowsTest, VisibleOperationsAreCollectedAndSortedByDateKeepingIdOrder)
{
    const int cash = NewAccount("Наличные")->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    const int a = NewOperation(OPER_EXPENSE, Day(2024, 3, 9), cash, food, 100, 100)->UID;
    const int b = NewOperation(OPER_EXPENSE, Day(2024, 3, 2), cash, food, 200, 200)->UID;
    const int c = NewOperation(OPER_EXPENSE, Day(2024, 3, 9), cash, food, 400, 400)->UID;
    // Dated in February, so the month filter must leave it out. Its 800 would raise the expense
    // from 2300 to 3100 if it were counted.
    const int d = NewOperation(OPER_EXPENSE, Day(2024, 2, 1), cash, food, 800, 800, "skip")->UID;
    const int e = NewOperation(OPER_EXPENSE, Day(2024, 3, 2), cash, food, 1600, 1600)->UID;
    TJurnalTotals totals;
    std::vector<int> order;
    // Any day of the month picks the whole month, so 15 March takes in both the 2nd and the 9th.
    // The empty text and the two zeroes switch the other filters off.
    FilterJurnalRows(Day(2024, 3, 15), PERIOD_MONTH, 0, 0, wxString(), order, totals);
    // Operations of the same day keep their id order: b before e on the 2nd, a before c on the
    // 9th.
    EXPECT_EQ(order, (std::vector<int>{b, e, a, c}));
    EXPECT_EQ(totals.Count, 4);
    // 200 + 1600 + 100 + 400. Each sum is twice another one, so a different choice of operations
    // would give a different total.
    EXPECT_DOUBLE_EQ(totals.Expense, 2300);
    (void)d;
}
