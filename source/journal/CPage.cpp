#include "journal/CPage.h"

CPage::CPage(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel")
{
    InheritAttributes();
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
