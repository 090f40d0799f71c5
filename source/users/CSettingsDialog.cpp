/*
 * Gathers the settings pages in a list book and takes them through checking and saving. Leaving a
 * page validates it and a failure keeps the user there; OK validates the page in view and then
 * saves the pages in order. Both ways reach a page through PageAt, which gives null for an index
 * without a settings page. The dialog ends with wxID_OK only when every save has succeeded, and
 * that is what Execute reports.
 */
#include "users/CSettingsDialog.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listbook.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "users/CJurnalSettings.h"
#include "users/CLangSettings.h"
#include "users/CUserSettings.h"

namespace {

const wxWindowID ID_SETTINGS_BOOK = wxNewId();

// Size of the pictures of the page list.
const int kImageSize = 32;

// The pictures of the page list, by image index. "prefs_database" belongs
// to the database page, which this dialog does not show.
const char* const kImages[] = {"prefs_private", "prefs_database", "prefs_journal", "prefs_locale"};
// The values are positions in kImages and must keep its order: the journal picture is 2 because
// the database one holds 1.
enum { IMAGE_PRIVATE = 0, IMAGE_DATABASE, IMAGE_JOURNAL, IMAGE_LOCALE };

} // namespace

wxBEGIN_EVENT_TABLE(CSettingsDialog, wxDialog)
    EVT_BUTTON(wxID_OK, CSettingsDialog::OnOK)
    EVT_BUTTON(wxID_CANCEL, CSettingsDialog::OnCancel)
    EVT_LISTBOOK_PAGE_CHANGING(ID_SETTINGS_BOOK, CSettingsDialog::OnPageChanging)
wxEND_EVENT_TABLE()

CSettingsDialog::CSettingsDialog(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : m_sizer(nullptr), m_listbook(nullptr), m_userPage(nullptr), m_jurnalPage(nullptr), m_langPage(nullptr)
{
    wxDialog::Create(parent, wxID_ANY, _("Настройка программы"), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE);

    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_listbook = new wxListbook(this, ID_SETTINGS_BOOK, wxDefaultPosition, wxDefaultSize, wxLB_LEFT);
    auto* images = new wxImageList(kImageSize, kImageSize, true, 4);
    for (const char* name : kImages)
        images->Add(GetSizedBitmap(name, kImageSize));
    // The book takes over the picture list and deletes it, so the dialog keeps no pointer to it.
    m_listbook->AssignImageList(images);

    // Each page is created with the book as its parent, which AddPage requires.
    m_userPage = new CUserSettings(m_listbook, wxID_ANY);
    m_listbook->AddPage(m_userPage, _("Личное"), true, IMAGE_PRIVATE);
    m_jurnalPage = new CJurnalSettings(m_listbook, wxID_ANY);
    m_listbook->AddPage(m_jurnalPage, _("Журнал"), false, IMAGE_JOURNAL);
    m_langPage = new CLangSettings(m_listbook, wxID_ANY);
    m_listbook->AddPage(m_langPage, _("Язык"), false, IMAGE_LOCALE);

    // Tall enough for the whole list of pages with their pictures.
    m_listbook->SetMinSize(wxSize(-1, 210));
    m_sizer->Add(m_listbook, 0, wxEXPAND | wxALL, 4);
    m_sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
                 wxEXPAND | wxALL, 1);
    m_sizer->Add(CreateOkCancelButtons(this), 0, wxEXPAND | wxALL, 6);
    SetSizer(m_sizer);
    FitToContent(this);
    PlaceDialog(this, wxDefaultPosition);
}

bool CSettingsDialog::Execute() { return ShowModal() == wxID_OK; }

CPrefsPage* CSettingsDialog::PageAt(int index) const
{
    // The book reports -1 when no page is selected; testing for it first keeps the cast to size_t
    // from turning it into a huge number.
    if (index < 0 || size_t(index) >= m_listbook->GetPageCount())
        return nullptr;
    return dynamic_cast<CPrefsPage*>(m_listbook->GetPage(size_t(index)));
}

void CSettingsDialog::OnPageChanging(wxBookCtrlEvent& event)
{
    // The page being left, not the one about to open.
    CPrefsPage* page = PageAt(event.GetOldSelection());
    if (page && !page->ValidateSettings())
        event.Veto();
}

void CSettingsDialog::OnOK(wxCommandEvent&)
{
    // Only the page in view needs the check: the others passed it when the user left them, or were
    // never opened.
    CPrefsPage* current = PageAt(m_listbook->GetSelection());
    if (current && !current->ValidateSettings())
        return;
    // A page that cannot store its input has said so; the dialog stays
    // open, so that nobody takes the settings for stored.
    for (size_t i = 0; i < m_listbook->GetPageCount(); ++i) {
        // Pages never opened are saved too, with the values they loaded when built. The first one
        // to return false stops the loop, so the pages after it are not asked.
        CPrefsPage* page = PageAt(int(i));
        if (page && !page->SaveSettings())
            return;
    }
    EndModal(wxID_OK);
}

// Ends the dialog without asking a page to validate or save.
void CSettingsDialog::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }
