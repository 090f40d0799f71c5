// The program's version and the name of the platform it was built for, as
// the About box, the update check and the archives' comments give them.
#pragma once

#include <wx/string.h>

// The version text, "3.1.6".
wxString GetVersion();
// The build number, compared with the update server's newest build.
int GetBuildNumber();
// The name of the platform the program runs on: "Linux", "Windows", ...
wxString GetOSName();
