#include "dbengine/TableSet.h"

#include "common/Paths.h"
#include "dbengine/Backup.h"
#include "dbengine/Database.h"
#include "dbengine/DefaultData.h"
#include "dbengine/durable/DatabaseLock.h"
#include "dbengine/durable/FolderSwap.h"

#include <wx/filefn.h>

#include <vector>

namespace {

// Makes the pending folder and copies the named table files of the database
// folder into it (those that exist).
bool CopyIntoPending(const std::vector<wxString>& names)
{
    if (!MakePendingFolder())
        return false;
    for (const wxString& name : names) {
        const wxString target = GetDatabaseDir() + name;
        if (wxFileExists(target) && !CopyFileSafely(target, GetPendingFolder() + name))
            return false;
    }
    return true;
}

}  // namespace

bool LoadTablesIn(const wxString& folder, int* users, wxString* failure)
{
    CFamilyTable family(folder);
    CMoneyTable money(folder);
    CBillTable bills(folder);
    CAccountTable accounts(folder);
    CEventTable events(folder);
    COperationTable operations(folder);
    CBudgetTable budget(folder);
    const bool loaded = family.Load() && money.Load() && bills.Load() && accounts.Load() &&
                        events.Load() && operations.Load() && budget.Load();
    if (users)
        *users = family.GetCount();
    if (!loaded && failure) {
        // The table that stopped the loading is the first that says why.
        for (const wxString& why : {family.GetOpenFailure(), money.GetOpenFailure(), bills.GetOpenFailure(),
                                    accounts.GetOpenFailure(), events.GetOpenFailure(),
                                    operations.GetOpenFailure(), budget.GetOpenFailure()})
            if (!why.empty()) {
                *failure = why;
                break;
            }
    }
    return loaded;
}

bool ResetDatabase()
{
    // Held from the close to the opening again: no other process comes
    // between.
    CDatabaseHold hold;
    if (hold.Take() != DatabaseLockState::Taken)
        return false;
    CloseDatabase();
    bool done = MakePendingFolder() && LoadTablesIn(GetPendingFolder());
    if (done) {
        std::vector<wxString> names(kTableFileNames, kTableFileNames + kTableFileCount);
        done = InstallPendingTables(names);
    }
    RemovePendingFolder();
    OpenDatabase();
    return done;
}

bool CreateDefaultDatabase()
{
    CDatabaseHold hold;
    if (hold.Take() != DatabaseLockState::Taken)
        return false;
    const std::vector<wxString> names = {"account.table", "bill.table"};
    bool done = CopyIntoPending(names);
    if (done) {
        CAccountTable accounts(GetPendingFolder());
        CBillTable bills(GetPendingFolder());
        done = accounts.Load() && bills.Load() && FillDefaultData(accounts, bills);
    }
    // The same tables with records added: an unfinished change of them
    // still applies.
    done = done && InstallPendingTables(names, true);
    RemovePendingFolder();
    return done;
}

