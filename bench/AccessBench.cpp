// Benchmark of the database access layer on a journal of its own making.
//
//   bench_access [operations] [accounts] [articles]
//
// Makes a database in a temporary folder (by default 100,000 operations over
// 50 accounts and 200 articles), then prints the time of
//  - opening the whole database, against a raw read of its files (limit: 3x);
//  - the balances of all accounts and debts as of a date, with the total in
//    the base currency (limit: 20 ms);
//  - the journal filter over all operations (limit: 20 ms).
// Each figure is the best of several runs. The program only reports; it
// fails only when the database cannot be made or opened.
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "common/Paths.h"
#include "dbengine/Database.h"
#include "dbengine/TDSTable.h"

namespace {

using Clock = std::chrono::steady_clock;

// Best time of `runs` calls of work, in milliseconds.
double BestMs(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

void Report(const char* what, double ms, double limit, const char* unit)
{
    std::printf("%-52s %9.2f %s   (limit %.0f %s) %s\n", what, ms, unit, limit, unit,
                ms <= limit ? "ok" : "OVER");
}

// Words of the generated comments, Cyrillic and Latin.
const char* const kWords[] = {"хлеб", "молоко", "Бензин", "аренда", "Подарок", "такси", "coffee", "Книги",
                              "лекарства", "ремонт", "связь", "обед"};

// The accounts and articles of the generated database: a few groups with
// the items spread over them, a second currency for some accounts.
void MakeTrees(int accounts, int articles, std::vector<int>& accountIds, std::vector<int>& articleIds)
{
    TMoney* dollar = AddMoney();
    dollar->EXCHA = 65;
    dollar->EXCHB = 1;
    UpdateMoney(dollar);
    std::vector<int> accountGroups, articleGroups;
    for (int g = 0; g < 5; ++g)
        accountGroups.push_back(gAccountTable->AddNamed(0, wxString::Format("Group %d", g), true)->UID);
    for (int g = 0; g < 10; ++g)
        articleGroups.push_back(gBillTable->AddNamed(0, wxString::Format("Group %d", g), 0, true)->UID);
    for (int i = 0; i < accounts; ++i) {
        TAccount* account = gAccountTable->AddNamed(accountGroups[i % 5], wxString::Format("Account %d", i), false);
        account->MONEY = i % 7 == 0 ? dollar->UID : 0;
        account->CREDIT = 100000;
        UpdateAccount(account);
        accountIds.push_back(account->UID);
    }
    for (int i = 0; i < articles; ++i) {
        const int type = i % 20 == 0 ? (BILL_CREDIT | BILL_INCOME | BILL_EXPENSE) : (i % 5 == 0 ? BILL_INCOME : BILL_EXPENSE);
        articleIds.push_back(
            gBillTable->AddNamed(articleGroups[i % 10], wxString::Format("Article %d", i), type, false)->UID);
    }
}

// Appends the operations to the closed operation table in one pass of the
// table engine: adding them one by one through the access layer would open
// and close the file twice per operation.
bool MakeJournal(int operations, const std::vector<int>& accountIds, const std::vector<int>& articleIds)
{
    TDSTable table;
    if (!table.OpenFile(GetDatabaseDir() + "operation.table"))
        return false;
    const int16_t fUID = table.FieldIndex("UID"), fTYPE = table.FieldIndex("TYPE"),
                  fDATE = table.FieldIndex("DATE"), fSOURCE = table.FieldIndex("SOURCE"),
                  fDEST = table.FieldIndex("DEST"), fSRCSUM = table.FieldIndex("SRCSUM"),
                  fDSTSUM = table.FieldIndex("DSTSUM"), fCOMMENTS = table.FieldIndex("COMMENTS"),
                  fEVENT = table.FieldIndex("EVENT");
    std::mt19937 random(20161217);
    const int kinds[] = {OPER_EXPENSE, OPER_EXPENSE, OPER_EXPENSE, OPER_EXPENSE, OPER_INCOME,
                         OPER_TRANSFER, OPER_CREDIT_GIVE, OPER_CREDIT_RETURN, OPER_CREDIT_GET, OPER_CREDIT_REPAY};
    const wxDateTime first(1, wxDateTime::Jan, 2012);
    for (int i = 0; i < operations; ++i) {
        const int type = kinds[random() % 10];
        const int account = accountIds[random() % accountIds.size()];
        const int other = type == OPER_TRANSFER ? accountIds[random() % accountIds.size()]
                                                : articleIds[random() % articleIds.size()];
        const int64_t sum = 100 + int64_t(random() % 1000000);
        const wxDateTime date = first + wxDateSpan::Days(int(random() % (365 * 5)));
        wxString comment = wxString::FromUTF8(kWords[random() % 12]);
        comment << " " << i;
        if (!table.Append())
            return false;
        table.SetInteger(fUID, i);
        table.SetInteger(fTYPE, type);
        table.SetDateTime(fDATE, date);
        table.SetInteger(fSOURCE, type <= 0 ? account : other);
        table.SetInteger(fDEST, type <= 0 ? other : account);
        table.SetMoney(fSRCSUM, sum);
        table.SetMoney(fDSTSUM, sum);
        table.SetString(fCOMMENTS, comment);
        table.SetInteger(fEVENT, 0);
        if (!table.Post())
            return false;
    }
    return table.Close();
}

// Reads every table file from start to end in blocks of 1 MB, as plainly as
// a file can be read; the bytes read.
size_t ReadFiles(const wxString& folder)
{
    size_t total = 0;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.table", wxDIR_FILES);
    static std::vector<char> buffer(1 << 20);
    for (const wxString& name : files) {
        wxFile file(name);
        ssize_t got;
        while ((got = file.Read(buffer.data(), buffer.size())) > 0)
            total += size_t(got);
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    const int operations = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int accounts = argc > 2 ? std::atoi(argv[2]) : 50;
    const int articles = argc > 3 ? std::atoi(argv[3]) : 200;
    if (operations < 1 || accounts < 2 || articles < 10) {
        std::fprintf(stderr, "usage: bench_access [operations>=1] [accounts>=2] [articles>=10]\n");
        return 2;
    }

    const wxString folder = wxFileName::CreateTempFileName("varnicott-bench");
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    SetProgramDirForTesting(folder);
    int status = 0;
    {
        std::vector<int> accountIds, articleIds;
        if (!OpenDatabase()) {
            std::fprintf(stderr, "cannot make the database in %s\n", (const char*)folder.utf8_str());
            return 1;
        }
        MakeTrees(accounts, articles, accountIds, articleIds);
        CloseDatabase();
        if (!MakeJournal(operations, accountIds, articleIds)) {
            std::fprintf(stderr, "cannot write the journal\n");
            status = 1;
        }
    }
    if (status == 0) {
        std::printf("database: %d operations, %d accounts, %d articles\n", operations, accounts, articles);
        const wxString database = GetDatabaseDir();
        size_t bytes = 0;
        const double readMs = BestMs(5, [&] { bytes = ReadFiles(database); });
        // The program opens its database once, at start, on a fresh heap:
        // the first open is that case. Later ones reopen after freeing a
        // whole journal, as a restore does.
        const double firstMs = BestMs(1, [] { OpenDatabase(); });
        const double againMs = BestMs(4, [] {
            CloseDatabase();
            OpenDatabase();
        });
        std::printf("%-52s %9.2f ms   (%.1f MB)\n", "raw read of the table files", readMs, bytes / 1048576.0);
        std::printf("%-52s %9.2f ms, reopened %.2f ms\n", "open the whole database", firstMs, againMs);
        Report("open the whole database, times the raw read", firstMs / std::max(readMs, 1e-3), 3, "x");
        Report("reopen the whole database, times the raw read", againMs / std::max(readMs, 1e-3), 3, "x");
        if (GetOperationCount() != operations) {
            std::fprintf(stderr, "the journal holds %d operations\n", GetOperationCount());
            status = 1;
        }

        const wxDateTime asOf(31, wxDateTime::Dec, 2014);
        double total = 0;
        const double balancesMs = BestMs(20, [&] {
            CalcBalances(asOf);
            total = 0;
            for (int i = 0; i < GetAccountCount(); ++i) {
                const TAccount* account = GetAccount(i);
                if (account->UID > 0)
                    total += ToBaseMoney(account->Balance, account->MONEY);
            }
        });
        Report("balances and debts as of a date, base total", balancesMs, 20, "ms");
        std::printf("%-52s %12.2f\n", "  total of the accounts in the base currency", total / 100);

        const int groupAccount = GetAccount(0)->UID;
        const int groupArticle = GetBill(0)->UID;
        const wxDateTime month(15, wxDateTime::Jun, 2014);
        struct Filter
        {
            const char* what;
            int kind, account, bill;
            const char* text;
        };
        const Filter filters[] = {
            {"journal filter: everything", PERIOD_ALL, 0, 0, ""},
            {"journal filter: a month", PERIOD_MONTH, 0, 0, ""},
            {"journal filter: account group, article group", PERIOD_ALL, groupAccount, groupArticle, ""},
            {"journal filter: comment text", PERIOD_ALL, 0, 0, "МОЛОКО"},
            {"journal filter: year, both groups and text", PERIOD_YEAR, groupAccount, groupArticle, "хлеб"},
        };
        for (const Filter& f : filters) {
            const double ms = BestMs(10, [&] {
                SetJurnalFilter(month, f.kind, f.account, f.bill, wxString::FromUTF8(f.text));
            });
            int visible = 0;
            for (int i = 0; i < GetOperationCount(); ++i)
                visible += GetOperation(i)->Visible ? 1 : 0;
            char label[96];
            std::snprintf(label, sizeof(label), "%s (%d shown)", f.what, visible);
            Report(label, ms, 20, "ms");
        }
        CloseDatabase();
    }
    SetProgramDirForTesting(wxString());
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return status;
}
