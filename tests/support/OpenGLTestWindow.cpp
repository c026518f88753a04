/*
 * Runs test code inside a real OpenGL window and records what it logs and draws. TestHost keeps a
 * locked queue of jobs that its renderOpenGL drains after each frame; runAfterNextFrame queues one
 * and pumps the message loop until a shared flag shows it ran, and showOnDesktop pumps the same
 * way until the first frame. ProbeComponent counts its initialisations and shutdowns and passes
 * each render-thread callback to a function the test sets. CapturingLogger is the JUCE logger
 * while it lives and stores each line under a lock, and readPixels copies the framebuffer into a
 * Pixels buffer read from the bottom row up.
 */
#include "tests/support/OpenGLTestWindow.h"

namespace OpenGLTesting
{

CapturingLogger::CapturingLogger()
{
    juce::Logger::setCurrentLogger (this);
}

CapturingLogger::~CapturingLogger()
{
    // Clears the current logger whatever it is by then, so loggers are expected to nest one at a
    // time.
    juce::Logger::setCurrentLogger (nullptr);
}

juce::StringArray CapturingLogger::getLines() const
{
    // Returns a copy under the lock, so the test can read it while another thread goes on logging.
    const juce::ScopedLock sl (lock);
    return lines;
}

int CapturingLogger::countLinesContaining (const juce::String& text) const
{
    const juce::ScopedLock sl (lock);
    auto count = 0;

    for (const auto& line : lines)
        if (line.contains (text))
            ++count;

    return count;
}

void CapturingLogger::logMessage (const juce::String& message)
{
    const juce::ScopedLock sl (lock);
    lines.add (message);
}

std::shared_ptr<OpenGL::ILightingShader> ProbeComponent::getLightingShader()
{
    const juce::ScopedLock sl (lock);
    return shader;
}

void ProbeComponent::performOpenGLInitialization()
{
    // Counted even when no callback is set, so a test can check how often the context was made.
    ++initialisations;

    if (onInitialise)
        onInitialise();
}

void ProbeComponent::performOpenGLRendering()
{
    if (onRender)
        onRender();
}

void ProbeComponent::performOpenGLShutdown()
{
    ++shutdowns;

    if (onShutdown)
        onShutdown();
}

TestHost::~TestHost()
{
    // Before this class's part is gone: the render thread calls into it.
    shutdown();
}

bool TestHost::runAfterNextFrame (std::function<void()> job, int timeoutMs)
{
    // The flag is shared rather than captured by reference, so a job that runs after the wait
    // timed out still writes to live memory.
    auto done = std::make_shared<std::atomic<bool>> (false);

    {
        const juce::ScopedLock sl (jobLock);
        jobs.push_back ([job = std::move (job), done]
                        {
                            job();
                            done->store (true); });
    }

    // Asks for a frame at once, so the job does not wait for some other cause to draw.
    triggerRepaint();
    return pumpUntil ([done]
                      { return done->load(); },
                      timeoutMs);
}

void TestHost::layoutChildren()
{
    if (onLayout)
        onLayout();
}

void TestHost::renderOpenGL()
{
    // Only jobs queued before this frame began run after it, so that a job
    // sees every change made before it was queued.
    std::vector<std::function<void()>> toRun;

    {
        const juce::ScopedLock sl (jobLock);
        toRun.swap (jobs);
    }

    OpenGL::OpenGLComponentHost::renderOpenGL();

    // Jobs run outside jobLock, so a job may queue another, which then waits for a later frame.
    for (auto& job : toRun)
        job();

    // The count rises only after the frame's jobs, so a wait for a count above zero ends once a
    // first frame and its jobs are done.
    ++frames;
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is tested before the deadline, so one already true returns true even with a
    // timeout of 0.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        // Each round dispatches messages for up to 5 ms, so repaints and async updates go on while
        // the test waits.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

bool showOnDesktop (TestHost& host, int width, int height, int timeoutMs)
{
    host.setBounds (0, 0, width, height);
    host.addToDesktop (0);
    host.setVisible (true);
    return pumpUntil ([&host]
                      { return host.getFrameCount() > 0; },
                      timeoutMs);
}

void closeWindow (TestHost& host)
{
    host.shutdown();
    host.removeFromDesktop();
}

WindowCloser::~WindowCloser()
{
    closeWindow (host);
}

juce::Colour Pixels::at (int x, int y) const
{
    // Four bytes per pixel, rows bottom first: (2, 1) in a buffer 4 wide starts at byte (1 * 4 +
    // 2) * 4 = 24; x and y must lie inside the buffer.
    const auto* p = rgba.data() + ((size_t) y * (size_t) width + (size_t) x) * 4;
    return juce::Colour (p[0], p[1], p[2], p[3]);
}

int Pixels::countInside (juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& predicate) const
{
    auto count = 0;

    // The area uses the same bottom-up coordinates as at, and its right and bottom edges are
    // exclusive.
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (predicate (at (x, y)))
                ++count;

    return count;
}

Pixels readPixels (int width, int height)
{
    using namespace juce::gl;

    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.rgba.resize ((size_t) width * (size_t) height * 4);

    // Alignment 1 keeps each row exactly width * 4 bytes, the stride that at assumes.
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
    return pixels;
}

} // namespace OpenGLTesting
