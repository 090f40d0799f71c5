// A file dialog that a window test expects and answers with a path.
#pragma once

#include <wx/filedlg.h>
#include <wx/testing.h>

#include "support/GuiTestMain.h"

namespace guitest {

// Answers the expected file dialog with the path. The toolkit's chooser
// takes a new path over a few turns of the event loop.
class ExpectFile : public wxExpectModal<wxFileDialog>
{
public:
    explicit ExpectFile(const wxString& path, int id = wxID_OK)
        : wxExpectModal<wxFileDialog>(path, id)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        int result = wxExpectModal<wxFileDialog>::OnInvoked(dialog);
        for (int i = 0; i < 100 && dialog->GetPath() != m_path; ++i)
            Pump(10);
        return result;
    }
};

} // namespace guitest
