#include "common/DialogButtons.h"

#include "common/Translate.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

namespace {

// Sets the button's label under a plain id for the moment: the toolkit
// checks the id when it takes a label and puts its stock text on a standard
// one.
void ShowOwnText(wxButton* button, const wxString& text)
{
    const wxWindowID id = button->GetId();
    button->SetId(wxID_NONE);
    button->SetLabel(text);
    button->SetId(id);
    button->InvalidateBestSize();
}

} // namespace

wxString GetButtonText(wxWindowID id)
{
    switch (id) {
    case wxID_OK:
        return _("ОК");
    case wxID_CANCEL:
        return _("Отмена");
    default:
        return wxString();
    }
}

wxButton* CreateDialogButton(wxWindow* parent, wxWindowID id, const wxString& name)
{
    // Made under a plain id and given its standard one afterwards, so that
    // the toolkit never puts its stock text on it.
    auto* button = new wxButton(parent, wxID_ANY, GetButtonText(id), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, name);
    button->SetId(id);
    return button;
}

wxStdDialogButtonSizer* CreateOkCancelButtons(wxDialog* dialog, wxButton** ok, wxButton** cancel)
{
    auto* row = new wxStdDialogButtonSizer;
    wxButton* okButton = CreateDialogButton(dialog, wxID_OK);
    wxButton* cancelButton = CreateDialogButton(dialog, wxID_CANCEL);
    okButton->SetDefault();
    row->AddButton(okButton);
    row->AddButton(cancelButton);
    row->Realize();
    dialog->SetAffirmativeId(wxID_OK);
    dialog->SetEscapeId(wxID_CANCEL);
    if (ok)
        *ok = okButton;
    if (cancel)
        *cancel = cancelButton;
    return row;
}

void UseProgramButtonTexts(wxWindow* window)
{
    if (!window)
        return;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* button = wxDynamicCast(child, wxButton)) {
            const wxString text = GetButtonText(button->GetId());
            if (!text.empty())
                ShowOwnText(button, text);
        }
        if (!child->IsTopLevel())
            UseProgramButtonTexts(child);
    }
}

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    // The icon wxMessageBox would choose.
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    wxMessageDialog dialog(parent, message, caption, style);
    dialog.SetOKCancelLabels(GetButtonText(wxID_OK), GetButtonText(wxID_CANCEL));
    switch (dialog.ShowModal()) {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_HELP:
        return wxHELP;
    default:
        return wxCANCEL;
    }
}
