#include "planning/CEventDialog.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "planning/CPanelCondition.h"
#include "planning/CPanelEvent.h"
#include "planning/CPanelShedule.h"
#include "planning/EventStore.h"

namespace {

const wxWindowID ID_PANEL_EVENT = wxNewId();
const wxWindowID ID_PANEL_SHEDULE = wxNewId();
const wxWindowID ID_PANEL_CONDITION = wxNewId();

} // namespace

wxBEGIN_EVENT_TABLE(CEventDialog, wxDialog)
    EVT_BUTTON(wxID_OK, CEventDialog::OnOK)
    EVT_BUTTON(wxID_CANCEL, CEventDialog::OnCancel)
wxEND_EVENT_TABLE()

CEventDialog::CEventDialog(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxEmptyString)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    m_panelEvent = new CPanelEvent(m_notebook, ID_PANEL_EVENT);
    m_panelShedule = new CPanelShedule(m_notebook, ID_PANEL_SHEDULE);
    m_panelCondition = new CPanelCondition(m_notebook, ID_PANEL_CONDITION);
    m_notebook->AddPage(m_panelEvent, _("Событие"), true);
    m_notebook->AddPage(m_panelShedule, _("Расписание"));
    m_notebook->AddPage(m_panelCondition, _("Условие"));
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 4);

    sizer->Add(CreateOkCancelButtons(this), 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);
    // As large as the largest of the three pages needs, in every language;
    // it may be made larger.
    FitToContent(this);
    PlaceDialog(this, wxDefaultPosition);

    // Escape in an open drop-down (a tree, the calendar) closes only the
    // drop-down; the next Escape cancels the editor.
    EscapeClosesPopupFirst(this);
}

bool CEventDialog::EditEvent(TEvent* event, const TOperation* templ)
{
    SetTitle(event ? _("Изменение события") : _("Новое событие"));
    m_notebook->SetSelection(PAGE_EVENT);
    m_panelEvent->Load(event, event ? nullptr : templ);
    m_panelShedule->Load(event);
    m_panelCondition->Load(event);
    const TEventEditorForms shown = GetForms();
    if (ShowModal() != wxID_OK)
        return false;

    const TEventEditorForms confirmed = GetForms();
    if (event && IsSameEventEdit(shown, confirmed))
        return true;
    const TEvent edited = BuildEditedEvent(event, confirmed.Event, confirmed.Shedule, confirmed.Condition,
                                           wxDateTime::Today());
    if (StoreEditedEvent(event, edited))
        return true;
    ShowMessageBox(ChangeFailureText(_("Не удалось сохранить событие")), GetTitle(), wxOK | wxICON_ERROR, GetParent());
    return false;
}

TEventEditorForms CEventDialog::GetForms() const
{
    return {m_panelEvent->GetForm(), m_panelShedule->GetForm(), m_panelCondition->GetForm()};
}

void CEventDialog::OnOK(wxCommandEvent&)
{
    // Page by page: a failure stays on its page, the later pages unchecked.
    m_notebook->SetSelection(PAGE_EVENT);
    if (!m_panelEvent->Validate())
        return;
    m_notebook->SetSelection(PAGE_SHEDULE);
    if (!m_panelShedule->Validate())
        return;
    m_notebook->SetSelection(PAGE_CONDITION);
    if (!m_panelCondition->Validate())
        return;
    EndModal(wxID_OK);
}

void CEventDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

void PlanCounterOperation(wxWindow* parent, const TOperation& stored)
{
    CEventDialog* dialog = new CEventDialog(parent);
    dialog->EditEvent(nullptr, &stored);
    dialog->Destroy();
}
