#include "AccountsPageBench.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/notebook.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include <dlfcn.h>

// Under valgrind's callgrind (`valgrind --tool=callgrind
// --instr-atstart=no`), only the drops below are counted: instruction
// counts do not change with the machine's load, as processor times do.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "accounts/CAccountPage.h"
#include "app/appFrame.h"
#include "BenchDatabase.h"
#include "dbengine/Database.h"
#include "dbengine/gui/RecordColour.h"

namespace {

int CountKind(bool groups)
{
    int count = 0;
    for (int i = 0; i < GetAccountCount(); ++i)
        if (groups ? GetAccount(i)->UID < 0 : GetAccount(i)->UID > 0)
            ++count;
    return count;
}

// The processor time of this thread, in milliseconds: the toolkit draws on
// it, and waiting for the display's next frame costs none.
double ThreadCpuMs()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Counts the times GTK draws a widget, through its "draw" signal, looked up
// in the toolkit's libraries (the program is built without GTK's headers).
class DrawCounter
{
public:
    explicit DrawCounter(void* widget) : m_widget(widget)
    {
        using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
        const auto connect = reinterpret_cast<Connect>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
        // After the widget's own drawing (G_CONNECT_AFTER).
        if (connect && m_widget)
            m_handler = connect(m_widget, "draw", reinterpret_cast<void (*)()>(&Drawn), &m_draws, nullptr, 1);
    }
    ~DrawCounter()
    {
        using Disconnect = void (*)(void*, unsigned long);
        const auto disconnect = reinterpret_cast<Disconnect>(dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
        if (disconnect && m_handler)
            disconnect(m_widget, m_handler);
    }
    DrawCounter(const DrawCounter&) = delete;
    DrawCounter& operator=(const DrawCounter&) = delete;

    bool Works() const { return m_handler != 0; }
    int Draws() const { return m_draws; }

private:
    static int Drawn(void*, void*, void* draws)
    {
        ++*static_cast<int*>(draws);
        return 0;  // the drawing goes on
    }

    void* m_widget;
    unsigned long m_handler = 0;
    int m_draws = 0;
};

} // namespace

void BenchAccountsPage(appFrame* frame, int accounts, int groups)
{
    CAccountPage* page = dynamic_cast<CAccountPage*>(frame->GetPage(PAGE_ACCOUNT));
    if (!page)
        return;
    std::vector<int> groupIds;
    for (int made = CountKind(true); made < groups; ++made) {
        TAccount group;
        group.NAME = wxString::Format("Group %03d", made);
        group.COLOR = FromColour(*wxBLUE);
        group.ENABLE = true;
        if (TAccount* stored = AddAccount(true, group))
            groupIds.push_back(stored->UID);
    }
    if (groupIds.empty())
        groupIds.push_back(0);
    for (int made = CountKind(false); made < accounts; ++made) {
        TAccount account;
        account.NAME = wxString::Format("Account %04d", made);
        account.GROUP = groupIds[made % groupIds.size()];
        account.CREDIT = made * 100;
        account.COLOR = FromColour(*wxGREEN);
        account.ENABLE = true;
        AddAccount(false, account);
    }
    std::printf("accounts page: %d accounts in %d groups\n", CountKind(false), CountKind(true));

    frame->GetNotebook()->SetSelection(frame->GetNotebook()->FindPage(page));
    page->Update();
    wxTheApp->Yield(true);
    const RunTimes refresh = TimeRuns(5, [&] {
        page->RefreshPage();
        page->Update();
        wxTheApp->Yield(true);
    });
    ReportRuns("refresh the accounts page", refresh, 20, "ms");

    // Moves the first member of the first group back and forth between the
    // first two groups, as a user's drop does: the drag begins and its hint
    // is drawn, then the drop stores the record and moves the node, and the
    // toolkit's frame clock lays the tree out and draws it once, when its
    // next frame comes. What is timed is the processor time from the drop
    // until that drawing is done and nothing is left to do: neither the
    // wait for the frame, nor a drawing forced out of turn (a window's
    // Update() drew the tree before the toolkit had laid it out, and the
    // frame clock then drew it again, in some runs inside the timing).
    AccountTreeNode* root = page->GetModel()->GetRoot();
    std::vector<AccountTreeNode*> targets;
    for (AccountTreeNode* child : root->m_children)
        if (child->m_container && targets.size() < 2)
            targets.push_back(child);
    if (targets.size() < 2 || targets[0]->m_children.empty())
        return;
    AccountTreeNode* moving = targets[0]->m_children.front();
    int side = 1;
    DrawCounter tree(page->GetDataView()->GtkGetTreeView());
    if (!tree.Works()) {
        std::printf("drop of an account: the tree's drawing cannot be watched\n");
        return;
    }
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    // Until the loop has nothing left to do, a frame's drawing included.
    const auto settle = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < until)
            loop.DispatchTimeout(20);
    };
    RunTimes drop;
    for (int run = 0; run < 5; ++run) {
        wxDataViewEvent begin(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, page->GetDataView(),
                              AccountTreeModel::ItemOf(moving));
        page->GetDataView()->GetEventHandler()->ProcessEvent(begin);
        delete begin.GetDataObject();  // the toolkit's drag would own it
        settle();
        const int drawn = tree.Draws();
        CALLGRIND_START_INSTRUMENTATION;
        const double start = ThreadCpuMs();
        page->DropOn(AccountTreeModel::ItemOf(targets[side]), "ACCOUNT");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (tree.Draws() == drawn && std::chrono::steady_clock::now() < deadline)
            loop.DispatchTimeout(100);
        while (loop.Pending())
            loop.Dispatch();
        drop.ms.push_back(ThreadCpuMs() - start);
        CALLGRIND_STOP_INSTRUMENTATION;
        if (tree.Draws() == drawn) {
            std::printf("drop of an account: the tree was not drawn again\n");
            return;
        }
        moving = page->GetSelectedNode();
        side = 1 - side;
    }
    ReportRuns("drop of an account into another group, to the drawn tree", drop, 5, "ms CPU");
}
