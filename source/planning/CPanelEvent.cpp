/*
 * Edits what an event carries out: its name, operation kind, two sides and sum. The chosen kind
 * decides which trees the source and destination drop-downs offer, and the chosen source decides
 * the currency shown beside the sum. Load brings an event or a template into a TEventForm for
 * ShowForm; GetForm gathers the controls into one again for Validate and Save. The order kind,
 * trees, sides, currency matters throughout, as each step reads the result of the one before.
 */
#include "planning/CPanelEvent.h"

#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/CComboTree.h"
#include "journal/OperCurrency.h"
#include "journal/OperKind.h"
#include "journal/OperSideTree.h"

namespace {

const wxWindowID ID_EVENT_KIND = wxNewId();
const wxWindowID ID_EVENT_SOURCE = wxNewId();
const wxWindowID ID_EVENT_DEST = wxNewId();

} // namespace

wxBEGIN_EVENT_TABLE(CPanelEvent, wxPanel)
    EVT_CHOICE(ID_EVENT_KIND, CPanelEvent::OnTypeChoice)
    EVT_COMBOBOX(ID_EVENT_SOURCE, CPanelEvent::OnComboSelected)
    EVT_COMBOBOX(ID_EVENT_DEST, CPanelEvent::OnComboSelected)
wxEND_EVENT_TABLE()

CPanelEvent::CPanelEvent(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
    : wxPanel(parent, id, pos, size, style)
{
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    // The grid has two columns and fills them in turn. With a null field only the caption is
    // added, and the caller must add the second cell next, or the later captions and fields change
    // columns.
    auto addRow = [this, grid](const wxString& caption, wxWindow* field) {
        grid->Add(new wxStaticText(this, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_RIGHT),
                  0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 2);
        if (field)
            grid->Add(field, 1, wxEXPAND | wxALL, 2);
    };

    m_name = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "name");
    m_name->SetMaxLength(EVENT_NAME_MAX_LENGTH);
    addRow(_("Название"), m_name);

    m_kind = new wxChoice(this, ID_EVENT_KIND, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                          wxDefaultValidator, "kind");
    // The list is not sorted, so a selection index is the kind's row number, as GetOperSourceTree
    // and GetOperDestTree expect it.
    for (int row = 0; row < OPER_KIND_ROWS; ++row)
        m_kind->Append(GetOperKindText(row));
    addRow(_("Операция"), m_kind);

    m_source = new wxComboCtrl(this, ID_EVENT_SOURCE, wxEmptyString, wxDefaultPosition,
                               wxDefaultSize, wxCB_READONLY, wxDefaultValidator, "source");
    addRow(_("Источник"), m_source);
    m_dest = new wxComboCtrl(this, ID_EVENT_DEST, wxEmptyString, wxDefaultPosition,
                             wxDefaultSize, wxCB_READONLY, wxDefaultValidator, "dest");
    addRow(_("Назначение"), m_dest);

    wxBoxSizer* sumRow = new wxBoxSizer(wxHORIZONTAL);
    // The filter limits the characters typed; whether they make up a valid sum is for
    // ValidateEventForm to decide.
    m_sum = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_RIGHT, wxTextValidator(wxFILTER_NUMERIC), "sum");
    sumRow->Add(m_sum, 1, wxALIGN_CENTER_VERTICAL);
    m_currency = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxALIGN_RIGHT, "currency");
    sumRow->Add(m_currency, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    // The sum's second cell is a sizer with the field and the currency, which addRow cannot take,
    // so it follows by hand.
    addRow(_("Сумма"), nullptr);
    grid->Add(sumRow, 1, wxEXPAND | wxALL, 2);

    wxBoxSizer* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, 6);
    SetSizer(outer);
    outer->Fit(this);
    outer->SetSizeHints(this);

    // Only accounts and articles can be chosen, never a group.
    m_sourceTree = new CComboTree();
    // The combo control owns its popup from here on and deletes it; m_sourceTree and m_destTree
    // are borrowed pointers.
    m_source->SetPopupControl(m_sourceTree);
    m_sourceTree->SetGroupsSelectable(false);
    m_sourceTree->SetMemoryName("event-source");
    m_source->SetPopupMaxHeight(GetEditorTreePopupHeight());
    m_destTree = new CComboTree();
    m_dest->SetPopupControl(m_destTree);
    m_destTree->SetGroupsSelectable(false);
    m_destTree->SetMemoryName("event-dest");
    m_dest->SetPopupMaxHeight(GetEditorTreePopupHeight());

    // Tab in reading order, the drop-downs included, as in the operation
    // editor; before the first field and after the last the focus goes on
    // to the editor's page tabs and buttons.
    SetTabOrder(this, {m_name, m_kind, m_source, m_dest, m_sum}, false);
}

void CPanelEvent::Load(const TEvent* event, const TOperation* templ)
{
    // An event takes precedence over a template when both are given.
    if (event)
        ShowForm(EventToForm(*event));
    else if (templ)
        ShowForm(CounterOperationForm(*templ));
    else {
        // No kind is chosen here, so the trees are not filled; that waits for OnTypeChoice.
        m_name->ChangeValue(wxEmptyString);
        m_kind->SetSelection(wxNOT_FOUND);
        m_sum->ChangeValue("0");
    }
}

void CPanelEvent::ShowForm(const TEventForm& form)
{
    m_name->ChangeValue(form.Name);
    // SetSelection sends no event, so OnTypeChoice does not run and the steps below are called
    // directly. FillTrees reads this selection, SelectById needs the filled trees, and
    // ShowCurrency needs the selected source.
    if (form.Row >= 0)
        m_kind->SetSelection(form.Row);
    FillTrees();
    m_sourceTree->SelectById(form.Source);
    m_destTree->SelectById(form.Dest);
    ShowCurrency();
    m_sum->ChangeValue(form.Sum);
}

bool CPanelEvent::Validate()
{
    // Stands in for wxWindow::Validate, so the children's validators are not run from here.
    const TEventField field = ValidateEventForm(GetForm());
    if (field == EVENT_FIELD_NONE)
        return true;
    SetStatusMessage(this, GetEventFieldMessage(field));
    GetFieldWindow(field)->SetFocus();
    return false;
}

void CPanelEvent::Save(TEvent* event) const
{
    EventFormToRecord(GetForm(), event);
}

TEventForm CPanelEvent::GetForm() const
{
    TEventForm form;
    form.Name = m_name->GetValue();
    // Without a choice this is wxNOT_FOUND, that is -1.
    form.Row = m_kind->GetSelection();
    form.Source = m_sourceTree->GetSelectedId();
    form.Dest = m_destTree->GetSelectedId();
    form.Sum = m_sum->GetValue();
    return form;
}

void CPanelEvent::OnTypeChoice(wxCommandEvent&)
{
    FillTrees();
    // The label belonged to a source of the earlier kind. It stays empty until a side is picked
    // and OnComboSelected writes it again.
    m_currency->SetLabel(wxEmptyString);
}

void CPanelEvent::OnComboSelected(wxCommandEvent&)
{
    // Both drop-downs come here. A new destination just gives the same label again, because
    // ShowCurrency looks at the source alone.
    ShowCurrency();
}

void CPanelEvent::FillTrees()
{
    // A separator row refills nothing: it names no tree.
    const int row = m_kind->GetSelection();
    FillOperSideTree(m_sourceTree, GetOperSourceTree(row), true);
    FillOperSideTree(m_destTree, GetOperDestTree(row), true);
}

void CPanelEvent::ShowCurrency()
{
    // Only an account source decides; an article side is in the base currency.
    const TOperTree source = GetOperSourceTree(m_kind->GetSelection());
    // For an article source the selected id is still passed, but with SIDE_NONE, so it is not
    // taken for an account's.
    const TOperTree side = source.Side == SIDE_ACCOUNT ? source : TOperTree{SIDE_NONE, 0};
    m_currency->SetLabel(GetCurrencyCode(GetSideCurrency(side, m_sourceTree->GetSelectedId())));
    // The code's width may have changed, so the label gets its new place.
    Layout();
}

wxWindow* CPanelEvent::GetFieldWindow(TEventField field) const
{
    switch (field) {
    case EVENT_FIELD_NAME: return m_name;
    case EVENT_FIELD_KIND: return m_kind;
    case EVENT_FIELD_SOURCE: return m_source;
    case EVENT_FIELD_DEST: return m_dest;
    case EVENT_FIELD_SUM:
    case EVENT_FIELD_NONE: break;
    }
    // The sum field is also the answer for any value without a case of its own, so the caller can
    // set the focus without a null check. Validate returns before it gets here with
    // EVENT_FIELD_NONE.
    return m_sum;
}
