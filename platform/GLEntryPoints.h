#pragma once

#include <juce_opengl/juce_opengl.h>

namespace OpenGL
{

/** The address of an OpenGL function of the context that is current on the
    calling thread, looked up the way the framework looks up its own entry
    points on this platform (glXGetProcAddress on X11); nullptr when no
    context is current or the name is unknown.
*/
void* getEntryPoint (const char* name);

/** glGenerateMipmap of the current context, fetched on every call so that a
    context created anew is always asked for its own. Does nothing without a
    current context.
*/
void generateMipmap (GLenum target);

} // namespace OpenGL
