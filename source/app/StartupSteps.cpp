#include "app/StartupSteps.h"

#include "common/Paths.h"
#include "dbengine/Database.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/log.h>

namespace {

// The switch table; its descriptions are shown untranslated in the usage text.
const wxCmdLineEntryDesc kSwitches[] = {
    {wxCMD_LINE_SWITCH, "?", "help", "displays help on the command line parameters",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "r", "restore", "restore database from backup archive",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// Collects the parser's error report instead of letting it reach stderr or
// a message box on its own, so that the caller shows it with the usage.
class CollectMessages : public wxMessageOutput
{
public:
    wxString text;

protected:
    void Output(const wxString& str) override { text += str; }
};

} // namespace

StartCommand ParseCommandLine(int argc, wxChar** argv, wxString& usage)
{
    wxCmdLineParser parser(kSwitches, argc, argv);

    CollectMessages errors;
    wxMessageOutput* previous = wxMessageOutput::Set(&errors);
    int result;
    {
        wxLogNull noLog;
        result = parser.Parse(false);
    }
    wxMessageOutput::Set(previous);

    if (result != 0 || parser.Found("?")) {
        usage = errors.text;
        if (!usage.empty() && !usage.EndsWith("\n"))
            usage += "\n";
        usage += parser.GetUsageString();
        return StartCommand::ShowUsage;
    }
    usage.clear();
    return parser.Found("r") ? StartCommand::Restore : StartCommand::Run;
}

bool IsDatabaseNew()
{
    return !wxFileExists(GetDatabaseDir() + "account.table");
}
