#include "common/Options.h"

#include "common/Paths.h"

#include "common/ConfigText.h"
#include "common/Translate.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

// Every entry at its default; index 0 and index 5 have no key and are never
// stored. Index 5 keeps the save dialogs' last folder for the run.
TOption gOptionTable[OPT_COUNT] = {
    {"", kOptionText, "", 0},
    {"/Application/UID", kOptionText, "", 0},
    {"/Application/AutoUpdate", kOptionInt, "", 1},
    {"/Application/LastUpdate", kOptionText, "1970-01-01", 0},
    {"/Application/Language", kOptionText, "", 0},
    {"", kOptionText, "", 0},
    {"/Application/DatabasePath", kOptionText, "", 0},
    {"/Application/BackupPath", kOptionText, "", 0},
    {"/Application/BackupCount", kOptionInt, "", 7},
    {"/Application/Top", kOptionInt, "", 100},
    {"/Application/Left", kOptionInt, "", 100},
    {"/Application/Width", kOptionInt, "", 600},
    {"/Application/Height", kOptionInt, "", 400},
    // Wide enough for the "№ п/п" header, and the balance panel for its
    // section headers, in the 600 by 400 window of a first start.
    {"/Page_Jurnal/Column_Num", kOptionInt, "", 60},
    {"/Page_Jurnal/Column_Date", kOptionInt, "", 100},
    {"/Page_Jurnal/Column_Source", kOptionInt, "", 250},
    {"/Page_Jurnal/Column_Value", kOptionInt, "", 100},
    {"/Page_Jurnal/Column_Dest", kOptionInt, "", 250},
    {"/Page_Jurnal/Column_Remark", kOptionInt, "", 150},
    {"/Page_Jurnal/Filter_Period", kOptionInt, "", 0},
    {"/Page_Jurnal/Filter_Account", kOptionInt, "", 0},
    {"/Page_Jurnal/Filter_Bill", kOptionInt, "", 0},
    {"/Page_Jurnal/Status_Width", kOptionInt, "", 230},
    {"/Page_Jurnal/Status_Account", kOptionInt, "", 1},
    {"/Page_Jurnal/Status_Debetor", kOptionInt, "", 1},
    {"/Page_Jurnal/Status_Creditor", kOptionInt, "", 1},
    {"/Page_Jurnal/Profit_Font_Color", kOptionText, "#FF0000", 0},
    {"/Page_Jurnal/Depense_Font_Color", kOptionText, "#000000", 0},
    {"/Page_Jurnal/Exchange_Font_Color", kOptionText, "#0000FF", 0},
    {"/Page_Account/Column_Name", kOptionInt, "", 180},
    {"/Page_Account/Column_Color", kOptionInt, "", 80},
    {"/Page_Account/Column_Money", kOptionInt, "", 100},
    {"/Page_Account/Column_Remain", kOptionInt, "", 90},
    {"/Page_Account/Column_Owner", kOptionInt, "", 100},
    {"/Page_Bill/Column_Name", kOptionInt, "", 250},
    {"/Page_Bill/Column_Color", kOptionInt, "", 50},
    {"/Page_Bill/Column_Profit", kOptionInt, "", 100},
    {"/Page_Bill/Column_Depense", kOptionInt, "", 100},
    {"/Page_Bill/Column_Credit", kOptionInt, "", 100},
    {"/Page_Bill/Column_Debet", kOptionInt, "", 120},
    {"/Page_Money/Column_Name", kOptionInt, "", 175},
    {"/Page_Money/Column_Code", kOptionInt, "", 100},
    {"/Page_Money/Column_Exch", kOptionInt, "", 100},
    {"/Page_Money/Column_Format", kOptionInt, "", 100},
    {"/Page_Debt/Column_Client", kOptionInt, "", 100},
    {"/Page_Debt/Column_Debet", kOptionInt, "", 115},
    {"/Page_Debt/Column_Credit", kOptionInt, "", 115},
    {"/Page_Debt/Column_Num", kOptionInt, "", 60},
    {"/Page_Debt/Column_Date", kOptionInt, "", 80},
    {"/Page_Debt/Column_Oper", kOptionInt, "", 120},
    {"/Page_Debt/Column_Value", kOptionInt, "", 80},
    {"/Page_Debt/Column_Remark", kOptionInt, "", 180},
    {"/Page_Debt/Panel_Width", kOptionInt, "", 335},
    {"/Page_Report/Panel_Width", kOptionInt, "", 240},
    {"/Page_Analyse/Panel_Width", kOptionInt, "", 240},
    {"/Page_Event/Column_Name", kOptionInt, "", 150},
    {"/Page_Event/Column_Value", kOptionInt, "", 100},
    {"/Page_Event/Column_Date", kOptionInt, "", 120},
    {"/Page_Budget/Column_Name", kOptionInt, "", 200},
    {"/Page_Budget/Column_Plan", kOptionInt, "", 70},
    {"/Page_Budget/Column_Fact", kOptionInt, "", 70},
    {"/Page_Budget/Column_Exec", kOptionInt, "", 110},
    // Written with the window's place; a program that does not know it
    // opens the normal window that Top .. Height describe.
    {"/Application/Maximized", kOptionInt, "", 0},
};

namespace {

// A copy of the defaults, for the tests.
const std::vector<TOption> kDefaults(std::begin(gOptionTable), std::end(gOptionTable));

// Indexes of the two groups (inclusive).
const int kApplicationFirst = OPT_UID;
const int kApplicationLast = OPT_LANGUAGE;
const int kInterfaceFirst = OPT_DATABASEPATH;
const int kInterfaceLast = OPT_MAXIMIZED;

COptions* gOptions = nullptr;
// False while Discard deletes the options object: it then saves nothing.
bool gSaveAtEnd = true;

// Why the last save of each group failed, when it did (a later save of the
// group that succeeds puts its values in the file after all), and which of
// the two failed last; the words last handed out, since a save last
// succeeded.
struct TSaveFailures
{
    wxString Group[2];  // the application group's, the interface group's
    int Last = 0;       // the group that failed last
};
TSaveFailures gSaveFailures;
wxString gToldFailure;

// The section and the name of an option's key "/Section/Name".
void SplitKey(const wxString& key, wxString& section, wxString& name)
{
    section = key.AfterFirst('/').BeforeLast('/');
    name = key.AfterLast('/');
}

void LoadGroup(const wxString& path, int first, int last)
{
    TConfigText config;
    ReadConfigFile(path, config);  // what could be read counts
    for (int i = first; i <= last; ++i) {
        TOption& option = gOptionTable[i];
        wxString section, name, text;
        SplitKey(option.Key, section, name);
        if (!config.Find(section, name, text))
            continue;
        if (option.Type == kOptionText) {
            option.Text = text;
        } else {
            // A stored text that is not a whole number leaves the value as it was.
            long value;
            if (text.ToLong(&value) && value >= INT32_MIN && value <= INT32_MAX)
                option.Value = static_cast<int>(value);
        }
    }
}

// Notes why the save of the group starting at `first` to `path` failed, by
// the system's error number.
bool SaveFailed(int first, const wxString& path, int error)
{
    gSaveFailures.Last = first == kApplicationFirst ? 0 : 1;
    gSaveFailures.Group[gSaveFailures.Last] = wxString::Format(
        _("Не удалось сохранить настройки в файл %s: %s"), path, wxSysErrorMsgStr(error ? error : EIO));
    return false;
}

// Writes the group's values into the file, keeping every other entry it
// holds; what could not be decoded is left out, so the file comes out clean.
// A file that is there but cannot be read is not written over: its other
// entries would be lost.
bool SaveGroup(const wxString& path, int first, int last)
{
    TConfigText config;
    errno = 0;
    if (!ReadConfigFile(path, config))
        return SaveFailed(first, path, errno);
    for (int i = first; i <= last; ++i) {
        const TOption& option = gOptionTable[i];
        wxString section, name;
        SplitKey(option.Key, section, name);
        // A line break in a value would end the line and start another.
        wxString text = option.Type == kOptionText ? option.Text : wxString::Format("%d", option.Value);
        text.Replace("\r", " ");
        text.Replace("\n", " ");
        config.Set(section, name, text);
    }
    errno = 0;
    if (!WriteConfigFile(path, config))
        return SaveFailed(first, path, errno);
    gSaveFailures.Group[first == kApplicationFirst ? 0 : 1].clear();
    gToldFailure.clear();
    return true;
}

} // namespace

COptions::~COptions()
{
    if (gSaveAtEnd)
        SaveApplication();
}

void COptions::Create()
{
    delete gOptions;
    gOptions = new COptions;
}

void COptions::Destroy()
{
    delete gOptions;
    gOptions = nullptr;
}

void COptions::Discard()
{
    gSaveAtEnd = false;
    Destroy();
    gSaveAtEnd = true;
}

void COptions::LoadApplication()
{
    LoadGroup(GetConfigFile(), kApplicationFirst, kApplicationLast);
}

void COptions::LoadInterface()
{
    LoadGroup(MakeConfigFile(), kInterfaceFirst, kInterfaceLast);
}

bool COptions::SaveApplication()
{
    return SaveGroup(GetConfigFile(), kApplicationFirst, kApplicationLast);
}

bool COptions::SaveInterface()
{
    return SaveGroup(MakeConfigFile(), kInterfaceFirst, kInterfaceLast);
}

bool COptions::SaveAll()
{
    const bool application = SaveApplication();
    return SaveInterface() && application;
}

wxString COptions::TakeSaveFailure()
{
    wxString failure = gSaveFailures.Group[gSaveFailures.Last];
    if (failure.empty())
        failure = gSaveFailures.Group[1 - gSaveFailures.Last];
    gSaveFailures = TSaveFailures();
    if (failure.empty() || failure == gToldFailure)
        return wxString();
    gToldFailure = failure;
    return failure;
}

int COptions::GetInt(int index)
{
    return gOptionTable[index].Value;
}

wxString COptions::GetString(int index)
{
    return gOptionTable[index].Text;
}

bool COptions::SetInt(int index, int value)
{
    gOptionTable[index].Value = value;
    return true;
}

bool COptions::SetString(int index, const wxString& text)
{
    gOptionTable[index].Text = text;
    return true;
}

int COptions::GetDefaultInt(int index)
{
    return kDefaults[index].Value;
}

void COptions::ResetForTesting()
{
    std::copy(kDefaults.begin(), kDefaults.end(), gOptionTable);
    gSaveFailures = TSaveFailures();
    gToldFailure.clear();
}
