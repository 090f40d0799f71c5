// The language chooser of the first start.
#pragma once

#include <wx/choicdlg.h>

// The single-choice dialog over the interface languages, in the table's
// order, with the first row selected.
class CLanguageChooser : public wxSingleChoiceDialog
{
public:
    CLanguageChooser();

    // The row highlighted now. The dialog has no Cancel: however it was
    // closed, the highlighted row is the choice.
    int GetHighlightedRow() const;
};

// Shows the chooser and returns the locale code of the chosen language
// ("de_DE" when the user changed nothing).
wxString ChooseLanguage();
