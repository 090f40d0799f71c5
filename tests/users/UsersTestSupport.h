// Shared by the users' window tests: a stand-in for the user at modal
// dialogs, and running a dialog's modal entry point with a script that acts
// while it is on screen.
#pragma once

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/weakref.h>

#include "common/Paths.h"

#include <functional>
#include <memory>
#include <vector>

#include "support/GuiTestMain.h"

// Answers every message box with OK (or the given answer) and records its
// text; other dialogs are shown as they are, unless `other` answers them.
class MessageAnswers : public wxModalDialogHook
{
public:
    explicit MessageAnswers(int answer = wxID_OK, std::function<int(wxDialog*)> other = nullptr)
        : m_answer(answer), m_other(std::move(other))
    {
        Register();
    }
    ~MessageAnswers() override { Unregister(); }

    std::vector<wxString> Texts;    // the message boxes' texts, in order
    std::vector<wxString> Titles;   // and their captions

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
            Texts.push_back(message->GetMessage());
            Titles.push_back(message->GetTitle());
            return m_answer;
        }
        return m_other ? m_other(dialog) : int(wxID_NONE);
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
    std::function<int(wxDialog*)> m_other;
};

// Runs `run` (which shows `dialog` modally, or not at all) and, once the
// dialog is on screen, the script; a dialog the script leaves open is
// cancelled.
template <class Run>
auto WhileShown(wxDialog* dialog, std::function<void()> script, Run run) -> decltype(run())
{
    wxWeakRef<wxDialog> weak(dialog);
    auto done = std::make_shared<bool>(false);
    wxTheApp->CallAfter([weak, script, done] {
        guitest::PumpUntil([&weak, &done] { return !weak || *done || weak->IsShownOnScreen(); });
        if (weak && !*done && weak->IsModal()) {
            guitest::Pump(50);
            script();
            if (weak && weak->IsModal())
                weak->EndModal(wxID_CANCEL);
        }
    });
    auto result = run();
    *done = true;
    guitest::Pump(30);
    return result;
}

// The user types the text into the focused window.
inline void Type(const char* text)
{
    wxUIActionSimulator sim;
    sim.Text(text);
    guitest::Pump(150);
}

inline void PressKey(int key)
{
    wxUIActionSimulator sim;
    sim.Char(key);
    guitest::Pump(150);
}

// The program's bitmaps copied into the test's program folder, so that the
// windows show their real pictures.
inline void CopyProgramBitmaps()
{
    // The program reads its pictures through the toolkit's image handlers.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    wxArrayString files;
    wxDir::GetAllFiles(SOURCE_BITMAPS, &files, "*.png", wxDIR_FILES);
    wxFileName::Mkdir(GetBitmapDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    for (const wxString& file : files)
        wxCopyFile(file, GetBitmapDir() + wxFileName(file).GetFullName());
}

// Pictures for a look by eye: with VARNICOTT_SCREENSHOTS=DIR in the
// environment, SaveScreenshot writes DIR/<name>.png of the window as it is
// on screen, and with VARNICOTT_SCREENSHOT_LANG=de_DE (or another language of
// the program) UseScreenshotLanguage() puts the interface into that language
// with the built catalogues. Without them both do nothing.
#include <wx/intl.h>
#include <wx/toplevel.h>
#include <wx/stdpaths.h>

#include <cstdlib>

inline void UseScreenshotLanguage()
{
    static wxLocale* locale = nullptr;
    const char* wanted = std::getenv("VARNICOTT_SCREENSHOT_LANG");
    if (locale || !wanted || !*wanted)
        return;
    wxFileName dir(wxStandardPaths::Get().GetExecutablePath());
    dir.RemoveLastDir();
    dir.RemoveLastDir();
    wxLocale::AddCatalogLookupPathPrefix(dir.GetPath() + "/resources/locale");
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(wanted);
    if (!info)
        return;
    locale = new wxLocale(info->Language);
    locale->AddCatalog("tamblin");
}

inline void SaveScreenshot(const char* name, wxWindow* window)
{
    const char* dir = std::getenv("VARNICOTT_SCREENSHOTS");
    if (!dir)
        return;
    window = wxGetTopLevelParent(window);
    window->Raise();
    window->Update();
    guitest::Pump(500);
    // What the X server shows of the window, found by its title.
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    const wxString title = top ? top->GetTitle() : wxString();
    const char* lang = std::getenv("VARNICOTT_SCREENSHOT_LANG");
    const wxString file = wxString(dir) + "/" + name + (lang && *lang ? wxString("-") + lang : wxString()) + ".png";
    const wxString command = wxString::Format(
        "xwd -silent -id $(xdotool search --onlyvisible --name '^%s$' | tail -1) | /usr/bin/convert xwd:- '%s'",
        title, file);
    if (std::system(command.utf8_str()) != 0)
        ADD_FAILURE() << "screenshot failed: " << command.utf8_str().data();
}
