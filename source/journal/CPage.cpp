#include "journal/CPage.h"

#include "common/WindowUtils.h"

CPage::CPage(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel")
{
    InheritAttributes();
    // An edit, a search typed or a row dragged lays out this page only,
    // not the whole main window.
    KeepLayoutsInside(this);
}

void CPage::RefreshPage() {}

void CPage::UpdatePage() {}

bool CPage::LoadSettings()
{
    return true;
}

bool CPage::SaveSettings()
{
    return true;
}
