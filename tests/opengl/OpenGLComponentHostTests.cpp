#include "tests/support/OpenGLTestWindow.h"
#include "tests/support/SceneDrawCounter.h"

#include "opengl/OpenGLErrors.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

using namespace OpenGLTesting;

namespace
{
constexpr int hostWidth = 320;
constexpr int hostHeight = 200;

// Software OpenGL under the sanitizers on a loaded machine with two cores
// draws a few frames a second; the deadline only keeps a stuck host from
// hanging the test.
constexpr int frameSeriesDeadlineMs = 180000;

/** The viewport the host gives a child: its bounds with y measured upwards. */
juce::Rectangle<int> expectedViewport (juce::Rectangle<int> bounds)
{
    return { bounds.getX(), hostHeight - bounds.getBottom(), bounds.getWidth(), bounds.getHeight() };
}
} // namespace

TEST (ComponentHost, ClearsWhiteAndEachChildViewportInItsOwnColour)
{
    TestHost host;
    ProbeComponent left, right;
    const juce::Rectangle<int> leftBounds { 10, 20, 100, 80 }, rightBounds { 150, 60, 130, 110 };

    left.setColour (OpenGL::OpenGLComponent::backgroundColourId, juce::Colour (0xffff0000));
    right.setColour (OpenGL::OpenGLComponent::backgroundColourId, juce::Colour (0xff0000ff));

    for (auto* child : { &left, &right })
    {
        host.addAndMakeVisible (child);
        host.addOpenGLComponent (child);
    }

    host.onLayout = [&]
    {
        left.setBounds (leftBounds);
        right.setBounds (rightBounds);
    };

    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, hostWidth, hostHeight));

    Pixels pixels;
    ASSERT_TRUE (host.runAfterNextFrame ([&pixels]
                                         { pixels = readPixels (hostWidth, hostHeight); }));
    closeWindow (host);

    EXPECT_EQ (left.getViewportOrigin(), expectedViewport (leftBounds).getPosition());
    EXPECT_EQ (right.getViewportOrigin(), expectedViewport (rightBounds).getPosition());

    const auto isWhite = [] (juce::Colour c)
    { return c == juce::Colour (0xffffffff); };
    const auto leftArea = expectedViewport (leftBounds), rightArea = expectedViewport (rightBounds);

    EXPECT_EQ (pixels.countInside (leftArea, [] (juce::Colour c)
                                   { return c == juce::Colour (0xffff0000); }),
               leftArea.getWidth() * leftArea.getHeight());
    EXPECT_EQ (pixels.countInside (rightArea, [] (juce::Colour c)
                                   { return c == juce::Colour (0xff0000ff); }),
               rightArea.getWidth() * rightArea.getHeight());

    const auto whitePixels = pixels.countInside ({ 0, 0, hostWidth, hostHeight }, isWhite);
    EXPECT_EQ (whitePixels, hostWidth * hostHeight - leftArea.getWidth() * leftArea.getHeight() - rightArea.getWidth() * rightArea.getHeight());
}

TEST (ComponentHost, LeavesTheScissorTestAsItFoundIt)
{
    TestHost host;
    ProbeComponent child;
    host.addAndMakeVisible (child);
    host.addOpenGLComponent (&child);
    host.onLayout = [&]
    { child.setBounds (20, 20, 50, 50); };
    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, 100, 100));

    std::vector<std::pair<bool, bool>> beforeAndAfter;

    ASSERT_TRUE (host.runAfterNextFrame ([&]
                                         {
        for (const auto enabled : { true, false })
        {
            if (enabled)
                juce::gl::glEnable (juce::gl::GL_SCISSOR_TEST);
            else
                juce::gl::glDisable (juce::gl::GL_SCISSOR_TEST);

            child.renderOpenGL();
            beforeAndAfter.emplace_back (enabled, juce::gl::glIsEnabled (juce::gl::GL_SCISSOR_TEST) == juce::gl::GL_TRUE);
        } }));

    closeWindow (host);

    EXPECT_EQ (beforeAndAfter, (std::vector<std::pair<bool, bool>> { { true, true }, { false, false } }));
}

TEST (ComponentHost, LogsOneLinePerPendingErrorWithTheCheckpointName)
{
    CapturingLogger logger;
    TestHost host;
    ProbeComponent child;
    host.addAndMakeVisible (child);
    host.addOpenGLComponent (&child);
    host.onLayout = [&]
    { child.setBounds (0, 0, 50, 50); };
    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, 50, 50));

    juce::StringArray direct, throughComponent;

    ASSERT_TRUE (host.runAfterNextFrame ([&]
                                         {
        const auto before = logger.getLines().size();
        OpenGL::logOpenGLErrors ("nothing pending");

        // Binding a vertex array name that was never generated is an invalid
        // operation (1282).
        juce::OpenGLContext::getCurrentContext()->extensions.glBindVertexArray (0x7fffffff);
        OpenGL::logOpenGLErrors ("a checkpoint");
        direct = logger.getLines();
        direct.removeRange (0, before);

        juce::OpenGLContext::getCurrentContext()->extensions.glBindVertexArray (0x7fffffff);
        child.renderOpenGL();
        throughComponent = logger.getLines();
        throughComponent.removeRange (0, before + direct.size()); }));

    closeWindow (host);

    EXPECT_EQ (direct, juce::StringArray ("***** openGL error 1282 a checkpoint"));
    EXPECT_EQ (throughComponent, juce::StringArray ("***** openGL error 1282 OpenGLComponent::renderOpenGL entrance"));
}

namespace
{
// Binding a vertex array name that was never generated is an invalid
// operation (1282).
void leaveOpenGLError()
{
    juce::OpenGLContext::getCurrentContext()->extensions.glBindVertexArray (0x7fffffff);
}

/** An ordinary child whose painting, which the framework does through
    OpenGL on the render thread, leaves an error when asked to. */
class ErrorLeavingChild final : public juce::Component
{
public:
    std::atomic<bool> leaveError { false };

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::green);

        if (leaveError.exchange (false) && juce::OpenGLContext::getCurrentContext() != nullptr)
            leaveOpenGLError();
    }
};

/** Every error the context raises, as the driver reports it the moment it
    happens, whether or not anyone asks for it later (the framework clears
    what its own painting of the ordinary children leaves, before any
    checkpoint could see it). Start it on the render thread; it must outlive
    the context.
*/
class ErrorWatch
{
public:
    /** False when the context cannot report its errors this way. */
    bool start()
    {
        using namespace juce::gl;

        if (glDebugMessageCallback == nullptr || glDebugMessageControl == nullptr)
            return false;

        glEnable (GL_DEBUG_OUTPUT);
        glEnable (GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageControl (GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
        glDebugMessageControl (GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
        glDebugMessageCallback (&ErrorWatch::report, this);
        return true;
    }

    juce::StringArray getErrors() const
    {
        const juce::ScopedLock sl (lock);
        return errors;
    }

private:
    static void report (GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void* watch)
    {
        if (type != juce::gl::GL_DEBUG_TYPE_ERROR)
            return;

        auto& self = *static_cast<ErrorWatch*> (const_cast<void*> (watch));
        const juce::ScopedLock sl (self.lock);
        self.errors.add (message);
    }

    juce::CriticalSection lock;
    juce::StringArray errors;
};

juce::StringArray errorLines (const CapturingLogger& logger)
{
    juce::StringArray found;

    for (const auto& line : logger.getLines())
        if (line.contains ("openGL error"))
            found.add (line);

    return found;
}
} // namespace

// The framework clears every pending error right after the host's frame,
// before it paints the ordinary children: an error left after the OpenGL
// children's last checkpoints must still reach the log. One left by that
// painting is cleared by the framework too, so only the driver's own
// report, which the test below watches, can show it.
TEST (ComponentHost, LogsErrorsLeftAfterTheLastCheckpointAndWatchesThePaintingAfterTheFrame)
{
    CapturingLogger logger;
    ErrorWatch watch;
    TestHost host;
    ProbeComponent child;
    ErrorLeavingChild ordinary;
    std::atomic<bool> leaveErrorInChild { false };

    child.onRender = [&]
    {
        if (leaveErrorInChild.exchange (false))
            leaveOpenGLError();
    };

    host.addAndMakeVisible (child);
    host.addOpenGLComponent (&child);
    host.addAndMakeVisible (ordinary);
    host.onLayout = [&]
    {
        child.setBounds (0, 0, 50, 50);
        ordinary.setBounds (50, 0, 50, 50);
    };
    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, 100, 50));

    auto watching = false;
    ASSERT_TRUE (host.runAfterNextFrame ([&]
                                         { watching = watch.start(); }));

    leaveErrorInChild = true;
    ASSERT_TRUE (host.runAfterNextFrame ([] {}));
    const auto afterChild = errorLines (logger);

    ordinary.leaveError = true;
    ordinary.repaint();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! ordinary.leaveError.load(); }));
    ASSERT_TRUE (host.runAfterNextFrame ([] {}));
    closeWindow (host);

    EXPECT_EQ (afterChild, juce::StringArray ("***** openGL error 1282 " + juce::String (OpenGL::OpenGLComponentHost::frameExitCheckpoint)));
    EXPECT_EQ (errorLines (logger), afterChild);

    if (watching)
    {
        // Both were raised; the framework cleared the second before anyone asked.
        EXPECT_EQ (watch.getErrors().size(), 2) << watch.getErrors().joinIntoString ("\n");
    }
}

TEST (ComponentHost, LogsTheContextItGotAndNoErrorsOverHundredsOfFramesWithOrdinaryChildren)
{
    CapturingLogger logger;
    ErrorWatch watch;
    TestHost host;
    ProbeComponent child;
    juce::TextButton button ("An ordinary child");
    juce::Label label ({}, "painted by the framework");
    juce::TextEditor editor;
    juce::ImageComponent picture;
    juce::Image image (juce::Image::ARGB, 40, 30, true);
    juce::Graphics (image).fillCheckerBoard (image.getBounds().toFloat(), 5.0f, 5.0f, juce::Colours::red, juce::Colours::transparentBlack);
    picture.setImage (image);
    editor.setText ("12");

    host.addAndMakeVisible (child);
    host.addOpenGLComponent (&child);
    host.addAndMakeVisible (button);
    host.addAndMakeVisible (label);
    host.addAndMakeVisible (editor);
    host.addAndMakeVisible (picture);
    host.onLayout = [&]
    {
        child.setBounds (0, 0, 200, 120);
        button.setBounds (10, 10, 120, 30);
        label.setBounds (10, 60, 150, 30);
        editor.setBounds (140, 10, 50, 25);
        picture.setBounds (140, 60, 50, 50);
    };

    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, 200, 120));

    auto watching = false;
    ASSERT_TRUE (host.runAfterNextFrame ([&]
                                         { watching = watch.start(); }));
    child.setContinuousRepainting (true);

    // Repainting the ordinary children makes the framework paint them through
    // OpenGL on the next frame, not just show what it painted before.
    EXPECT_TRUE (pumpUntil ([&]
                            {
        button.repaint();
        label.repaint();
        editor.repaint();
        picture.repaint();
        return host.getFrameCount() >= 300; },
                            frameSeriesDeadlineMs));
    closeWindow (host);

    EXPECT_EQ (logger.countLinesContaining ("openGL error"), 0) << logger.getLines().joinIntoString ("\n");
    EXPECT_TRUE (watching) << "the driver reports no errors as they happen";
    EXPECT_EQ (watch.getErrors(), juce::StringArray()) << watch.getErrors().joinIntoString ("\n");
    EXPECT_EQ (logger.countLinesContaining ("OpenGL context created: "), 1) << logger.getLines().joinIntoString ("\n");
    EXPECT_EQ (logger.countLinesContaining (" core profile"), 1) << logger.getLines().joinIntoString ("\n");
}

TEST (ComponentCamera, GivesTheLightingShaderItsCameraLightAndAStillModelOnEveryFrame)
{
    TestHost host;
    ProbeComponent child;
    host.addAndMakeVisible (child);
    host.addOpenGLComponent (&child);
    host.onLayout = [&]
    { child.setBounds (0, 0, 200, 100); };
    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, 200, 100));

    child.zoomIn();

    std::map<std::string, std::vector<float>> uniforms;
    const std::pair<const char*, size_t> names[] = { { "view", 16 }, { "viewPos", 3 }, { "projection", 16 }, { "model", 16 }, { "light.position", 3 }, { "light.ambient", 3 }, { "light.diffuse", 3 }, { "light.specular", 3 } };

    ASSERT_TRUE (host.runAfterNextFrame ([&]
                                         {
        const auto program = child.getLightingShader()->getProgramID();

        for (const auto& [name, count] : names)
        {
            std::vector<float> values (count);
            juce::gl::glGetUniformfv (program, juce::gl::glGetUniformLocation (program, name), values.data());
            uniforms[name] = values;
        } }));

    closeWindow (host);

    const auto flat = [] (const glm::mat4& m)
    { return std::vector<float> (&m[0][0], &m[0][0] + 16); };
    const glm::vec3 eye { 0.0f, 0.0f, 3.5f / 2.1f };

    const std::map<std::string, std::vector<float>> expected {
        { "view", flat (glm::lookAt (eye, { 0.0f, 0.0f, -1.0f }, { 0.0f, 1.0f, 0.0f })) },
        { "viewPos", { eye.x, eye.y, eye.z } },
        { "projection", flat (glm::perspective (0.7853982f, 2.0f, 0.1f, 100.0f)) },
        { "model", flat (glm::mat4 (1.0f)) },
        { "light.position", { 212.132f, 212.132f, 300.0f } },
        { "light.ambient", { 0.2f, 0.2f, 0.2f } },
        { "light.diffuse", { 0.75f, 0.75f, 0.75f } },
        { "light.specular", { 1.0f, 1.0f, 1.0f } },
    };

    for (const auto& [name, values] : expected)
    {
        ASSERT_EQ (uniforms[name].size(), values.size()) << name;

        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR (uniforms[name][i], values[i], 1e-5f) << name << "[" << i << "]";
    }
}

namespace
{
/** The frame as the window shows it. Read straight from a multisampled
    window, this driver gives one sample of each pixel; a blit into a plain
    buffer resolves the samples as the swap does.
*/
Pixels readResolvedPixels (int width, int height)
{
    using namespace juce::gl;

    GLuint frameBuffer = 0, colour = 0;
    glGenRenderbuffers (1, &colour);
    glBindRenderbuffer (GL_RENDERBUFFER, colour);
    glRenderbufferStorage (GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer (GL_RENDERBUFFER, 0);
    glGenFramebuffers (1, &frameBuffer);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, frameBuffer);
    glFramebufferRenderbuffer (GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);

    const auto scissorWasEnabled = glIsEnabled (GL_SCISSOR_TEST) != GL_FALSE;
    glDisable (GL_SCISSOR_TEST);
    glBindFramebuffer (GL_READ_FRAMEBUFFER, 0);
    glBlitFramebuffer (0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    glBindFramebuffer (GL_READ_FRAMEBUFFER, frameBuffer);
    auto pixels = readPixels (width, height);

    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers (1, &frameBuffer);
    glDeleteRenderbuffers (1, &colour);

    if (scissorWasEnabled)
        glEnable (GL_SCISSOR_TEST);

    return pixels;
}

const juce::Rectangle<int> triangleChildBounds { 20, 30, 120, 90 };

/** The frames of a host whose one child draws a white triangle on black:
    the frame that drew the scene (once more after the first) and one shown
    two frames later; and how often the child drew its scene.
*/
struct TriangleFrame
{
    Pixels drawn;
    Pixels pixels;
    int sceneRenders = 0;
};

TriangleFrame drawTriangle (bool multisampleWindow, bool keepScene)
{
    using namespace juce::gl;

    TestHost host (multisampleWindow);
    ProbeComponent probe;
    const SceneDrawCounter drawn { probe };
    probe.setColour (OpenGL::OpenGLComponent::backgroundColourId, juce::Colours::black);
    probe.setSceneCaching (keepScene);

    std::unique_ptr<juce::OpenGLShaderProgram> program;
    GLuint vertexArray = 0, buffer = 0;

    probe.onInitialise = [&]
    {
        program = std::make_unique<juce::OpenGLShaderProgram> (*juce::OpenGLContext::getCurrentContext());
        program->addVertexShader ("#version 330 core\nlayout (location = 0) in vec2 position;\n"
                                  "void main() { gl_Position = vec4 (position, 0.0, 1.0); }");
        program->addFragmentShader ("#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4 (1.0); }");
        program->link();

        // No edge along a row or a column: every edge has pixels it only partly covers.
        const float corners[] = { -0.8f, -0.7f, 0.9f, -0.2f, -0.1f, 0.85f };
        glGenVertexArrays (1, &vertexArray);
        glBindVertexArray (vertexArray);
        glGenBuffers (1, &buffer);
        glBindBuffer (GL_ARRAY_BUFFER, buffer);
        glBufferData (GL_ARRAY_BUFFER, sizeof (corners), corners, GL_STATIC_DRAW);
        glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray (0);
        glBindVertexArray (0);
    };

    probe.onRender = [&]
    {
        program->use();
        glBindVertexArray (vertexArray);
        glDrawArrays (GL_TRIANGLES, 0, 3);
        glBindVertexArray (0);
    };

    probe.onShutdown = [&]
    {
        program.reset();
        glDeleteBuffers (1, &buffer);
        glDeleteVertexArrays (1, &vertexArray);
    };

    host.addAndMakeVisible (probe);
    host.addOpenGLComponent (&probe);
    host.onLayout = [&]
    { probe.setBounds (triangleChildBounds); };

    TriangleFrame frame;
    const WindowCloser closer { host };

    if (! showOnDesktop (host, hostWidth, hostHeight))
        return frame;

    // The frame that draws the scene again, then two that show it kept.
    probe.invalidateScene();
    host.runAfterNextFrame ([&frame]
                            { frame.drawn = readResolvedPixels (hostWidth, hostHeight); });
    host.runAfterNextFrame ([] {});
    host.runAfterNextFrame ([&frame]
                            { frame.pixels = readResolvedPixels (hostWidth, hostHeight); });
    closeWindow (host);
    frame.sceneRenders = drawn.getSceneRenderCount();
    return frame;
}
} // namespace

// A child that keeps its scene, in a window without multisampling, shows
// what drawing the scene straight into a multisampled window shows: edges
// smoothed by as many samples, the same in the frame that drew the scene and
// in those that only show it. The driver rasterises a window upside down,
// so a pixel on an edge can have one sample of its four more or fewer.
TEST (ComponentHost, AKeptSceneShowsWhatAMultisampledWindowShows)
{
    const auto straight = drawTriangle (true, false);
    const auto kept = drawTriangle (false, true);

    ASSERT_FALSE (straight.pixels.rgba.empty());
    ASSERT_FALSE (kept.pixels.rgba.empty());
    EXPECT_EQ (kept.sceneRenders, 2);

    // The frame that drew the scene and the frames that keep it show the
    // same pixels.
    const auto area = expectedViewport (triangleChildBounds);
    ASSERT_FALSE (kept.drawn.rgba.empty());

    auto changedByKeeping = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (kept.drawn.at (x, y) != kept.pixels.at (x, y))
                ++changedByKeeping;

    EXPECT_EQ (changedByKeeping, 0);

    const auto isPartlyCovered = [] (juce::Colour c)
    { return c.getRed() > 8 && c.getRed() < 247; };

    const auto straightEdges = straight.pixels.countInside (area, isPartlyCovered);
    const auto keptEdges = kept.pixels.countInside (area, isPartlyCovered);
    EXPECT_GT (straightEdges, 100);
    EXPECT_NEAR (keptEdges, straightEdges, straightEdges / 10);

    auto largestDifference = 0;
    double straightCover = 0.0, keptCover = 0.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto a = straight.pixels.at (x, y), b = kept.pixels.at (x, y);
            straightCover += a.getRed();
            keptCover += b.getRed();

            for (const auto& [first, second] : { std::pair { a.getRed(), b.getRed() }, { a.getGreen(), b.getGreen() }, { a.getBlue(), b.getBlue() } })
                largestDifference = std::max (largestDifference, std::abs ((int) first - (int) second));
        }
    }

    EXPECT_LE (largestDifference, 255 / 4 + 1);
    EXPECT_NEAR (keptCover, straightCover, straightCover * 0.005);
}

// A kept scene is resolved in the frame that drew it: every frame shows a
// picture whose samples are already resolved, so the frames after a change
// only copy it, and each scene drawn is resolved once.
TEST (ComponentHost, AKeptSceneIsResolvedInTheFrameThatDrewItAndOnlyCopiedAfter)
{
    TestHost host (false);
    ProbeComponent probe;
    const SceneDrawCounter drawn { probe };
    probe.setSceneCaching (true);
    host.addAndMakeVisible (probe);
    host.addOpenGLComponent (&probe);
    host.onLayout = [&]
    { probe.setBounds (triangleChildBounds); };

    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, hostWidth, hostHeight));

    // After each frame: scenes drawn and resolves, both read on the render
    // thread right after the frame.
    std::vector<std::pair<int, int>> afterFrames;
    const auto note = [&]
    { afterFrames.emplace_back (drawn.getSceneRenderCount(), drawn.getPictureResolveCount()); };

    constexpr int changes = 3;

    for (int change = 0; change < changes; ++change)
    {
        probe.invalidateScene();
        ASSERT_TRUE (host.runAfterNextFrame (note));
        ASSERT_TRUE (host.runAfterNextFrame (note));
        ASSERT_TRUE (host.runAfterNextFrame (note));
    }

    closeWindow (host);

    ASSERT_EQ (afterFrames.size(), (size_t) changes * 3);
    EXPECT_EQ (afterFrames.back().first - afterFrames.front().first, changes - 1) << "one scene for each change";

    for (size_t i = 0; i < afterFrames.size(); ++i)
        EXPECT_EQ (afterFrames[i].second, afterFrames[i].first) << "after frame " << i << ", " << afterFrames[i].first << " scenes drawn";
}

TEST (ComponentHost, AKeptSceneKeepsItsProgramsWhenItsSizeChanges)
{
    TestHost host (false);
    ProbeComponent probe;
    const SceneDrawCounter drawn { probe };
    probe.setSceneCaching (true);
    host.addAndMakeVisible (probe);
    host.addOpenGLComponent (&probe);
    auto bounds = triangleChildBounds;
    host.onLayout = [&]
    { probe.setBounds (bounds); };

    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, hostWidth, hostHeight));

    // The names of the programs alive in the context after a frame.
    const auto livePrograms = []
    {
        std::vector<GLuint> names;

        for (GLuint name = 1; name < 512; ++name)
            if (juce::gl::glIsProgram (name) != juce::gl::GL_FALSE)
                names.push_back (name);

        return names;
    };

    std::vector<std::vector<GLuint>> programs;
    std::vector<int> scenes;
    const auto note = [&]
    {
        programs.push_back (livePrograms());
        scenes.push_back (drawn.getSceneRenderCount());
    };

    ASSERT_TRUE (host.runAfterNextFrame (note));

    for (const auto grow : { 17, -9, 23 })
    {
        bounds.setSize (bounds.getWidth() + grow, bounds.getHeight() + grow);
        host.resized();
        ASSERT_TRUE (host.runAfterNextFrame (note));
    }

    closeWindow (host);

    ASSERT_EQ (programs.size(), (size_t) 4);

    for (size_t i = 1; i < programs.size(); ++i)
    {
        EXPECT_GT (scenes[i], scenes[i - 1]) << "the scene is drawn again at its new size " << i;
        EXPECT_EQ (programs[i], programs[0]) << "after resize " << i;
    }
}

namespace
{
/** An ordinary child that fills itself with its colour and counts its paints. */
struct CountingChild final : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (colour);
        ++paints;
    }

    juce::Colour colour { juce::Colours::grey };
    std::atomic<int> paints { 0 };
};

/** Pumps the message loop until the host has drawn no frame for the given
    time; the frames drawn meanwhile.
*/
int framesUntilQuiet (TestHost& host, int quietMs = 300, int timeoutMs = 20000)
{
    const auto start = host.getFrameCount();
    auto last = start;
    auto lastChange = juce::Time::getMillisecondCounter();
    const auto end = lastChange + (juce::uint32) timeoutMs;

    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        if (host.getFrameCount() != last)
        {
            last = host.getFrameCount();
            lastChange = juce::Time::getMillisecondCounter();
        }
        else if (juce::Time::getMillisecondCounter() - lastChange >= (juce::uint32) quietMs)
        {
            break;
        }
    }

    return last - start;
}
} // namespace

// Repaints asked for by one message, by the messages it posts and by theirs,
// of ordinary children, of an OpenGL child and of a child over it, are drawn
// in one frame, each painted: a keystroke repaints its editor and posts the
// change that redraws the tables and the views.
TEST (ComponentHost, GathersTheRepaintsOfAMessageAndOfWhatItPostsIntoOneFrame)
{
    TestHost host (false);
    CountingChild first, second, overTheView;
    ProbeComponent view, bareView;
    host.setGatheringRepaints (true);

    host.addAndMakeVisible (first);
    host.addAndMakeVisible (second);

    for (auto* child : { &view, &bareView })
    {
        host.addAndMakeVisible (child);
        host.addOpenGLComponent (child);
    }

    view.addAndMakeVisible (overTheView);

    host.onLayout = [&]
    {
        first.setBounds (10, 10, 60, 40);
        second.setBounds (10, 120, 60, 40);
        view.setBounds (150, 20, 140, 80);
        bareView.setBounds (150, 110, 140, 80);
        overTheView.setBounds (10, 10, 30, 20);
    };

    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, hostWidth, hostHeight));
    framesUntilQuiet (host);

    struct Step
    {
        const char* what;
        std::function<void()> make;
        int firstPaints, secondPaints, overPaints;
    };

    const Step steps[] = {
        { "one child, several times", [&]
          {
              first.repaint();
              first.repaint (0, 0, 5, 5);
              first.repaint(); },
          1, 0, 0 },
        { "both children, the view and the child over it, each in a message posted by the one before", [&]
          {
              first.repaint();
              juce::MessageManager::callAsync ([&]
                                               {
                                                   second.repaint();
                                                   view.invalidateScene();
                                                   juce::MessageManager::callAsync ([&]
                                                                                    { overTheView.repaint(); }); }); },
          1, 1, 1 },
        { "an OpenGL child with nothing over it: only a frame", [&]
          { bareView.invalidateScene(); },
          0, 0, 0 },
        { "an OpenGL child with a child over it", [&]
          { view.invalidateScene(); },
          0, 0, 1 },
    };

    // Now and then one more frame comes of the framework's own accord (about
    // once in twenty steps here): the steps together may have one of them.
    auto total = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto paintsBefore = std::make_tuple (first.paints.load(), second.paints.load(), overTheView.paints.load());

        step.make();
        const auto frames = framesUntilQuiet (host);
        EXPECT_GE (frames, 1);
        total += frames;

        // Each child asked for is painted; nothing outside what was asked for.
        const auto expectPainted = [] (int paints, int expected, const char* child)
        {
            if (expected == 0)
                EXPECT_EQ (paints, 0) << child;
            else
                EXPECT_GE (paints, expected) << child;
        };

        expectPainted (first.paints.load() - std::get<0> (paintsBefore), step.firstPaints, "first");
        expectPainted (second.paints.load() - std::get<1> (paintsBefore), step.secondPaints, "second");
        expectPainted (overTheView.paints.load() - std::get<2> (paintsBefore), step.overPaints, "over the view");
    }

    EXPECT_LE (total, (int) std::size (steps) + 1);

    // Taken away from the host, a child repaints as it did.
    host.setGatheringRepaints (false);
    EXPECT_EQ (first.getCachedComponentImage(), nullptr);
    EXPECT_EQ (view.getCachedComponentImage(), nullptr);
}
