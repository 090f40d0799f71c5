// The update dialog: asks the update server whether a newer build exists and
// shows one of five panels (introduction, checking, error, new version, up to
// date). Shown at start when it is due, and from the Help menu.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>

class UpdateRequest;
class wxButton;
class wxPanel;
class wxStaticText;

// Where the dialog reopens during this run of the program; the default
// position centres it over its parent.
extern wxPoint gUpdateDialogPosition;

// Whether the automatic showing is due: from 00:00 of the fourteenth day after
// the stored date ("%Y-%m-%d", local time). A stored text that is not such a
// date counts as due.
bool IsUpdateCheckDue(const wxString& lastUpdate, const wxDateTime& now);

// Addresses of the two web pages on the program's site, for the first two
// characters of the locale name and the running platform's name.
wxString GetDownloadPageUrl(const wxString& localeName, const wxString& osName);
wxString GetProductPageUrl(const wxString& localeName);

class TUpdateDialog : public wxDialog
{
public:
    // The id, position and size are accepted like those of the other dialogs
    // but not used: the dialog takes an automatic id, its remembered
    // position and the size 400 x 300.
    TUpdateDialog(wxWindow* parent, wxWindowID id = wxID_ANY,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~TUpdateDialog() override;

    // Shows the dialog modally, unless automatic is true and it is not due.
    // Stores today's date and writes the options before showing. True when
    // it was shown.
    bool Run(bool automatic);

    // Whether the automatic showing is due now by the stored date; the
    // start-up asks this before it builds the dialog at all.
    static bool IsDueAtStart();

    // Where the dialog takes the current locale's name ("ru_RU", or empty);
    // the application's locale unless a test sets another source.
    static void SetLocaleNameSource(wxString (*source)());
    // How the dialog opens a web page; the default browser unless a test
    // sets another opener.
    static void SetBrowserOpener(void (*opener)(const wxString& url));

private:
    void OnCheck(wxCommandEvent& event);
    // Looks whether the running request is done, and shows its answer.
    void OnRequestTimer(wxTimerEvent& event);
    void ShowAnswer(const wxString& version);
    void OnCancel(wxCommandEvent& event);
    void OnAbort(wxCommandEvent& event);
    void OnStandardCancel(wxCommandEvent& event);
    void OnDownload(wxCommandEvent& event);

    wxPanel* MakePanel();
    // Ends the dialog with the result.
    void Finish(int result);

    wxPanel* m_panelIntro = nullptr;
    wxPanel* m_panelCheck = nullptr;
    wxPanel* m_panelError = nullptr;
    wxStaticText* m_textError = nullptr;
    wxPanel* m_panelNewVersion = nullptr;
    wxStaticText* m_textNewVersion = nullptr;
    wxPanel* m_panelLatest = nullptr;
    wxStaticText* m_textLatest = nullptr;
    wxButton* m_buttonLater = nullptr;
    wxButton* m_buttonCheck = nullptr;
    wxButton* m_buttonDownload = nullptr;
    wxButton* m_buttonErrorOk = nullptr;
    wxButton* m_buttonLatestOk = nullptr;
    wxButton* m_buttonAbort = nullptr;
    wxString m_downloadUrl;
    // The request while the checking panel waits for it; it runs on a thread
    // of its own, so that the window answers Abort, Escape and the close box.
    std::unique_ptr<UpdateRequest> m_request;
    wxTimer m_requestTimer;

    wxDECLARE_EVENT_TABLE();
};
