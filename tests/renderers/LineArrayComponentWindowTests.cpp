#include "tests/renderers/LineArrayComponentWindow.h"

#include "opengl/partmodels/ModelRepository.h"

#include <gtest/gtest.h>

using namespace ArrayViewTesting;
using namespace OpenGLTesting;

namespace
{
bool isColour (juce::Colour c, juce::uint32 argb, int tolerance = 8)
{
    const juce::Colour wanted (argb);
    return std::abs (c.getRed() - wanted.getRed()) <= tolerance && std::abs (c.getGreen() - wanted.getGreen()) <= tolerance && std::abs (c.getBlue() - wanted.getBlue()) <= tolerance;
}

bool isBlack (juce::Colour c)
{
    return isColour (c, 0xff000000, 40);
}
// A line that falls on the edge between two pixel rows (or columns) is shown,
// once the window's samples are resolved, as two of half intensity.
bool isMajorLine (juce::Colour c)
{
    return isBlack (c) || isColour (c, 0xff80766a, 12);
}
bool isLightBlue (juce::Colour c)
{
    return isColour (c, 0xffadd8e6);
}
bool isMinorLine (juce::Colour c)
{
    return isLightBlue (c) || isColour (c, 0xffd6e2da, 8);
}
bool isBackground (juce::Colour c)
{
    return isColour (c, 0xffffebcd);
}
bool isFrontForce (juce::Colour c)
{
    return isColour (c, 0xff008000, 24);
}
bool isRearForce (juce::Colour c)
{
    return isColour (c, 0xffffa500, 24);
}
bool isDark (juce::Colour c)
{
    return c.getBrightness() < 0.4f;
}

/** A rectangle of screen pixels (y downwards) as rows of the framebuffer. */
juce::Rectangle<int> framebufferArea (juce::Rectangle<int> screen)
{
    return { screen.getX(), height - screen.getBottom(), screen.getWidth(), screen.getHeight() };
}

const juce::ModifierKeys shiftCtrl { juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier };
} // namespace

TEST (ArrayViewWindow, GridShowsBlackAndLightBlueLinesAndLabelsOnBlanchedAlmond)
{
    CapturingLogger logger;
    GridWindow window;
    ASSERT_TRUE (showOnDesktop (window.host, width, height));
    const auto pixels = window.draw();

    // World x -195 to -125 is clear of the array: the grid alone.
    const auto clear = framebufferArea ({ 10, 0, 140, height });

    // The major line at y = -100 is screen row 230, the minor vertical at
    // x = -190 screen column 20.
    EXPECT_GT (pixels.countInside (framebufferArea ({ 10, 228, 140, 5 }), isMajorLine), 100);
    EXPECT_GT (pixels.countInside (framebufferArea ({ 18, 240, 5, 80 }), isMinorLine), 60);
    EXPECT_GT (pixels.countInside (clear, isBackground), clear.getWidth() * clear.getHeight() / 2);

    // The label -170 stands below y = 0 around x = -170 (screen 50 to 70,
    // rows 31 to 44); the same strip without a label holds no text.
    const auto labelled = pixels.countInside (framebufferArea ({ 50, 32, 21, 12 }), isDark);
    const auto unlabelled = pixels.countInside (framebufferArea ({ 74, 32, 21, 12 }), isDark);
    EXPECT_GT (labelled, 15);
    EXPECT_LT (labelled, 21 * 12);
    EXPECT_LT (unlabelled, 3);

    closeWindow (window.host);
    EXPECT_EQ (logger.countLinesContaining ("openGL error"), 0) << logger.getLines().joinIntoString ("\n");
}

TEST (ArrayViewWindow, ShiftCtrlDoubleClickShowsTheForcesAndAClickOnAModuleTheBubble)
{
    GridWindow window;
    auto& view = *window.fixture.view;
    ASSERT_TRUE (showOnDesktop (window.host, width, height));

    const auto whole = framebufferArea ({ 0, 0, width, height });
    const auto before = window.draw();
    EXPECT_EQ (before.countInside (whole, isFrontForce), 0);
    EXPECT_EQ (before.countInside (whole, isRearForce), 0);

    window.doubleClick ({ 20, 380 }, shiftCtrl);
    ASSERT_TRUE (view.isDeveloperMode());
    EXPECT_EQ (view.getBubble(), nullptr);

    const auto after = window.draw();
    EXPECT_GT (after.countInside (whole, isFrontForce), 20);
    EXPECT_GT (after.countInside (whole, isRearForce), 20);

    const auto onModule = findPixelOnItem (view, *window.fixture.controller, 3);
    ASSERT_TRUE (onModule.has_value());
    window.click (*onModule, {});

    ASSERT_NE (view.getBubble(), nullptr);
    EXPECT_TRUE (view.getBubble()->isVisible());
    EXPECT_TRUE (view.getBubbleText().startsWith ("Module 3 "));

    // A second developer double click turns the forces off again.
    window.doubleClick ({ 20, 380 }, shiftCtrl);
    EXPECT_FALSE (view.isDeveloperMode());
    const auto off = window.draw();
    EXPECT_EQ (off.countInside (whole, isFrontForce), 0);
}

TEST (ArrayViewWindow, GridIsDrawnAgainInANewContext)
{
    GridWindow window;
    ASSERT_TRUE (showOnDesktop (window.host, width, height));
    closeWindow (window.host);

    // The same view in a second host: its labels upload their images again.
    auto& view = *window.fixture.view;
    TestHost second;
    second.setFrameLock (&window.fixture.controller->getLock());
    second.addAndMakeVisible (view);
    second.addOpenGLComponent (&view);
    second.onLayout = [&view]
    { view.setBounds (0, 0, width, height); };
    WindowCloser closer { second };

    ASSERT_TRUE (showOnDesktop (second, width, height));
    Pixels pixels;
    ASSERT_TRUE (second.runAfterNextFrame ([&pixels]
                                           { pixels = readPixels (width, height); }));

    EXPECT_GT (pixels.countInside (framebufferArea ({ 10, 228, 140, 5 }), isMajorLine), 100);
    EXPECT_GT (pixels.countInside (framebufferArea ({ 50, 32, 21, 12 }), isDark), 15);
}

TEST (ArrayViewWindow, ACloseUpOnALongArrayDrawsOnlyTheModulesItShows)
{
    // A straight array: its top three modules fill the close-up's 40 inches
    // of height, the other 96 hang far below.
    GridWindow window (ViewFixture::closeUp (width, height));
    auto& controller = *window.fixture.controller;
    window.fixture.view->setModelRepository (std::make_shared<OpenGL::ModelRepository>());
    ASSERT_TRUE (showOnDesktop (window.host, width, height));

    // Triangles and lines of one frame, as OpenGL counts them.
    const auto primitivesDrawnWith = [&] (int modules)
    {
        {
            const juce::ScopedLock sl (controller.getLock());
            EXPECT_TRUE (controller.setNumberOfModules (modules));

            for (int k = 2; k <= modules; ++k)
                EXPECT_TRUE (controller.setSplayAngle (k, 0));
        }

        using namespace juce::gl;
        GLuint query = 0, primitives = 0;
        EXPECT_TRUE (window.host.runAfterNextFrame ([&]
                                                    {
                                                        glGenQueries (1, &query);
                                                        glBeginQuery (GL_PRIMITIVES_GENERATED, query);
                                                        // As the panel does on the array's notifications:
                                                        // the frame counted draws the scene.
                                                        window.fixture.view->invalidateScene(); }));
        EXPECT_TRUE (window.host.runAfterNextFrame ([&]
                                                    {
                                                        glEndQuery (GL_PRIMITIVES_GENERATED);
                                                        glGetQueryObjectuiv (query, GL_QUERY_RESULT, &primitives);
                                                        glDeleteQueries (1, &query); }));
        return (int) primitives;
    };

    const auto frameOnly = primitivesDrawnWith (0);
    const auto threeModules = primitivesDrawnWith (3);
    const auto longArray = primitivesDrawnWith (99);
    const auto perModule = (threeModules - frameOnly) / 3;

    EXPECT_GT (perModule, 200) << "the modules in view are drawn";
    EXPECT_LE (longArray - threeModules, 2 * perModule) << "at most the next module or two, for the margin of their pins";
}

TEST (ArrayViewWindow, GridLinesAreWholeRowsAndColumnsOfPixelsAtFullStrength)
{
    struct Case
    {
        const char* what;
        int hostWidth, hostHeight;
        juce::Rectangle<int> bounds;
    };

    // At zoom 2 every line lies on the edge between two rows or columns of
    // pixels; laid out as the rigging panel does at its first start (the
    // view made at 600 by 400 and then fitted), at 1.605 pixels an inch
    // anywhere between them.
    const Case cases[] = {
        { "600 by 400", width, height, { 0, 0, width, height } },
        { "in the panel's layout", 875, 556, { 470, 5, 395, 321 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        GridWindow window;
        auto& view = *window.fixture.view;
        window.host.onLayout = [&view, &c]
        { view.setBounds (c.bounds); };
        ASSERT_TRUE (showOnDesktop (window.host, c.hostWidth, c.hostHeight));

        Pixels pixels;
        ASSERT_TRUE (window.host.runAfterNextFrame ([&pixels, &c]
                                                    { pixels = readShownPixels (c.hostWidth, c.hostHeight); }));

        const auto area = view.getVisibleArea();
        const auto zoom = view.getPixelsPerInch();
        const auto at = [&] (int viewX, int viewY)
        { return pixels.at (c.bounds.getX() + viewX, c.hostHeight - 1 - (c.bounds.getY() + viewY)); };

        // Down a column at x = -155, clear of the array, the labels and the
        // vertical lines: a whole row of black for every major line, of
        // light blue for every other minor one, and nothing in between.
        const auto column = (int) ((-155.0f - area.left) * zoom);
        auto blackRows = 0, blueRows = 0;

        for (int y = 0; y < c.bounds.getHeight(); ++y)
        {
            const auto colour = at (column, y);
            EXPECT_TRUE (isBlack (colour) || isLightBlue (colour) || isBackground (colour)) << "row " << y << ": " << colour.toDisplayString (false);
            blackRows += isColour (colour, 0xff000000) ? 1 : 0;
            blueRows += isLightBlue (colour) ? 1 : 0;
        }

        const auto linesBetween = [] (float from, float to, int step)
        {
            auto count = 0;

            for (auto v = (int) std::ceil (from / (float) step) * step; (float) v <= to; v += step)
                ++count;

            return count;
        };

        const auto majorLines = linesBetween (area.bottom, area.top, 50);
        EXPECT_EQ (blackRows, majorLines);
        EXPECT_EQ (blueRows, linesBetween (area.bottom, area.top, 10) - majorLines);

        // Along the row at y = -125, from the left edge to x = -130: a whole
        // column of light blue for every minor vertical (a line on the edge
        // itself may fall on the pixels just outside).
        const auto row = (int) ((area.top + 125.0f) * zoom);
        const auto first = 1, last = (int) ((-130.0f - area.left) * zoom);
        auto blueColumns = 0;

        for (int x = first; x <= last; ++x)
        {
            const auto colour = at (x, row);
            EXPECT_TRUE (isLightBlue (colour) || isBackground (colour)) << "column " << x << ": " << colour.toDisplayString (false);
            blueColumns += isLightBlue (colour) ? 1 : 0;
        }

        EXPECT_EQ (blueColumns, linesBetween (area.left + (float) first / zoom, area.left + (float) (last + 1) / zoom, 10));
    }
}
