/*
 * Drains OpenGL's pending errors at a named checkpoint, logging each error code together with that
 * checkpoint's name.
 */
#include "opengl/OpenGLErrors.h"

#include <juce_opengl/juce_opengl.h>

namespace OpenGL
{

void logOpenGLErrors (const char* where)
{
    for (auto error = juce::gl::glGetError(); error != juce::gl::GL_NO_ERROR; error = juce::gl::glGetError())
        juce::Logger::writeToLog ("***** openGL error " + juce::String ((juce::uint32) error) + " " + juce::String (where));
}

} // namespace OpenGL
