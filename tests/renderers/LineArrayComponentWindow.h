#pragma once

#include "tests/renderers/LineArrayComponentTestSupport.h"
#include "tests/support/OpenGLTestWindow.h"

#include <gtest/gtest.h>

namespace ArrayViewTesting
{
/** The pixels the window shows: its multisampled frame resolved, as the
    swap does. (Read directly, llvmpipe gives one sample of each pixel.)
    Call on the render thread.
*/
inline OpenGLTesting::Pixels readShownPixels (int width, int height)
{
    using namespace juce::gl;

    juce::OpenGLFrameBuffer resolved;
    resolved.initialise (*juce::OpenGLContext::getCurrentContext(), width, height);

    glBindFramebuffer (GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, resolved.getFrameBufferID());
    glBlitFramebuffer (0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    glBindFramebuffer (GL_FRAMEBUFFER, resolved.getFrameBufferID());
    auto pixels = OpenGLTesting::readPixels (width, height);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    return pixels;
}

constexpr int width = 600;
constexpr int height = 400;

/** The grid view (or the view given) filling a real window, its frames
    holding the array's lock.
*/
struct GridWindow
{
    explicit GridWindow (ViewFixture viewFixture = ViewFixture::gridView (width, height))
        : fixture (std::move (viewFixture))
    {
        host.setFrameLock (&fixture.controller->getLock());
        host.addAndMakeVisible (*fixture.view);
        host.addOpenGLComponent (fixture.view.get());
        host.onLayout = [this]
        { fixture.view->setBounds (0, 0, width, height); };
    }

    OpenGLTesting::Pixels draw()
    {
        OpenGLTesting::Pixels pixels;
        EXPECT_TRUE (host.runAfterNextFrame ([&pixels]
                                             { pixels = OpenGLTesting::readPixels (width, height); }));
        return pixels;
    }

    /** A press and release through the window's own mouse dispatch, with the
        keyboard modifiers held as the X server would report them.
    */
    void click (juce::Point<int> position, juce::ModifierKeys keys)
    {
        auto* peer = host.getPeer();
        ASSERT_NE (peer, nullptr);

        const auto previous = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = keys;

        const auto send = [&] (juce::ModifierKeys mods)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        };

        send (keys.withFlags (juce::ModifierKeys::leftButtonModifier));
        send (keys);
        juce::ModifierKeys::currentModifiers = previous;
    }

    void doubleClick (juce::Point<int> position, juce::ModifierKeys keys)
    {
        click (position, keys);
        click (position, keys);
        OpenGLTesting::pumpUntil ([]
                                  { return false; },
                                  50);
    }

    ViewFixture fixture;
    OpenGLTesting::TestHost host;
    OpenGLTesting::WindowCloser closer { host };
};
} // namespace ArrayViewTesting
