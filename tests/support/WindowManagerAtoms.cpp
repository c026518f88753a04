/*
 * Opens its own connection to the default display, creates each named atom there, and closes the
 * connection again.
 */
#include "tests/support/WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace OpenGLTesting
{

void makeWindowManagerAtoms()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                              "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    // Atoms are server-wide, so those made here remain for the connection JUCE opens later.
    XCloseDisplay (display);
}

} // namespace OpenGLTesting
