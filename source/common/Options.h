// The options table and the configuration file.
//
// Every setting of the program is one entry of a fixed table, addressed by
// the OPT_ constants below. Code reads and sets entries in memory at any
// time; the file is touched only when a group is loaded or saved. The
// application group (OPT_UID .. OPT_LANGUAGE) is loaded first thing at start
// and saved when the options object is destroyed; the interface group
// (OPT_DATABASEPATH .. OPT_BUDGET_COLUMN_EXEC) is loaded when the main window
// is built and saved when it closes. Both groups live in one INI-style file,
// GetConfigFile(), written verbatim (no escapes) as UTF-8 and read
// independently of the locale, whatever its encoding (ConfigText.h); what
// cannot be read keeps its default and is written clean at the next save.
// A save that fails keeps the values in memory and says so in its result;
// the words for the user wait in TakeSaveFailure.
#pragma once

#include <wx/string.h>

// One entry of the table.
struct TOption
{
    wxString Key;    // "/Section/Name"; empty for an entry that is never stored
    int Type;        // kOptionText or kOptionInt
    wxString Text;   // value of a text entry
    int Value;       // value of an integer entry
};

const int kOptionText = 0;
const int kOptionInt = 1;

enum
{
    OPT_UID = 1,
    OPT_AUTOUPDATE = 2,
    OPT_LASTUPDATE = 3,
    OPT_LANGUAGE = 4,
    OPT_SAVE_FOLDER = 5,  // the save dialogs' last folder: for the run only, never stored (no key)
    OPT_DATABASEPATH = 6,
    OPT_BACKUPPATH = 7,
    OPT_BACKUPCOUNT = 8,
    OPT_TOP = 9,
    OPT_LEFT = 10,
    OPT_WIDTH = 11,
    OPT_HEIGHT = 12,
    OPT_JURNAL_COLUMN_NUM = 13,
    OPT_JURNAL_COLUMN_DATE = 14,
    OPT_JURNAL_COLUMN_SOURCE = 15,
    OPT_JURNAL_COLUMN_VALUE = 16,
    OPT_JURNAL_COLUMN_DEST = 17,
    OPT_JURNAL_COLUMN_REMARK = 18,
    OPT_JURNAL_FILTER_PERIOD = 19,
    OPT_JURNAL_FILTER_ACCOUNT = 20,
    OPT_JURNAL_FILTER_BILL = 21,
    OPT_JURNAL_STATUS_WIDTH = 22,
    OPT_JURNAL_STATUS_ACCOUNT = 23,
    OPT_JURNAL_STATUS_DEBETOR = 24,
    OPT_JURNAL_STATUS_CREDITOR = 25,
    OPT_JURNAL_PROFIT_FONT_COLOR = 26,
    OPT_JURNAL_DEPENSE_FONT_COLOR = 27,
    OPT_JURNAL_EXCHANGE_FONT_COLOR = 28,
    OPT_ACCOUNT_COLUMN_NAME = 29,
    OPT_ACCOUNT_COLUMN_COLOR = 30,
    OPT_ACCOUNT_COLUMN_MONEY = 31,
    OPT_ACCOUNT_COLUMN_REMAIN = 32,
    OPT_ACCOUNT_COLUMN_OWNER = 33,
    OPT_BILL_COLUMN_NAME = 34,
    OPT_BILL_COLUMN_COLOR = 35,
    OPT_BILL_COLUMN_PROFIT = 36,
    OPT_BILL_COLUMN_DEPENSE = 37,
    OPT_BILL_COLUMN_CREDIT = 38,
    OPT_BILL_COLUMN_DEBET = 39,
    OPT_MONEY_COLUMN_NAME = 40,
    OPT_MONEY_COLUMN_CODE = 41,
    OPT_MONEY_COLUMN_EXCH = 42,
    OPT_MONEY_COLUMN_FORMAT = 43,
    OPT_DEBT_COLUMN_CLIENT = 44,
    OPT_DEBT_COLUMN_DEBET = 45,
    OPT_DEBT_COLUMN_CREDIT = 46,
    OPT_DEBT_COLUMN_NUM = 47,
    OPT_DEBT_COLUMN_DATE = 48,
    OPT_DEBT_COLUMN_OPER = 49,
    OPT_DEBT_COLUMN_VALUE = 50,
    OPT_DEBT_COLUMN_REMARK = 51,
    OPT_DEBT_PANEL_WIDTH = 52,
    OPT_REPORT_PANEL_WIDTH = 53,
    OPT_ANALYSE_PANEL_WIDTH = 54,
    OPT_EVENT_COLUMN_NAME = 55,
    OPT_EVENT_COLUMN_VALUE = 56,
    OPT_EVENT_COLUMN_DATE = 57,
    OPT_BUDGET_COLUMN_NAME = 58,
    OPT_BUDGET_COLUMN_PLAN = 59,
    OPT_BUDGET_COLUMN_FACT = 60,
    OPT_BUDGET_COLUMN_EXEC = 61,
    OPT_MAXIMIZED = 62,  // 1 when the main window was closed maximised (Top .. Height: its normal place)
    OPT_COUNT  // number of entries in the table
};

// The table itself, every entry at its default before the program starts.
// It outlives every COptions object.
extern TOption gOptionTable[OPT_COUNT];

// The options object: it holds no data; its destructor saves the application
// group. All operations are static and work whether or not it exists.
class COptions
{
public:
    virtual ~COptions();

    // Replaces the options object (saving through the old one) by a new one.
    static void Create();
    // Deletes the options object, which saves the application group.
    static void Destroy();
    // Deletes the options object without saving anything: for a run that
    // must leave the file to the copy of the program that owns it.
    static void Discard();

    static void LoadApplication();
    static void LoadInterface();
    // Each writes its group into the configuration file, keeping the file's
    // other entries; false when the file was not written (it is then as it
    // was), and TakeSaveFailure says why.
    static bool SaveApplication();
    static bool SaveInterface();
    // SaveApplication(), then SaveInterface(); false when either failed.
    static bool SaveAll();
    // What the user is to be told of a group whose last save since the last
    // call failed (a later save of it that succeeded makes up for it): one
    // text that names the file and the reason, of the failure that came
    // last. Empty when there is none, or when it says what the text last
    // handed out said and no save succeeded in between: one trouble (a
    // read-only folder) is told once, not at every save of a run.
    static wxString TakeSaveFailure();

    // Values of an entry. The index is one of the OPT_ constants and the
    // getter/setter must match the entry's type.
    static int GetInt(int index);
    static wxString GetString(int index);
    static bool SetInt(int index, int value);
    static bool SetString(int index, const wxString& text);
    // The integer value the entry has before anything is loaded or set.
    static int GetDefaultInt(int index);

    // Tests only: puts every entry back to its default.
    static void ResetForTesting();

private:
    COptions() = default;
    COptions(const COptions&) = delete;
    COptions& operator=(const COptions&) = delete;
};
