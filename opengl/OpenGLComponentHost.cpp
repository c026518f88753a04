#include "OpenGLComponentHost.h"

#include "OpenGLAvailability.h"

#include <optional>

namespace OpenGL
{
namespace
{
juce::String describeContext()
{
    using namespace juce::gl;

    const auto text = [] (GLenum name)
    {
        const auto* value = glGetString (name);
        return value != nullptr ? juce::String (reinterpret_cast<const char*> (value)) : juce::String ("unknown");
    };

    const auto versionText = text (GL_VERSION);
    const auto major = versionText.upToFirstOccurrenceOf (".", false, false).getIntValue();
    const auto minor = versionText.fromFirstOccurrenceOf (".", false, false).getIntValue();

    // The profile can only be asked of a 3.2 context or later; asking an
    // older one would leave an error for the first checkpoint to report.
    juce::String profile ("legacy");

    if (major > 3 || (major == 3 && minor >= 2))
    {
        GLint mask = 0;
        glGetIntegerv (GL_CONTEXT_PROFILE_MASK, &mask);
        profile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0 ? "core" : "compatibility";
    }

    const auto usable = profile == "core" && (major > 3 || (major == 3 && minor >= 3));

    const juce::String opening (usable ? "OpenGL context created: "
                                       : "OpenGL context created without the 3.3 core profile the views need: ");
    const auto obtained = juce::String (major) + "." + juce::String (minor) + " " + profile + " profile";

    return opening + obtained + " (\"" + versionText + "\", \"" + text (GL_RENDERER) + "\")";
}
} // namespace

OpenGLComponentHost::OpenGLComponentHost()
    : openGLAvailable (OpenGL::isOpenGLAvailable())
{
    context.setRenderer (this);
    context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    context.setMultisamplingEnabled (true);

    if (openGLAvailable)
        context.attachTo (*this);
    else
        juce::Logger::writeToLog ("OpenGL is not available on this display: the array views are not drawn");
}

OpenGLComponentHost::~OpenGLComponentHost()
{
    if (context.isAttached())
        context.detach();
}

void OpenGLComponentHost::addOpenGLComponent (OpenGLComponent* component)
{
    components.addIfNotAlreadyThere (component);
}

void OpenGLComponentHost::shutdown()
{
    context.detach();
    components.clear();
}

void OpenGLComponentHost::setFrameLock (juce::CriticalSection* lockToTakeFirst)
{
    frameLock = lockToTakeFirst;
}

void OpenGLComponentHost::triggerRepaint()
{
    context.triggerRepaint();
}

void OpenGLComponentHost::resized()
{
    const juce::ScopedLock sl (lock);

    layoutChildren();

    for (auto* child : components)
    {
        const auto topLeft = child->getBoundsInParent().getTopLeft();
        child->setViewportOrigin ({ topLeft.x, getHeight() - topLeft.y - child->getHeight() });
    }
}

void OpenGLComponentHost::newOpenGLContextCreated()
{
    juce::Logger::writeToLog (describeContext());

    for (auto* child : components)
        child->newOpenGLContextCreated();
}

void OpenGLComponentHost::renderOpenGL()
{
    // The framework clears its own errors after this hook returns, so what is
    // pending now was left by its painting of the ordinary children since
    // (JUCE 7.0.5 does that without a vertex array in a core profile). Those
    // are not ours to report, and would otherwise be logged every frame.
    while (juce::gl::glGetError() != juce::gl::GL_NO_ERROR)
    {
    }

    // The frame lock comes first: a change of the model holds it while it
    // asks for the host's lock (through the layout it causes).
    std::optional<juce::ScopedLock> frame;

    if (auto* modelLock = frameLock.load())
        frame.emplace (*modelLock);

    const juce::ScopedLock sl (lock);

    juce::OpenGLHelpers::clear (juce::Colours::white);

    for (auto* child : components)
        child->renderOpenGL();
}

void OpenGLComponentHost::openGLContextClosing()
{
    for (auto* child : components)
        child->openGLContextClosing();
}

} // namespace OpenGL
