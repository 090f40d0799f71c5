// The articles page of the main window: the article table as a tree of
// groups and articles with their colour, use flags and opening debts, where
// the user adds, edits, deletes, moves (by drag and drop) and prints them.
#pragma once

#include "accounts/TreePage.h"
#include "datamodels/BillTreeModel.h"

class CBillPage : public TTreePage<BillTreeModel>
{
public:
    CBillPage(wxWindow* parent, wxWindowID id);

    // Columns name, colour, the three flags (always 40 pixels, widths not
    // stored), the two debts, and an empty zero-width last column.
    bool LoadSettings() override;
    bool SaveSettings() override;

protected:
    bool RunEditor(TBill** record, TBill* parent, bool group) override;
    wxString DeleteRefusal(const TBill* record) const override;
    // Deletes the article with its budget lines of every year, both or
    // neither.
    bool DeleteRecord(TBill* record) override;
    bool UpdateRecord(TBill* record) override;
    wxString Summary() const override;
    wxString PrintHtml(const BillTreeNode* root) const override;
};
