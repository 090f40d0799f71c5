// The settings dialog: a list book of the personal, journal-colour and
// language pages. Nothing is stored until OK; then every page saves, in page
// order.
#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxBookCtrlEvent;
class wxListbook;
class CJurnalSettings;
class CLangSettings;
class CPrefsPage;
class CUserSettings;

class CSettingsDialog : public wxDialog
{
public:
    // Only the parent is used.
    CSettingsDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);

    // Runs the dialog; true when it was accepted with OK, by which time
    // every page has saved.
    bool Execute();

    wxListbook* GetListbook() const { return m_listbook; }
    CUserSettings* GetUserPage() const { return m_userPage; }
    CJurnalSettings* GetJurnalPage() const { return m_jurnalPage; }
    CLangSettings* GetLangPage() const { return m_langPage; }

private:
    CPrefsPage* PageAt(int index) const;

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);

    wxBoxSizer* m_sizer;
    wxListbook* m_listbook;
    CUserSettings* m_userPage;      // "Личное"
    CJurnalSettings* m_jurnalPage;  // "Журнал"
    CLangSettings* m_langPage;      // "Язык"

    wxDECLARE_EVENT_TABLE();
};
