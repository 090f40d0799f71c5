/*
 * Opens the account or article editor on a null record and turns the outcome into a UID, or 0.
 */
#include "accounts/NewRecord.h"

#include "accounts/CAccountDialog.h"
#include "accounts/CBillDialog.h"
#include "dbengine/Database.h"
#include "journal/RecordEditors.h"

int AddRecordInPlace(wxWindow* parent, int kind)
{
    // Any kind other than RECORD_ACCOUNT reaches the article editor below.
    if (kind == RECORD_ACCOUNT) {
        TAccount* account = nullptr;
        CAccountDialog dialog(parent);
        return dialog.EditAccount(&account, nullptr, false) && account ? account->UID : 0;
    }
    TBill* bill = nullptr;
    CBillDialog dialog(parent);
    return dialog.EditBill(&bill, nullptr, false) && bill ? bill->UID : 0;
}
