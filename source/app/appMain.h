#pragma once
#include <wx/app.h>

class appMain : public wxApp
{
public:
    bool OnInit() override;
};

wxDECLARE_APP(appMain);
