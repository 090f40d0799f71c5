#include "support/XWindow.h"

#include <wx/window.h>

#include <dlfcn.h>

namespace guitest {

namespace {

// The toolkit's and the X library's calls, looked up in the running process
// (the toolkit has loaded them), so that no development headers are needed.
template <class Fn> Fn LookUp(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

} // namespace

unsigned long XWindowOfWidget(void* widget)
{
    using WidgetWindowFn = void* (*)(void*);
    using XidFn = unsigned long (*)(void*);
    static const auto widgetWindow = LookUp<WidgetWindowFn>("gtk_widget_get_window");
    static const auto xid = LookUp<XidFn>("gdk_x11_window_get_xid");
    void* gdk = widget && widgetWindow ? widgetWindow(widget) : nullptr;
    return gdk && xid ? xid(gdk) : 0;
}

unsigned long XWindowOf(wxWindow* window)
{
    return window ? XWindowOfWidget(window->GetHandle()) : 0;
}

void SetWindowManagerState(wxWindow* window, const std::vector<std::string>& states)
{
    using DisplayFn = void* (*)();
    using InternFn = unsigned long (*)(void*, const char*, int);
    using ChangeFn = int (*)(void*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*, int);
    using FlushFn = int (*)(void*);
    static const auto display = LookUp<DisplayFn>("gdk_x11_get_default_xdisplay");
    static const auto intern = LookUp<InternFn>("XInternAtom");
    static const auto change = LookUp<ChangeFn>("XChangeProperty");
    static const auto flush = LookUp<FlushFn>("XFlush");
    const unsigned long xwindow = XWindowOf(window);
    if (!display || !intern || !change || !flush || !xwindow)
        return;
    void* x = display();
    std::vector<long> atoms;  // 32-bit items of a property are longs for the X library
    for (const std::string& state : states)
        atoms.push_back(long(intern(x, state.c_str(), 0)));
    const unsigned long kAtomType = 4;  // XA_ATOM
    const int kReplace = 0;             // PropModeReplace
    change(x, xwindow, intern(x, "_NET_WM_STATE", 0), kAtomType, 32, kReplace,
           reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
    flush(x);
}

std::vector<std::string> GetWindowManagerState(wxWindow* window)
{
    using DisplayFn = void* (*)();
    using InternFn = unsigned long (*)(void*, const char*, int);
    using GetFn = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                          unsigned long*, unsigned long*, unsigned char**);
    using NameFn = char* (*)(void*, unsigned long);
    using FreeFn = int (*)(void*);
    static const auto display = LookUp<DisplayFn>("gdk_x11_get_default_xdisplay");
    static const auto intern = LookUp<InternFn>("XInternAtom");
    static const auto get = LookUp<GetFn>("XGetWindowProperty");
    static const auto name = LookUp<NameFn>("XGetAtomName");
    static const auto release = LookUp<FreeFn>("XFree");
    std::vector<std::string> states;
    const unsigned long xwindow = XWindowOf(window);
    if (!display || !intern || !get || !name || !release || !xwindow)
        return states;
    void* x = display();
    const unsigned long kAtomType = 4;  // XA_ATOM
    unsigned long type = 0, count = 0, after = 0;
    int format = 0;
    unsigned char* data = nullptr;
    if (get(x, xwindow, intern(x, "_NET_WM_STATE", 0), 0, 64, 0, kAtomType, &type, &format, &count, &after, &data) !=
            0 ||
        !data)
        return states;
    const long* atoms = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i)
        if (char* atomName = name(x, static_cast<unsigned long>(atoms[i]))) {
            states.push_back(atomName);
            release(atomName);
        }
    release(data);
    return states;
}

wxRect FrameOnScreen(wxWindow* window)
{
    using DisplayFn = void* (*)();
    using GeometryFn = int (*)(void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*,
                               unsigned*);
    using TranslateFn = int (*)(void*, unsigned long, unsigned long, int, int, int*, int*, unsigned long*);
    using InternFn = unsigned long (*)(void*, const char*, int);
    using GetFn = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                          unsigned long*, unsigned long*, unsigned char**);
    using FreeFn = int (*)(void*);
    static const auto display = LookUp<DisplayFn>("gdk_x11_get_default_xdisplay");
    static const auto geometry = LookUp<GeometryFn>("XGetGeometry");
    static const auto translate = LookUp<TranslateFn>("XTranslateCoordinates");
    static const auto intern = LookUp<InternFn>("XInternAtom");
    static const auto get = LookUp<GetFn>("XGetWindowProperty");
    static const auto release = LookUp<FreeFn>("XFree");
    const unsigned long xwindow = XWindowOf(window);
    if (!display || !geometry || !translate || !intern || !get || !release || !xwindow)
        return wxRect();
    void* x = display();
    unsigned long root = 0, child = 0;
    int relativeX = 0, relativeY = 0, screenX = 0, screenY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!geometry(x, xwindow, &root, &relativeX, &relativeY, &width, &height, &border, &depth) ||
        !translate(x, xwindow, root, 0, 0, &screenX, &screenY, &child))
        return wxRect();
    wxRect frame(screenX, screenY, int(width), int(height));
    const unsigned long kCardinalType = 6;  // XA_CARDINAL
    unsigned long type = 0, count = 0, after = 0;
    int format = 0;
    unsigned char* data = nullptr;
    if (get(x, xwindow, intern(x, "_NET_FRAME_EXTENTS", 0), 0, 4, 0, kCardinalType, &type, &format, &count, &after,
            &data) == 0 &&
        data) {
        if (count == 4) {
            // left, right, top, bottom
            const long* extents = reinterpret_cast<const long*>(data);
            frame.x -= int(extents[0]);
            frame.y -= int(extents[2]);
            frame.width += int(extents[0] + extents[1]);
            frame.height += int(extents[2] + extents[3]);
        }
        release(data);
    }
    return frame;
}

} // namespace guitest
