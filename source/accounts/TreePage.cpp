#include "accounts/TreePage.h"

#ifdef __WXGTK__
#include <dlfcn.h>

namespace {

// The signal connection of the object system under the toolkit, looked up in
// the running program (the toolkit has loaded it) rather than linked, since
// its development files are not among the build's packages. The data view's
// own tree widget emits "drag-end" when a drag that began on it ends, dropped
// or cancelled.
using SignalConnect = unsigned long (*)(void* instance, const char* signal, void (*handler)(), void* data,
                                        void (*destroy)(void*, void*), int flags);

struct TDragEndTarget
{
    void (*Ended)(void*);
    void* Page;
};

extern "C" void OnTreeDragEnd(void*, void*, void* data)
{
    const TDragEndTarget* target = static_cast<const TDragEndTarget*>(data);
    target->Ended(target->Page);
}

extern "C" void FreeDragEndTarget(void* data, void*)
{
    delete static_cast<TDragEndTarget*>(data);
}

} // namespace

void BindDragEnd(wxDataViewCtrl* view, void (*ended)(void* page), void* page)
{
    static const SignalConnect connect =
        reinterpret_cast<SignalConnect>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    if (GtkWidget* tree = view->GtkGetTreeView(); tree && connect)
        connect(tree, "drag-end", reinterpret_cast<void (*)()>(&OnTreeDragEnd),
                              new TDragEndTarget{ended, page}, &FreeDragEndTarget, 0);
}
#else
void BindDragEnd(wxDataViewCtrl*, void (*)(void*), void*) {}
#endif
