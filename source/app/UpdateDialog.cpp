#include "app/UpdateDialog.h"

#include <algorithm>

#include "app/UpdateRequest.h"
#include "app/appMain.h"
#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "common/Version.h"
#include "common/WindowUtils.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>

wxPoint gUpdateDialogPosition = wxDefaultPosition;

namespace {

const long ID_BUTTON_LATER = wxNewId();
const long ID_BUTTON_CHECK = wxNewId();
const long ID_BUTTON_LATEST_OK = wxNewId();
const long ID_BUTTON_ERROR_OK = wxNewId();
const long ID_BUTTON_DOWNLOAD = wxNewId();
// Carried by "Прервать проверку": gives up a request that is waiting and
// ends the dialog.
const long ID_BUTTON_ABORT = wxNewId();

// Width at which the panels' texts are wrapped: the dialog's 400 pixels less
// the margins of the panel and of the text.
constexpr int kTextWidth = 400 - 4 * 6 - 6;

// How often the checking panel looks whether its request is done.
constexpr int kRequestPollMs = 50;

// Days after the last showing on which the automatic showing is due again.
constexpr int kUpdateIntervalDays = 14;

wxString ApplicationLocaleName()
{
    auto* app = dynamic_cast<appMain*>(wxTheApp);
    return app ? app->GetLocaleName() : wxString();
}

void OpenInDefaultBrowser(const wxString& url)
{
    // A browser that cannot be started is not reported.
    wxLogNull quiet;
    wxLaunchDefaultBrowser(url);
}

wxString (*gLocaleNameSource)() = ApplicationLocaleName;
void (*gBrowserOpener)(const wxString&) = OpenInDefaultBrowser;

// A line stretched across its panel.
void AddLine(wxWindow* parent, wxSizer* sizer)
{
    sizer->Add(new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(10, -1),
                                wxLI_HORIZONTAL),
               0, wxEXPAND | wxALL, 2);
}

wxStaticText* AddText(wxWindow* parent, wxSizer* sizer, const wxString& text,
                      int margin = 6)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->Wrap(kTextWidth);
    sizer->Add(label, 0, wxEXPAND | wxALL, margin);
    return label;
}

// A text of the panels as one paragraph: the line breaks written into it
// (and into its translations) fit no particular width, and with the
// panel's wrapping after them they left ragged lines. The wrapping alone
// breaks it.
wxString OneParagraph(wxString text)
{
    text.Replace("\n", " ");
    return text;
}

wxButton* AddButton(wxWindow* parent, wxSizer* sizer, wxWindowID id, const wxString& label)
{
    // A standard id shows the program's own text for it.
    wxButton* button = GetButtonText(id).empty() ? new wxButton(parent, id, label) : CreateDialogButton(parent, id);
    sizer->Add(button, 0, wxALL, 2);
    return button;
}

} // namespace

bool IsUpdateCheckDue(const wxString& lastUpdate, const wxDateTime& now)
{
    wxDateTime last;
    wxString::const_iterator end;
    if (!last.ParseFormat(lastUpdate, "%Y-%m-%d", &end) || end != lastUpdate.end())
        return true;
    last.ResetTime();
    return last.Add(wxDateSpan::Days(kUpdateIntervalDays)) <= now;
}

wxString GetDownloadPageUrl(const wxString& localeName, const wxString& osName)
{
    return GetUpdateSiteUrl() + "/" + localeName.Left(2) + "/download/" + osName.Lower() + "/" +
           kUpdateProduct + ".php";
}

wxString GetProductPageUrl(const wxString& localeName)
{
    return GetUpdateSiteUrl() + "/" + localeName.Left(2) + "/products/" + kUpdateProduct +
           "/index.php";
}

wxBEGIN_EVENT_TABLE(TUpdateDialog, wxDialog)
    EVT_BUTTON(ID_BUTTON_CHECK, TUpdateDialog::OnCheck)
    EVT_BUTTON(ID_BUTTON_ERROR_OK, TUpdateDialog::OnCancel)
    EVT_BUTTON(ID_BUTTON_LATER, TUpdateDialog::OnCancel)
    EVT_BUTTON(ID_BUTTON_DOWNLOAD, TUpdateDialog::OnDownload)
    EVT_BUTTON(ID_BUTTON_LATEST_OK, TUpdateDialog::OnCancel)
    EVT_BUTTON(ID_BUTTON_ABORT, TUpdateDialog::OnAbort)
    EVT_BUTTON(wxID_CANCEL, TUpdateDialog::OnStandardCancel)
    EVT_TIMER(wxID_ANY, TUpdateDialog::OnRequestTimer)
wxEND_EVENT_TABLE()

TUpdateDialog::TUpdateDialog(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : wxDialog(parent, wxID_ANY, _("Обновление программы"), gUpdateDialogPosition,
               wxSize(400, 300), wxDEFAULT_DIALOG_STYLE, "dialog")
{
    wxFont bold = *wxNORMAL_FONT;
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    wxFont largeBold = bold;
    largeBold.SetPointSize(bold.GetPointSize() + 1);

    const wxString localeName = gLocaleNameSource();
    m_downloadUrl = GetDownloadPageUrl(localeName, GetOSName());

    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);

    // Introduction.
    m_panelIntro = MakePanel();
    {
        wxSizer* sizer = m_panelIntro->GetSizer();
        sizer->Add(new wxStaticBitmap(m_panelIntro, wxID_ANY, GetBitmap("software_update")), 0,
                   wxALIGN_CENTER_HORIZONTAL | wxALL, 6);
        auto* text = new wxStaticText(m_panelIntro, wxID_ANY,
                                      _("Программа может проверить наличие новой версии"),
                                      wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
        text->Wrap(kTextWidth);
        sizer->Add(text, 0, wxEXPAND, 0);
        sizer->AddStretchSpacer();
        AddLine(m_panelIntro, sizer);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        AddButton(m_panelIntro, row, wxID_CANCEL, _("Отмена"));
        row->AddStretchSpacer();
        m_buttonCheck = AddButton(m_panelIntro, row, ID_BUTTON_CHECK, _("Проверить обновление"));
        sizer->Add(row, 0, wxEXPAND);
    }
    dialogSizer->Add(m_panelIntro, 1, wxEXPAND | wxALL, 6);

    // Checking.
    m_panelCheck = MakePanel();
    {
        wxSizer* sizer = m_panelCheck->GetSizer();
        AddText(m_panelCheck, sizer, _("Программа проверяет наличие обновлений"));
        AddLine(m_panelCheck, sizer);
        sizer->AddStretchSpacer();
        AddLine(m_panelCheck, sizer);
        m_buttonAbort = AddButton(m_panelCheck, sizer, ID_BUTTON_ABORT, _("Прервать проверку"));
    }
    dialogSizer->Add(m_panelCheck, 1, wxEXPAND | wxALL, 6);

    // Error.
    m_panelError = MakePanel();
    {
        wxSizer* sizer = m_panelError->GetSizer();
        AddText(m_panelError, sizer,
                OneParagraph(_("При проверке или загрузке этого обновления возникла ошибка.\nПрограмма не "
                               "обновлена по следующей причине:")));
        m_textError = AddText(m_panelError, sizer, wxString());
        m_textError->SetFont(bold);
        sizer->AddStretchSpacer();
        AddText(m_panelError, sizer,
                OneParagraph(_("Вы можете обновить программу вручную, перейдя по ссылке\nи загрузив последнюю "
                               "версию:")));
        sizer->Add(new wxHyperlinkCtrl(m_panelError, wxID_ANY, m_downloadUrl, m_downloadUrl,
                                       wxDefaultPosition, wxDefaultSize, wxHL_ALIGN_LEFT),
                   0, wxALL, 6);
        AddLine(m_panelError, sizer);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddStretchSpacer();
        m_buttonErrorOk = AddButton(m_panelError, row, ID_BUTTON_ERROR_OK, _("ОК"));
        sizer->Add(row, 0, wxEXPAND);
    }
    dialogSizer->Add(m_panelError, 1, wxEXPAND | wxALL, 6);

    // A newer build exists.
    m_panelNewVersion = MakePanel();
    {
        wxSizer* sizer = m_panelNewVersion->GetSizer();
        AddText(m_panelNewVersion, sizer, _("Доступна новая версия программы"));
        m_textNewVersion = AddText(m_panelNewVersion, sizer, wxString());
        m_textNewVersion->SetFont(largeBold);
        AddText(m_panelNewVersion, sizer, _("Настоятельно рекомендуем обновить программу"));
        sizer->AddStretchSpacer();
        sizer->AddSpacer(48);
        sizer->Add(new wxHyperlinkCtrl(m_panelNewVersion, wxID_ANY,
                                       _("Посмотреть подробную информацию об обновлении"),
                                       GetProductPageUrl(localeName), wxDefaultPosition,
                                       wxDefaultSize, wxHL_ALIGN_LEFT),
                   0, wxALL, 6);
        AddLine(m_panelNewVersion, sizer);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_buttonLater = AddButton(m_panelNewVersion, row, ID_BUTTON_LATER, _("Не сейчас"));
        row->AddStretchSpacer();
        m_buttonDownload =
            AddButton(m_panelNewVersion, row, ID_BUTTON_DOWNLOAD, _("Загрузить обновление"));
        sizer->Add(row, 0, wxEXPAND);
    }
    dialogSizer->Add(m_panelNewVersion, 1, wxEXPAND | wxALL, 6);

    // Up to date.
    m_panelLatest = MakePanel();
    {
        wxSizer* sizer = m_panelLatest->GetSizer();
        AddText(m_panelLatest, sizer, _("Вы уже используете новейшую версию программы"));
        m_textLatest = AddText(m_panelLatest, sizer, wxString());
        m_textLatest->SetFont(bold);
        sizer->AddStretchSpacer();
        AddLine(m_panelLatest, sizer);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddStretchSpacer();
        m_buttonLatestOk = AddButton(m_panelLatest, row, ID_BUTTON_LATEST_OK, _("ОК"));
        sizer->Add(row, 0, wxEXPAND);
    }
    dialogSizer->Add(m_panelLatest, 1, wxEXPAND | wxALL, 6);

    for (wxPanel* panel : {m_panelCheck, m_panelError, m_panelNewVersion, m_panelLatest})
        panel->Hide();
    // The dialog keeps its size of 400 by 300 and is not fitted to its
    // contents, except that it widens when a panel (a long translation, the
    // link of the new-version panel) would otherwise be cut off at the right.
    SetSizer(dialogSizer);
    int widest = 0;
    for (wxPanel* panel : {m_panelIntro, m_panelCheck, m_panelError, m_panelNewVersion, m_panelLatest})
        widest = std::max(widest, panel->GetBestSize().x);
    const int needed = widest + 2 * 6 + (GetSize().x - GetClientSize().x);
    if (needed > GetSize().x)
        SetSize(needed, GetSize().y);
    Layout();
    // Where it was closed in this run, else centred over the main window,
    // with the width it is shown with.
    PlaceDialog(this, gUpdateDialogPosition);
}

TUpdateDialog::~TUpdateDialog()
{
    m_requestTimer.Stop();
    m_request.reset();  // gives a request that still runs up
    gUpdateDialogPosition = GetPosition();
}

wxPanel* TUpdateDialog::MakePanel()
{
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                              "panel");
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    return panel;
}

bool TUpdateDialog::IsDueAtStart()
{
    return IsUpdateCheckDue(COptions::GetString(OPT_LASTUPDATE), wxDateTime::Now());
}

bool TUpdateDialog::Run(bool automatic)
{
    if (automatic && !IsDueAtStart())
        return false;
    COptions::SetString(OPT_LASTUPDATE, wxDateTime::Today().Format("%Y-%m-%d"));
    COptions::SaveAll();
    ReportOptionsSaveFailure(GetParent());
    ShowModal();
    return true;
}

void TUpdateDialog::SetLocaleNameSource(wxString (*source)())
{
    gLocaleNameSource = source ? source : ApplicationLocaleName;
}

void TUpdateDialog::SetBrowserOpener(void (*opener)(const wxString&))
{
    gBrowserOpener = opener ? opener : OpenInDefaultBrowser;
}

void TUpdateDialog::OnCheck(wxCommandEvent&)
{
    m_panelIntro->Hide();
    m_panelCheck->Show();
    Layout();
    // While the request runs, Escape and the close box press "Прервать
    // проверку" (the Cancel button went with the introduction panel), which
    // takes the focus from the hidden button, so that the keys reach the
    // dialog.
    SetEscapeId(ID_BUTTON_ABORT);
    m_buttonAbort->SetFocus();
    // The request starts here, its deadline with it, and runs beside the
    // window's event loop; the timer looks for its answer.
    m_request = StartLatestVersionRequest(gLocaleNameSource());
    m_requestTimer.SetOwner(this);
    m_requestTimer.Start(kRequestPollMs);
}

void TUpdateDialog::OnRequestTimer(wxTimerEvent&)
{
    if (!m_request || !m_request->IsDone())
        return;
    m_requestTimer.Stop();
    const wxString version = m_request->GetResult();
    m_request.reset();
    ShowAnswer(version);
}

void TUpdateDialog::ShowAnswer(const wxString& version)
{
    m_panelCheck->Hide();
    // The result panel's buttons answer Enter and Escape at once: the button
    // that was clicked is hidden now, and the keys would reach nothing.
    wxButton* enterButton = nullptr;
    wxButton* escapeButton = nullptr;
    if (version.empty()) {
        m_textError->SetLabel(_("Не удалось соединиться с сервером обновлений"));
        m_textError->Wrap(kTextWidth);
        m_panelError->Show();
        enterButton = escapeButton = m_buttonErrorOk;
    } else if (IsNewerBuild(version, GetBuildNumber())) {
        // The server's text is shown trimmed to its first line and cut short.
        m_textNewVersion->SetLabel(GetProgramTitle() + " " + VersionForDisplay(version));
        m_textNewVersion->Wrap(kTextWidth);
        m_panelNewVersion->Show();
        enterButton = m_buttonDownload;
        escapeButton = m_buttonLater;
    } else {
        m_textLatest->SetLabel(GetProgramTitle() + " " + GetVersion());
        m_textLatest->Wrap(kTextWidth);
        m_panelLatest->Show();
        enterButton = escapeButton = m_buttonLatestOk;
    }
    Layout();
    SetEscapeId(escapeButton->GetId());
    SetAffirmativeId(enterButton->GetId());
    enterButton->SetDefault();
    enterButton->SetFocus();
}

void TUpdateDialog::Finish(int result)
{
    // Also when the dialog is shown without a modal loop of its own.
    SetReturnCode(result);
    EndDialog(result);
}

void TUpdateDialog::OnCancel(wxCommandEvent&)
{
    Finish(wxID_CANCEL);
}

void TUpdateDialog::OnAbort(wxCommandEvent&)
{
    m_requestTimer.Stop();
    m_request.reset();  // gives the request up
    Finish(wxID_CANCEL);
}

void TUpdateDialog::OnStandardCancel(wxCommandEvent& event)
{
    m_requestTimer.Stop();
    m_request.reset();
    event.Skip();
}

void TUpdateDialog::OnDownload(wxCommandEvent&)
{
    gBrowserOpener(m_downloadUrl);
    Finish(wxID_OK);
}
