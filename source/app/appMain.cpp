#include "app/appMain.h"
#include "common/Translate.h"

#include <wx/frame.h>

bool appMain::OnInit()
{
    SetAppName("varnicott");
    auto* frame = new wxFrame(nullptr, wxID_ANY, _("Домашняя бухгалтерия"));
    frame->Show();
    return true;
}
