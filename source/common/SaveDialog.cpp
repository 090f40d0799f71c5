#include "common/SaveDialog.h"

#include <wx/filedlg.h>

#include "common/Paths.h"
#include "common/WindowUtils.h"

wxString AskSavePath(wxWindow* parent, const TSaveRequest& save)
{
    SetStatusMessage(parent, save.Title);
    wxFileDialog dialog(parent, save.Title, GetSaveFolder(), save.Name, save.Wildcard, wxFD_SAVE, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    dialog.Centre(wxBOTH);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    RememberSaveFolder(dialog.GetPath());
    // The extension is added here rather than by the dialog, and replacing
    // is asked here too: the name the dialog would check may still get its
    // extension. A dialog that tells no kind (-1) gives the first kind's.
    const size_t kind = size_t(dialog.GetFilterIndex());
    const wxString& extension = kind < save.Extensions.size() ? save.Extensions[kind] : save.Extensions.front();
    const wxString path = WithDefaultExtension(dialog.GetPath(), extension);
    if (!MayReplaceFile(parent, path, save.QuestionTitle))
        return wxString();
    return path;
}
