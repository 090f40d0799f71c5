// Steps of the start-up that need no window, kept apart so that they can be
// tested on their own.
#pragma once

#include <wx/chartype.h>
#include <wx/string.h>

// What the command line asks of the start-up.
enum class StartCommand
{
    Run,        // start normally
    Restore,    // restore the database from an archive first ("r", "restore")
    ShowUsage,  // show the usage text and end ("?", "help", or a bad command line)
};

// Parses the process arguments (argv[0] is the program) with the program's
// switch table. For ShowUsage, `usage` receives the text to show, the
// parser's error report first when there was one.
StartCommand ParseCommandLine(int argc, wxChar** argv, wxString& usage);

// True when the database folder holds no account table yet, so the new
// database has to be filled with the default accounts and articles.
bool IsDatabaseNew();
