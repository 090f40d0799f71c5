// The database settings page: where the table files and the automatic
// backup copies are kept, and how many copies to keep. The settings dialog
// does not include it; it shows the folders in use, greyed out.
#pragma once

#include "users/CPrefsPage.h"

class wxBitmapButton;
class wxCheckBox;
class wxSpinCtrl;
class wxTextCtrl;

// A folder as the page shows it: with its volume, without the trailing
// separator.
wxString FolderText(const wxString& folder);

class CDatabasePrefsPage : public CPrefsPage
{
public:
    CDatabasePrefsPage(wxWindow* parent, wxWindowID id);

    // The folders in use and the stored number of copies.
    bool LoadSettings() override;
    // Stores the two folders shown and the number of copies into the options.
    bool SaveSettings() override;

    // Takes a chosen folder for the database (or the backup) field; a folder
    // equal to the other field's is refused with a message and changes
    // nothing. Folder names compare as the file system does: letter case
    // counts. True when the field took it.
    bool ChooseFolder(bool database, const wxString& folder);

    wxTextCtrl* GetDatabaseField() const { return m_databaseDir; }
    wxTextCtrl* GetBackupField() const { return m_backupDir; }
    wxBitmapButton* GetDatabaseButton() const { return m_databaseButton; }
    wxBitmapButton* GetBackupButton() const { return m_backupButton; }
    wxCheckBox* GetMoveBox() const { return m_moveData; }
    wxSpinCtrl* GetCountField() const { return m_backupCount; }

private:
    void OnDatabaseFolder(wxCommandEvent& event);
    void OnBackupFolder(wxCommandEvent& event);
    void OnDatabaseText(wxCommandEvent& event);
    void AskFolder(bool database);

    wxTextCtrl* m_databaseDir;
    wxTextCtrl* m_backupDir;
    wxBitmapButton* m_databaseButton;
    wxBitmapButton* m_backupButton;
    wxCheckBox* m_moveData;       // "Переместить данные в новое место"
    wxSpinCtrl* m_backupCount;    // 3 to 30

    wxDECLARE_EVENT_TABLE();
};
