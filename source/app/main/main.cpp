#include "app/appMain.h"

wxIMPLEMENT_APP(appMain);
