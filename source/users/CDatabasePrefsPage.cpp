/*
 * Shows the database folder, the backup folder and the number of backup copies on a preferences
 * page. The constructor builds both folder rows with one lambda and ends by loading the current
 * settings into the controls. A folder picked in the directory dialog passes through ChooseFolder,
 * which refuses one equal to the other field and otherwise writes it to its own field. The options
 * change only when SaveSettings copies the fields into them.
 */
#include "users/CDatabasePrefsPage.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"

namespace {

// These ids must stay defined above the event table: its static entries copy them, and statics in
// one file are initialised in the order written.
const wxWindowID ID_DB_DATABASE_TEXT = wxNewId();
const wxWindowID ID_DB_DATABASE_BUTTON = wxNewId();
// Carried by both the move checkbox and the copy count, so an event entry for this id would
// receive the events of both; the code reaches them through their member pointers.
const wxWindowID ID_DB_SHARED = wxNewId();
const wxWindowID ID_DB_BACKUP_TEXT = wxNewId();
const wxWindowID ID_DB_BACKUP_BUTTON = wxNewId();

} // namespace

wxString FolderText(const wxString& folder)
{
    // DirName takes the whole string as a folder, so the last part is not mistaken for a file
    // name, and GetPath leaves out the ending separator: "/data/base/" and "/data/base" both give
    // "/data/base". Paths can then be compared as plain text.
    return wxFileName::DirName(folder).GetPath(wxPATH_GET_VOLUME);
}

wxBEGIN_EVENT_TABLE(CDatabasePrefsPage, CPrefsPage)
    EVT_BUTTON(ID_DB_DATABASE_BUTTON, CDatabasePrefsPage::OnDatabaseFolder)
    EVT_BUTTON(ID_DB_BACKUP_BUTTON, CDatabasePrefsPage::OnBackupFolder)
    EVT_TEXT(ID_DB_DATABASE_TEXT, CDatabasePrefsPage::OnDatabaseText)
wxEND_EVENT_TABLE()

CDatabasePrefsPage::CDatabasePrefsPage(wxWindow* parent, wxWindowID id) : CPrefsPage(parent, id)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The new controls are handed back through the two pointer arguments, so the same lambda fills
    // the database members and the backup members.
    auto folderRow = [this](wxStaticBoxSizer* box, wxWindowID textId, wxWindowID buttonId, wxTextCtrl** text,
                            wxBitmapButton** button, const wxString& caption) {
        // Controls laid out by a static box sizer are created as children of its box; this name
        // hides the constructor's parameter of the same name.
        wxWindow* parent = box->GetStaticBox();
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(parent, wxID_ANY, _("Папка") + " : ", wxDefaultPosition, wxDefaultSize, 0,
                                  "staticText"),
                 0, wxALIGN_CENTER_VERTICAL);
        *text = new wxTextCtrl(parent, textId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                               wxDefaultValidator, "text");
        // Kept in its normal colour while the field is disabled.
        (*text)->SetBackgroundColour((*text)->GetBackgroundColour());
        row->Add(*text, 1, wxEXPAND);
        *button = new wxBitmapButton(parent, buttonId, GetBitmapOrBlank("color_wheel"), wxDefaultPosition,
                                     wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "button");
        SetToolCaption(*button, caption);
        row->Add(*button, 0, wxEXPAND);
        box->Add(row, 0, wxEXPAND | wxALL, 4);
    };

    auto* database = new wxStaticBoxSizer(wxVERTICAL, this, _("База данных"));
    folderRow(database, ID_DB_DATABASE_TEXT, ID_DB_DATABASE_BUTTON, &m_databaseDir, &m_databaseButton,
              _("Выберите папку для размещения базы данных"));
    m_moveData = new wxCheckBox(database->GetStaticBox(), ID_DB_SHARED, _("Переместить данные в новое место"),
                                wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    m_moveData->Disable();
    database->Add(m_moveData, 0, wxEXPAND | wxALL, 4);
    sizer->Add(database, 0, wxEXPAND | wxALL, 4);

    auto* backup = new wxStaticBoxSizer(wxVERTICAL, this, _("Автоматические резервные копии"));
    folderRow(backup, ID_DB_BACKUP_TEXT, ID_DB_BACKUP_BUTTON, &m_backupDir, &m_backupButton,
              _("Выберите папку для резервных копий"));
    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    countRow->Add(new wxStaticText(backup->GetStaticBox(), wxID_ANY, _("Количество копий") + " : "), 0,
                  wxALIGN_CENTER_VERTICAL);
    // Accepts 3 to 30 copies and starts at 3 until LoadSettings puts in the stored count.
    m_backupCount = new wxSpinCtrl(backup->GetStaticBox(), ID_DB_SHARED, wxString(), wxDefaultPosition,
                                   wxSize(60, -1), wxSP_ARROW_KEYS, 3, 30, 3, "wxSpinCtrl");
    countRow->Add(m_backupCount, 0, wxEXPAND);
    backup->Add(countRow, 0, wxEXPAND | wxALL, 4);
    sizer->Add(backup, 0, wxEXPAND | wxALL, 4);

    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    // The page shows its values without letting them be changed.
    for (wxWindow* control : {static_cast<wxWindow*>(m_databaseDir), static_cast<wxWindow*>(m_databaseButton),
                              static_cast<wxWindow*>(m_moveData), static_cast<wxWindow*>(m_backupDir),
                              static_cast<wxWindow*>(m_backupButton), static_cast<wxWindow*>(m_backupCount)})
        control->Disable();
    // Comes last because it writes into the controls created above.
    LoadSettings();
}

bool CDatabasePrefsPage::LoadSettings()
{
    // SetValue sends a text event, so OnDatabaseText runs here as well; the field then equals the
    // folder in use, which leaves the move checkbox disabled.
    m_databaseDir->SetValue(FolderText(GetDatabaseDir()));
    m_backupDir->SetValue(FolderText(GetBackupDir()));
    m_backupCount->SetValue(COptions::GetInt(OPT_BACKUPCOUNT));
    return true;
}

bool CDatabasePrefsPage::SaveSettings()
{
    // Paths are stored as the fields show them, in the form FolderText gives, not as the directory
    // dialog returned them.
    COptions::SetString(OPT_DATABASEPATH, m_databaseDir->GetValue());
    COptions::SetString(OPT_BACKUPPATH, m_backupDir->GetValue());
    COptions::SetInt(OPT_BACKUPCOUNT, m_backupCount->GetValue());
    return true;
}

void CDatabasePrefsPage::OnDatabaseText(wxCommandEvent&)
{
    // Usable only once another folder than the one in use was chosen. Folder
    // names differ when any letter differs, case included, as they do on the
    // file system.
    m_moveData->Enable(m_databaseDir->GetValue() != FolderText(GetDatabaseDir()));
}

bool CDatabasePrefsPage::ChooseFolder(bool database, const wxString& folder)
{
    wxTextCtrl* field = database ? m_databaseDir : m_backupDir;
    wxTextCtrl* other = database ? m_backupDir : m_databaseDir;
    // The other field already holds text from FolderText, so only the new folder needs converting.
    // With "/data/a" in the other field, "/data/a/" is refused, while its subfolder "/data/a/b" is
    // accepted. A refusal leaves both fields as they were.
    if (FolderText(folder) == other->GetValue()) {
        ShowMessageBox(_("Пути для хранения базы данных и автоматических резервных копий должны быть разными.\n"
                       "Пожалуйста, выберите другую папку."),
                       _("Пути совпадают"), wxOK | wxCENTRE, nullptr);
        return false;
    }
    // For the database field this also triggers OnDatabaseText, which decides anew whether moving
    // the data can be ticked.
    field->SetValue(FolderText(folder));
    return true;
}

void CDatabasePrefsPage::AskFolder(bool database)
{
    // Opens at the folder the field shows now, which may be a choice not saved yet.
    wxDirDialog dialog(this,
                       database ? _("Выберите папку для размещения базы данных") : _("Выберите папку для резервных копий"),
                       (database ? m_databaseDir : m_backupDir)->GetValue(), wxDD_DEFAULT_STYLE, wxDefaultPosition,
                       wxDefaultSize, "wxDirCtrl");
    // The result can be ignored: on a refusal ChooseFolder has already told the user and kept the
    // old folder.
    if (dialog.ShowModal() == wxID_OK)
        ChooseFolder(database, dialog.GetPath());
}

void CDatabasePrefsPage::OnDatabaseFolder(wxCommandEvent&) { AskFolder(true); }

void CDatabasePrefsPage::OnBackupFolder(wxCommandEvent&) { AskFolder(false); }
