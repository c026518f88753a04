/*
 * Draws a slowly turning, lit model view through an OpenGL context, and can keep the drawn scene
 * in a frame buffer so that unchanged frames are copied instead of redrawn. The context hooks run
 * on the render thread and the setters elsewhere; one lock guards the camera, size and flags,
 * while sceneChanged is set without it. newOpenGLContextCreated makes the shader. renderOpenGL
 * either shows the kept picture or calls renderScene, which sets the camera and calls
 * performOpenGLRendering. openGLContextClosing releases what the context owned.
 */
#include "opengl/OpenGLComponent.h"

#include "opengl/LightingShader.h"
#include "opengl/OpenGLErrors.h"
#include "opengl/SceneBuffer.h"
#include "opengl/ScopedGLState.h"

#include <glm/gtc/matrix_transform.hpp>

#include <limits>
#include <utility>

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

// The render thread reads the size under the same lock. The projection has a 45-degree vertical
// field; at 800 by 600 the aspect is 1.333. A zero height keeps the old projection rather than
// divide by zero.
void OpenGLComponent::resized()
{
    const juce::ScopedLock sl (lock);

    width = getWidth();
    height = getHeight();

    if (height > 0)
        projection = glm::perspective (0.7853982f, (float) width / (float) height, 0.1f, 100.0f);

    sceneChanged = true;
}

// Runs with the new context current: restarts the turning clock, marks the scene changed and
// creates the shader with its fixed light colours.
void OpenGLComponent::newOpenGLContextCreated()
{
    const juce::ScopedLock sl (lock);

    elapsedMs = 0;
    lastMs = 0;
    sceneChanged = true;

    logOpenGLErrors ("OpenGLComponent::newOpenGLContextCreated entrance");

    juce::gl::glEnable (juce::gl::GL_DEPTH_TEST);

    context = juce::OpenGLContext::getCurrentContext();

    // Without a current context no shader is made, and renderOpenGL then draws nothing.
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

// Records the scene into the scene buffer only when it was marked changed or has no picture of the
// viewport's size; caching must be on and continuous repainting off.
void OpenGLComponent::drawChangedScene()
{
    const juce::ScopedLock sl (lock);

    if (context == nullptr || shader == nullptr || ! keepScene || continuousRepaint)
        return;

    const auto viewport = computeViewport (viewportOrigin, width, height, context->getRenderingScale());

    if (sceneBuffer == nullptr)
        sceneBuffer = std::make_unique<SceneBuffer> (*context);

    // Taken before drawing: a change reported while the scene is being
    // drawn is drawn by the next frame.
    if (! sceneChanged.exchange (false) && sceneBuffer->hasPicture (viewport.getWidth(), viewport.getHeight()))
        return;

    // Without a frame buffer to keep it in, renderOpenGL() draws it straight,
    // on every frame.
    if (! sceneBuffer->record (viewport.getWidth(), viewport.getHeight(), [this]
                               { renderScene(); }))
        sceneChanged = true;
}

// Lets the scene buffer finish a recorded picture and tells listeners when it did.
void OpenGLComponent::resolveChangedScene()
{
    const juce::ScopedLock sl (lock);

    if (sceneBuffer == nullptr || ! keepScene || continuousRepaint)
        return;

    if (sceneBuffer->resolve())
        listeners.call ([this] (Listener& l)
                        { l.pictureResolved (*this); });
}

// Sets viewport and scissor to the component's area at the rendering scale. It then shows the kept
// picture when one of the right size exists, and otherwise draws the scene directly.
void OpenGLComponent::renderOpenGL()
{
    const juce::ScopedLock sl (lock);

    logOpenGLErrors ("OpenGLComponent::renderOpenGL entrance");

    if (context == nullptr || shader == nullptr)
        return;

    using namespace juce::gl;

    const auto keeping = keepScene && ! continuousRepaint;

    // Nothing to do when the host has had it drawn already this frame.
    if (keeping)
        drawChangedScene();

    const auto viewport = computeViewport (viewportOrigin, width, height, context->getRenderingScale());

    glViewport (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
    ScopedGLState state;
    state.enable (GL_SCISSOR_TEST);
    glScissor (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());

    // Without a kept picture of this size the scene is drawn straight.
    if (keeping && sceneBuffer != nullptr && sceneBuffer->hasPicture (viewport.getWidth(), viewport.getHeight()))
    {
        if (sceneBuffer->draw (viewport))
            listeners.call ([this] (Listener& l)
                            { l.pictureResolved (*this); });
    }
    else
        renderScene();
}

void OpenGLComponent::renderScene()
{
    juce::OpenGLHelpers::clear (findColour (backgroundColourId, false));

    shader->use();

    // The eye sits on the z axis and moves in as zoom grows: zoom 1 puts it at 3.5, zoom 2 at
    // 1.75.
    const glm::vec3 eye { 0.0f, 0.0f, 3.5f / zoom };
    shader->setView (glm::lookAt (eye, glm::vec3 { 0.0f, 0.0f, -1.0f }, glm::vec3 { 0.0f, 1.0f, 0.0f }));
    shader->setViewPosition (eye);
    shader->setProjection (projection);

    if (continuousRepaint)
    {
        // Time accumulates only while turning continuously, so the model keeps its angle when it
        // stops; unsigned subtraction stays right across the counter's wrap.
        const auto now = juce::Time::getMillisecondCounter();
        elapsedMs += now - lastMs;
        lastMs = now;
    }

    shader->setModelMatrix (computeModelMatrix (elapsedMs));
    shader->setLightPosition ({ 212.132f, 212.132f, 300.0f });

    logOpenGLErrors ("OpenGLComponent::renderOpenGL pre performOpenGLRendering");

    performOpenGLRendering();
    listeners.call ([this] (Listener& l)
                    { l.sceneDrawn (*this); });
}

void OpenGLComponent::openGLContextClosing()
{
    const juce::ScopedLock sl (lock);

    // The subclass shuts down first, then the scene buffer and shader are released.
    performOpenGLShutdown();
    sceneBuffer.reset();
    context = nullptr;
    setShader ({});
}

void OpenGLComponent::zoomIn()
{
    const juce::ScopedLock sl (lock);

    // Zoom moves in steps of 0.1, between about 0.1 and 10; each step marks the scene changed and
    // asks for a frame.
    if (zoom <= 9.9f)
    {
        zoom += 0.1f;
        sceneChanged = true;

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
        sceneChanged = true;

        if (context != nullptr)
            context->triggerRepaint();
    }
}

void OpenGLComponent::setContinuousRepainting (bool shouldRepaintContinuously)
{
    const juce::ScopedLock sl (lock);

    if (shouldRepaintContinuously == continuousRepaint)
        return;

    // Restarting the clock keeps the stopped time out of elapsedMs.
    if (shouldRepaintContinuously)
        lastMs = juce::Time::getMillisecondCounter();

    continuousRepaint = shouldRepaintContinuously;

    // A kept picture is drawn again once the turning stops.
    sceneChanged = true;

    if (context != nullptr)
        context->setContinuousRepainting (continuousRepaint);
}

void OpenGLComponent::setSceneCaching (bool shouldKeepScene)
{
    const juce::ScopedLock sl (lock);
    keepScene = shouldKeepScene;
    sceneChanged = true;
}

bool OpenGLComponent::isSceneCaching() const
{
    const juce::ScopedLock sl (lock);
    return keepScene;
}

void OpenGLComponent::invalidateScene()
{
    // Marking the change needs no lock.
    sceneChanged = true;

    // On the message thread a repaint asks the host for a frame (and keeps
    // whatever the framework paints over the component in step); elsewhere
    // the context is asked directly.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::Component::repaint();
        return;
    }

    const juce::ScopedLock sl (lock);

    if (context != nullptr)
        context->triggerRepaint();
}

void OpenGLComponent::addListener (Listener* listener)
{
    listeners.add (listener);
}

void OpenGLComponent::removeListener (Listener* listener)
{
    listeners.remove (listener);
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

// Scales the area to pixels, rounding edges outwards and clamping to int range: origin (10, 20)
// and 100 by 50 at scale 1.5 give left 15, bottom 30, right 165, top 105.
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
    // The angle grows by about π/8 radians a second, a quarter turn in roughly four seconds, about
    // an axis that glm::rotate normalises.
    const auto angle = (float) elapsedMilliseconds * 1.5707964f * 0.25f / 999.0f;
    return glm::rotate (glm::mat4 (1.0f), angle, glm::vec3 { 0.5f, 1.0f, 0.15f });
}

} // namespace OpenGL
