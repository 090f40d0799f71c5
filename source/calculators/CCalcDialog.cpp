/*
 * Gives the calculators a common window: inputs on the left, an HTML result on the right, and
 * buttons that save or print it. The constructor builds the frame, the Add functions then put
 * inputs into the box and into m_inputs, and FinishLayout must follow the last of them to lay out,
 * size and fill the window. MakeHtml supplies the page anew for showing, printing and saving. The
 * geometry passed in is read while opening and written back on destruction.
 */
#include "calculators/CCalcDialog.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/html/htmlwin.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cmath>

#include "calculators/CalcSchedules.h"
#include "common/SaveDialog.h"
#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/MoneyText.h"
#include "common/Paths.h"
#include "common/SharedPrinter.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"

namespace {

// The result page's width when a calculator first opens, and the least.
constexpr int kResultWidth = 420;

} // namespace

// The geometry object must outlive the dialog, because the destructor stores into it. Only the
// position is used here; the kept size waits for FinishLayout, when the least size is known.
CCalcDialog::CCalcDialog(wxWindow* parent, wxWindowID id, const wxString& title, CalcGeometry& geometry)
    : wxDialog(parent, id, title, geometry.Position, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER),
      m_geometry(geometry)
{
    auto* main = new wxBoxSizer(wxVERTICAL);

    // The grid fills row by row with two columns, so both buttons are added before both captions;
    // another order would put a caption beside its button instead of under it.
    auto* buttons = new wxFlexGridSizer(2, 4, 4);
    auto* save = new wxBitmapButton(this, wxID_SAVE, GetBitmapOrBlank("tool_save"), wxDefaultPosition,
                                    wxDefaultSize, wxBU_AUTODRAW);
    auto* print = new wxBitmapButton(this, wxID_PRINT, GetBitmapOrBlank("tool_print"), wxDefaultPosition,
                                     wxDefaultSize, wxBU_AUTODRAW);
    SetToolCaption(save, _("Сохранить"));
    SetToolCaption(print, _("Печать"));
    buttons->Add(save, 0, wxEXPAND);
    buttons->Add(print, 0, wxEXPAND);
    buttons->Add(new wxStaticText(this, wxID_ANY, _("Сохранить")), 0, wxALIGN_CENTER);
    buttons->Add(new wxStaticText(this, wxID_ANY, _("Печать")), 0, wxALIGN_CENTER);
    main->Add(buttons, 0, wxEXPAND | wxALL, 4);

    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D);
    // A minimum above zero also stops the user from dragging the sash to an edge and thereby
    // removing a pane.
    m_splitter->SetMinimumPaneSize(100);
    m_result = new wxHtmlWindow(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxHW_SCROLLBAR_AUTO | wxBORDER_STATIC);
    m_inputPane = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxBORDER_NONE);
    // Not attached to the pane until FinishLayout, when all inputs are in it.
    m_inputSizer = new wxBoxSizer(wxVERTICAL);
    m_box = new wxStaticBoxSizer(wxVERTICAL, m_inputPane);
    m_inputSizer->Add(m_box, 0, wxEXPAND | wxALL, 2);
    main->Add(m_splitter, 1, wxEXPAND | wxALL, 2);
    SetSizer(main);

    Bind(wxEVT_BUTTON, &CCalcDialog::OnSave, this, wxID_SAVE);
    Bind(wxEVT_BUTTON, &CCalcDialog::OnPrint, this, wxID_PRINT);
}

CCalcDialog::~CCalcDialog()
{
    m_geometry.Position = GetPosition();
    // The client size, not the outer one, because FinishLayout restores it with SetClientSize. The
    // sash is stored only while the window is split, so a dialog destroyed before FinishLayout
    // leaves the earlier sash as it was.
    m_geometry.Size = GetClientSize();
    if (m_splitter->IsSplit())
        m_geometry.Sash = m_splitter->GetSashPosition();
}

void CCalcDialog::AddLabel(const wxString& label)
{
    // The controls are children of the static box itself, not of the pane around it, as are the
    // inputs below.
    m_box->Add(new wxStaticText(m_box->GetStaticBox(), wxID_ANY, label), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);
}

// The value is in whole currency units and is rounded to hundredths, not cut: 0.29 * 100 is
// slightly below 29 in a double, and truncation would show 0.28. ChangeValue sends no text event,
// so a handler does not run before the other inputs exist.
wxTextCtrl* CCalcDialog::AddAmountField(wxWindowID id, const wxString& label, double value)
{
    AddLabel(label);
    // Digits, points, commas, signs and exponents only; the handler judges
    // the whole text.
    wxTextValidator validator(wxFILTER_NUMERIC);
    auto* field = new wxTextCtrl(m_box->GetStaticBox(), id, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_RIGHT, validator);
    // The edit form, without thousands separators, so that a kept amount of
    // 1000 or more reads back as the same amount when it is edited.
    field->ChangeValue(FormatMoneyForEdit(std::llround(value * 100), "#.##"));
    m_box->Add(field, 0, wxEXPAND | wxALL, 2);
    // The order of adding matters: FinishLayout gives the focus to the first entry.
    m_inputs.push_back(field);
    return field;
}

wxSpinCtrl* CCalcDialog::AddTermField(wxWindowID id, const wxString& label, int value)
{
    AddLabel(label);
    // The control itself holds the term within 1 to 1200, so MarkInputs has no text of it to
    // check.
    auto* term = new wxSpinCtrl(m_box->GetStaticBox(), id, wxString::Format("%d", value), wxDefaultPosition,
                                wxDefaultSize, wxSP_ARROW_KEYS | wxALIGN_RIGHT, 1, 1200, value);
    m_box->Add(term, 0, wxEXPAND | wxALL, 2);
    m_inputs.push_back(term);
    return term;
}

wxChoice* CCalcDialog::AddChoice(wxWindowID id, const wxString& label, const wxString& first,
                                 const wxString& second, int selection)
{
    AddLabel(label);
    const wxString items[] = {first, second};
    auto* choice = new wxChoice(m_box->GetStaticBox(), id, wxDefaultPosition, wxDefaultSize, 2, items);
    // 0 chooses the first text and 1 the second. Setting it from code sends no choice event.
    choice->SetSelection(selection);
    m_box->Add(choice, 0, wxEXPAND | wxALL, 2);
    m_inputs.push_back(choice);
    return choice;
}

wxCheckBox* CCalcDialog::AddCheckBox(wxWindowID id, const wxString& label, bool value)
{
    auto* check = new wxCheckBox(m_box->GetStaticBox(), id, label);
    check->SetValue(value);
    m_box->Add(check, 0, wxEXPAND | wxALL, 2);
    m_inputs.push_back(check);
    return check;
}

void CCalcDialog::FinishLayout()
{
    // The best size is asked for only after the sizer is set, since it is the sizer that makes it
    // cover all the inputs.
    m_inputPane->SetSizer(m_inputSizer);
    const wxSize inputs = m_inputPane->GetBestSize();
    // A kept sash of 0 or less means none was stored, and the inputs then get their natural width.
    m_splitter->SplitVertically(m_inputPane, m_result, m_geometry.Sash > 0 ? m_geometry.Sash : inputs.x);
    // The first size, and the least: every input whole under its whole
    // label, and the result page beside them.
    const int border = 2 * m_splitter->GetBorderSize();
    // With inputs 180 wide, a sash of 5 and borders of 4 together, this gives 180 + 5 + 420 + 4 =
    // 609.
    const int width = inputs.x + m_splitter->GetSashSize() + kResultWidth + border;
    m_splitter->SetMinSize(wxSize(width, inputs.y + border));
    FitToContent(this);
    if (m_geometry.Size.IsFullySpecified()) {
        wxSize size = m_geometry.Size;
        // Raises each side separately to the fitted size: a kept 500 x 700 against a fitted 609 x
        // 400 becomes 609 x 700. A size stored when the labels were shorter thus cannot cut the
        // inputs off.
        size.IncTo(GetClientSize());
        SetClientSize(size);
    }
    PlaceDialog(this, m_geometry.Position);
    // Ready for typing an amount: the first input has the focus, not the
    // save button above it. The calculator has no Cancel for Escape to
    // press: Escape closes it as its close box does.
    if (!m_inputs.empty())
        FocusWhenShown(this, m_inputs.front());
    CloseOnEscape(this);
    // A wider window widens both columns, each by its share of the first
    // width; only from its showing on, so that the window's first sizing
    // leaves the sash where it was put.
    const double gravity = double(inputs.x) / width;
    Bind(wxEVT_SHOW, [this, gravity](wxShowEvent& event) {
        event.Skip();
        // Hiding sends this event too. CallAfter delays the change until the current event
        // handling is over, and gravity is captured by value because the local is gone by then.
        // With 180 of 609 it is about 0.3, so 100 more pixels give the inputs about 30.
        if (event.IsShown())
            CallAfter([this, gravity] { m_splitter->SetSashGravity(gravity); });
    });
    UpdateResult();
}

void CCalcDialog::UpdateResult() { m_result->SetPage(MakeHtml()); }

// On unreadable text the value is left untouched, so the caller can go on with its last good
// amount.
bool CCalcDialog::ReadAmount(wxTextCtrl* field, double& value)
{
    const wxString text = field->GetValue();
    if (!IsMoneyText(text))
        return false;
    value = TextToDouble(text);
    return true;
}

// Greys the inputs that the shown result does not reflect. Unreadable text is grey in either case.
// When the change was taken, every other input returns to the normal colour; when it was refused,
// the changed input turns grey too and the rest keep the colour they had.
void CCalcDialog::MarkInputs(wxWindowID changed, bool taken)
{
    for (wxWindow* input : m_inputs) {
        // Null for spin, choice and check inputs, which therefore turn grey only when their own
        // change was refused.
        const wxTextCtrl* field = wxDynamicCast(input, wxTextCtrl);
        const bool unread = field && !IsMoneyText(field->GetValue());
        if (unread || (!taken && input->GetId() == changed))
            input->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        else if (taken)
            input->SetForegroundColour(GetForegroundColour());
        else
            continue;
        // Reached only by inputs whose colour was just set; the new colour may not show until a
        // repaint.
        input->Refresh();
    }
}

void CCalcDialog::OnPrint(wxCommandEvent&)
{
    ShowPrintPreview(MakeHtml(), _("Печать результатов"), _("Печать результатов"), this);
}

void CCalcDialog::OnSave(wxCommandEvent&)
{
    const wxString path =
        AskSavePath(this, {_("Сохранение результатов"), _("Сохранение результатов"),
                           MakeSaveFileName(GetTitle(), wxDateTime::Today(), "html"), _("Веб-страница (*.html)|*.html"),
                           {"html"}});
    // An empty path means no file was chosen, so the dialog returns without an error message.
    if (path.empty())
        return;
    if (!SaveHtmlFile(path, MakeHtml()))
        ShowMessageBox(_("Не удалось сохранить результаты"), _("Сохранение результатов"), wxOK | wxICON_ERROR);
}
