#include "app/LanguageChooser.h"

#include "common/DialogButtons.h"
#include "common/Languages.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"

#include <wx/listbox.h>
#include <wx/sizer.h>

CLanguageChooser::CLanguageChooser()
    : wxSingleChoiceDialog(nullptr, _("Выберите язык из списка известных языков"),
                           _("Выбор языка"), GetLanguageCount(), GetLanguageNames(), nullptr,
                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxOK |
                               wxCENTRE)
{
    SetSelection(0);
    // The toolkit's list is a few rows high; show all the languages without
    // scrolling (a row of a GTK list is the text plus about 8 pixels).
    const int rowHeight = m_listbox->GetTextExtent("Ag").y + 9;
    const int rows = static_cast<int>(GetLanguageCount());
    m_listbox->SetMinSize(wxSize(m_listbox->GetBestSize().x, rowHeight * rows + 6));
    UseProgramButtonTexts(this);
    FitToContent(this);
    PlaceDialog(this, wxDefaultPosition);
}

int CLanguageChooser::GetHighlightedRow() const
{
    int row = m_listbox->GetSelection();
    return row == wxNOT_FOUND ? 0 : row;
}

wxString ChooseLanguage()
{
    CLanguageChooser chooser;
    chooser.ShowModal();
    return GetLanguageCode(static_cast<unsigned>(chooser.GetHighlightedRow()));
}
