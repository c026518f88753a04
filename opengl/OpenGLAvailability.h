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

} // namespace OpenGL
