#include "app/appMain.h"

#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(appMain);

int main(int argc, char** argv)
{
    // A start that ends early (a database that does not open, a cancelled
    // restore, an error shown to the user) ends with 1, not the toolkit's -1.
    const int status = wxEntry(argc, argv);
    return status == -1 ? 1 : status;
}
