#include "journal/CPage.h"

#include "common/WindowUtils.h"

namespace {

// The number of CPageBuildDeferral objects alive; building is deferred while
// it is above zero.
int gDeferrals = 0;

} // namespace

CPage::CPage(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel"),
      m_built(true)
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

void CPage::BuildContents() {}

void CPage::OnParameterChanged(wxCommandEvent&)
{
    UpdatePage();
}

void CPage::BuildNowOrLater()
{
    if (gDeferrals > 0) {
        m_built = false;
        return;
    }
    BuildContents();
    m_built = true;
}

void CPage::EnsureBuilt()
{
    if (m_built)
        return;
    m_built = true;
    // The page has its size from the notebook already: the new controls
    // take their places at once, before the page is drawn.
    Freeze();
    BuildContents();
    LoadSettings();
    Layout();
    Thaw();
}

CPageBuildDeferral::CPageBuildDeferral()
{
    ++gDeferrals;
}

CPageBuildDeferral::~CPageBuildDeferral()
{
    --gDeferrals;
}
