#include "app/LanguageChooser.h"

#include "common/Languages.h"
#include "common/Translate.h"

#include <wx/listbox.h>

CLanguageChooser::CLanguageChooser()
    : wxSingleChoiceDialog(nullptr, _("Выберите язык из списка известных языков"),
                           _("Выбор языка"), GetLanguageCount(), GetLanguageNames(), nullptr,
                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxOK |
                               wxCENTRE)
{
    SetSelection(0);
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
