/*
 * Gives settings pages a common panel and defaults that succeed, so a page overrides only what it
 * needs.
 */
#include "users/CPrefsPage.h"

CPrefsPage::CPrefsPage(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
}

bool CPrefsPage::LoadSettings() { return true; }

bool CPrefsPage::ValidateSettings() { return true; }

bool CPrefsPage::SaveSettings() { return true; }
