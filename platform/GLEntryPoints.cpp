/*
 * Looks up OpenGL functions in the current context through the framework, and calls
 * glGenerateMipmap only when the context provides it.
 */
#include "platform/GLEntryPoints.h"

namespace OpenGL
{

void* getEntryPoint (const char* name)
{
    if (juce::OpenGLContext::getCurrentContext() == nullptr)
        return nullptr;

    return juce::OpenGLHelpers::getExtensionFunction (name);
}

void generateMipmap (GLenum target)
{
    using GenerateMipmap = void (*) (GLenum);

    if (auto* function = reinterpret_cast<GenerateMipmap> (getEntryPoint ("glGenerateMipmap")))
        function (target);
}

} // namespace OpenGL
