// The save dialogs of the report page, the analysis page, the calculators
// and the backup: each proposes a file name of its own (the title and the
// date, the backup the day's archive name) in the folder where the user last
// saved anything in this run; the backup says where it wrote the archive.
#include <gtest/gtest.h>

#include <functional>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/testing.h>

#include "app/AutoBackup.h"
#include "app/DatabaseCommands.h"
#include "calculators/CCreditCalc.h"
#include "calculators/CDepositCalc.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "dbengine/AccessTestDb.h"
#include "reports/CPageAnalyze.h"
#include "reports/CPageReport.h"
#include "support/GuiTestMain.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

// The user at a save dialog: notes the folder and the name it proposes and
// answers with a path.
class ExpectSave : public wxExpectModal<wxFileDialog>
{
public:
    ExpectSave(const wxString& path, wxString* folder, wxString* name)
        : wxExpectModal<wxFileDialog>(path, wxID_OK), m_folder(folder), m_name(name)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        *m_folder = dialog->GetDirectory();
        *m_name = dialog->GetFilename();
        const int result = wxExpectModal<wxFileDialog>::OnInvoked(dialog);
        for (int i = 0; i < 100 && dialog->GetPath() != m_path; ++i)
            guitest::Pump(10);
        return result;
    }

private:
    wxString* m_folder;
    wxString* m_name;
};

class SaveDialogsTest : public AccessTestDb
{
protected:
    void SetUp() override
    {
        wxFileName::Mkdir(m_dir.Path() + "resources/bitmaps/", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        AccessTestDb::SetUp();
        COptions::ResetForTesting();
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(900, 600));
        m_frame->CreateStatusBar();
        guitest::ShowAndWait(m_frame);
    }
    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        COptions::ResetForTesting();
        AccessTestDb::TearDown();
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(SaveDialogsTest, EachProposesItsNameInTheLastFolder)
{
    const int account = NewAccount("Касса")->UID;
    const int salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
    NewOperation(OPER_INCOME, wxDateTime::Today(), salary, account, 10000, 10000);
    const wxString today = wxDateTime::Today().Format("%Y-%m-%d");

    CPageReport* report = new CPageReport(m_frame, wxID_ANY);
    report->LoadSettings();
    report->RefreshPage();
    CPageAnalyze* analysis = new CPageAnalyze(m_frame, wxID_ANY);
    analysis->LoadSettings();
    analysis->RefreshPage();
    guitest::Pump(100);

    // A window whose save command runs the dialog.
    auto saveOn = [](wxWindow* window) {
        return [window] {
            wxCommandEvent save(wxEVT_BUTTON, wxID_SAVE);
            save.SetEventObject(window);
            window->ProcessWindowEvent(save);
        };
    };
    CCreditCalc* credit = new CCreditCalc(m_frame, wxID_ANY);
    CDepositCalc* deposit = new CDepositCalc(m_frame, wxID_ANY);
    const struct
    {
        const char* What;
        std::function<void()> Save;
        wxString Name;      // the name proposed
        const char* Saved;  // the name the user saves under
    } saves[] = {
        {"report", saveOn(report), S("Текущее положение дел ") + today + ".html", "report.html"},
        {"analysis", saveOn(analysis), S("Анализ остатков на счетах ") + today + ".png", "chart.png"},
        {"credit calculator", saveOn(credit), S("Кредитный калькулятор ") + today + ".html", "credit.html"},
        {"deposit calculator", saveOn(deposit), S("Депозитный калькулятор ") + today + ".html", "deposit.html"},
        {"backup", [this] { BackupToChosenFile(m_frame); }, GetDailyBackupName(wxDateTime::Today()), "copy.zip"},
    };
    // With nothing saved yet in the run: the user's documents folder.
    wxString lastFolder = wxStandardPaths::Get().GetDocumentsDir();
    int index = 0;
    for (const auto& save : saves) {
        SCOPED_TRACE(save.What);
        // Each save goes to a folder of its own, which the next one proposes.
        const wxString folder = m_dir.Path() + wxString::Format("folder%d", index++);
        ASSERT_TRUE(wxFileName::Mkdir(folder));
        const wxString path = folder + wxFILE_SEP_PATH + save.Saved;
        wxString proposedFolder, proposedName;
        wxTEST_DIALOG(save.Save(), ExpectSave(path, &proposedFolder, &proposedName));
        EXPECT_EQ(proposedName, save.Name);
        EXPECT_EQ(wxFileName::DirName(proposedFolder).GetFullPath(), wxFileName::DirName(lastFolder).GetFullPath());
        EXPECT_TRUE(wxFileExists(path));
        lastFolder = folder;
    }
    // The backup tells where the archive went.
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(0),
              wxString::Format(S("Резервная копия записана в файл %s"), lastFolder + wxFILE_SEP_PATH + "copy.zip"));

    // A remembered folder that is gone: the documents folder again.
    ASSERT_TRUE(wxFileName::Rmdir(lastFolder, wxPATH_RMDIR_RECURSIVE));
    EXPECT_EQ(GetSaveFolder(), wxStandardPaths::Get().GetDocumentsDir());
}

} // namespace
