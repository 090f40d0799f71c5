// Benchmark of the debts page in a window, on a journal of its own making.
//
//   bench_debt [operations] [clients]
//
// Needs a display (run it under xvfb-run). Makes a database in a temporary
// folder (by default 100,000 operations, every tenth a credit operation with
// one of 100 clients), then prints the time of
//  - the page's refresh with no client chosen: debts over the whole journal
//    and the clients list, drawn (limit: 15 ms);
//  - choosing a client: its operations found, listed and drawn (limit: 10 ms);
//  - the page's refresh with a client chosen, its operations included
//    (limit: 15 ms);
// and of the computations behind them without the window. Each time is
// measured in five runs and judged on their median; every run is printed.
// The program only reports; it fails only when the database cannot be made.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "BenchDatabase.h"
#include "budget/CPageDebt.h"
#include "common/Paths.h"
#include "dbengine/Database.h"
#include "dbengine/format/TDSTable.h"

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

void Settle(wxWindow* window)
{
    window->Update();
    wxTheApp->Yield(true);
}

// The clients, then a journal in which every tenth operation is a credit
// operation of one of them (the four kinds in turn) and the others are
// incomes and expenses of the ordinary articles.
bool MakeDebtDatabase(int operations, int clients)
{
    std::vector<int> accountIds, articleIds, clientIds;
    if (!OpenDatabase())
        return false;
    MakeTrees(20, 100, accountIds, articleIds);
    for (int i = 0; i < clients; ++i)
        clientIds.push_back(gBillTable
                                ->AddNamed(0, wxString::Format("Client %03d", i),
                                           BILL_CREDIT | BILL_INCOME | BILL_EXPENSE, false)
                                ->UID);
    CloseDatabase();

    TDSTable table;
    if (!table.OpenFile(GetDatabaseDir() + "operation.table"))
        return false;
    const OperationFields f(table);
    std::mt19937 random(20161217);
    const int credits[] = {OPER_CREDIT_GIVE, OPER_CREDIT_RETURN, OPER_CREDIT_GET, OPER_CREDIT_REPAY};
    const wxDateTime first(1, wxDateTime::Jan, 2012);
    for (int i = 0; i < operations; ++i) {
        const bool credit = i % 10 == 0;
        const int type = credit ? credits[(i / 10 / clients) % 4] : (random() % 4 ? OPER_EXPENSE : OPER_INCOME);
        const int account = accountIds[random() % accountIds.size()];
        const int other = credit ? clientIds[(i / 10) % clients] : articleIds[random() % articleIds.size()];
        const int64_t sum = 100 + int64_t(random() % 1000000);
        if (!table.Append())
            return false;
        table.SetInteger(f.uid, i);
        table.SetInteger(f.type, type);
        table.SetDateTime(f.date, first + wxDateSpan::Days(int(random() % (365 * 5))));
        table.SetInteger(f.source, type <= 0 ? account : other);
        table.SetInteger(f.dest, type <= 0 ? other : account);
        table.SetMoney(f.srcsum, sum);
        table.SetMoney(f.dstsum, sum);
        table.SetString(f.comments, wxString::Format("operation %d", i));
        table.SetInteger(f.event, 0);
        if (!table.Post())
            return false;
    }
    return table.Close();
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    const int operations = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 100;
    if (operations < 10 || clients < 2) {
        std::fprintf(stderr, "usage: bench_debt [operations>=10] [clients>=2]\n");
        return 2;
    }
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    std::setlocale(LC_CTYPE, "C.UTF-8");

    int status = 0;
    {
        BenchFolder folder;
        const bool made = MakeCachedDatabase(wxString::Format("debt-%d-%d", operations, clients),
                                             [&] { return MakeDebtDatabase(operations, clients); });
        if (!made || !OpenDatabase()) {
            std::fprintf(stderr, "cannot make the database\n");
            status = 1;
        } else {
            std::printf("database: %d operations, %d clients\n", operations, clients);
            auto* frame = new wxFrame(nullptr, wxID_ANY, "debts", wxPoint(0, 0), wxSize(1200, 800));
            frame->CreateStatusBar();
            auto* page = new CPageDebt(frame, wxID_ANY);
            frame->Show();
            page->LoadSettings();
            page->RefreshPage();
            Settle(frame);
            wxListCtrl* list = page->GetClientsList();

            const int runs = 5;
            const RunTimes empty = TimeRuns(runs, [&] {
                page->RefreshPage();
                Settle(page);
            });
            char label[96];
            std::snprintf(label, sizeof(label), "refresh, no client chosen (%d clients)", list->GetItemCount());
            ReportRuns(label, empty, 15, "ms");

            int row = 0;
            const RunTimes select = TimeRuns(runs, [&] {
                row = (row + 1) % list->GetItemCount();
                list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                Settle(page);
            });
            std::snprintf(label, sizeof(label), "choose a client (%d operations listed)",
                          page->GetOperationsList()->GetItemCount());
            ReportRuns(label, select, 10, "ms");

            const RunTimes chosen = TimeRuns(runs, [&] {
                page->RefreshPage();
                Settle(page);
            });
            ReportRuns("refresh with a client chosen", chosen, 15, "ms");
            ReportRuns("  of which the debts and clients, no window", TimeRuns(runs, [&] { CollectDebtClients(); }),
                       15, "ms");
            const int client = page->GetClientUid(0);
            ReportRuns("  of which a client's operations, no window",
                       TimeRuns(runs, [&] { CollectDebtOperations(client); }), 10, "ms");
            frame->Destroy();
            wxTheApp->Yield(true);
            CloseDatabase();
        }
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
