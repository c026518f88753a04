#include "OpenGLComponent.h"

#include "LightingShader.h"
#include "OpenGLErrors.h"

#include <glm/gtc/matrix_transform.hpp>

#include <limits>

namespace OpenGL
{

OpenGLComponent::OpenGLComponent()
{
    setOpaque (true);
}

OpenGLComponent::~OpenGLComponent() = default;

void OpenGLComponent::paint (juce::Graphics&)
{
    // Everything it shows is drawn through OpenGL.
}

void OpenGLComponent::resized()
{
    const juce::ScopedLock sl (lock);

    width = getWidth();
    height = getHeight();

    if (height > 0)
        projection = glm::perspective (0.7853982f, (float) width / (float) height, 0.1f, 100.0f);
}

void OpenGLComponent::newOpenGLContextCreated()
{
    const juce::ScopedLock sl (lock);

    elapsedMs = 0;
    lastMs = 0;

    logOpenGLErrors ("OpenGLComponent::newOpenGLContextCreated entrance");

    juce::gl::glEnable (juce::gl::GL_DEPTH_TEST);

    context = juce::OpenGLContext::getCurrentContext();

    if (context == nullptr)
        return;

    setShader (std::make_shared<LightingShader> (*context));

    shader->use();
    shader->setLightAmbient ({ 0.2f, 0.2f, 0.2f });
    shader->setLightDiffuse ({ 0.75f, 0.75f, 0.75f });
    shader->setLightSpecular ({ 1.0f, 1.0f, 1.0f });
    shader->setProjection (projection);

    context->setContinuousRepainting (continuousRepaint);

    logOpenGLErrors ("OpenGLComponent::newOpenGLContextCreated pre performOpenGLInitialization");

    performOpenGLInitialization();
}

void OpenGLComponent::renderOpenGL()
{
    const juce::ScopedLock sl (lock);

    logOpenGLErrors ("OpenGLComponent::renderOpenGL entrance");

    if (context == nullptr || shader == nullptr)
        return;

    using namespace juce::gl;

    const auto viewport = computeViewport (viewportOrigin, width, height, context->getRenderingScale());

    glViewport (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
    const auto scissorWasEnabled = glIsEnabled (GL_SCISSOR_TEST) != GL_FALSE;
    glEnable (GL_SCISSOR_TEST);
    glScissor (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());

    juce::OpenGLHelpers::clear (findColour (backgroundColourId, false));

    shader->use();

    const glm::vec3 eye { 0.0f, 0.0f, 3.5f / zoom };
    shader->setView (glm::lookAt (eye, glm::vec3 { 0.0f, 0.0f, -1.0f }, glm::vec3 { 0.0f, 1.0f, 0.0f }));
    shader->setViewPosition (eye);
    shader->setProjection (projection);

    if (continuousRepaint)
    {
        const auto now = juce::Time::getMillisecondCounter();
        elapsedMs += now - lastMs;
        lastMs = now;
    }

    shader->setModelMatrix (computeModelMatrix (elapsedMs));
    shader->setLightPosition ({ 212.132f, 212.132f, 300.0f });

    logOpenGLErrors ("OpenGLComponent::renderOpenGL pre performOpenGLRendering");

    performOpenGLRendering();

    if (! scissorWasEnabled)
        glDisable (GL_SCISSOR_TEST);
}

void OpenGLComponent::openGLContextClosing()
{
    const juce::ScopedLock sl (lock);

    performOpenGLShutdown();
    context = nullptr;
    setShader ({});
}

void OpenGLComponent::zoomIn()
{
    const juce::ScopedLock sl (lock);

    if (zoom <= 9.9f)
    {
        zoom += 0.1f;

        if (context != nullptr)
            context->triggerRepaint();
    }
}

void OpenGLComponent::zoomOut()
{
    const juce::ScopedLock sl (lock);

    if (zoom > 0.1f)
    {
        zoom -= 0.1f;

        if (context != nullptr)
            context->triggerRepaint();
    }
}

void OpenGLComponent::setContinuousRepainting (bool shouldRepaintContinuously)
{
    const juce::ScopedLock sl (lock);

    if (shouldRepaintContinuously == continuousRepaint)
        return;

    if (shouldRepaintContinuously)
        lastMs = juce::Time::getMillisecondCounter();

    continuousRepaint = shouldRepaintContinuously;

    if (context != nullptr)
        context->setContinuousRepainting (continuousRepaint);
}

float OpenGLComponent::getZoom() const
{
    const juce::ScopedLock sl (lock);
    return zoom;
}

void OpenGLComponent::setViewportOrigin (juce::Point<int> origin)
{
    const juce::ScopedLock sl (lock);
    viewportOrigin = origin;
}

juce::Point<int> OpenGLComponent::getViewportOrigin() const
{
    const juce::ScopedLock sl (lock);
    return viewportOrigin;
}

juce::Rectangle<int> OpenGLComponent::computeViewport (juce::Point<int> origin, int w, int h, double renderingScale)
{
    // Outwards, so that the viewport covers every pixel the component touches.
    const auto toInt = [] (double value)
    {
        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                   (double) std::numeric_limits<int>::max(),
                                   value);
    };

    const auto left = toInt (std::floor (origin.x * renderingScale));
    const auto bottom = toInt (std::floor (origin.y * renderingScale));
    const auto right = toInt (std::ceil ((origin.x + (double) w) * renderingScale));
    const auto top = toInt (std::ceil ((origin.y + (double) h) * renderingScale));

    return juce::Rectangle<int>::leftTopRightBottom (left, bottom, right, top);
}

glm::mat4 OpenGLComponent::computeModelMatrix (juce::uint32 elapsedMilliseconds)
{
    const auto angle = (float) elapsedMilliseconds * 1.5707964f * 0.25f / 999.0f;
    return glm::rotate (glm::mat4 (1.0f), angle, glm::vec3 { 0.5f, 1.0f, 0.15f });
}

} // namespace OpenGL
