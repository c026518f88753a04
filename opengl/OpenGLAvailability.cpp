#include "OpenGLAvailability.h"

#include <X11/Xlib.h>

#include <GL/glx.h>

#include <mutex>

namespace OpenGL
{

bool canCreateOpenGLContext (const char* displayName)
{
    // This may be the process's first Xlib call, before JUCE makes Xlib
    // thread-safe for its render thread; it must come first for that.
    XInitThreads();

    auto* display = XOpenDisplay (displayName);

    if (display == nullptr)
        return false;

    auto available = false;
    int errorBase = 0, eventBase = 0;

    if (glXQueryExtension (display, &errorBase, &eventBase))
    {
        // The same request as the framework's: without a matching
        // configuration its native context would be made from nothing.
        const int attributes[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                   GLX_DOUBLEBUFFER, True,
                                   GLX_RED_SIZE, 8,
                                   GLX_GREEN_SIZE, 8,
                                   GLX_BLUE_SIZE, 8,
                                   GLX_ALPHA_SIZE, 8,
                                   GLX_DEPTH_SIZE, 16,
                                   None };
        int count = 0;

        if (auto* configs = glXChooseFBConfig (display, DefaultScreen (display), attributes, &count))
        {
            available = count > 0;
            XFree (configs);
        }
    }

    XCloseDisplay (display);
    return available;
}

bool isOpenGLAvailable()
{
    static std::once_flag asked;
    static bool available = false;
    std::call_once (asked, []
                    { available = canCreateOpenGLContext (nullptr); });
    return available;
}

} // namespace OpenGL
