#include "app/ToolkitAnimations.h"

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace {

#ifdef __WXGTK__
// GTK's settings object and GObject's property calls, looked up in the
// libraries that the toolkit has loaded already: the program is built
// without GTK's development headers.
using SettingsGetDefault = void* (*)();
using ObjectProperty = void (*)(void* object, const char* first, ...);

// GTK's settings object, or null when its functions are not in the process.
void* GtkSettings(ObjectProperty& set, ObjectProperty& get)
{
    const auto settings = reinterpret_cast<SettingsGetDefault>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    set = reinterpret_cast<ObjectProperty>(dlsym(RTLD_DEFAULT, "g_object_set"));
    get = reinterpret_cast<ObjectProperty>(dlsym(RTLD_DEFAULT, "g_object_get"));
    return settings && set && get ? settings() : nullptr;
}

// The name of GTK's setting.
const char kEnableAnimations[] = "gtk-enable-animations";
#endif

} // namespace

bool SetToolkitAnimations(bool enabled)
{
#ifdef __WXGTK__
    ObjectProperty set = nullptr, get = nullptr;
    void* settings = GtkSettings(set, get);
    if (!settings)
        return false;
    // A gboolean is an int; the list of properties ends with a null pointer.
    set(settings, kEnableAnimations, int(enabled), static_cast<void*>(nullptr));
    return true;
#else
    (void)enabled;
    return false;
#endif
}

bool ToolkitAnimationsEnabled()
{
#ifdef __WXGTK__
    ObjectProperty set = nullptr, get = nullptr;
    void* settings = GtkSettings(set, get);
    if (!settings)
        return false;
    int enabled = 0;
    get(settings, kEnableAnimations, &enabled, static_cast<void*>(nullptr));
    return enabled != 0;
#else
    return false;
#endif
}
