/*
 * Draws a default line array through its own LineArrayRenderer inside an OpenGL probe component,
 * and reads back the pixels of a frame. The constructor wires the probe's callbacks. Initialise
 * builds both shaders and hands them to the renderer. Each render sets blending and an
 * orthographic projection from the current WorldView before the renderer draws. Shutdown lets go
 * of the shaders. draw changes the view under the probe's lock, then waits for the host's next
 * frame and copies its pixels inside that frame.
 */
#include "tests/renderers/ArrayScene.h"

#include "opengl/BasicShader.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

namespace RendererTesting
{

ArrayScene::ArrayScene (const WorldView& initialView)
    : controller (makeLineArrayController (makeLineArray()))
    , renderer (controller)
    , view (initialView)
{
    renderer.setModelRepository (std::make_shared<OpenGL::ModelRepository>());

    // The host takes the controller's lock around each frame, so the array is not changed while a
    // frame reads it.
    host.setFrameLock (&controller->getLock());
    host.addAndMakeVisible (probe);
    host.addOpenGLComponent (&probe);
    // The probe takes the view's size in pixels, for example 6 inches at 100 pixels per inch gives
    // 600.
    host.onLayout = [this]
    { probe.setBounds (0, 0, view.getWidth(), view.getHeight()); };
    probe.setColour (OpenGL::OpenGLComponent::backgroundColourId, background);

    probe.onInitialise = [this]
    {
        basicShader = std::make_shared<OpenGL::BasicShader> (*juce::OpenGLContext::getCurrentContext());
        lightingShader = probe.getLightingShader();

        // wrapLightingShader is read here, when the context is created, so a test must set it
        // before show for it to take effect.
        if (wrapLightingShader)
            lightingShader = wrapLightingShader (lightingShader);

        renderer.setShader (lightingShader);
        renderer.setBasicShader (basicShader);
        renderer.newOpenGLContextCreated();
    };

    probe.onRender = [this]
    {
        using namespace juce::gl;

        // What the array view sets for its frame.
        glEnable (GL_BLEND);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable (GL_MULTISAMPLE);
        glDisable (GL_DEPTH_TEST);

        // The projection is in inches, so one world unit covers pixelsPerInch pixels; anything
        // with z outside -100 to 100 is clipped.
        const auto projection = glm::ortho (view.left, view.right, view.bottom, view.top, -100.0f, 100.0f);
        // Each shader is made current with use before its uniforms are set, because the uniforms
        // go to whichever program is in use.
        lightingShader->use();
        lightingShader->setProjection (projection);
        basicShader->use();
        basicShader->setModelMatrix (glm::mat4 (1.0f));
        basicShader->setProjection (projection);

        renderer.renderOpenGL();

        if (afterRendering)
            afterRendering();
    };

    probe.onShutdown = [this]
    {
        // The renderer is told first, while its shaders still exist; the shared pointers are then
        // cleared so that nothing holds them after the context is gone.
        renderer.openGLContextClosing();
        renderer.setShader ({});
        basicShader.reset();
        lightingShader.reset();
    };
}

ArrayScene::~ArrayScene()
{
    // The body runs before any member is destroyed, so the window closes while the probe, host and
    // renderer still exist.
    closer.reset();
}

bool ArrayScene::show()
{
    // Made in place: a temporary closer would close the window as it goes.
    closer.reset (new OpenGLTesting::WindowCloser { host });
    return OpenGLTesting::showOnDesktop (host, view.getWidth(), view.getHeight(), 20000);
}

OpenGLTesting::Pixels ArrayScene::draw (const WorldView& worldView)
{
    {
        // As an array view gives it its visible area, under the lock its
        // frames are drawn under.
        const juce::ScopedLock sl (probe.getLock());
        view = worldView;
        // World y grows upwards, so the rectangle's y holds the world bottom and its height is top
        // minus bottom.
        renderer.setVisibleArea (juce::Rectangle<float>::leftTopRightBottom (view.left, view.bottom, view.right, view.top), view.pixelsPerInch);
    }

    OpenGLTesting::Pixels pixels;
    // The size is copied so that the frame callback does not read view, which draw may change
    // again.
    const auto width = view.getWidth(), height = view.getHeight();
    // The pixels are read inside the frame callback, where the context is current and the frame
    // has just been drawn.
    EXPECT_TRUE (host.runAfterNextFrame ([&pixels, width, height]
                                         { pixels = OpenGLTesting::readPixels (width, height); },
                                         20000));
    return pixels;
}

} // namespace RendererTesting
