// The family members page: the users with their pictures, sorted by name,
// added, edited and deleted through the user editor. The main window does
// not show it; it needs only a parent and a refresh.
#pragma once

#include "journal/CPage.h"

class wxImageList;
class wxListCtrl;
class wxListEvent;
class wxMenu;

class CPageFamily : public CPage
{
public:
    CPageFamily(wxWindow* parent, wxWindowID id);
    ~CPageFamily() override;

    // Lists every user with the picture, by name.
    void RefreshPage() override;

    wxListCtrl* GetList() const { return m_list; }
    // The UID of the selected user, 0 when none is selected.
    int GetSelectedUser() const;

private:
    // The row of the user; -1 when the user is not listed.
    long FindRow(int uid) const;

    void OnAdd(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    wxListCtrl* m_list;       // one row per user; item data = UID, image = its picture
    wxMenu* m_menu;           // the list's popup
    wxImageList* m_images;    // the pictures, 48 x 48, rebuilt with the list

    wxDECLARE_EVENT_TABLE();
};
