#pragma once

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

/** Loads and starts the OpenGL driver for the framework's own X display, as
    the first context would otherwise do on the message thread once its
    window is shown, at the cost of tens of milliseconds before the first
    frame. Call it on the message thread while other work goes on elsewhere;
    where OpenGL is not available it does nothing.
*/
void loadOpenGLDriver();

} // namespace OpenGL
