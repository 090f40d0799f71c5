#include "AccountsPageBench.h"

#include <wx/app.h>
#include <wx/notebook.h>

#include <cstdio>
#include <vector>

#include "BenchDatabase.h"
#include "accounts/CAccountPage.h"
#include "app/appFrame.h"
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
    // first two groups, as a drop does (store the record, move the node).
    AccountTreeNode* root = page->GetModel()->GetRoot();
    std::vector<AccountTreeNode*> targets;
    for (AccountTreeNode* child : root->m_children)
        if (child->m_container && targets.size() < 2)
            targets.push_back(child);
    if (targets.size() < 2 || targets[0]->m_children.empty())
        return;
    AccountTreeNode* moving = targets[0]->m_children.front();
    int side = 1;
    const RunTimes drop = TimeRuns(5, [&] {
        wxDataViewEvent begin(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, page->GetDataView(),
                              AccountTreeModel::ItemOf(moving));
        page->GetDataView()->GetEventHandler()->ProcessEvent(begin);
        page->DropOn(AccountTreeModel::ItemOf(targets[side]), "ACCOUNT");
        moving = page->GetSelectedNode();
        side = 1 - side;
        page->Update();
        wxTheApp->Yield(true);
    });
    ReportRuns("drag and drop of an account into another group", drop, 5, "ms");
}
