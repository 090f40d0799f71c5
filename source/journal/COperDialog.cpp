#include "journal/COperDialog.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/MoneyText.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/CComboTree.h"
#include "journal/CounterPlan.h"
#include "journal/OperCurrency.h"
#include "journal/OperSideTree.h"
#include "journal/RecordEditors.h"

namespace {

// Ids of the controls that a handler tells apart, drawn when the program starts.
const wxWindowID ID_OPER_DATE = wxNewId();
const wxWindowID ID_OPER_KIND = wxNewId();
const wxWindowID ID_OPER_SOURCE = wxNewId();
const wxWindowID ID_OPER_DEST = wxNewId();
const wxWindowID ID_OPER_ADD_SOURCE = wxNewId();
const wxWindowID ID_OPER_ADD_DEST = wxNewId();
const wxWindowID ID_OPER_EXCHANGE = wxNewId();

// The comment field of the operation table holds 640 characters.
constexpr int COMMENT_MAX_LENGTH = 640;

// Where the last editor was closed, for the run of the program; the first
// editor of a run is centred.
wxPoint gLastPosition = wxDefaultPosition;

} // namespace

wxBEGIN_EVENT_TABLE(COperDialog, wxDialog)
    EVT_CHOICE(ID_OPER_KIND, COperDialog::OnTypeChoice)
    EVT_COMBOBOX(ID_OPER_SOURCE, COperDialog::OnComboSelected)
    EVT_COMBOBOX(ID_OPER_DEST, COperDialog::OnComboSelected)
    EVT_BUTTON(ID_OPER_EXCHANGE, COperDialog::OnExchange)
    EVT_BUTTON(ID_OPER_ADD_SOURCE, COperDialog::OnAddRecord)
    EVT_BUTTON(ID_OPER_ADD_DEST, COperDialog::OnAddRecord)
    EVT_BUTTON(wxID_OK, COperDialog::OnOK)
    EVT_BUTTON(wxID_CANCEL, COperDialog::OnCancel)
wxEND_EVENT_TABLE()

COperDialog::COperDialog(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : m_editing(false)
{
    wxDialog::Create(parent, wxID_ANY, wxEmptyString, gLastPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE, "dialog");

    wxBoxSizer* mainSizer = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 0, 0);
    auto addCaption = [this, grid](const wxString& text) {
        wxStaticText* caption = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition,
                                                 wxDefaultSize, wxALIGN_RIGHT);
        grid->Add(caption, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 4);
        return caption;
    };

    // Date and kind.
    m_dateCaption = addCaption(_("Дата"));
    wxBoxSizer* dateRow = new wxBoxSizer(wxHORIZONTAL);
    // A four-digit year in every language: the short date format of some
    // languages has two digits, and a year typed in full was cut to them.
    m_date = new wxDatePickerCtrl(this, ID_OPER_DATE, wxDateTime::Today(), wxDefaultPosition,
                                  wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY,
                                  wxDefaultValidator, "date");
    // The table files hold instants from 1970-01-01 00:00 UTC up to
    // 2038-01-19 03:14 UTC only; a date outside would be stored as no date at
    // all. The first and last days are left out so that local midnight stays
    // inside in every time zone.
    m_date->SetRange(wxDateTime(2, wxDateTime::Jan, 1970), wxDateTime(18, wxDateTime::Jan, 2038));
    dateRow->Add(m_date, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    dateRow->AddSpacer(32);
    m_kindCaption = new wxStaticText(this, wxID_ANY, _("Операция"));
    dateRow->Add(m_kindCaption, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_kind = new wxChoice(this, ID_OPER_KIND, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                          wxDefaultValidator, "kind");
    for (int row = 0; row < OPER_KIND_ROWS; ++row)
        m_kind->Append(GetOperKindText(row));
    dateRow->Add(m_kind, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    grid->Add(dateRow, 0, wxEXPAND);

    // Source and destination, each with its add button, which opens the
    // account or article editor when the application has registered one.
    auto addSide = [this, grid](wxWindowID comboId, wxWindowID buttonId, const char* name,
                                const char* buttonName, wxComboCtrl** combo) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        *combo = new wxComboCtrl(this, comboId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxCB_READONLY, wxDefaultValidator, name);
        row->Add(*combo, 1, wxALIGN_CENTER_VERTICAL);
        wxBitmapButton* add = new wxBitmapButton(this, buttonId, GetBitmapOrBlank("add_new"),
                                                 wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                                 wxDefaultValidator, buttonName);
        SetToolCaption(add, _("Добавить"));
        add->Enable(GetNewRecordEditor() != nullptr);
        row->Add(add, 0, wxTOP | wxBOTTOM | wxRIGHT, 4);
        grid->Add(row, 0, wxEXPAND);
    };
    m_sourceCaption = addCaption(_("Источник"));
    addSide(ID_OPER_SOURCE, ID_OPER_ADD_SOURCE, "source", "addSource", &m_source);
    m_destCaption = addCaption(_("Назначение"));
    addSide(ID_OPER_DEST, ID_OPER_ADD_DEST, "dest", "addDest", &m_dest);

    // Amounts: the first in the source's currency; the exchange group with the
    // second amount in the destination's currency when the two differ.
    addCaption(_("Сумма"));
    wxBoxSizer* amountRow = new wxBoxSizer(wxHORIZONTAL);
    m_amount1 = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_RIGHT, wxTextValidator(wxFILTER_NUMERIC), "amount1");
    amountRow->Add(m_amount1, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_currency1 = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_RIGHT, "currency1");
    amountRow->Add(m_currency1, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_exchangeSizer = new wxBoxSizer(wxHORIZONTAL);
    m_exchangeSizer->AddStretchSpacer();
    m_exchange = new wxBitmapButton(this, ID_OPER_EXCHANGE, GetBitmapOrBlank("button_exch"),
                                    wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                    wxDefaultValidator, "exchange");
    SetToolCaption(m_exchange, _("Пересчитать по курсу"));
    m_exchangeSizer->Add(m_exchange, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_exchangeSizer->AddStretchSpacer();
    m_amount2 = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_RIGHT, wxTextValidator(wxFILTER_NUMERIC), "amount2");
    m_exchangeSizer->Add(m_amount2, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_currency2 = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, 0, "currency2");
    m_exchangeSizer->Add(m_currency2, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    amountRow->Add(m_exchangeSizer, 1, wxEXPAND);
    grid->Add(amountRow, 0, wxEXPAND);

    addCaption(_("Примечание"));
    m_comment = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               0, wxDefaultValidator, "comment");
    m_comment->SetMaxLength(COMMENT_MAX_LENGTH);
    grid->Add(m_comment, 0, wxEXPAND | wxALL, 4);

    // The plan box of a new credit: it can be ticked where the application
    // has handed over the planning of the counter-operation.
    addCaption(wxEmptyString)->Hide();
    m_plan = new wxCheckBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "check");
    m_plan->Enable(GetCounterPlanner() != nullptr);
    m_plan->Hide();
    grid->Add(m_plan, 0, wxEXPAND | wxALL, 4);

    mainSizer->Add(grid, 0, wxEXPAND | wxALL, 4);
    mainSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxLI_HORIZONTAL),
                   0, wxEXPAND | wxALL, 4);
    // Enter in a text field confirms the editor, as OK does.
    mainSizer->Add(CreateOkCancelButtons(this, &m_ok, &m_cancel), 0, wxEXPAND | wxALL, 6);

    SetSizer(mainSizer);
    FitToContent(this);
    if (gLastPosition == wxDefaultPosition)
        CentreOnScreen(wxBOTH);
    else
        PlaceDialog(this, gLastPosition);

    // The trees stay empty until an entry point selects a kind; only accounts
    // and articles can be chosen in them, never a group.
    m_sourceTree = new CComboTree();
    m_source->SetPopupControl(m_sourceTree);
    m_sourceTree->SetGroupsSelectable(false);
    m_sourceTree->SetMemoryName("operation-source");
    m_source->SetPopupMaxHeight(GetEditorTreePopupHeight());
    m_destTree = new CComboTree();
    m_dest->SetPopupControl(m_destTree);
    m_destTree->SetGroupsSelectable(false);
    m_destTree->SetMemoryName("operation-dest");
    m_dest->SetPopupMaxHeight(GetEditorTreePopupHeight());

    // Tab in reading order, the drop-downs and their add buttons included
    // (a disabled button is passed over).
    SetTabOrder(this, {m_date, m_kind, m_source, FindWindow(ID_OPER_ADD_SOURCE), m_dest,
                       FindWindow(ID_OPER_ADD_DEST), m_amount1, m_exchange, m_amount2, m_comment, m_plan,
                       m_ok, m_cancel});

    // Typing starts in the date field: the dialog's own first focus would
    // go to the frame of the date field, where typing reaches nothing.
    FocusWhenShown(this, m_date);

    // Escape in an open drop-down (a tree, the calendar) closes only the
    // drop-down; the next Escape cancels the editor.
    EscapeClosesPopupFirst(this);
}

COperDialog::~COperDialog()
{
    gLastPosition = GetPosition();
}

int COperDialog::NewOperation(wxDateTime date, int type, int source, int dest)
{
    m_editing = false;
    SetTitle(_("Новая операция"));
    if (IsDateInRange(date))
        m_date->SetValue(date);
    SelectKindRow(OperTypeToRow(type));
    ApplyKind();
    if (source != 0)
    {
        m_sourceTree->SelectById(source);
        ApplyCurrencies();
    }
    if (dest != 0)
    {
        m_destTree->SelectById(dest);
        ApplyCurrencies();
    }
    if (ShowModal() != wxID_OK)
        return -1;

    // The operation is stored complete in one step: neither a failed store
    // nor a crash leaves a default record in the journal.
    TOperation filled;
    OperFormToRecord(GetForm(), &filled);
    TOperation* oper = AddOperation(filled);
    if (!oper)
    {
        ShowStoreError();
        return -1;
    }
    // The counter-operation is planned from the stored operation.
    const TCounterPlanner planner = GetCounterPlanner();
    if (planner && m_plan->IsShown() && m_plan->GetValue())
        planner(GetParent(), *oper);
    return oper->UID;
}

bool COperDialog::EditOperation(TOperation* oper)
{
    if (!RunOperation(*oper))
        return false;

    // A failed store leaves the record in memory as it was before.
    const TOperation before = *oper;
    if (!SaveOperation(oper))
    {
        *oper = before;
        ShowStoreError();
        return false;
    }
    return true;
}

bool COperDialog::FillOperation(TOperation* oper)
{
    m_carryOut = true;
    if (!RunOperation(*oper))
        return false;
    OperFormToRecord(GetForm(), oper);
    return true;
}

bool COperDialog::RunOperation(const TOperation& shown)
{
    const TOperation* oper = &shown;
    m_editing = true;
    SetTitle(_("Изменение операции"));
    if (IsDateInRange(oper->DATE))
        m_date->SetValue(oper->DATE);
    SelectKindRow(OperTypeToRow(oper->TYPE));
    ApplyKind();
    m_sourceTree->SelectById(oper->SOURCE);
    m_destTree->SelectById(oper->DEST);
    ApplyCurrencies();
    m_amount1->ChangeValue(FormatMoneyForEdit(oper->SRCSUM));
    m_amount2->ChangeValue(FormatMoneyForEdit(oper->DSTSUM));
    m_comment->ChangeValue(oper->COMMENTS);
    return ShowModal() == wxID_OK;
}

bool COperDialog::RepeatOperation(const TOperation* oper)
{
    return NewOperation(wxDateTime(), oper->TYPE, oper->SOURCE, oper->DEST) != -1;
}

bool COperDialog::SaveOperation(TOperation* oper)
{
    OperFormToRecord(GetForm(), oper);
    return UpdateOperation(oper);
}

TOperForm COperDialog::GetForm() const
{
    TOperForm form;
    form.Row = m_kind->GetSelection();
    form.Date = m_date->GetValue();
    form.Source = m_sourceTree->GetSelectedId();
    form.Dest = m_destTree->GetSelectedId();
    form.Amount1 = m_amount1->GetValue();
    form.Amount2 = m_amount2->GetValue();
    form.SecondShown = m_amount2->IsShown();
    form.Comment = m_comment->GetValue();
    form.NoZeroSide = m_carryOut;
    return form;
}

void COperDialog::OnTypeChoice(wxCommandEvent&)
{
    ApplyKind();
}

void COperDialog::OnComboSelected(wxCommandEvent&)
{
    ApplyCurrencies();
}

void COperDialog::OnExchange(wxCommandEvent&)
{
    const int row = m_kind->GetSelection();
    const int currency1 = GetSideCurrency(GetOperSourceTree(row), m_sourceTree->GetSelectedId());
    const int currency2 = GetSideCurrency(GetOperDestTree(row), m_destTree->GetSelectedId());
    wxString text;
    switch (ExchangeOperAmounts(m_amount1->GetValue(), m_amount2->GetValue(),
                                GetCurrencyRate(currency1), GetCurrencyRate(currency2), &text))
    {
    case EXCHANGE_TO_SECOND:
        m_amount2->ChangeValue(text);
        break;
    case EXCHANGE_TO_FIRST:
        m_amount1->ChangeValue(text);
        break;
    case EXCHANGE_BAD_RATE:
        SetStatusMessage(this, _("Неверный курс валюты"));
        break;
    case EXCHANGE_BAD_AMOUNT:
        SetStatusMessage(this, GetOperFieldMessage(OPER_FIELD_AMOUNT1));
        (m_amount1->GetValue().Strip(wxString::trailing).empty() ? m_amount2 : m_amount1)
            ->SetFocus();
        break;
    case EXCHANGE_NOTHING:
        break;
    }
}

void COperDialog::OnAddRecord(wxCommandEvent& event)
{
    NewRecordEditor editor = GetNewRecordEditor();
    if (!editor)
        return;
    const bool isSource = event.GetId() == ID_OPER_ADD_SOURCE;
    const int row = m_kind->GetSelection();
    const TOperTree side = isSource ? GetOperSourceTree(row) : GetOperDestTree(row);
    if (side.Side != SIDE_ACCOUNT && side.Side != SIDE_ARTICLE)
        return;
    const int uid = editor(this, side.Side == SIDE_ACCOUNT ? RECORD_ACCOUNT : RECORD_ARTICLE);
    if (uid == 0)
        return;
    // The trees are filled once per kind: refill the side to show the new
    // record, keeping the other side's choice.
    CComboTree* tree = isSource ? m_sourceTree : m_destTree;
    FillOperSideTree(tree, side, true);
    tree->SelectById(uid);
    ApplyCurrencies();
}

void COperDialog::OnOK(wxCommandEvent&)
{
    const TOperField field = ValidateOperForm(GetForm());
    if (field != OPER_FIELD_NONE)
    {
        SetStatusMessage(this, GetOperFieldMessage(field));
        GetFieldWindow(field)->SetFocus();
        return;
    }
    EndModal(wxID_OK);
}

void COperDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

void COperDialog::ApplyKind()
{
    const int row = m_kind->GetSelection();
    FillOperSideTree(m_sourceTree, GetOperSourceTree(row), true);
    FillOperSideTree(m_destTree, GetOperDestTree(row), true);
    ShowExchange(false);
    m_currency1->SetLabel(wxEmptyString);
    m_currency2->SetLabel(wxEmptyString);
    if (!m_editing)
    {
        const wxString plan = GetOperPlanText(row);
        if (!plan.empty())
        {
            m_plan->SetLabel(plan);
            m_plan->Show();
        }
        else
        {
            m_plan->SetValue(false);
            m_plan->Hide();
        }
    }
    FitToContents();
}

void COperDialog::ApplyCurrencies()
{
    const int row = m_kind->GetSelection();
    const int currency1 = GetSideCurrency(GetOperSourceTree(row), m_sourceTree->GetSelectedId());
    const int currency2 = GetSideCurrency(GetOperDestTree(row), m_destTree->GetSelectedId());
    ShowExchange(currency1 != currency2);
    m_currency1->SetLabel(GetCurrencyCode(currency1));
    m_currency2->SetLabel(GetCurrencyCode(currency2));
    FitToContents();
}

void COperDialog::SelectKindRow(int row)
{
    m_kind->SetSelection(row >= 0 && row < OPER_KIND_ROWS ? row : wxNOT_FOUND);
}

bool COperDialog::IsDateInRange(const wxDateTime& date) const
{
    wxDateTime first, last;
    return date.IsValid() && m_date->GetRange(&first, &last)
           && date.GetDateOnly().IsBetween(first.GetDateOnly(), last.GetDateOnly());
}

void COperDialog::ShowExchange(bool show)
{
    m_exchangeSizer->ShowItems(show);
}

void COperDialog::FitToContents()
{
    FitToContent(this);
}

wxWindow* COperDialog::GetFieldWindow(TOperField field)
{
    switch (field)
    {
    case OPER_FIELD_KIND: return m_kind;
    case OPER_FIELD_SOURCE: return m_source;
    case OPER_FIELD_DEST: return m_dest;
    case OPER_FIELD_AMOUNT2: return m_amount2;
    case OPER_FIELD_AMOUNT1:
    case OPER_FIELD_NONE: break;
    }
    return m_amount1;
}

void COperDialog::ShowStoreError()
{
    ShowMessageBox(ChangeFailureText(_("Не удалось сохранить операцию")), GetTitle(), wxOK | wxICON_ERROR,
                   GetParent());
}
