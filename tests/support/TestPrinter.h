// The shared printer of a test program, handed to the windows through
// SetSharedPrinterSource: made at the first use and kept for the whole run, as
// the program keeps its own.
#pragma once

#include <wx/html/htmprint.h>

namespace guitest {

inline wxHtmlEasyPrinting* TestPrinter()
{
    static wxHtmlEasyPrinting* printer = new wxHtmlEasyPrinting("Printing", nullptr);
    return printer;
}

} // namespace guitest
