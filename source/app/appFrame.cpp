#include "app/appFrame.h"

#include "accounts/CAccountPage.h"
#include "accounts/CBillPage.h"
#include "accounts/CPageMoney.h"
#include "app/AutoBackup.h"
#include "app/CAboutDialog.h"
#include "app/DatabaseCommands.h"
#include "app/DueEvents.h"
#include "app/UpdateDialog.h"
#include "app/WindowPlacement.h"
#include "budget/CBudgetPage.h"
#include "budget/CPageDebt.h"
#include "calculators/CCreditCalc.h"
#include "calculators/CDepositCalc.h"
#include "common/Bitmaps.h"
#include "common/DialogButtons.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "journal/CounterPlan.h"
#include "journal/CPage.h"
#include "journal/CPageJurnal.h"
#include "planning/CDoEventDialog.h"
#include "planning/CEventDialog.h"
#include "planning/CPageEvent.h"
#include "reports/CPageAnalyze.h"
#include "reports/CPageReport.h"
#include "users/CSettingsDialog.h"

#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>

namespace appid {
const wxWindowID Print = wxNewId();
const wxWindowID DepositCalc = wxNewId();
const wxWindowID CreditCalc = wxNewId();
const wxWindowID DatabaseMenu = wxNewId();
const wxWindowID Backup = wxNewId();
const wxWindowID RestoreMenu = wxNewId();
const wxWindowID RestoreFile = wxNewId();
const wxWindowID ClearDatabase = wxNewId();
const wxWindowID CheckUpdate = wxNewId();
const wxWindowID StatusBar = wxNewId();
const wxWindowID Notebook = wxNewId();

namespace {
const wxWindowID kPages[PAGE_COUNT] = {wxNewId(), wxNewId(), wxNewId(), wxNewId(), wxNewId(),
                                       wxNewId(), wxNewId(), wxNewId(), wxNewId()};
} // namespace

wxWindowID Page(int index)
{
    return kPages[index];
}
} // namespace appid

namespace {

// How long after a move or resize the window's place is noted: the window
// manager sets the maximised state right after the size it gives.
const int kPlaceSettleMs = 250;

// Size of the page pictures on the notebook's tabs.
const int kTabImageSize = 32;

// The bitmap of each page's tab, in notebook order.
const char* const kPageBitmaps[PAGE_COUNT] = {
    "page_journal", "page_account", "page_bill",    "page_valuta", "page_credit",
    "page_report",  "page_analyze", "page_plan",    "page_budget",
};

// The label of each page's tab, in the current language.
wxString PageLabel(PageIndex index)
{
    switch (index) {
    case PAGE_JURNAL: return _("Журнал");
    case PAGE_ACCOUNT: return _("Счета");
    case PAGE_BILL: return _("Статьи");
    case PAGE_MONEY: return _("Валюты");
    case PAGE_DEBT: return _("Долги");
    case PAGE_REPORT: return _("Отчёты");
    case PAGE_ANALYZE: return _("Анализ");
    case PAGE_EVENT: return _("Планирование");
    case PAGE_BUDGET: return _("Бюджет");
    case PAGE_COUNT: break;
    }
    return wxString();
}

// A tab picture of the image list's size; a blank one when the file is
// missing, so that every page keeps its own picture index.
wxBitmap TabBitmap(const char* name)
{
    wxBitmap bitmap = GetBitmap(name);
    if (!bitmap.IsOk()) {
        wxImage blank(kTabImageSize, kTabImageSize);
        blank.SetMaskColour(0, 0, 0);
        return wxBitmap(blank);
    }
    if (bitmap.GetWidth() != kTabImageSize || bitmap.GetHeight() != kTabImageSize) {
        wxImage image = bitmap.ConvertToImage();
        image.Rescale(kTabImageSize, kTabImageSize, wxIMAGE_QUALITY_HIGH);
        return wxBitmap(image);
    }
    return bitmap;
}

} // namespace

appFrame::appFrame(wxWindow* parent, wxWindowID id)
    : wxFrame(parent, id, GetProgramTitle(), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE),
      m_notebook(nullptr),
      m_pages(),
      m_pageJurnal(nullptr)
{
    DrawThemeBackground(this);
    CreateMenus();

    wxStatusBar* statusBar = ::CreateStatusBar(this, appid::StatusBar);
    const int widths[] = {-1};
    const int styles[] = {wxSB_NORMAL};
    statusBar->SetFieldsCount(1, widths);
    statusBar->SetStatusStyles(1, styles);
    SetStatusBar(statusBar);

    // The operation editor plans a credit's counter-operation in the event
    // editor, which the journal cannot reach by itself.
    SetCounterPlanner(&PlanCounterOperation);

    CreateNotebook();
    CreatePages();

    // Today's archive, written while the user works, and the pruning that
    // follows it change the archives the restore menu lists.
    SetDailyArchivesChangedHandler([this] { RebuildArchiveItems(); });

    // Connected only now, so that adding the pages refreshed none of them.
    Bind(wxEVT_MENU, &appFrame::OnQuit, this, wxID_EXIT);
    Bind(wxEVT_MENU, &appFrame::OnAbout, this, wxID_ABOUT);
    Bind(wxEVT_MENU, &appFrame::OnDepositCalc, this, appid::DepositCalc);
    Bind(wxEVT_MENU, &appFrame::OnCreditCalc, this, appid::CreditCalc);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &appFrame::OnPageChanging, this, appid::Notebook);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &appFrame::OnPageChanged, this, appid::Notebook);
    Bind(wxEVT_MENU, &appFrame::OnHelp, this, wxID_HELP);
    Bind(wxEVT_MENU, &appFrame::OnBackup, this, appid::Backup);
    Bind(wxEVT_MENU, &appFrame::OnRestoreFile, this, appid::RestoreFile);
    Bind(wxEVT_MENU, &appFrame::OnClearDatabase, this, appid::ClearDatabase);
    Bind(wxEVT_MENU, &appFrame::OnCheckUpdate, this, appid::CheckUpdate);
    Bind(wxEVT_MENU, &appFrame::OnSettings, this, wxID_PREFERENCES);

    wxIcon icon;
    icon.CopyFromBitmap(GetProgramIcon());
    SetIcon(icon);

    COptions::LoadInterface();
    LoadSettings();
    Bind(wxEVT_SIZE, &appFrame::OnPlaceChanged, this);
    Bind(wxEVT_MOVE, &appFrame::OnPlaceChanged, this);
    m_placeTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { NoteNormalPlace(); });

    if (m_pageJurnal)
        m_notebook->ChangeSelection(m_notebook->FindPage(m_pageJurnal));
}

appFrame::~appFrame()
{
    SetDailyArchivesChangedHandler({});
    SaveSettings();
}

void appFrame::CreateMenus()
{
    auto* fileMenu = new wxMenu;
    auto* print = new wxMenuItem(fileMenu, appid::Print, _("Печать"), _("Печать"));
    wxBitmap printBitmap = GetBitmap("menu_print");
    if (printBitmap.IsOk())
        print->SetBitmap(printBitmap);
    fileMenu->Append(print);
    // No command is behind it (each page prints from its own button): shown
    // greyed, so that choosing it is not met with silence.
    print->Enable(false);
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, _("Выход"), _("Выйти из программы"));

    auto* toolsMenu = new wxMenu;
    toolsMenu->Append(appid::DepositCalc, _("Депозитный калькулятор"),
                      _("Расчет прибыльности банковских вкладов"));
    toolsMenu->Append(appid::CreditCalc, _("Кредитный калькулятор"), _("Расчет выплат по кредитам"));

    auto* restoreMenu = new wxMenu;
    restoreMenu->Append(appid::RestoreFile, _("Из файла..."),
                        _("Восстановление базы из ранее созданной резервной копии"));
    restoreMenu->AppendSeparator();
    m_restoreMenu = restoreMenu;
    RebuildArchiveItems();

    auto* databaseMenu = new wxMenu;
    databaseMenu->Append(appid::Backup, _("Резервное копирование"),
                         _("Создание резервной копии базы данных"));
    databaseMenu->Append(appid::RestoreMenu, _("Восстановление"), restoreMenu);
    databaseMenu->AppendSeparator();
    databaseMenu->Append(appid::ClearDatabase, _("Очистить"), _("Очистка базы данных"));

    auto* serviceMenu = new wxMenu;
    serviceMenu->AppendSubMenu(toolsMenu, _("Инструменты"));
    serviceMenu->AppendSeparator();
    serviceMenu->Append(appid::DatabaseMenu, _("База данных"), databaseMenu);
    serviceMenu->AppendSeparator();
    serviceMenu->Append(wxID_PREFERENCES, _("Настройки"), _("Установка параметров программы"));

    auto* helpMenu = new wxMenu;
    helpMenu->Append(wxID_HELP, _("Справка"), _("Справка о работе с программой"));
    helpMenu->AppendSeparator();
    helpMenu->Append(appid::CheckUpdate, _("Проверить наличие обновлений..."),
                     _("Проверка и установка новой версии программы"));
    helpMenu->AppendSeparator();
    helpMenu->Append(wxID_ABOUT, _("О программе"), _("Показать информацию о программе"));

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, _("Файл"));
    menuBar->Append(serviceMenu, _("Сервис"));
    menuBar->Append(helpMenu, _("Помощь"));
    SetMenuBar(menuBar);
}

void appFrame::RebuildArchiveItems()
{
    // Everything below "Из файла..." and its separator is the archives'.
    const size_t fixedItems = 2;
    while (m_restoreMenu->GetMenuItemCount() > fixedItems)
        m_restoreMenu->Destroy(m_restoreMenu->FindItemByPosition(fixedItems));
    for (const auto& archive : m_archives)
        Unbind(wxEVT_MENU, &appFrame::OnRestoreAuto, this, archive.first);
    m_archives = AppendArchiveItems(m_restoreMenu, GetBackupDir());
    for (const auto& archive : m_archives)
        Bind(wxEVT_MENU, &appFrame::OnRestoreAuto, this, archive.first);
}

void appFrame::CreateNotebook()
{
    m_notebook = new wxNotebook(this, appid::Notebook, wxDefaultPosition, wxDefaultSize, 0);
    auto* images = new wxImageList(kTabImageSize, kTabImageSize, true, PAGE_COUNT);
    for (const char* name : kPageBitmaps)
        images->Add(TabBitmap(name));
    m_notebook->AssignImageList(images);
}

void appFrame::CreatePages()
{
    // One line per page: AddPage(PAGE_..., new CPage...(m_notebook, appid::Page(PAGE_...)));
    AddPage(PAGE_JURNAL, new CPageJurnal(m_notebook, appid::Page(PAGE_JURNAL)));
    // The window opens on the journal: the other pages make their controls
    // when first shown.
    CPageBuildDeferral deferral;
    AddPage(PAGE_ACCOUNT, new CAccountPage(m_notebook, appid::Page(PAGE_ACCOUNT)));
    AddPage(PAGE_BILL, new CBillPage(m_notebook, appid::Page(PAGE_BILL)));
    AddPage(PAGE_MONEY, new CPageMoney(m_notebook, appid::Page(PAGE_MONEY)));
    AddPage(PAGE_DEBT, new CPageDebt(m_notebook, appid::Page(PAGE_DEBT)));
    AddPage(PAGE_REPORT, new CPageReport(m_notebook, appid::Page(PAGE_REPORT)));
    AddPage(PAGE_ANALYZE, new CPageAnalyze(m_notebook, appid::Page(PAGE_ANALYZE)));
    AddPage(PAGE_EVENT, new CPageEvent(m_notebook, appid::Page(PAGE_EVENT)));
    AddPage(PAGE_BUDGET, new CBudgetPage(m_notebook, appid::Page(PAGE_BUDGET)));
}

void appFrame::AddPage(PageIndex index, CPage* page)
{
    // Pages keep notebook order whichever is added first.
    size_t position = 0;
    for (int i = 0; i < index; ++i)
        if (m_pages[i])
            ++position;
    m_pages[index] = page;
    m_notebook->InsertPage(position, page, PageLabel(index), false, index);
    if (index == PAGE_JURNAL) {
        m_pageJurnal = page;
        // Selected without a page-changed event: adding a page refreshes nothing.
        m_notebook->ChangeSelection(position);
    }
}

bool appFrame::LoadSettings()
{
    wxRect stored(COptions::GetInt(OPT_LEFT), COptions::GetInt(OPT_TOP),
                  COptions::GetInt(OPT_WIDTH), COptions::GetInt(OPT_HEIGHT));
    // What the frame adds to the inside: the menu and status bars, and the
    // window manager's decorations when the toolkit knows them already.
    wxRect place = PlaceMainWindow(stored, GetSize() - GetClientSize(), wxGetDisplaySize(), GetWorkAreas());
    // The stored size is the inside of the window, which the window
    // manager's frame does not change: given as a whole window's size, it
    // would gain or lose the frame's height whenever the toolkit learns the
    // frame late, at every start.
    if (place.width > 0 && place.height > 0) {
        AskPosition(this, place.GetPosition());
        SetClientSize(place.GetSize());
        m_normalPlace = place;
    } else {
        SetSize(place.x, place.y, place.width, place.height, wxSIZE_AUTO);
    }
    // Maximised before it is shown, over the normal place just given, to
    // which the window manager returns it when the user restores it.
    if (COptions::GetInt(OPT_MAXIMIZED) == 1)
        Maximize(true);
    else
        KeepOnWorkAreaWhenShown(this, place.GetPosition());

    // A page not built yet applies the settings when it is.
    for (CPage* page : m_pages)
        if (page && page->IsBuilt())
            page->LoadSettings();
    return true;
}

bool appFrame::SaveSettings()
{
    // Where the window's frame is, and how large its inside: the frame's
    // decorations are not counted into the size. A maximised window keeps
    // its normal place there, so that a program that knows nothing of the
    // maximised state opens a normal window.
    const bool maximized = IsMaximized();
    COptions::SetInt(OPT_MAXIMIZED, maximized ? 1 : 0);
    if (!maximized)
        NoteNormalPlace();
    if (!m_normalPlace.IsEmpty()) {
        COptions::SetInt(OPT_TOP, m_normalPlace.y);
        COptions::SetInt(OPT_LEFT, m_normalPlace.x);
        COptions::SetInt(OPT_WIDTH, m_normalPlace.width);
        COptions::SetInt(OPT_HEIGHT, m_normalPlace.height);
    }

    // A page never shown changed nothing: its options keep what was loaded.
    for (CPage* page : m_pages)
        if (page && page->IsBuilt())
            page->SaveSettings();
    COptions::SaveInterface();
    return true;
}

void appFrame::OnPlaceChanged(wxEvent& event)
{
    event.Skip();
    m_placeTimer.StartOnce(kPlaceSettleMs);
}

void appFrame::NoteNormalPlace()
{
    // A minimised window has no inside: its place stays as noted.
    if (IsMaximized() || IsIconized() || IsFullScreen())
        return;
    // Where the display shows the frame: the toolkit's own position may be
    // that of the window's inside (after a message box), which would open
    // the window a title bar lower at every start.
    m_normalPlace = wxRect(GetFrameOnScreen(this).GetPosition(), GetClientSize());
}

void appFrame::ShowDueEvents()
{
    // One dialog per due event; a dialog may delete its event or append a
    // postponed copy, which the walk reaches at the end of the table.
    OfferDueEvents(wxDateTime::Today(), [this](TEvent* event) {
        // Destroyed at once, not when idle: the next dialog opens where this
        // one was left.
        CDoEventDialog dialog(this, wxID_ANY);
        dialog.Execute(event);
    });
    if (m_pageJurnal)
        m_pageJurnal->RefreshPage();
}

void appFrame::OnPageChanging(wxBookCtrlEvent& event)
{
    // Built before the switch, so that the page is never seen without its
    // controls and takes the focus as a built one does.
    const int selection = event.GetSelection();
    if (selection >= 0 && static_cast<size_t>(selection) < m_notebook->GetPageCount())
        static_cast<CPage*>(m_notebook->GetPage(selection))->EnsureBuilt();
    event.Skip();
}

void appFrame::OnPageChanged(wxBookCtrlEvent& event)
{
    int selection = event.GetSelection();
    if (selection >= 0 && static_cast<size_t>(selection) < m_notebook->GetPageCount()) {
        CPage* page = static_cast<CPage*>(m_notebook->GetPage(selection));
        page->EnsureBuilt();
        page->RefreshPage();
    }
}

void appFrame::OnQuit(wxCommandEvent&)
{
    Close(false);
}

void appFrame::OnHelp(wxCommandEvent&)
{
    ShowHelpBook(this);
}

void appFrame::OnSettings(wxCommandEvent&)
{
    CSettingsDialog dialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    if (!dialog.Execute())
        return;
    // Stored at once (language and colours), so that a configuration that
    // cannot be written is told now, not when the program ends.
    COptions::SaveAll();
    ReportOptionsSaveFailure(this);
    // The current page shows the stored settings at once (the journal its
    // new colours).
    const int selection = m_notebook->GetSelection();
    if (selection != wxNOT_FOUND)
        static_cast<CPage*>(m_notebook->GetPage(size_t(selection)))->RefreshPage();
}

void appFrame::OnAbout(wxCommandEvent&)
{
    auto* about = new CAboutDialog(this, wxID_ANY);
    about->ShowModal();
    about->Destroy();
}

void appFrame::OnDepositCalc(wxCommandEvent&)
{
    CDepositCalc calc(this, wxID_ANY);
    calc.ShowModal();
}

void appFrame::OnCreditCalc(wxCommandEvent&)
{
    CCreditCalc calc(this, wxID_ANY);
    calc.ShowModal();
}

// --- Database commands and the update dialog ---

// After each database command the restore menu is built again: a backup
// may have gone into the backup folder, a restore or clearing that did not
// end in a restart may have left a safety archive, and a daily archive
// chosen may have turned out to be gone.

void appFrame::OnBackup(wxCommandEvent&)
{
    BackupToChosenFile(this);
    RebuildArchiveItems();
}

void appFrame::OnRestoreFile(wxCommandEvent&)
{
    if (RestoreFromChosenFile(DatabaseCommandContext{this, [this] { ReloadPages(); }}))
        Restart();
    else
        RebuildArchiveItems();
}

void appFrame::OnRestoreAuto(wxCommandEvent& event)
{
    // The item's id leads to the archive; its label is only what the user reads.
    auto archive = m_archives.find(event.GetId());
    if (archive == m_archives.end())
        return;
    // A copy: the items and their paths are built anew meanwhile.
    const wxString path = archive->second;
    if (RestoreFromDailyArchive(DatabaseCommandContext{this, [this] { ReloadPages(); }}, path))
        Restart();
    else
        RebuildArchiveItems();
}

void appFrame::OnClearDatabase(wxCommandEvent&)
{
    if (ClearDatabaseWithQuestions(DatabaseCommandContext{this, [this] { ReloadPages(); }}))
        Restart();
    else
        RebuildArchiveItems();
}

void appFrame::OnCheckUpdate(wxCommandEvent&)
{
    TUpdateDialog dialog(this, wxID_ANY);
    dialog.Run(false);
}

void appFrame::ReloadPages()
{
    // A page not built yet reads everything afresh when it is first shown.
    for (CPage* page : m_pages)
        if (page && page->IsBuilt())
            page->RefreshPage();
}

void appFrame::Restart()
{
    // The new copy reads the options as it starts: write them all first.
    SaveSettings();
    COptions::SaveApplication();
    ReportOptionsSaveFailure(this);
    if (!StartNewInstance())
        ShowMessageBox(_("Не удалось перезапустить программу. Запустите её снова."),
                       GetProgramTitle(), wxOK | wxICON_ERROR);
    Close(false);
}
