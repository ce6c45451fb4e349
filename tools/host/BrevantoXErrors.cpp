#include "BrevantoXErrors.h"

#include <dlfcn.h>

namespace brevanto::host
{

namespace
{
    // Xlib's handler signature, without Xlib's headers: the handler never
    // looks into the event.
    using XErrorHandlerFn = int (*) (void* display, void* event);
    using XSetErrorHandlerFn = XErrorHandlerFn (*) (XErrorHandlerFn);

    int ignoreXError (void*, void*)
    {
        return 0;
    }
} // namespace

void keepXErrorsNonFatal()
{
    // JUCE opens libX11 by name at run time too; this handle keeps it loaded.
    static void* const x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;

    if (auto* setHandler = reinterpret_cast<XSetErrorHandlerFn> (dlsym (x11, "XSetErrorHandler")))
        setHandler (ignoreXError);
}

} // namespace brevanto::host
