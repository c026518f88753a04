#pragma once

#include "opengl/OpenGLComponentHost.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace OpenGLTesting
{

/** Collects the log lines written while it exists. */
class CapturingLogger final : public juce::Logger
{
public:
    CapturingLogger();
    ~CapturingLogger() override;

    juce::StringArray getLines() const;
    int countLinesContaining (const juce::String& text) const;

protected:
    void logMessage (const juce::String& message) override;

private:
    juce::CriticalSection lock;
    juce::StringArray lines;
};

/** An OpenGL child whose drawing the test supplies. The callbacks are set
    before the host is shown and run on the render thread, under the
    component's lock, with the context current.
*/
class ProbeComponent final : public OpenGL::OpenGLComponent
{
public:
    std::function<void()> onInitialise;
    std::function<void()> onRender;
    std::function<void()> onShutdown;

    std::atomic<int> initialisations { 0 };
    std::atomic<int> shutdowns { 0 };

    std::shared_ptr<OpenGL::ILightingShader> getLightingShader();

    /** The lock an owner holds while it changes what the component draws. */
    juce::CriticalSection& getLock() noexcept { return lock; }

    void performOpenGLInitialization() override;
    void performOpenGLRendering() override;
    void performOpenGLShutdown() override;
};

/** A host whose frames can be counted and after whose frames the test can
    run code on the render thread.
*/
class TestHost final : public OpenGL::OpenGLComponentHost
{
public:
    explicit TestHost (bool multisampleWindow = true)
        : OpenGL::OpenGLComponentHost (multisampleWindow)
    {
    }

    ~TestHost() override;

    std::function<void()> onLayout;

    /** Runs the job on the render thread right after the next frame that
        begins after this call, and waits for it, pumping the message loop.
    */
    bool runAfterNextFrame (std::function<void()> job, int timeoutMs = 60000);

    int getFrameCount() const noexcept { return frames.load(); }

    void layoutChildren() override;
    void renderOpenGL() override;

private:
    juce::CriticalSection jobLock;
    std::vector<std::function<void()>> jobs;
    std::atomic<int> frames { 0 };
};

/** Closes the window when it goes, so that a test that stops early never
    destroys what the render thread draws while it still runs. Declare it
    after the host, its children and whatever their drawing uses.
*/
struct WindowCloser
{
    ~WindowCloser();

    TestHost& host;
};

/** Pumps the message loop until the condition holds or the time is up. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 30000);

/** Puts the host on the desktop at the given size and waits (up to the
    timeout) for its first frame.
*/
bool showOnDesktop (TestHost& host, int width, int height, int timeoutMs = 60000);

/** Detaches the context and takes the host off the desktop. */
void closeWindow (TestHost& host);

/** RGBA bytes of the window's framebuffer, bottom row first; call on the render thread. */
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<juce::uint8> rgba;

    /** x from the left, y from the bottom. */
    juce::Colour at (int x, int y) const;
    int countInside (juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& predicate) const;
};

Pixels readPixels (int width, int height);

} // namespace OpenGLTesting
