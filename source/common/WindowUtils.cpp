#include "common/DialogButtons.h"
#include "common/WindowUtils.h"

#include "common/Options.h"
#include "common/Paths.h"
#include "common/Translate.h"

#include <wx/combo.h>
#include <wx/display.h>
#include <wx/evtloop.h>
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

// The help window. Its title is the program's, in the interface language:
// the toolkit would title it with the title of the page shown, which the
// help book holds in Russian ("Hilfe: Вердимора").
class CHelpFrame : public wxHtmlHelpFrame
{
public:
    explicit CHelpFrame(wxHtmlHelpData* data) : wxHtmlHelpFrame(data) {}

    void SetTitle(const wxString&) override { wxHtmlHelpFrame::SetTitle(GetHelpWindowTitle()); }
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

namespace {

// A top-level window as the display shows it: its frame (the window manager's
// title bar and borders included) and its inside, both on the screen.
struct TScreenPlace
{
    wxRect Frame;
    wxRect Inside;
};

// Where the top-level window is on the screen, as GDK reads it from the X
// server; false where it cannot tell (the window is not on the screen, or
// the toolkit is not GTK). While the window manager has not framed the
// window yet, the frame is the inside.
bool GetScreenPlace(wxWindow* window, TScreenPlace& place)
{
#ifdef __WXGTK__
    struct GdkRectangle
    {
        int x, y, width, height;
    };
    using WindowOfFn = void* (*)(void* widget);
    using MappedFn = int (*)(void* widget);
    using FrameFn = void (*)(void* window, GdkRectangle* rect);
    using OriginFn = int (*)(void* window, int* x, int* y);
    using SideFn = int (*)(void* window);
    static const WindowOfFn windowOf = LookUp<WindowOfFn>("gtk_widget_get_window");
    static const MappedFn mapped = LookUp<MappedFn>("gtk_widget_get_mapped");
    static const FrameFn frameOf = LookUp<FrameFn>("gdk_window_get_frame_extents");
    static const OriginFn originOf = LookUp<OriginFn>("gdk_window_get_origin");
    static const SideFn widthOf = LookUp<SideFn>("gdk_window_get_width");
    static const SideFn heightOf = LookUp<SideFn>("gdk_window_get_height");
    void* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !windowOf || !mapped || !frameOf || !originOf || !widthOf || !heightOf || !mapped(widget))
        return false;
    void* gdk = windowOf(widget);
    if (!gdk)
        return false;
    GdkRectangle frame{0, 0, 0, 0};
    frameOf(gdk, &frame);
    int x = 0, y = 0;
    originOf(gdk, &x, &y);
    place.Frame = wxRect(frame.x, frame.y, frame.width, frame.height);
    place.Inside = wxRect(x, y, widthOf(gdk), heightOf(gdk));
    return !place.Frame.IsEmpty() && !place.Inside.IsEmpty();
#else
    (void)window;
    (void)place;
    return false;
#endif
}

// The window manager places a new window within moments of its showing; a
// move later is the user's own.
const long kPlacementMs = 1500;

// Keeps a top-level window at the place `wanted` tells (its position, and
// its size when the place has one) while a window manager places it: asked
// again at its first showing, and put back after every move (and resize)
// during kPlacementMs. `first` is the place asked for at the showing, when
// the window's frame is not known yet.
void KeepWhileShowing(wxWindow* window, const wxRect& first, const std::function<wxRect()>& wanted)
{
    // When the window was shown; 0 before.
    auto shownAt = std::make_shared<wxLongLong>(0);
    auto correct = [window, wanted, shownAt] {
        if (*shownAt == 0 || wxGetLocalTimeMillis() - *shownAt >= kPlacementMs)
            return;
        const wxRect place = wanted();
        // Where the display shows the frame: the toolkit's own position of a
        // window may be that of its inside.
        if (GetFrameOnScreen(window).GetPosition() != place.GetPosition())
            AskPosition(window, place.GetPosition());
        if (place.GetSize().IsFullySpecified() && window->GetSize() != place.GetSize())
            window->SetSize(place.GetSize());
    };
    window->Bind(wxEVT_SHOW, [window, first, shownAt, correct](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && *shownAt == 0) {
            *shownAt = wxGetLocalTimeMillis();
            // Asked again at once: a window's first showing that the toolkit
            // delayed until the window manager told it the size of its frame
            // reaches the window manager without the position asked for
            // before (openbox then leaves the window at the screen's
            // corner). Asked now, the position arrives right behind the
            // showing, before the window is drawn anywhere else.
            AskPosition(window, first.GetPosition());
            window->CallAfter(correct);
        }
    });
    window->Bind(wxEVT_MOVE, [correct](wxMoveEvent& event) {
        event.Skip();
        correct();
    });
    window->Bind(wxEVT_SIZE, [correct](wxSizeEvent& event) {
        event.Skip();
        correct();
    });
}

// The position that centres a frame of `size` over `over`, within `area`
// where it fits there.
wxPoint CentredPosition(const wxRect& over, const wxSize& size, const wxRect& area)
{
    wxPoint position(over.x + (over.width - size.x) / 2, over.y + (over.height - size.y) / 2);
    position.x = std::max(area.x, std::min(position.x, area.GetRight() + 1 - size.x));
    position.y = std::max(area.y, std::min(position.y, area.GetBottom() + 1 - size.y));
    return position;
}

// The work area of the display that shows the window (the first one when
// none does).
wxRect WorkAreaOf(const wxWindow* window)
{
    const int display = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
}

// Where a dialog stands centred over the window it was opened from (its
// top-level window), or over the work area of the screen when it has none,
// with the size of frame it is shown with. Until the window manager has
// framed the dialog, its frame is taken to be its inside with the borders
// that the window it is opened from has (none without one, as without a
// window manager).
wxPoint CentredOverParent(wxWindow* dialog)
{
    wxWindow* parent = dialog->GetParent() ? wxGetTopLevelParent(dialog->GetParent()) : nullptr;
    const wxRect area = WorkAreaOf(parent ? parent : dialog);
    const wxRect over = parent ? GetFrameOnScreen(parent) : area;
    TScreenPlace own;
    wxSize size;
    if (GetScreenPlace(dialog, own) && own.Frame != own.Inside) {
        size = own.Frame.GetSize();
    } else {
        size = dialog->GetClientSize();
        TScreenPlace from;
        if (parent && GetScreenPlace(parent, from))
            size += from.Frame.GetSize() - from.Inside.GetSize();
    }
    return CentredPosition(over, size, area);
}

} // namespace

std::vector<wxRect> GetWorkAreas()
{
    std::vector<wxRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        const wxRect area = display.GetClientArea();
        areas.insert(display.IsPrimary() ? areas.begin() : areas.end(), area);
    }
    return areas;
}

wxPoint BringOntoWorkArea(const wxRect& place, const std::vector<wxRect>& workAreas)
{
    // A window of no size yet is seen as a pixel.
    const wxRect window(place.GetPosition(), wxSize(std::max(place.width, 1), std::max(place.height, 1)));
    // How much of the window each area shows (the displays do not overlap).
    auto shown = [&window](const wxRect& area) {
        const wxRect common = window.Intersect(area);
        return common.IsEmpty() ? 0LL : (long long)common.width * common.height;
    };
    long long total = 0;
    const wxRect* most = workAreas.empty() ? nullptr : &workAreas.front();
    for (const wxRect& area : workAreas) {
        total += shown(area);
        if (shown(area) > shown(*most))
            most = &area;
    }
    if (!most || total >= (long long)window.width * window.height)
        return window.GetPosition();
    auto along = [](int at, int length, int start, int room) {
        return length > room ? start : std::max(start, std::min(at, start + room - length));
    };
    return wxPoint(along(window.x, window.width, most->x, most->width),
                   along(window.y, window.height, most->y, most->height));
}

wxRect GetFrameOnScreen(wxWindow* window)
{
    TScreenPlace place;
    if (GetScreenPlace(window, place))
        return place.Frame;
    return window ? window->GetScreenRect() : wxRect();
}

void KeepPositionWhenShown(wxWindow* window, const wxPoint& position)
{
    KeepPlaceWhenShown(window, wxRect(position, wxDefaultSize));
}

void KeepPlaceWhenShown(wxWindow* window, const wxRect& place)
{
    if (!window || place.GetPosition() == wxDefaultPosition)
        return;
    KeepWhileShowing(window, place, [place] { return place; });
}

void KeepOnWorkAreaWhenShown(wxWindow* window, const wxPoint& position)
{
    if (!window || position == wxDefaultPosition)
        return;
    // With the frame's size as the toolkit holds it until the window
    // manager has drawn the frame.
    const wxRect first(BringOntoWorkArea(wxRect(position, window->GetSize()), GetWorkAreas()), wxDefaultSize);
    window->Move(first.GetPosition());
    KeepWhileShowing(window, first, [window, position] {
        const wxRect frame(position, GetFrameOnScreen(window).GetSize());
        return wxRect(BringOntoWorkArea(frame, GetWorkAreas()), wxDefaultSize);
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
    if (kept != wxDefaultPosition) {
        // Whole on the screen, which may have changed since.
        KeepOnWorkAreaWhenShown(dialog, kept);
        return;
    }
    // Centred with the size the dialog has when it is seen: its frame once
    // the window manager has drawn it, and whatever the toolkit then gives
    // it over what its sizer asked for.
    const wxPoint centred = CentredOverParent(dialog);
    dialog->Move(centred);
    KeepWhileShowing(dialog, wxRect(centred, wxDefaultSize),
                     [dialog] { return wxRect(CentredOverParent(dialog), wxDefaultSize); });
}

namespace {

// Notes the first drawing of a window it watches.
class CDrawnWatch : public wxEvtHandler
{
public:
    bool drawn = false;
    void OnPaint(wxPaintEvent& event)
    {
        event.Skip();
        drawn = true;
    }
};

// The longest wait for a window to be drawn: the toolkit itself gives a
// window manager that does not answer for the frame's size a second.
const int kDrawnWaitMs = 2000;

} // namespace

bool ShowAndWaitUntilDrawn(wxWindow* window)
{
    CDrawnWatch watch;
    window->Bind(wxEVT_PAINT, &CDrawnWatch::OnPaint, &watch);
    window->Show();
    // Before the program's event loop runs (at start) a loop of its own
    // serves for the wait.
    std::unique_ptr<wxGUIEventLoop> own;
    std::unique_ptr<wxEventLoopActivator> activated;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) {
        own = std::make_unique<wxGUIEventLoop>();
        activated = std::make_unique<wxEventLoopActivator>(own.get());
        loop = own.get();
    }
    const wxLongLong end = wxGetLocalTimeMillis() + kDrawnWaitMs;
    // Only what the toolkit draws and places: a key or click of the user's
    // waits for the program's event loop, as it would have without the wait.
    while (!watch.drawn && wxGetLocalTimeMillis() < end) {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        if (!watch.drawn)
            wxMilliSleep(5);
    }
    window->Unbind(wxEVT_PAINT, &CDrawnWatch::OnPaint, &watch);
    return watch.drawn;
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
    const wxRect screen = WorkAreaOf(top);
    wxRect place = top ? GetFrameOnScreen(top) : screen;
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
    // As the toolkit makes its own, with the frame of the program's.
    auto* frame = new CHelpFrame(data);
    frame->SetController(this);
    frame->SetTitleFormat(m_titleFormat);
    frame->Create(m_parentWindow, wxID_ANY, wxEmptyString, m_FrameStyle, m_Config, m_ConfigRoot);
    frame->SetShouldPreventAppExit(m_shouldPreventAppExit);
    frame->SetTitle(wxString());
    m_helpFrame = frame;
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

wxString GetHelpWindowTitle()
{
    return wxString::Format(_("Справка: %s"), GetProgramTitle());
}

void ReportOptionsSaveFailure(wxWindow* parent)
{
    const wxString failure = COptions::TakeSaveFailure();
    if (!failure.empty())
        ShowMessageBox(failure, GetProgramTitle(), wxOK | wxICON_ERROR, parent);
}
