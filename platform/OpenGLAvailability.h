#pragma once

#include <juce_core/juce_core.h>

#include <thread>

namespace OpenGL
{

/** Whether an OpenGL context of the framework's default pixel format can be
    had on the given X display (nullptr: the one named by DISPLAY).

    JUCE 7.0.5 takes a missing GLX for a created context and then crashes on
    its render thread, so this must be known before a context is attached.
*/
bool canCreateOpenGLContext (const char* displayName);

/** canCreateOpenGLContext for the default display, asked once per process. */
bool isOpenGLAvailable();

/** Loads and starts the OpenGL driver for the framework's own X display on
    a thread of its own, as the first context would otherwise do once its
    window is shown, at the cost of tens of milliseconds before the first
    frame. The client's GLX keeps the driver for the display until the
    display is closed, and the framework asks the same display for its
    context.

    Make it on the message thread, once the framework's desktop exists, and
    let the window be built meanwhile; wait for it before a context is
    attached to anything shown. Where OpenGL is not available it does
    nothing.
*/
class OpenGLDriverLoader final
{
public:
    OpenGLDriverLoader();

    /** Waits for the loading, if it has not been waited for. */
    ~OpenGLDriverLoader();

    /** Returns once the driver is loaded, or found not to be there. */
    void waitUntilLoaded();

private:
    std::thread loading;

    JUCE_DECLARE_NON_COPYABLE (OpenGLDriverLoader)
};

} // namespace OpenGL
