// The accounts page of the main window: the account table as a tree of
// groups and accounts with their colour, currency and opening balance, where
// the user adds, edits, deletes, moves (by drag and drop) and prints them.
#pragma once

#include "accounts/TreePage.h"
#include "datamodels/AccountTreeModel.h"

class CAccountPage : public TTreePage<AccountTreeModel>
{
public:
    CAccountPage(wxWindow* parent, wxWindowID id);

    // Columns name, colour, currency, balance with their stored widths, and
    // an empty zero-width last column.
    bool LoadSettings() override;
    bool SaveSettings() override;

protected:
    bool RunEditor(TAccount** record, TAccount* parent, bool group) override;
    wxString DeleteRefusal(const TAccount* record) const override;
    bool DeleteRecord(TAccount* record) override;
    bool UpdateRecord(TAccount* record) override;
    wxString Summary() const override;
    wxString PrintHtml(const AccountTreeNode* root) const override;
    // The name column shows every name whole, and the currency column the
    // longest currency name, while the user has not sized them.
    void FitColumns() override;

private:
    CColumnFit m_moneyFit;
};
