// Every figure of the reports, the analyses and the budget's fact, over one
// generated household, against the digests of what the program gave for the
// same data when the digests were written (tests/reports/figures/, a file
// per time zone).
// The computations are tuned for speed; this test makes sure that no tuning
// changes a single character of a report or a single bit of a chart value.
//
// The household has accounts in the base currency, in currencies of rate 65
// and 95.5 and in one of rate 0.37 (which no double holds exactly, so that a
// sum of converted amounts depends on the order of its additions), nested groups
// of accounts and articles, debtor and creditor articles with opening debts,
// every kind of operation, a few operations at a time of day other than
// midnight, and operations on the days the clocks change. It is made twice,
// in Berlin (summer time from 02:00) and in Sao Paulo (summer time from
// midnight, so that its first day begins at 01:00), with dates around those
// days. Each figure is built with the journal walked by one thread and again
// cut into many short stretches, as a long journal is on several cores.
//
// A change that is meant to change figures writes new digests with
//   VARNICOTT_FIGURES_WRITE=1 build/tests/bin/test_reports_same_figures
// and says why in its commit. VARNICOTT_FIGURES_DUMP=DIR writes the text of
// every case into DIR, so that two builds can be compared case by case.
#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <wx/ffile.h>
#include <wx/filename.h>

#include "datamodels/budget/BudgetPeriods.h"
#include "dbengine/ZonedTestDb.h"
#include "support/ThreadFaults.h"
#include "reports/JournalWalk.h"
#include "reports/Reports.h"
#include "reports/analyze.h"

#ifndef SAME_FIGURES_DIR
#error "SAME_FIGURES_DIR names the folder of the expected digests"
#endif

namespace {

// FNV-1a over the UTF-8 bytes: a short stand-in for a long text, enough to
// tell two texts apart.
std::string Digest(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof(out), "%016" PRIx64, hash);
    return out;
}

// A double written exactly, whatever the locale.
std::string Exact(double value)
{
    char out[64];
    std::snprintf(out, sizeof(out), "%a", value);
    return out;
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

std::string Ticks(const wxDateTime& date)
{
    return date.IsValid() ? std::to_string(date.GetValue().GetValue()) : std::string("invalid");
}

// A zone, the span of the generated journal and the days its figures are
// asked for (the days of its clock changes among them).
struct TZoneCase
{
    const char* Name;
    const char* Zone;
    int FirstYear, FirstMonth, FirstDay; // the journal's first day
    int Days;                            // how many days it spans
    std::vector<std::array<int, 3>> Dates;
};

const TZoneCase kZones[] = {
    {"Berlin", "Europe/Berlin", 2015, 11, 1, 460,
     {{2016, 3, 27}, {2016, 3, 28}, {2016, 10, 30}, {2016, 2, 29}, {2016, 12, 31}}},
    {"SaoPaulo", "America/Sao_Paulo", 2018, 6, 1, 330,
     {{2018, 11, 4}, {2018, 11, 3}, {2019, 2, 16}, {2019, 2, 17}, {2018, 12, 31}}},
};

wxDateTime DayOf(const std::array<int, 3>& d)
{
    return wxDateTime(wxDateTime::wxDateTime_t(d[2]), wxDateTime::Month(d[1] - 1), d[0]);
}

// The generated household's records that the cases name.
struct THousehold
{
    std::vector<int> Accounts;       // items, the foreign ones among them
    std::vector<int> Articles;       // items of income and expense
    std::vector<int> Debtors;        // articles with the credit bit
    int AccountGroup = 0, ForeignAccount = 0, WholeGroup = 0, DollarAccount = 0;
    int ArticleGroup = 0, Article = 0, DebtGroup = 0, Debtor = 0;
};

void PrintTo(const TZoneCase& zone, std::ostream* out)
{
    *out << zone.Name;
}

} // namespace

class SameFiguresTest : public ZonedTestDb<TZoneCase>
{
protected:
    void TearDown() override
    {
        SetReportStretchForTesting(0);
        ZonedTestDb<TZoneCase>::TearDown();
    }

    // Makes the household of the zone case in the test's database.
    static THousehold Make(const TZoneCase& zone);
    // The text of every case, by case name.
    static std::map<std::string, std::string> Figures(const TZoneCase& zone, const THousehold& house);
};

THousehold SameFiguresTest::Make(const TZoneCase& zone)
{
    THousehold house;
    auto newMoney = [](const char* code, double a, double b, const char* pattern) {
        TMoney* money = AddMoney();
        money->NAME = money->CODE = code;
        money->EXCHA = a;
        money->EXCHB = b;
        money->FORMATSTR = pattern;
        EXPECT_TRUE(UpdateMoney(money));
        return money;
    };
    const TMoney* euro = newMoney("EUR", 95.5, 1, "#.## EUR");
    const TMoney* small = newMoney("SML", 37, 100, "#.##");
    const TMoney* dollar = newMoney("USD", 65, 1, "#.##");
    const double rates[] = {1.0, euro->Rate, small->Rate, dollar->Rate};
    const int money[] = {0, euro->UID, small->UID, dollar->UID};

    // Accounts: two groups, one inside the other, and a third; some in the
    // root. Every seventh in euros, every eleventh in the small currency.
    const int cash = NewAccount("Наличные", 0, 0, 0, true)->UID;
    const int wallets = NewAccount("Кошельки", cash, 0, 0, true)->UID;
    const int bank = NewAccount("Банк", 0, 0, 0, true)->UID;
    const int accountGroups[] = {0, cash, wallets, bank};
    std::vector<int> accountMoney;
    for (int i = 0; i < 12; ++i) {
        const int kind = i % 7 == 3 ? 1 : (i % 11 == 5 ? 2 : 0);
        const std::string name = "Счёт " + std::to_string(i);
        TAccount* account = NewAccount(name.c_str(), accountGroups[i % 4], money[kind],
                                                     int64_t(i) * 12345 - 30000);
        house.Accounts.push_back(account->UID);
        accountMoney.push_back(kind);
        if (kind == 1)
            house.ForeignAccount = account->UID;
    }
    house.AccountGroup = cash;
    // A group whose accounts are all in currencies of whole rates.
    house.WholeGroup = NewAccount("Сейф", 0, 0, 0, true)->UID;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Ячейка " + std::to_string(i);
        const int kind = i == 0 ? 0 : 3;
        TAccount* account = NewAccount(name.c_str(), house.WholeGroup, money[kind], 50000 - i * 20000);
        house.Accounts.push_back(account->UID);
        accountMoney.push_back(kind);
        house.DollarAccount = account->UID;
    }

    // Articles: a group with a group inside it, two more, the root.
    const int home = NewBill("Дом", 0, 0, true)->UID;
    const int kitchen = NewBill("Кухня", home, 0, true)->UID;
    const int work = NewBill("Работа", 0, 0, true)->UID;
    const int debts = NewBill("Долги", 0, 0, true)->UID;
    const int articleGroups[] = {home, kitchen, work, 0};
    for (int i = 0; i < 16; ++i) {
        const std::string name = "Статья " + std::to_string(i);
        const int type = i % 4 == 2 ? BILL_INCOME : BILL_EXPENSE;
        house.Articles.push_back(NewBill(name.c_str(), articleGroups[i % 4], type)->UID);
    }
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Должник " + std::to_string(i);
        TBill* debtor = NewBill(name.c_str(), i == 3 ? 0 : debts,
                                              BILL_CREDIT | BILL_INCOME | BILL_EXPENSE);
        debtor->DEBET = int64_t(i) * 5000;
        debtor->CREDIT = int64_t(3 - i) * 7000;
        EXPECT_TRUE(UpdateBill(debtor));
        house.Debtors.push_back(debtor->UID);
    }
    // Colours of their own: a new record's colour comes from a generator
    // that every record made before in the process has moved on.
    for (int i = 0; i < GetBillCount(); ++i) {
        TBill* bill = GetBill(i);
        bill->COLOR = TColor{uint8_t((i * 37) % 256), uint8_t((i * 91) % 256), uint8_t((i * 53) % 256)};
        EXPECT_TRUE(UpdateBill(bill));
    }
    house.ArticleGroup = home;
    house.Article = house.Articles[1];
    house.DebtGroup = debts;
    house.Debtor = house.Debtors[1];

    // The journal: every kind, random days of the span, a few at 13:45;
    // and one operation of each kind on every day the cases ask for.
    std::mt19937 random(20240521);
    const wxDateTime first(wxDateTime::wxDateTime_t(zone.FirstDay), wxDateTime::Month(zone.FirstMonth - 1),
                           zone.FirstYear);
    auto add = [&](int type, const wxDateTime& date) {
        TOperation op;
        op.TYPE = type;
        op.DATE = date;
        const size_t a = random() % house.Accounts.size();
        const int64_t accountSide = 1 + int64_t(random() % 2000000);
        // The article side in the base currency, as the exchange button
        // gives it; now and then as the user corrected it.
        int64_t articleSide = int64_t(double(accountSide) * rates[accountMoney[a]]);
        if (random() % 9 == 0)
            articleSide += 7;
        const std::vector<int>& articles = (type == 1 || type == -1) ? house.Articles : house.Debtors;
        const int article = articles[random() % articles.size()];
        if (type == OPER_TRANSFER) {
            const size_t b = random() % house.Accounts.size();
            op.SOURCE = house.Accounts[a];
            op.DEST = house.Accounts[b];
            op.SRCSUM = accountSide;
            op.DSTSUM = int64_t(double(accountSide) * rates[accountMoney[a]] / rates[accountMoney[b]]);
        } else if (type < 0) {
            op.SOURCE = house.Accounts[a];
            op.DEST = article;
            op.SRCSUM = accountSide;
            op.DSTSUM = articleSide;
        } else {
            op.SOURCE = article;
            op.DEST = house.Accounts[a];
            op.SRCSUM = articleSide;
            op.DSTSUM = accountSide;
        }
        EXPECT_NE(AddOperation(op), nullptr);
    };
    const int kinds[] = {-1, -1, -1, 1, 1, 0, -3, 3, 2, -2};
    for (int i = 0; i < 1200; ++i) {
        const int type = kinds[random() % 10];
        wxDateTime date = first + wxDateSpan::Days(int(random() % unsigned(zone.Days)));
        if (random() % 40 == 0)
            date += wxTimeSpan(13, 45);
        add(type, date);
    }
    for (const auto& d : zone.Dates)
        for (int type : {-3, -2, -1, 0, 1, 2, 3})
            add(type, DayOf(d));
    return house;
}

namespace {

std::string ChartText(const TAnalysis& analysis)
{
    std::string text = analysis.Empty ? "empty\n" : "";
    text += Utf8(analysis.Title) + "\nkind " + std::to_string(analysis.Kind) + " percent " +
            std::to_string(analysis.ShowPercent) + " average " + std::to_string(analysis.ShowAverage) +
            " trend " + std::to_string(analysis.ShowTrend) + "\n";
    for (const CChartItem& item : analysis.Items)
        text += Utf8(item.Label) + "|" + Exact(item.Value1) + "|" + Exact(item.Value2) + "|" +
                Utf8(item.Colour.IsOk() ? item.Colour.GetAsString(wxC2S_HTML_SYNTAX) : wxString("-")) + "\n";
    for (const TAitem& bucket : analysis.Buckets)
        text += Ticks(bucket.Begin) + " " + Ticks(bucket.End) + " " + Utf8(bucket.Label) + " " +
                Exact(bucket.Value1) + " " + Exact(bucket.Value2) + "\n";
    return text;
}

// What the articles' computed sums hold.
std::string BillSums()
{
    std::string text;
    for (int i = 0; i < GetBillCount(); ++i) {
        const TBill* bill = GetBill(i);
        text += std::to_string(bill->UID) + " " + std::to_string(bill->DebetBalance) + " " +
                std::to_string(bill->CreditBalance) + "\n";
    }
    return text;
}

} // namespace

std::map<std::string, std::string> SameFiguresTest::Figures(const TZoneCase& zone, const THousehold& house)
{
    std::map<std::string, std::string> figures;
    std::vector<wxDateTime> dates;
    for (const auto& d : zone.Dates)
        dates.push_back(DayOf(d));
    dates.push_back(GetLastOperationDate());
    const std::string prefix = std::string(zone.Name) + " ";
    auto dateName = [](const wxDateTime& date) { return Utf8(date.FormatISODate()); };

    // The reports: every type, period and date, three expand levels.
    for (int type = REPORT_CURRENT_STATE; type <= REPORT_BILL_TURNOVER; ++type)
        for (int period = PERIOD_ALL; period <= PERIOD_DAY + 1; ++period)
            for (const wxDateTime& date : dates)
                for (int expand : {4, 0, 2}) {
                    if (type == REPORT_CURRENT_STATE && period != PERIOD_ALL)
                        continue;
                    const std::string name = prefix + "report " + std::to_string(type) + " period " +
                                             std::to_string(period) + " " + dateName(date) + " expand " +
                                             std::to_string(expand);
                    figures[name] = Utf8(BuildReport(type, date, period, expand));
                }

    // The budget's fact: the article turnovers of every period row of the
    // two years, bounded as the budget bounds them.
    for (int year = dates.front().GetYear() - 1; year <= dates.front().GetYear() + 1; ++year)
        for (unsigned row = 0; row < 20; ++row) {
            CalcBillTurnovers(GetBudgetPeriodBegin(year, row), GetBudgetPeriodEnd(year, row));
            figures[prefix + "budget " + std::to_string(year) + " row " + std::to_string(row)] = BillSums();
        }

    // The analyses: every type, period and interval, for all records, a
    // group and one record, with the flags that change figures.
    struct TItems
    {
        int type;
        std::vector<int> items;
        std::vector<unsigned> flags;
    };
    const unsigned shows = ANALYSIS_FLAG_AVERAGE | ANALYSIS_FLAG_TREND;
    const TItems kinds[] = {
        {ANALYSIS_BALANCES, {0, house.AccountGroup, house.ForeignAccount, house.WholeGroup, house.DollarAccount}, {0}},
        {ANALYSIS_TURNOVERS, {0, house.ArticleGroup, house.Article},
         {0, ANALYSIS_FLAG_DEBTS | ANALYSIS_FLAG_PROFIT | shows}},
        {ANALYSIS_DEBTS, {0, house.DebtGroup, house.Debtor}, {shows}},
        {ANALYSIS_INCOMES, {0, house.ArticleGroup, house.Article}, {0, ANALYSIS_FLAG_DEBTS | ANALYSIS_FLAG_PERCENT}},
        {ANALYSIS_EXPENSES, {0, house.ArticleGroup, house.Article}, {0, ANALYSIS_FLAG_DEBTS | shows}},
    };
    for (const TItems& kind : kinds)
        for (int item : kind.items)
            for (unsigned flags : kind.flags)
                for (int period = ANALYSIS_PERIOD_ALL; period <= ANALYSIS_PERIOD_LAST_WEEK; ++period)
                    for (int interval = INTERVAL_YEARS; interval <= INTERVAL_DAYS; ++interval)
                        for (const wxDateTime& date : dates) {
                            // The pies have no buckets, and the whole period
                            // no date.
                            if (kind.type >= ANALYSIS_INCOMES && interval != INTERVAL_DAYS)
                                continue;
                            if (period == ANALYSIS_PERIOD_ALL && date != dates.front())
                                continue;
                            const std::string name =
                                prefix + "analysis " + std::to_string(kind.type) + " item " +
                                std::to_string(item) + " flags " + std::to_string(flags) + " period " +
                                std::to_string(period) + " interval " + std::to_string(interval) + " " +
                                dateName(date);
                            std::string text =
                                ChartText(ComputeAnalysis(kind.type, date, period, interval, flags, item));
                            if (kind.type >= ANALYSIS_INCOMES)
                                text += BillSums();
                            figures[name] = text;
                        }
    return figures;
}

namespace {

// The file of the zone's digests.
wxString DigestFile(const TZoneCase& zone)
{
    return wxString(SAME_FIGURES_DIR) + "/" + zone.Name + ".txt";
}

// The expected digests by case name.
std::map<std::string, std::string> ReadDigests(const TZoneCase& zone)
{
    std::map<std::string, std::string> digests;
    wxFFile file(DigestFile(zone), "r");
    wxString all;
    if (!file.IsOpened() || !file.ReadAll(&all, wxConvUTF8))
        return digests;
    for (const wxString& line : wxSplit(all, '\n', '\0')) {
        if (line.length() < 18 || line[0] == '#')
            continue;
        digests[Utf8(line.Mid(17))] = Utf8(line.Left(16));
    }
    return digests;
}

} // namespace

TEST_P(SameFiguresTest, EveryFigureAsItsDigestRecordsIt)
{
    const TZoneCase& zone = GetParam();
    const THousehold house = Make(zone);
    ASSERT_GT(GetOperationCount(), 1200);
    // The journal walked by one thread, then cut into stretches of 50
    // operations, as a long journal is cut for several cores.
    const auto texts = Figures(zone, house);
    SetReportStretchForTesting(50);
    const auto stretched = Figures(zone, house);
    ASSERT_EQ(texts.size(), stretched.size());
    for (const auto& [name, text] : texts)
        EXPECT_EQ(stretched.at(name), text) << name << ": the stretches change the figure";
    // The same when the system refuses the walks' threads, every one or all
    // but the first two: the stretches that get none run on the walking
    // thread.
    ASSERT_TRUE(threadfaults::StandInFront());
    for (int granted : {0, 2}) {
        threadfaults::Scope refusing;
        threadfaults::Refuse(-1, granted);
        const auto refused = Figures(zone, house);
        EXPECT_GT(threadfaults::Refused(), 0);
        ASSERT_EQ(texts.size(), refused.size());
        for (const auto& [name, text] : texts)
            EXPECT_EQ(refused.at(name), text) << name << ": with " << granted << " threads granted";
    }
    SetReportStretchForTesting(0);

    if (const char* dump = std::getenv("VARNICOTT_FIGURES_DUMP")) {
        wxFileName::Mkdir(wxString::FromUTF8(dump), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        for (const auto& [name, text] : texts) {
            std::string file = name;
            for (char& c : file)
                if (c == ' ' || c == '/')
                    c = '_';
            wxFFile out(wxString::FromUTF8(dump) + "/" + wxString::FromUTF8(file) + ".txt", "w");
            out.Write(text.data(), text.size());
        }
    }
    const char* write = std::getenv("VARNICOTT_FIGURES_WRITE");
    if (write && std::string(write) == "1") {
        std::string all = "# Digests of the figures of SameFiguresTest.cpp: the digest, then the case.\n";
        for (const auto& [name, text] : texts)
            all += Digest(text) + " " + name + "\n";
        wxFFile out(DigestFile(zone), "w");
        ASSERT_TRUE(out.IsOpened());
        ASSERT_TRUE(out.Write(all.data(), all.size()));
        GTEST_SKIP() << "digests written to " << DigestFile(zone);
    }

    const auto expected = ReadDigests(zone);
    ASSERT_FALSE(expected.empty()) << "no digests in " << DigestFile(zone);
    EXPECT_EQ(expected.size(), texts.size()) << "the cases are not those the digests were written for";
    int differ = 0;
    for (const auto& [name, text] : texts) {
        auto found = expected.find(name);
        if (found == expected.end()) {
            ADD_FAILURE() << "no digest for " << name;
        } else if (found->second != Digest(text) && ++differ <= 10) {
            ADD_FAILURE() << name << " differs from its digest; its text:\n" << text.substr(0, 3000);
        }
    }
    EXPECT_EQ(differ, 0) << "figures that differ from their digests";
}

INSTANTIATE_TEST_SUITE_P(Zones, SameFiguresTest, ::testing::ValuesIn(kZones),
                         [](const ::testing::TestParamInfo<TZoneCase>& info) { return std::string(info.param.Name); });

// Where additions round or are held at the end of the 64-bit range, the
// order of the additions decides the sum: a journal walked in stretches must
// still give the sum of one walk. One article's expenses of one day, as a
// damaged file may hold them, on two threads that cut the journal into
// stretches of two operations; the last two stretches hold 0, 1 and then
// the two amounts that go out to the end of the range and back.
class StretchedSumsTest : public AccessTestDb
{
protected:
    void TearDown() override
    {
        SetReportStretchForTesting(0);
        AccessTestDb::TearDown();
    }
};

TEST_F(StretchedSumsTest, AreTheSumsOfOneWalkWhereAdditionsRoundOrHold)
{
    const int cash = NewAccount("Касса")->UID;
    const int food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
    const wxDateTime day = Day(2016, 3, 10);
    const int count = 4 * kStretchesPerThread; // two threads, stretches of two
    struct TCase
    {
        const char* What;
        int64_t Far;  // out, then back
        int64_t Sum;  // one walk: the article's expense
        double Value; // one walk: the turnovers analysis' day
    };
    const TCase cases[] = {
        // 1, then the end of the range (held there), then back from it: one
        // walk gives 0, where the stretches 0 + 1 and max - max give 1.
        {"held", std::numeric_limits<int64_t>::max(), 0, 0.0},
        // 1 + 2^53 rounds to 2^53 in a double, and back from it gives 0,
        // where the stretches give 1. As whole hundredths the sum is 1.
        {"rounded", int64_t(1) << 53, 1, 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        while (GetOperationCount() > 0)
            ASSERT_TRUE(DeleteOperation(GetOperation(0)));
        for (int i = 0; i < count; ++i) {
            const int64_t amount = i == count - 3 ? 1 : i == count - 2 ? c.Far : i == count - 1 ? -c.Far : 0;
            NewOperation(OPER_EXPENSE, day, cash, food, amount, amount);
        }
        for (int stretch : {0, count / 2}) {
            SetReportStretchForTesting(stretch);
            CalcBillTurnovers(day, day);
            EXPECT_EQ(FindBill(food)->CreditBalance, c.Sum) << "stretch " << stretch;
            const TAnalysis turnovers =
                ComputeAnalysis(ANALYSIS_TURNOVERS, day, ANALYSIS_PERIOD_LAST_WEEK, INTERVAL_DAYS, 0, 0);
            ASSERT_FALSE(turnovers.Buckets.empty());
            EXPECT_EQ(turnovers.Buckets.back().Value2, c.Value) << "stretch " << stretch;
        }
    }
}
