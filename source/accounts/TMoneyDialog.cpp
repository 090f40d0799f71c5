/*
 * Shows one currency for editing and stores it once the user accepts. The constructor builds the
 * controls; EditMoney fills them through MoneyToForm and runs the modal loop. OnOK ends that loop
 * only when ValidateMoneyForm passes, and EditMoney then reads the controls again and hands the
 * form to StoreMoneyForm, so checking happens while the dialog is open and storing after it has
 * closed. The closing position is kept in a file-level variable that the next dialog starts from.
 */
#include "accounts/TMoneyDialog.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/DialogButtons.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"

namespace {

// A rate of a third or an eighth written out to eight places: room for it
// at the least, so that typing such a number shows it whole.
const char kExchangeSample[] = "0,33333333";

// Where the last currency editor was closed, for the run of the program.
wxPoint gMoneyDialogPosition = wxDefaultPosition;

// Made at run time by wxNewId, so the values must not be stored or relied on between runs.
const wxWindowID ID_MONEY_NAME = wxNewId();
const wxWindowID ID_MONEY_CODE = wxNewId();
const wxWindowID ID_MONEY_EXCHANGE = wxNewId();
const wxWindowID ID_MONEY_FORMAT = wxNewId();

// Lengths of the currency table's text fields.
constexpr int NAME_MAX_LENGTH = 32;
constexpr int CODE_MAX_LENGTH = 3;
constexpr int FORMAT_MAX_LENGTH = MONEY_FORMAT_MAX_LENGTH;

} // namespace

// The window id and the position passed in are ignored: the dialog takes wxID_ANY and the
// remembered position.
TMoneyDialog::TMoneyDialog(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize& size)
    : m_isBase(false)
{
    wxDialog::Create(parent, wxID_ANY, wxEmptyString, gMoneyDialogPosition, size, wxDEFAULT_DIALOG_STYLE,
                     "dialog");
    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    const int labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL;

    wxFlexGridSizer* fields = new wxFlexGridSizer(3, 2, 0, 0);
    fields->AddGrowableCol(1);
    // Adds one label and one field, which together fill a row of the two-column grid; the order of
    // the calls below is thus the order of the rows and of the tab key.
    auto addField = [this, fields, labelFlags](const wxString& label, wxWindowID id, const wxString& text,
                                               int maxLength, const char* name) {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, labelFlags, 2);
        wxTextCtrl* field = new wxTextCtrl(this, id, text, wxDefaultPosition, wxDefaultSize, 0,
                                           wxDefaultValidator, name);
        field->SetMaxLength(maxLength);
        fields->Add(field, 0, wxEXPAND | wxALL, 2);
        return field;
    };
    m_name = addField(_("Наименование"), ID_MONEY_NAME, wxEmptyString, NAME_MAX_LENGTH, "name");
    m_code = addField(_("Обозначение"), ID_MONEY_CODE, wxEmptyString, CODE_MAX_LENGTH, "code");
    m_format = addField(_("Формат вывода"), ID_MONEY_FORMAT, "#.##", FORMAT_MAX_LENGTH, "format");
    m_mainSizer->Add(fields, 0, wxEXPAND | wxALL, 4);

    // "first number of base units are worth the second number of this
    // currency's units", read as two lines.
    m_exchangeBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Курс обмена"));
    // Controls inside the frame are made as children of the static box, not of the dialog, as
    // wxWidgets advises for a wxStaticBoxSizer.
    wxWindow* box = m_exchangeBox->GetStaticBox();
    wxFlexGridSizer* exchange = new wxFlexGridSizer(2, 2, 0, 0);
    exchange->AddGrowableCol(1);
    m_exchangeA = new wxTextCtrl(box, ID_MONEY_EXCHANGE, "1", wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                                 wxDefaultValidator, "exchangeA");
    exchange->Add(m_exchangeA, 0, wxALL, 2);
    // Without a base currency record the label stays empty.
    const TMoney* base = GetBaseMoney();
    exchange->Add(new wxStaticText(box, wxID_ANY, base ? base->NAME : wxString(), wxDefaultPosition,
                                   wxDefaultSize, wxST_ELLIPSIZE_END),
                  1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_exchangeB = new wxTextCtrl(box, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                                 wxDefaultValidator, "exchangeB");
    exchange->Add(m_exchangeB, 0, wxALIGN_CENTER | wxALL, 2);
    // Uses m_name, both exchange fields and m_mainSizer, so it cannot move above their creation.
    FitExchangeFields();
    m_nameEcho = new wxStaticText(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxST_ELLIPSIZE_END, "nameEcho");
    exchange->Add(m_nameEcho, 1, wxEXPAND | wxALL, 2);
    m_exchangeBox->Add(exchange, 0, wxEXPAND | wxALL, 2);
    m_mainSizer->Add(m_exchangeBox, 0, wxEXPAND | wxALL, 4);

    m_mainSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(10, -1)), 0,
                     wxEXPAND | wxALL, 1);
    wxStdDialogButtonSizer* buttons = CreateOkCancelButtons(this);
    buttons->Prepend(100, 24);
    m_mainSizer->Add(buttons, 0, wxEXPAND | wxALL, 6);
    // Fitted before it is placed, so that PlaceDialog works with the real size.
    SetSizerAndFit(m_mainSizer);
    PlaceDialog(this, gMoneyDialogPosition);

    // A text field knows its margins only once it is on screen (GTK): the
    // exchange fields are fitted to their numbers again then.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Skip lets the event go on to other handlers; CallAfter puts the fitting off until the
        // show event has been dealt with.
        event.Skip();
        if (event.IsShown())
            CallAfter([this] { FitExchangeFields(); });
    });
    Bind(wxEVT_TEXT, &TMoneyDialog::OnNameChanged, this, ID_MONEY_NAME);
    Bind(wxEVT_BUTTON, &TMoneyDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TMoneyDialog::OnCancel, this, wxID_CANCEL);
}

// Grows the field's minimum width to hold the text and tells whether it grew; it never narrows it.
// A text of 70 pixels with margins of 12 asks for 70 + 12 + 2 = 84: a minimum of 60 becomes 84 and
// gives true, and a second call gives false.
bool TMoneyDialog::FitExchangeField(wxTextCtrl* field, const wxString& text, int margins)
{
    // A caret's width more, so that the last digit is not under it.
    const int width = field->GetTextExtent(text).x + margins + 2;
    if (width <= field->GetMinSize().x)
        return false;
    field->SetMinSize(wxSize(width, -1));
    return true;
}

void TMoneyDialog::FitExchangeFields()
{
    // The margins of a left-aligned field of the dialog: a right-aligned
    // one counts the room left of its text among them (GTK).
    const int margins = m_name->GetSizeFromTextSize(0).x;
    bool wider = false;
    // Each field is measured against the sample and its own text, so the wider of the two decides.
    // The call stands left of the || on purpose: the other way round, the first true would skip
    // the remaining fields.
    for (wxTextCtrl* field : {m_exchangeA, m_exchangeB})
        for (const wxString& text : {wxString(kExchangeSample), field->GetValue()})
            wider = FitExchangeField(field, text, margins) || wider;
    // Without growth the dialog's size is left alone, which makes repeated calls harmless to the
    // layout.
    if (wider)
        m_mainSizer->SetSizeHints(this);
}

TMoneyDialog::~TMoneyDialog()
{
    gMoneyDialogPosition = GetPosition();
}

// A null *record means a new currency, otherwise the record is edited in place. On true *record
// points to the stored record; on false, after a cancel or a failed write, *record is left as it
// was.
bool TMoneyDialog::EditMoney(TMoney** record)
{
    TMoney* existing = *record;
    if (existing) {
        SetTitle(_("Изменение валюты"));
        const TMoneyForm form = MoneyToForm(*existing);
        // GetForm passes this flag on, so it must be set before OK can be pressed; otherwise the
        // base currency's hidden numbers would be checked and stored.
        m_isBase = form.IsBase;
        // ChangeValue sends no wxEVT_TEXT, so OnNameChanged does not run and the echo label is set
        // by hand further down.
        m_name->ChangeValue(form.Name);
        m_code->ChangeValue(form.Code);
        // The last argument makes the search reach nested sizers. The hidden fields are still
        // filled, since GetForm reads them regardless.
        m_mainSizer->Show(m_exchangeBox, !m_isBase, true);
        m_exchangeA->ChangeValue(form.ExchangeA);
        m_exchangeB->ChangeValue(form.ExchangeB);
        FitExchangeFields();
        m_nameEcho->SetLabel(form.Name);
        m_format->ChangeValue(form.Format);
    } else {
        SetTitle(_("Добавление новой валюты"));
    }
    // Drops the minimum of the first fit, which included the exchange box; the dialog could not
    // shrink for the base currency otherwise.
    SetMinSize(wxDefaultSize);
    m_mainSizer->SetSizeHints(this);
    Layout();
    if (ShowModal() != wxID_OK)
        return false;

    // The controls outlive the modal loop, so they still hold the values that OnOK has just
    // checked.
    TMoney* stored = StoreMoneyForm(GetForm(), existing);
    if (!stored) {
        ShowMessageBox(ChangeFailureText(_("Не удалось записать изменения в файл базы данных.")), GetTitle(),
                       wxOK | wxICON_ERROR, GetParent());
        return false;
    }
    *record = stored;
    return true;
}

TMoneyForm TMoneyDialog::GetForm() const
{
    TMoneyForm form;
    form.Name = m_name->GetValue();
    form.Code = m_code->GetValue();
    form.ExchangeA = m_exchangeA->GetValue();
    form.ExchangeB = m_exchangeB->GetValue();
    form.Format = m_format->GetValue();
    form.IsBase = m_isBase;
    return form;
}

void TMoneyDialog::OnNameChanged(wxCommandEvent&)
{
    m_nameEcho->SetLabel(m_name->GetValue());
}

void TMoneyDialog::OnOK(wxCommandEvent&)
{
    // The event is not skipped, so the standard OK handling of wxDialog does not close the dialog
    // behind a failed check.
    const TRecordField field = ValidateMoneyForm(GetForm());
    if (field == FIELD_NONE) {
        EndModal(wxID_OK);
        return;
    }
    // The last branch stands for FIELD_EXCHANGE2, the one result left. A new code returned by
    // ValidateMoneyForm needs its own branch here, or the focus lands in the second exchange
    // field.
    wxTextCtrl* focus = field == FIELD_NAME ? m_name
                        : field == FIELD_CODE ? m_code
                        : field == FIELD_EXCHANGE1 ? m_exchangeA
                        : field == FIELD_FORMAT    ? m_format
                                                   : m_exchangeB;
    SetStatusMessage(this, GetMoneyFieldMessage(field));
    focus->SetFocus();
}

void TMoneyDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
