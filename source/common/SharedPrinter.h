// The program's shared HTML printer, reached from the pages.
//
// The application object owns the printer and makes it on first use; the
// pages' libraries cannot see the application object, so it registers a
// function here that hands the printer out.
#pragma once

class wxHtmlEasyPrinting;

using SharedPrinterSource = wxHtmlEasyPrinting* (*)();

// Registers the function that gives the shared printer (null to forget it).
void SetSharedPrinterSource(SharedPrinterSource source);

// The shared printer; null while no function is registered.
wxHtmlEasyPrinting* GetSharedPrinter();
