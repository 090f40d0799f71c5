#include "common/DialogButtons.h"
#include "common/WindowUtils.h"

#include "common/Options.h"
#include "common/Paths.h"
#include "common/Translate.h"

#include <wx/combo.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/time.h>

#include <algorithm>
#include <functional>
#include <memory>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace {

// The least size of a help window, where the screen has room for it: a page
// of text beside the tabs.
const wxSize kLeastHelpSize(800, 600);

// The help controller, whose windows open over the main window.
class CHelpController : public wxHtmlHelpController
{
public:
    CHelpController() : wxHtmlHelpController(wxHF_DEFAULT_STYLE, nullptr) {}

    // The window the next help window opens over.
    void SetOver(wxWindow* over) { m_over = over; }

protected:
    // Each help window is made anew after one is closed: each opens in the
    // program's place, not where the toolkit puts it (a small window in a
    // corner, its third tab behind arrows).
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;

private:
    wxWindow* m_over = nullptr;
};

CHelpController* gHelpController = nullptr;
bool gHelpBookAdded = false;  // whether the help book went to the controller

} // namespace

void SetStatusMessage(wxWindow* window, const wxString& text)
{
    if (!window)
        return;
    while (window->GetParent())
        window = window->GetParent();
    wxFrame* frame = wxDynamicCast(window, wxFrame);
    if (!frame)
        return;
    wxStatusBar* bar = frame->GetStatusBar();
    if (bar && bar->GetStatusText(0) != text)
        bar->SetStatusText(text, 0);
}

namespace {

class CStatusBar : public wxStatusBar
{
public:
    CStatusBar(wxWindow* parent, wxWindowID id) : wxStatusBar(parent, id, 0)
    {
        // The theme's font and colours, set once: a window without its own
        // asks the theme at every paint, and every hint and every journal
        // rebuild paints the bar.
        SetOwnFont(GetFont());
        SetOwnForegroundColour(GetForegroundColour());
        SetOwnBackgroundColour(GetBackgroundColour());
    }

protected:
    void DoUpdateStatusText(int number) override
    {
        wxRect rect;
        if (GetFieldRect(number, rect))
            RefreshRect(rect);
        else
            Refresh();
    }
};

} // namespace

wxStatusBar* CreateStatusBar(wxWindow* frame, wxWindowID id)
{
    return new CStatusBar(frame, id);
}

bool MayReplaceFile(wxWindow* parent, const wxString& path, const wxString& title)
{
    return !wxFileExists(path) ||
           ShowMessageBox(wxString::Format(_("Файл «%s» уже существует. Заменить его?"), path), title,
                          wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent) == wxYES;
}

#ifdef __WXGTK__
namespace {

// The toolkit's accessibility calls, looked up in the running process (the
// toolkit library has loaded them), so that no development headers of the
// toolkit are needed to build. Null where they are missing.
using GetAccessibleFn = void* (*)(void* widget);
using SetNameFn = void (*)(void* accessible, const char* name);
using GetNameFn = const char* (*)(void* accessible);

template <class Fn> Fn LookUp(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

void* AccessibleOf(wxWindow* window)
{
    static const GetAccessibleFn getAccessible = LookUp<GetAccessibleFn>("gtk_widget_get_accessible");
    void* widget = window ? window->GetHandle() : nullptr;
    return getAccessible && widget ? getAccessible(widget) : nullptr;
}

} // namespace
#endif

void KeepLayoutsInside(wxWindow* window)
{
#ifdef __WXGTK__
    // The container's resize mode: GTK_RESIZE_QUEUE (1) makes it lay its
    // children out itself instead of asking the window above. Deprecated in
    // GTK 3 but honoured; looked up, as the accessibility calls are.
    using ContainerTypeFn = unsigned long (*)();
    using IsAFn = int (*)(void* instance, unsigned long type);
    using SetModeFn = void (*)(void* container, int mode);
    static const ContainerTypeFn containerType = LookUp<ContainerTypeFn>("gtk_container_get_type");
    static const IsAFn isA = LookUp<IsAFn>("g_type_check_instance_is_a");
    static const SetModeFn setMode = LookUp<SetModeFn>("gtk_container_set_resize_mode");
    void* widget = window ? window->GetHandle() : nullptr;
    if (widget && containerType && isA && setMode && isA(widget, containerType()))
        setMode(widget, 1);
#else
    (void)window;
#endif
}

void DrawThemeBackground(wxWindow* window)
{
    window->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
}

void SetToolCaption(wxWindow* button, const wxString& caption)
{
    if (!button)
        return;
    button->SetToolTip(caption);
    SetAccessibleName(button, caption);
}

void SetAccessibleName(wxWindow* window, const wxString& name)
{
#ifdef __WXGTK__
    static const SetNameFn setName = LookUp<SetNameFn>("atk_object_set_name");
    if (void* accessible = AccessibleOf(window))
        if (setName)
            setName(accessible, name.utf8_str());
#else
    (void)window;
    (void)name;
#endif
}

wxString GetAccessibleName(wxWindow* window)
{
#ifdef __WXGTK__
    static const GetNameFn getName = LookUp<GetNameFn>("atk_object_get_name");
    void* accessible = AccessibleOf(window);
    const char* name = accessible && getName ? getName(accessible) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
#else
    return window ? window->GetName() : wxString();
#endif
}

namespace {

// The text field of the first drop-down with one among the window's
// descendants (a date field's), or null.
wxWindow* FindInnerText(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (wxComboCtrl* combo = wxDynamicCast(child, wxComboCtrl))
            if (combo->GetTextCtrl())
                return combo->GetTextCtrl();
        if (wxWindow* inner = child->IsTopLevel() ? nullptr : FindInnerText(child))
            return inner;
    }
    return nullptr;
}

} // namespace

void FocusField(wxWindow* field)
{
    if (!field)
        return;
    if (wxListCtrl* list = wxDynamicCast(field, wxListCtrl)) {
        // The rows take keys in an inner window of the list; and a list
        // reached from the keyboard selects its current row when none is
        // selected, so that Enter and Delete act on the row a user sees.
        if (list->GetSelectedItemCount() == 0 && list->GetItemCount() > 0) {
            long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
            list->SetItemState(row < 0 ? 0 : row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        }
        for (wxWindow* child : list->GetChildren())
            if (wxString(child->GetClassInfo()->GetClassName()) == "wxListMainWindow") {
                child->SetFocus();
                return;
            }
        list->SetFocus();
        return;
    }
    wxComboCtrl* combo = wxDynamicCast(field, wxComboCtrl);
    wxWindow* text = combo ? combo->GetTextCtrl() : FindInnerText(field);
    (text ? text : field)->SetFocus();
}

void FocusWhenShown(wxWindow* window, wxWindow* field)
{
    window->Bind(wxEVT_SHOW, [window, field](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            window->CallAfter([field] { FocusField(field); });
    });
}

void CloseOnEscape(wxWindow* window)
{
    window->Bind(wxEVT_CHAR_HOOK, [window](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        if (!DismissOpenPopup(window))
            window->Close();
    });
}

void SetTabOrder(wxWindow* owner, const std::vector<wxWindow*>& order, bool wrap)
{
    for (wxWindow* window : order) {
        window->SetCanFocus(true);
        // A date field takes focus in its frame, where typing goes nowhere
        // (also the focus a dialog gives its first field): pass it on to
        // the field's text.
        if (wxWindow* text = FindInnerText(window))
            window->Bind(wxEVT_SET_FOCUS, [text](wxFocusEvent& event) {
                event.Skip();
                text->CallAfter([text] { text->SetFocus(); });
            });
    }
    // The last stop reached: a choice control takes focus in an inner
    // widget that the toolkit does not report as focused.
    auto last = std::make_shared<int>(-1);
    owner->Bind(wxEVT_CHAR_HOOK, [order, last, wrap](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_TAB || event.ControlDown() || event.AltDown() || order.empty()) {
            event.Skip();
            return;
        }
        const int count = int(order.size());
        wxWindow* focus = wxWindow::FindFocus();
        int at = -1;
        for (wxWindow* w = focus; w && at < 0 && !w->IsTopLevel(); w = w->GetParent())
            for (int i = 0; i < count; ++i)
                if (order[i] == w)
                    at = i;
        if (at < 0 && !focus)
            at = *last;
        if (at < 0) {
            event.Skip();
            return;
        }
        const int step = event.ShiftDown() ? -1 : 1;
        for (int i = 1; i < count; ++i) {
            int next = at + step * i;
            if (next < 0 || next >= count) {
                if (!wrap)
                    break;
                next = (next + count) % count;
            }
            if (order[next]->IsShownOnScreen() && order[next]->IsEnabled()) {
                FocusField(order[next]);
                *last = next;
                return;
            }
        }
        event.Skip();
    });
}

void KeepPositionWhenShown(wxWindow* window, const wxPoint& position)
{
    KeepPlaceWhenShown(window, wxRect(position, wxDefaultSize));
}

void KeepPlaceWhenShown(wxWindow* window, const wxRect& place)
{
    if (!window || place.GetPosition() == wxDefaultPosition)
        return;
    // When the window was shown; 0 before. The window manager places a new
    // window within moments of its showing; a move later is the user's own.
    auto shownAt = std::make_shared<wxLongLong>(0);
    const long kPlacementMs = 1500;
    auto correct = [window, place, shownAt, kPlacementMs] {
        if (*shownAt == 0 || wxGetLocalTimeMillis() - *shownAt >= kPlacementMs)
            return;
        if (window->GetPosition() != place.GetPosition())
            window->Move(place.GetPosition());
        if (place.GetSize().IsFullySpecified() && window->GetSize() != place.GetSize())
            window->SetSize(place.GetSize());
    };
    window->Bind(wxEVT_SHOW, [window, shownAt, correct](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && *shownAt == 0) {
            *shownAt = wxGetLocalTimeMillis();
            window->CallAfter(correct);
        }
    });
    window->Bind(wxEVT_MOVE, [correct](wxMoveEvent& event) {
        event.Skip();
        correct();
    });
    if (place.GetSize().IsFullySpecified())
        window->Bind(wxEVT_SIZE, [correct](wxSizeEvent& event) {
            event.Skip();
            correct();
        });
}

void AskPosition(wxWindow* window, const wxPoint& position)
{
    if (!window)
        return;
    window->Move(position);
#ifdef __WXGTK__
    using MoveFn = void (*)(void* window, int x, int y);
    static const MoveFn move = LookUp<MoveFn>("gtk_window_move");
    if (move && window->GetHandle())
        move(window->GetHandle(), position.x, position.y);
#endif
}

bool MakeModalOver(wxWindow* window, wxWindow* over)
{
#ifdef __WXGTK__
    using SetModalFn = void (*)(void* window, int modal);
    using GetGroupFn = void* (*)(void* window);
    using AddWindowFn = void (*)(void* group, void* window);
    static const SetModalFn setModal = LookUp<SetModalFn>("gtk_window_set_modal");
    static const GetGroupFn getGroup = LookUp<GetGroupFn>("gtk_window_get_group");
    static const AddWindowFn addWindow = LookUp<AddWindowFn>("gtk_window_group_add_window");
    if (!window || !window->GetHandle() || !setModal || !getGroup || !addWindow)
        return false;
    // A modal window holds the input of the windows of its group only: a
    // modal dialog of the toolkit's has a group of its own, which a window
    // opened from it joins.
    wxWindow* from = over ? wxGetTopLevelParent(over) : nullptr;
    if (from && from->GetHandle())
        addWindow(getGroup(from->GetHandle()), window->GetHandle());
    setModal(window->GetHandle(), 1);
    return true;
#else
    (void)window;
    (void)over;
    return false;
#endif
}

void FitToContent(wxWindow* dialog)
{
    wxSizer* sizer = dialog ? dialog->GetSizer() : nullptr;
    if (!sizer)
        return;
    dialog->SetMinSize(wxDefaultSize);
    sizer->SetSizeHints(dialog);
}

void PlaceDialog(wxWindow* dialog, const wxPoint& kept)
{
    if (!dialog)
        return;
    if (kept == wxDefaultPosition) {
        dialog->CentreOnParent(wxBOTH);
        return;
    }
    dialog->Move(kept);
    KeepPositionWhenShown(dialog, kept);
}

void FollowSpinCount(wxSpinCtrl* spin, const std::function<void(int)>& changed)
{
    spin->Bind(wxEVT_SPINCTRL, [changed](wxSpinEvent& event) {
        changed(event.GetPosition());
        event.Skip();
    });
    spin->Bind(wxEVT_TEXT, [spin, changed](wxCommandEvent& event) {
        long count = 0;
        if (event.GetString().ToLong(&count) && count >= spin->GetMin() && count <= spin->GetMax())
            changed(int(count));
        event.Skip();
    });
}

bool DismissOpenPopup(wxWindow* top)
{
    if (!top)
        return false;
    for (wxWindow* child : top->GetChildren()) {
        wxComboCtrl* combo = wxDynamicCast(child, wxComboCtrl);
        if (combo && combo->IsPopupShown()) {
            combo->Dismiss();
            return true;
        }
        // Top-level children (other dialogs) have drop-downs of their own.
        if (!child->IsTopLevel() && DismissOpenPopup(child))
            return true;
    }
    return false;
}

void EscapeClosesPopupFirst(wxWindow* dialog)
{
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && DismissOpenPopup(dialog))
            return;
        event.Skip();
    });
}

wxColour ShiftColour(const wxColour& colour)
{
    auto shift = [](unsigned char c) {
        return static_cast<unsigned char>(c >= 128 ? c - 8 : c + 8);
    };
    return wxColour(shift(colour.Red()), shift(colour.Green()), shift(colour.Blue()), 255);
}

void TintImage(wxImage& image, const wxColour& colour)
{
    if (!image.IsOk())
        return;
    const int kR = colour.Red(), kG = colour.Green(), kB = colour.Blue();
    // The factors are kept in single precision, the products in double.
    const double fR = static_cast<float>(1.0 - kR / 255.0);
    const double fG = static_cast<float>(1.0 - kG / 255.0);
    const double fB = static_cast<float>(1.0 - kB / 255.0);
    unsigned char* data = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; ++i, data += 3) {
        // The red byte serves as the grey level.
        const double g = data[0];
        data[0] = static_cast<unsigned char>(g * fR + kR);
        data[1] = static_cast<unsigned char>(g * fG + kG);
        data[2] = static_cast<unsigned char>(g * fB + kB);
    }
}

wxBitmap GetTintedBitmap(const wxBitmap& bitmap, const wxColour& colour)
{
    if (!bitmap.IsOk())
        return wxBitmap();
    wxImage image = bitmap.ConvertToImage();
    TintImage(image, colour);
    return wxBitmap(image, -1);
}

wxString GetListCellText(wxListCtrl* list, int row, int column)
{
    wxListItem item;
    item.SetId(row);
    item.SetColumn(column);
    item.SetMask(wxLIST_MASK_TEXT);
    if (!list || row < 0 || row >= list->GetItemCount() || column < 0 ||
        column >= list->GetColumnCount() || !list->GetItem(item))
        return wxString();
    return item.GetText();
}

int GetColumnWidthFor(const wxWindow* window, std::vector<TCellText> cells)
{
    // Room for the cell's own padding and the column's margins, as the
    // list and tree controls of the toolkit draw them.
    const int kCellMargins = 16;
    const size_t kMeasured = 12;
    const int charWidth = window->GetCharWidth();
    auto guess = [charWidth](const TCellText& cell) { return cell.Before + int(cell.Text.length()) * charWidth; };
    if (cells.size() > kMeasured) {
        std::partial_sort(cells.begin(), cells.begin() + kMeasured, cells.end(),
                          [&guess](const TCellText& a, const TCellText& b) { return guess(a) > guess(b); });
        cells.resize(kMeasured);
    }
    int width = 0;
    for (const TCellText& cell : cells)
        width = std::max(width, cell.Before + window->GetTextExtent(cell.Text).x + kCellMargins);
    return width;
}

int GetColumnHeadingWidth(const wxWindow* window, const wxString& heading)
{
    // GTK's header button keeps 6 pixels and its border on either side of
    // the heading; 2 more keep the last letter off the column's edge.
    const int kHeadingPadding = 16;
    const wxFont bold = window->GetFont().Bold();
    int width = 0;
    window->GetTextExtent(heading, &width, nullptr, nullptr, nullptr, &bold);
    return width + kHeadingPadding;
}

int GetTreeCellIndent(const wxWindow* tree, int depth)
{
    // GTK indents the root by its expander and 4 pixels and each level
    // below by the expander and 2.
    const int expander = wxRendererNative::Get().GetExpanderSize(const_cast<wxWindow*>(tree)).x;
    return expander + 4 + depth * (expander + 2);
}

int CColumnFit::Start(int option)
{
    m_option = option;
    m_given = COptions::GetInt(option);
    m_fitting = m_given == COptions::GetDefaultInt(option);
    return m_given;
}

bool CColumnFit::Fit(int current, int needed, int room, int* width)
{
    if (!m_fitting)
        return false;
    if (SizedByUser(current)) {
        m_fitting = false;
        return false;
    }
    if (room > 0)
        needed = std::max(std::min(needed, int(room * kMostShare)), COptions::GetDefaultInt(m_option));
    // A column not laid out yet reads as 0 wide: it is compared with the
    // width last given, so that a hidden page is not laid out again on
    // every fill.
    if (needed <= m_given)
        return false;
    m_given = needed;
    *width = needed;
    return true;
}

void CColumnFit::Store(int current)
{
    if (m_option == 0)
        return;
    if (SizedByUser(current))
        m_fitting = false;
    if (m_fitting)
        COptions::SetInt(m_option, COptions::GetDefaultInt(m_option));
    else if (current > 0)
        COptions::SetInt(m_option, current);
}

wxRect PlaceOverMainWindow(wxWindow* over, const wxSize& least)
{
    wxWindow* top = over;
    while (top && top->GetParent())
        top = top->GetParent();
    const int display = top ? wxDisplay::GetFromWindow(top) : wxNOT_FOUND;
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    wxRect place = top ? top->GetScreenRect() : screen;
    place.width = std::min(std::max(place.width, least.x), screen.width);
    place.height = std::min(std::max(place.height, least.y), screen.height);
    place.x = std::max(screen.x, std::min(place.x, screen.GetRight() - place.width + 1));
    place.y = std::max(screen.y, std::min(place.y, screen.GetBottom() - place.height + 1));
    return place;
}

namespace {

// The width a notebook needs to show every tab whole, side by side.
int GetTabsWidth(wxNotebook* book)
{
#ifdef __WXGTK__
    // The toolkit's own answer: the width it asks for when its tabs may not
    // scroll behind arrows.
    using ScrollableFn = void (*)(void* notebook, int scrollable);
    using PreferredFn = void (*)(void* widget, int* minimum, int* natural);
    static const ScrollableFn setScrollable = LookUp<ScrollableFn>("gtk_notebook_set_scrollable");
    static const PreferredFn preferredWidth = LookUp<PreferredFn>("gtk_widget_get_preferred_width");
    if (setScrollable && preferredWidth && book->GetHandle()) {
        int minimum = 0, natural = 0;
        setScrollable(book->GetHandle(), 0);
        preferredWidth(book->GetHandle(), &minimum, &natural);
        setScrollable(book->GetHandle(), 1);
        return minimum;
    }
#endif
    // Each title with the room a tab keeps around it.
    const int kTabPadding = 48;
    int width = 0;
    for (size_t page = 0; page < book->GetPageCount(); ++page)
        width += book->GetTextExtent(book->GetPageText(page)).x + kTabPadding;
    return width;
}

wxHtmlHelpFrame* CHelpController::CreateHelpFrame(wxHtmlHelpData* data)
{
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    const wxRect place = PlaceOverMainWindow(m_over, kLeastHelpSize);
    frame->SetSize(place);
    KeepPlaceWhenShown(frame, place);
    // The contents, index and search tabs side by side, not behind arrows.
    wxHtmlHelpWindow* window = frame->GetHelpWindow();
    wxSplitterWindow* splitter = window ? window->GetSplitterWindow() : nullptr;
    wxNotebook* tabs = nullptr;
    std::function<void(wxWindow*)> findTabs = [&](wxWindow* parent) {
        for (wxWindow* child : parent->GetChildren())
            if (!tabs && !(tabs = wxDynamicCast(child, wxNotebook)))
                findTabs(child);
    };
    if (splitter && splitter->IsSplit())
        findTabs(splitter->GetWindow1());
    if (tabs) {
        // The pane holds the tabs with the margins the pane keeps around them.
        const int width = GetTabsWidth(tabs) + 2 * tabs->GetPosition().x + splitter->GetSashSize();
        if (width > splitter->GetSashPosition())
            splitter->SetSashPosition(std::min(width, place.width / 2));
    }
    CloseOnEscape(frame);
    return frame;
}

} // namespace

wxHtmlHelpController* GetHelpController()
{
    if (!gHelpController)
        gHelpController = new CHelpController;
    return gHelpController;
}

void ShowHelpBook(wxWindow* over)
{
    GetHelpController();
    CHelpController* help = gHelpController;
    help->SetOver(over);
    if (!gHelpBookAdded) {
        static bool handlerAdded = false;
        if (!handlerAdded)
            wxFileSystem::AddHandler(new wxArchiveFSHandler);  // the book is a zip file
        handlerAdded = true;
        wxLogNull noLog;
        help->AddBook(wxFileName(GetHelpFile()), false);
        gHelpBookAdded = true;  // a missing book is not looked for again
    }
    help->Display("index.html");
}

void DestroyHelpController()
{
    delete gHelpController;
    gHelpController = nullptr;
    gHelpBookAdded = false;
}

wxString GetProgramTitle()
{
    return _("Вердимора");
}

void ReportOptionsSaveFailure(wxWindow* parent)
{
    const wxString failure = COptions::TakeSaveFailure();
    if (!failure.empty())
        ShowMessageBox(failure, GetProgramTitle(), wxOK | wxICON_ERROR, parent);
}
