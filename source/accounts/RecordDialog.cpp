/*
 * Provides the common frame of the record editors: a dialog with a main sizer, a two-column grid,
 * shared rows and closing buttons. A derived editor calls AddGroupNameColourRows, adds its own
 * content, puts m_grid into m_mainSizer and ends with FinishLayout. The position travels through a
 * reference that the constructor reads and the destructor writes.
 */
#include "accounts/RecordDialog.h"

#include <wx/clrpicker.h>
#include <wx/combo.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/CComboTree.h"

namespace {

// The name field of both tables holds 48 characters.
constexpr int NAME_MAX_LENGTH = 48;

} // namespace

// The reference is kept until the destructor writes to it, so the point passed in must outlive the
// dialog. The row pointers stay null until AddGroupNameColourRows runs.
CRecordDialog::CRecordDialog(wxWindow* parent, wxPoint& remembered, int treeKind)
    : m_mainSizer(nullptr), m_grid(nullptr), m_groupLabel(nullptr), m_groupCombo(nullptr),
      m_groupTree(nullptr), m_name(nullptr), m_colour(nullptr), m_remembered(remembered),
      m_treeKind(treeKind)
{
    wxDialog::Create(parent, wxID_ANY, wxEmptyString, remembered, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                     "dialog");
    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    m_grid = new wxFlexGridSizer(2, 0, 0);
    Bind(wxEVT_BUTTON, &CRecordDialog::OnCancel, this, wxID_CANCEL);
}

CRecordDialog::~CRecordDialog()
{
    // Read here because the window still exists: the wxDialog part is destroyed after this body.
    m_remembered = GetPosition();
}

void CRecordDialog::AddGroupNameColourRows()
{
    const int labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL;
    m_groupLabel = new wxStaticText(this, wxID_ANY, _("Группа"));
    m_grid->Add(m_groupLabel, 0, labelFlags, 2);
    m_groupCombo = new wxComboCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(150, -1),
                                   wxCB_READONLY, wxDefaultValidator, "group");
    m_groupTree = new CComboTree();
    // The combo takes over the tree with this call; m_groupTree is a borrowed pointer and must not
    // be deleted.
    m_groupCombo->SetPopupControl(m_groupTree);
    m_groupCombo->SetPopupMaxHeight(150);
    m_groupTree->Fill(m_treeKind, m_treeKind == 0 ? GetCurrentUserId() : 65535, true, false);
    m_grid->Add(m_groupCombo, 0, wxEXPAND | wxALL, 2);

    m_grid->Add(new wxStaticText(this, wxID_ANY, _("Наименование")), 0, labelFlags, 2);
    m_name = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(150, -1), 0,
                            wxDefaultValidator, "name");
    m_name->SetMaxLength(NAME_MAX_LENGTH);
    m_grid->Add(m_name, 0, wxEXPAND | wxALL, 2);

    m_grid->Add(new wxStaticText(this, wxID_ANY, _("Цвет")), 0, labelFlags, 2);
    m_colour = new wxColourPickerCtrl(this, wxID_ANY, wxColour(0, 255, 0), wxDefaultPosition, wxDefaultSize,
                                      wxCLRP_DEFAULT_STYLE, wxDefaultValidator, "colour");
    m_grid->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
}

void CRecordDialog::FinishLayout()
{
    m_mainSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(10, -1)), 0,
                     wxEXPAND | wxALL, 1);
    m_mainSizer->Add(CreateOkCancelButtons(this), 0, wxEXPAND | wxALL, 6);
    // From here the dialog owns the main sizer and has its fitted size, which is why the placing
    // comes after it.
    SetSizerAndFit(m_mainSizer);
    PlaceDialog(this, m_remembered);
}

// Needs the rows made by AddGroupNameColourRows. It changes visibility alone; call Refit
// afterwards to close or open the gap.
void CRecordDialog::ShowGroupRow(bool show)
{
    m_groupLabel->Show(show);
    m_groupCombo->Show(show);
}

void CRecordDialog::Refit()
{
    // The minimum of the first fit would keep the dialog as large as with
    // every row shown.
    SetMinSize(wxDefaultSize);
    // Computes the minimum from the items now visible and resizes the dialog to it.
    m_mainSizer->SetSizeHints(this);
    Layout();
}

void CRecordDialog::ReportField(const wxString& message, wxWindow* field)
{
    SetStatusMessage(this, message);
    field->SetFocus();
}

void CRecordDialog::ShowStoreError()
{
    // The box hangs on the dialog's parent, so it does not depend on the dialog still being on
    // screen.
    ShowMessageBox(ChangeFailureText(_("Не удалось записать изменения в файл базы данных.")), GetTitle(),
                   wxOK | wxICON_ERROR, GetParent());
}

void CRecordDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
