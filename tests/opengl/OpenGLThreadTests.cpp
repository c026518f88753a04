// What the message thread and the render thread share: the frame lock, and
// paths and labels rebuilt while they are drawn. Run under ThreadSanitizer.
#include "tests/support/OpenGLTestWindow.h"

#include "opengl/BasicShader.h"
#include "opengl/Label.h"
#include "opengl/Path.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <thread>

using namespace OpenGLTesting;

TEST (ComponentHost, TakesTheFrameLockAroundEveryFrame)
{
    juce::CriticalSection modelLock;
    TestHost host;
    ProbeComponent child;
    std::atomic<int> framesWithLockFree { 0 }, framesWithLockHeld { 0 };

    child.onRender = [&]
    {
        // Another thread cannot have the lock while a frame is drawn.
        std::thread other ([&]
                           {
            if (modelLock.tryEnter())
            {
                modelLock.exit();
                ++framesWithLockFree;
            }
            else
            {
                ++framesWithLockHeld;
            } });
        other.join();
    };

    host.setFrameLock (&modelLock);
    host.addAndMakeVisible (child);
    host.addOpenGLComponent (&child);
    host.onLayout = [&]
    { child.setBounds (0, 0, 40, 40); };
    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, 40, 40));

    const auto framesDrawn = [&]
    { return framesWithLockFree.load() + framesWithLockHeld.load(); };
    int framesWhileHeld = 0;

    {
        const juce::ScopedLock sl (modelLock);
        const auto before = framesDrawn();
        host.triggerRepaint();
        juce::Thread::sleep (200);
        framesWhileHeld = framesDrawn() - before;
    }

    const auto afterRelease = framesDrawn();
    host.triggerRepaint();
    EXPECT_TRUE (pumpUntil ([&]
                            { return framesDrawn() > afterRelease; }));
    closeWindow (host);

    EXPECT_EQ (framesWhileHeld, 0);
    EXPECT_GT (framesWithLockHeld.load(), 0);
    EXPECT_EQ (framesWithLockFree.load(), 0);
}

TEST (SharedGeometry, CanBeRebuiltOnTheMessageThreadWhileItIsDrawn)
{
    constexpr int size = 120;
    TestHost host;
    ProbeComponent view;
    OpenGL::Path path;
    OpenGL::Label label;
    std::shared_ptr<OpenGL::IBasicShader> shader;

    host.addAndMakeVisible (view);
    host.addOpenGLComponent (&view);
    host.onLayout = [&]
    { view.setBounds (0, 0, size, size); };
    view.setColour (OpenGL::OpenGLComponent::backgroundColourId, juce::Colours::white);
    path.setColour (juce::Colours::black);
    label.setColour (juce::Colours::black);
    label.setFont (juce::Font (20.0f));

    view.onInitialise = [&]
    {
        shader = std::make_shared<OpenGL::BasicShader> (*juce::OpenGLContext::getCurrentContext());
        path.setShader (shader);
        label.setShader (shader);
    };

    view.onRender = [&]
    {
        juce::gl::glDisable (juce::gl::GL_DEPTH_TEST);
        shader->use();
        shader->setProjection (glm::ortho (0.0f, (float) size, 0.0f, (float) size, -10.0f, 10.0f));
        shader->setModelMatrix (glm::mat4 (1.0f));
        path.renderOpenGL();
        label.renderOpenGL();
    };

    view.onShutdown = [&]
    {
        path.openGLContextClosing();
        label.openGLContextClosing();
        path.setShader ({});
        label.setShader ({});
        shader.reset();
    };

    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, size, size));
    view.setContinuousRepainting (true);

    for (int i = 0; i < 100; ++i)
    {
        const auto offset = (float) (i % 20);

        path.clear();
        path.addRectangle (10.0f + offset, 10.0f, 40.0f + offset, 40.0f);
        path.addEllipse (80.0f, 30.0f, 10.0f + offset * 0.5f, 10.0f);

        {
            // As an owner does: the size and the image under the component's lock.
            const juce::ScopedLock sl (view.getLock());
            label.setSize (60, 20);
            label.setText (juce::String (i));
            label.setBounds (10.0f, 110.0f, 70.0f, 90.0f - offset);
            label.updateImage();
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    path.clear();
    path.addRectangle (10.0f, 10.0f, 40.0f, 40.0f);

    Pixels pixels;
    ASSERT_TRUE (host.runAfterNextFrame ([&pixels]
                                         { pixels = readPixels (size, size); }));
    closeWindow (host);

    EXPECT_GT (host.getFrameCount(), 10);
    EXPECT_EQ (pixels.at (25, 25), juce::Colour (0xff000000));
    EXPECT_EQ (pixels.at (80, 30), juce::Colour (0xffffffff));
}
