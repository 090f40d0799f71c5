#include "common/ConfigText.h"
#include "common/Options.h"
#include "support/FailStep.h"
#include "support/FileContents.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdlib>

namespace {

class OptionsFile : public testing::Test
{
protected:
    void SetUp() override { COptions::ResetForTesting(); }
    void TearDown() override
    {
        COptions::Destroy();
        COptions::ResetForTesting();
    }

    wxString ReadFile()
    {
        return ReadUtf8File(GetConfigFile());
    }
    void WriteFile(const std::string& bytes)
    {
        wxFFile file(GetConfigFile(), "wb");
        file.Write(bytes.data(), bytes.size());
    }

    TempProgramDir m_dir;
};

} // namespace

TEST_F(OptionsFile, FirstStartWithoutFileKeepsDefaultsAndSaveWritesAllKeys)
{
    COptions::LoadApplication();
    COptions::LoadInterface();
    EXPECT_EQ(COptions::GetString(OPT_LASTUPDATE), "1970-01-01");
    EXPECT_EQ(COptions::GetInt(OPT_WIDTH), 600);
    EXPECT_EQ(COptions::GetInt(OPT_AUTOUPDATE), 1);
    EXPECT_EQ(COptions::GetString(OPT_JURNAL_PROFIT_FONT_COLOR), "#FF0000");
    EXPECT_EQ(COptions::GetInt(OPT_BUDGET_COLUMN_EXEC), 110);

    COptions::SaveAll();
    wxString text = ReadFile();
    for (int i = 1; i < OPT_COUNT; ++i) {
        if (gOptionTable[i].Key.empty())
            continue;
        wxString name = gOptionTable[i].Key.AfterLast('/');
        wxString section = gOptionTable[i].Key.BeforeLast('/').AfterLast('/');
        EXPECT_NE(text.Find("[" + section + "]"), wxNOT_FOUND) << section;
        EXPECT_NE(text.Find(name + "="), wxNOT_FOUND) << name;
    }
    EXPECT_NE(text.Find("LastUpdate=1970-01-01"), wxNOT_FOUND);
    EXPECT_NE(text.Find("Column_Date=100"), wxNOT_FOUND);
    EXPECT_EQ(text.Find("\n="), wxNOT_FOUND);  // no entry without a name
}

TEST_F(OptionsFile, ValuesSurviveSaveAndLoad)
{
    COptions::SetString(OPT_LANGUAGE, "ru_RU");
    COptions::SetString(OPT_DATABASEPATH, "C:\\Data\\$HOME\\%PATH%");
    COptions::SetInt(OPT_TOP, -20);
    COptions::SetInt(OPT_JURNAL_COLUMN_DATE, 123);
    COptions::SetString(OPT_UID, wxString::FromUTF8("клиент 1"));
    // The order of the shut-down: interface first, then application.
    COptions::SaveInterface();
    COptions::SaveApplication();

    COptions::ResetForTesting();
    COptions::LoadApplication();
    COptions::LoadInterface();
    EXPECT_EQ(COptions::GetString(OPT_LANGUAGE), "ru_RU");
    EXPECT_EQ(COptions::GetString(OPT_DATABASEPATH), "C:\\Data\\$HOME\\%PATH%");
    EXPECT_EQ(COptions::GetInt(OPT_TOP), -20);
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_COLUMN_DATE), 123);
    EXPECT_EQ(COptions::GetString(OPT_UID), wxString::FromUTF8("клиент 1"));
    // Stored verbatim, as UTF-8.
    EXPECT_NE(ReadFile().Find("DatabasePath=C:\\Data\\$HOME\\%PATH%"), wxNOT_FOUND);
}

TEST_F(OptionsFile, HandEditedFile)
{
    WriteFile("[Application]\n"
              "Width=900\n"
              "Language=de_DE\n"
              "Extra=kept\n"
              "[Page_Jurnal]\n"
              "Column_Date=wide\n"
              "Column_Num=12\n"
              "[Unknown_Section]\n"
              "Key=value\n");
    COptions::LoadApplication();
    COptions::LoadInterface();
    EXPECT_EQ(COptions::GetString(OPT_LANGUAGE), "de_DE");
    EXPECT_EQ(COptions::GetInt(OPT_WIDTH), 900);
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_COLUMN_DATE), 100);  // a word is not a number
    EXPECT_EQ(COptions::GetInt(OPT_JURNAL_COLUMN_NUM), 12);
    // The defaults stay at hand whatever was read.
    EXPECT_EQ(COptions::GetDefaultInt(OPT_WIDTH), 600);
    EXPECT_EQ(COptions::GetDefaultInt(OPT_JURNAL_COLUMN_NUM), 60);

    COptions::SaveAll();
    wxString text = ReadFile();
    EXPECT_NE(text.Find("Extra=kept"), wxNOT_FOUND);
    EXPECT_NE(text.Find("[Unknown_Section]"), wxNOT_FOUND);
    EXPECT_NE(text.Find("Key=value"), wxNOT_FOUND);
    EXPECT_NE(text.Find("Column_Date=100"), wxNOT_FOUND);
}

// Saving one group leaves the other group's lines as the file held them.
TEST_F(OptionsFile, SavingOneGroupKeepsTheOther)
{
    WriteFile("[Application]\nWidth=900\nLanguage=fr_FR\n");
    COptions::SetString(OPT_LANGUAGE, "es_ES");
    COptions::SetInt(OPT_WIDTH, 640);
    COptions::SaveInterface();
    wxString text = ReadFile();
    EXPECT_NE(text.Find("Language=fr_FR"), wxNOT_FOUND);
    EXPECT_NE(text.Find("Width=640"), wxNOT_FOUND);
    COptions::SaveApplication();
    EXPECT_NE(ReadFile().Find("Language=es_ES"), wxNOT_FOUND);
}

TEST_F(OptionsFile, DestroyingTheObjectSavesTheApplicationGroup)
{
    COptions::Create();
    COptions::SetString(OPT_LASTUPDATE, "2024-05-01");
    COptions::Create();  // replaces the object, saving through the old one
    EXPECT_NE(ReadFile().Find("LastUpdate=2024-05-01"), wxNOT_FOUND);
    COptions::SetString(OPT_LASTUPDATE, "2024-06-01");
    COptions::Destroy();
    EXPECT_NE(ReadFile().Find("LastUpdate=2024-06-01"), wxNOT_FOUND);
    EXPECT_EQ(COptions::GetString(OPT_LASTUPDATE), "2024-06-01");  // the table outlives it
    COptions::Destroy();  // no object: nothing happens
}

// The application group keeps its cached path; the interface group makes the
// folder again.
TEST_F(OptionsFile, DeletedConfigFolder)
{
    COptions::SaveAll();
    const wxString folder = wxFileName(GetConfigFile()).GetPath();
    ASSERT_TRUE(wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE));
    {
        wxLogNull quiet;
        COptions::SaveApplication();
    }
    EXPECT_FALSE(wxFileName::FileExists(GetConfigFile()));
    COptions::SaveInterface();
    EXPECT_TRUE(wxFileName::FileExists(GetConfigFile()));
}

// A damaged file: every entry keeps its value, and the next save writes a
// file that loads again.
TEST_F(OptionsFile, GarbledFile)
{
    std::string junk = "[Application\nWidth\n=\n\xff\xfe\x00\x01[[]]\n";
    for (int i = 0; i < 512; ++i)
        junk += static_cast<char>((i * 7919) % 256);
    {
        wxFFile file(GetConfigFile(), "wb");
        file.Write(junk.data(), junk.size());
    }
    {
        wxLogNull quiet;
        COptions::LoadApplication();
        COptions::LoadInterface();
    }
    EXPECT_EQ(COptions::GetInt(OPT_WIDTH), 600);
    EXPECT_EQ(COptions::GetString(OPT_LASTUPDATE), "1970-01-01");
    COptions::SetString(OPT_LANGUAGE, "fr_FR");
    {
        wxLogNull quiet;
        COptions::SaveAll();
    }
    COptions::ResetForTesting();
    {
        wxLogNull quiet;
        COptions::LoadApplication();
    }
    EXPECT_EQ(COptions::GetString(OPT_LANGUAGE), "fr_FR");
}

namespace {

// Counts what reaches the toolkit's log: a configuration, however garbled,
// must not make the toolkit show its own error boxes.
class CountingLog : public wxLog
{
public:
    int count = 0;

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++count; }
};

std::string Utf16(const std::string& ascii, bool littleEndian)
{
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
        bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return bytes;
}

} // namespace

// Whatever a configuration file holds, what can be read is taken, the rest
// keeps its defaults without a word, and the next save writes a clean UTF-8
// file that gives the same values back.
TEST_F(OptionsFile, HostileFilesAreReadAsFarAsTheyCanBeAndWrittenClean)
{
    using namespace std::string_literals;
    const std::string body = "[Application]\r\nWidth=900\r\n[Page_Jurnal]\r\nColumn_Date=77\r\n";
    std::string hugeLine = "[Application]\nWidth=900\n[Page_Jurnal]\nColumn_Date=77\nColumn_Num=";
    hugeLine.append(20 * 1024 * 1024, '9');
    hugeLine += "\n";
    const std::pair<const char*, std::string> cases[] = {
        {"UTF-16 with a byte-order mark", Utf16(body, true)},
        {"UTF-16, big-endian", Utf16(body, false)},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + body},
        {"a duplicate key: the first counts", "[Application]\nWidth=900\nWidth=1\n[Page_Jurnal]\nColumn_Date=77\n"},
        {"NUL bytes and binary junk",
         "\x01\x02\n[Application]\nWidth=900\nHeight=4\0\x03" "00\n\xFF\xFE\x00\n[Page_Jurnal]\nColumn_Date=77\n"s},
        {"a 20 MB line", hugeLine},
    };
    for (const auto& c : cases) {
        COptions::ResetForTesting();
        {
            wxFFile file(GetConfigFile(), "wb");
            file.Write(c.second.data(), c.second.size());
        }
        CountingLog* log = new CountingLog;
        wxLog* previous = wxLog::SetActiveTarget(log);
        COptions::LoadApplication();
        COptions::LoadInterface();
        EXPECT_EQ(COptions::GetInt(OPT_WIDTH), 900) << c.first;
        EXPECT_EQ(COptions::GetInt(OPT_JURNAL_COLUMN_DATE), 77) << c.first;
        EXPECT_EQ(COptions::GetInt(OPT_HEIGHT), 400) << c.first;       // unreadable: default
        EXPECT_EQ(COptions::GetInt(OPT_JURNAL_COLUMN_NUM), 60) << c.first;  // likewise
        COptions::SaveAll();
        EXPECT_EQ(log->count, 0) << c.first;
        wxLog::SetActiveTarget(previous);
        delete log;

        const std::string written = ReadFileBytes(GetConfigFile());
        EXPECT_LT(written.size(), 4096u) << c.first;
        EXPECT_TRUE(wxString::FromUTF8(written.data(), written.size()).StartsWith("[Application]\nWidth=900\n"))
            << c.first << ": " << written;
        EXPECT_EQ(written.find('\0'), std::string::npos) << c.first;
        COptions::ResetForTesting();
        COptions::LoadApplication();
        COptions::LoadInterface();
        EXPECT_EQ(COptions::GetInt(OPT_WIDTH), 900) << c.first;
        EXPECT_EQ(COptions::GetInt(OPT_JURNAL_COLUMN_DATE), 77) << c.first;
    }
}

namespace {

std::string Utf16Line(const std::string& ascii, bool littleEndian)
{
    return Utf16(ascii, littleEndian).substr(2);
}

// The two bytes of one UTF-16 code unit.
std::string Unit(unsigned unit, bool littleEndian)
{
    const char high = char(unit >> 8), low = char(unit & 0xFF);
    return littleEndian ? std::string{low, high} : std::string{high, low};
}

} // namespace

// A line that does not decode is dropped, with its setting at its value;
// every other line is kept, read in the file's encoding, and written back.
TEST_F(OptionsFile, ALineThatDoesNotDecodeIsDroppedAndTheOthersKept)
{
    const std::string ok = "[Application]\nWidth=900\n[Page_Jurnal]\nColumn_Date=77\n[Unknown]\n";
    const auto utf16 = [&](bool le) {
        // A lone high surrogate in the Language line, a lone low one in the next.
        return Utf16(ok + "Note=", le) + Unit(0x041A, le) + Unit(0x0430, le) + Utf16Line("\n", le) +
               Utf16Line("[Application]\nLanguage=de", le) + Unit(0xD800, le) + Utf16Line("\nHeight=", le) +
               Unit(0xDC00, le) + Utf16Line("5\n", le);
    };
    const struct
    {
        const char* what;
        std::string bytes;
        const char* note;  // the Note line's value, as read
    } cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + ok + "Note=Ка\n[Application]\nLanguage=de\xFF\nHeight=5\x80\n",
         "Ка"},
        {"UTF-8 without one", ok + "Note=Ка\n[Application]\nLanguage=de\xC0\xAF\nHeight=5\xED\xA0\x80\n", "Ка"},
        {"UTF-16, little-endian", utf16(true), "Ка"},
        {"UTF-16, big-endian", utf16(false), "Ка"},
        // Nothing in it is UTF-8: a file of single-byte characters.
        {"Latin-1", ok + "Note=Caf\xE9\n", "Café"},
    };
    for (const auto& c : cases) {
        COptions::ResetForTesting();
        WriteFile(c.bytes);
        COptions::LoadApplication();
        COptions::LoadInterface();
        EXPECT_EQ(COptions::GetInt(OPT_WIDTH), 900) << c.what;
        EXPECT_EQ(COptions::GetInt(OPT_JURNAL_COLUMN_DATE), 77) << c.what;
        EXPECT_EQ(COptions::GetString(OPT_LANGUAGE), "") << c.what;  // its line did not decode
        EXPECT_EQ(COptions::GetInt(OPT_HEIGHT), 400) << c.what;

        COptions::SaveAll();
        const wxString written = ReadFile();
        EXPECT_NE(written.Find("Width=900\n"), wxNOT_FOUND) << c.what;
        EXPECT_NE(written.Find("Column_Date=77\n"), wxNOT_FOUND) << c.what;
        EXPECT_NE(written.Find("[Unknown]\nNote=" + wxString::FromUTF8(c.note) + "\n"), wxNOT_FOUND)
            << c.what << ": " << written;
    }
}

// A file longer than is read, cut inside a character of its last line: that
// line goes, the file stays UTF-8 (not Latin-1 throughout), and a file at
// the limit costs no noticeable time to read and write (the figure is
// measured by bench_config).
TEST_F(OptionsFile, AFileCutInsideACharacterIsStillUtf8)
{
    std::string bytes = "[Application]\nWidth=900\n[Unknown]\nNote=Касса\n";
    for (int i = 0; bytes.size() < kMaxConfigFileBytes - 200; ++i)
        bytes += "Key" + std::to_string(i) + "=значение\n";
    const size_t keys = bytes.size();
    bytes += "Last=";
    if ((kMaxConfigFileBytes - bytes.size()) % 2 == 0)
        bytes += "x";  // so that the limit falls inside a two-byte character
    while (bytes.size() < kMaxConfigFileBytes + 100)
        bytes += "ж";
    bytes += "\n";
    WriteFile(bytes);

    COptions::LoadInterface();
    EXPECT_EQ(COptions::GetInt(OPT_WIDTH), 900);
    COptions::SaveAll();
    const std::string written = ReadFileBytes(GetConfigFile());
    EXPECT_NE(written.find("[Unknown]\nNote=Касса\nKey0=значение\n"), std::string::npos);
    // Every whole line came back (the sections of the options added).
    EXPECT_NE(written.find(bytes.substr(keys - 200, 200)), std::string::npos);
    EXPECT_EQ(written.find("Last="), std::string::npos);
}

// A file that is there but cannot be read is not written over: the save
// would lose every line it holds.
TEST_F(OptionsFile, AFileThatCannotBeReadIsNotWrittenOver)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    WriteFile("[Application]\nWidth=900\n[Unknown]\nNote=kept\n");
    COptions::SetInt(OPT_WIDTH, 640);
    {
        FailStep fail("read", "config/config");
        COptions::SaveAll();
    }
    EXPECT_EQ(ReadFile(), "[Application]\nWidth=900\n[Unknown]\nNote=kept\n");
    COptions::SaveAll();
    EXPECT_NE(ReadFile().Find("Width=640"), wxNOT_FOUND);
}

// A save that cannot write the file says so, in words that name the file
// and the reason, and leaves the file as it was: a refused rename, write or
// sync, a file that cannot be read (and so is not written over), a folder
// where the file belongs. One trouble is told once, however many saves meet
// it, and again after a save succeeded in between; a failed save that a
// later save of the same group makes up for is not told.
TEST_F(OptionsFile, AFailedSaveSaysWhichFileAndWhy)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    const wxString path = GetConfigFile();
    WriteFile("[Application]\nWidth=900\n");
    COptions::SetInt(OPT_WIDTH, 640);
    const wxString eio = wxString::Format(wxString::FromUTF8("Не удалось сохранить настройки в файл %s: %s"),
                                          path, wxSysErrorMsgStr(EIO));
    for (const char* step : {"rename", "write", "fsync", "read"}) {
        SCOPED_TRACE(step);
        FailStep fail(step, "config/config");
        EXPECT_FALSE(COptions::SaveApplication());
        EXPECT_FALSE(COptions::SaveAll());
        EXPECT_EQ(ReadFile(), "[Application]\nWidth=900\n");
        // Told after the first step's failures, not again for the same.
        EXPECT_EQ(COptions::TakeSaveFailure(), std::string(step) == "rename" ? eio : wxString());
    }
    EXPECT_EQ(COptions::TakeSaveFailure(), "") << "nothing failed since";

    EXPECT_TRUE(COptions::SaveAll());
    EXPECT_NE(ReadFile().Find("Width=640"), wxNOT_FOUND);
    EXPECT_EQ(COptions::TakeSaveFailure(), "");
    {
        FailStep fail("rename", "config/config");
        EXPECT_FALSE(COptions::SaveInterface());
    }
    EXPECT_EQ(COptions::TakeSaveFailure(), eio) << "failing again after a success is told again";
    {
        FailStep fail("rename", "config/config");
        EXPECT_FALSE(COptions::SaveInterface());
    }
    EXPECT_TRUE(COptions::SaveInterface());
    EXPECT_EQ(COptions::TakeSaveFailure(), "") << "a later save of the group made up for it";

    ASSERT_TRUE(wxRemoveFile(path));
    ASSERT_TRUE(wxFileName::Mkdir(path));
    EXPECT_FALSE(COptions::SaveAll());
    EXPECT_EQ(COptions::TakeSaveFailure(),
              wxString::Format(wxString::FromUTF8("Не удалось сохранить настройки в файл %s: %s"), path,
                               wxSysErrorMsgStr(EISDIR)));
    ASSERT_TRUE(wxFileName::Rmdir(path));
}

// A save whose file went in but whose folder's sync failed is told: a power
// cut could still take it back.
TEST_F(OptionsFile, AFolderSyncThatFailsIsTold)
{
    ASSERT_TRUE(FailStep::ShimLoaded());
    const wxString path = GetConfigFile();
    WriteFile("[Application]\nWidth=900\n");
    COptions::SetInt(OPT_WIDTH, 640);
    char* folder = ::realpath(wxFileName(path).GetPath().fn_str(), nullptr);
    ASSERT_TRUE(folder);
    {
        filefaults::Scope scope;
        filefaults::Fail("fsync", folder);
        EXPECT_FALSE(COptions::SaveAll());
    }
    std::free(folder);
    EXPECT_EQ(COptions::TakeSaveFailure(),
              wxString::Format(wxString::FromUTF8("Не удалось сохранить настройки в файл %s: %s"), path,
                               wxSysErrorMsgStr(EIO)));
}

// In a configuration folder that is read-only the save fails with the
// system's reason, the file stays as it was, and the values stay in memory.
TEST_F(OptionsFile, AReadOnlyFolderIsTold)
{
    const std::string result = OnSmallDisk(1 << 20, [](const wxString& folder) -> std::string {
        SetProgramDirForTesting(folder);
        const wxString path = MakeConfigFile();
        if (!wxFFile(path, "wb").Write(wxString("[Application]\nWidth=900\n")))
            return "no configuration written";
        if (::mount(nullptr, folder.fn_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("not made read-only: ") + std::strerror(errno);
        COptions::SetInt(OPT_WIDTH, 640);
        if (COptions::SaveAll())
            return "saved into a read-only folder";
        const wxString told = COptions::TakeSaveFailure();
        const wxString expected = wxString::Format(
            wxString::FromUTF8("Не удалось сохранить настройки в файл %s: %s"), path, wxSysErrorMsgStr(EROFS));
        if (told != expected)
            return "told: " + told.utf8_string();
        if (ReadUtf8File(path) != "[Application]\nWidth=900\n")
            return "the file changed";
        if (COptions::GetInt(OPT_WIDTH) != 640)
            return "the value in memory was lost";
        return std::string();
    });
    EXPECT_EQ(result, "");
}
