/*
 * Draws a path and a label through one basic shader in a shown window and checks the pixels read
 * back after a frame. FlatScene builds a host with one probe view. The view's init callback makes
 * the shader in the current context and hands it to the path and the label. Its render callback
 * sets an orthographic projection in window pixels and draws both, and its shutdown callback
 * releases their GL objects and the shader. Each test fills the path or label on the message
 * thread, shows the host, then takes frames with draw(). The context test hides and reshows the
 * host to get a second context and compares the two pictures.
 */
#include "tests/support/OpenGLTestWindow.h"

#include "opengl/BasicShader.h"
#include "opengl/Label.h"
#include "opengl/Path.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

using namespace OpenGLTesting;

namespace
{
// The projection spans exactly width by height, so one unit of path or label coordinates is one
// window pixel.
constexpr int width = 320;
constexpr int height = 200;
// Opaque, and compared exactly by isPathColour.
const juce::Colour pathColour (0xff008b8b);

/** One view that draws a path and a label with its own basic shader, in
    window pixels (an orthographic projection over the whole host).
*/
struct FlatScene
{
    FlatScene()
    {
        host.addAndMakeVisible (view);
        host.addOpenGLComponent (&view);
        host.onLayout = [this]
        { view.setBounds (0, 0, width, height); };
        view.setColour (OpenGL::OpenGLComponent::backgroundColourId, juce::Colours::white);

        path.setColour (pathColour);

        // Runs on the render thread with the new context current, which BasicShader's constructor
        // is given.
        view.onInitialise = [this]
        {
            shader = std::make_shared<OpenGL::BasicShader> (*juce::OpenGLContext::getCurrentContext());
            path.setShader (shader);
            label.setShader (shader);
            path.newOpenGLContextCreated();
            label.newOpenGLContextCreated();
        };

        view.onRender = [this]
        {
            using namespace juce::gl;
            glDisable (GL_DEPTH_TEST);
            glEnable (GL_BLEND);
            // Standard alpha-over blending, so partly transparent fragments mix with what is
            // already drawn.
            glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

            shader->use();
            shader->setProjection (glm::ortho (0.0f, (float) width, 0.0f, (float) height, -10.0f, 10.0f));
            shader->setModelMatrix (glm::mat4 (1.0f));
            path.renderOpenGL();
            label.renderOpenGL();
        };

        // Releases the objects while this context is still current; the context test relies on
        // this running once per hide.
        view.onShutdown = [this]
        {
            path.openGLContextClosing();
            label.openGLContextClosing();
            path.setShader ({});
            label.setShader ({});
            shader.reset();
        };
    }

    ~FlatScene() { closeWindow (host); }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
    // returning void; on failure an empty Pixels is returned.
    Pixels draw()
    {
        Pixels pixels;
        EXPECT_TRUE (host.runAfterNextFrame ([&pixels]
                                             { pixels = readPixels (width, height); }));
        return pixels;
    }

    TestHost host;
    ProbeComponent view;
    OpenGL::Path path;
    OpenGL::Label label;
    std::shared_ptr<OpenGL::IBasicShader> shader;
};

// Exact match, so a blended or antialiased edge pixel counts as not path colour.
bool isPathColour (juce::Colour c)
{
    return c == pathColour;
}
bool isWhite (juce::Colour c)
{
    return c == juce::Colours::white;
}
// Uses HSB brightness, the largest channel over 255: black text is 0, but the path colour's 0x8b
// channels give 139/255 ≈ 0.55, so path pixels never count as dark.
bool isDark (juce::Colour c)
{
    return c.getBrightness() < 0.5f;
}

// Ellipse at centre (50,50), radius 30; rectangle and triangle given by corners; a horizontal line
// at y 150.5 and a vertical arrow from (250.5,20) to (250.5,120) with a 20-unit head. The
// half-unit coordinates centre the line and shaft on a pixel row and column.
void buildShapes (OpenGL::Path& path)
{
    path.addEllipse (50.0f, 50.0f, 30.0f, 30.0f);
    path.addRectangle (100.0f, 20.0f, 150.0f, 80.0f);
    path.addTriangle ({ 170.0f, 20.0f }, { 230.0f, 20.0f }, { 200.0f, 80.0f });
    path.startNewSubPath (20.0f, 150.5f, 0.0f);
    path.lineTo (300.0f, 150.5f, 0.0f);
    path.startNewSubPath (250.5f, 20.0f, 0.0f);
    path.arrowTo (250.5f, 120.0f, 0.0f, 20.0f, 20.0f);
}

// A 100 by 30 image on a quad from x 20 to 120 and y 160 to 190, also 100 by 30, so each image
// pixel covers one window pixel.
void labelSomeText (OpenGL::Label& label)
{
    label.setSize (100, 30);
    label.setColour (juce::Colours::black);
    label.setFont (juce::Font (30.0f, juce::Font::bold));
    label.setText ("8888");
    label.setBounds (20.0f, 190.0f, 120.0f, 160.0f);
    label.updateImage();
}
} // namespace

TEST (PathDrawing, PutsEachShapeWhereItWasPlacedInThePathColour)
{
    FlatScene scene;
    buildShapes (scene.path);
    ASSERT_TRUE (showOnDesktop (scene.host, width, height));
    const auto pixels = scene.draw();
    closeWindow (scene.host);

    struct Probe
    {
        const char* what;
        int x, y;
        bool inside;
    };

    // Worked cases: (50,77) is 27 from the ellipse centre, inside radius 30, while (50,83) is 33
    // away and (25,25) about 35 away. The arrow head spans y 100 to 120 and narrows from
    // half-width 10 to 0, so at y 106 it reaches x 243.5 to 257.5: 246 is inside, 237 is not.
    const Probe probes[] = {
        { "ellipse centre", 50, 50, true },
        { "ellipse rim, inside", 50, 77, true },
        { "beside the ellipse", 50, 83, false },
        { "diagonal corner of the ellipse's box", 25, 25, false },
        { "rectangle", 125, 50, true },
        { "rectangle, near its corner", 101, 21, true },
        { "left of the rectangle", 97, 50, false },
        { "triangle", 200, 40, true },
        { "beside the triangle's apex", 185, 75, false },
        { "line", 160, 150, true },
        { "above the line", 160, 152, false },
        { "arrow shaft", 250, 60, true },
        { "arrow head, off the shaft", 246, 106, true },
        { "beside the arrow head", 237, 108, false },
        { "beyond the arrow tip", 250, 124, false },
    };

    for (const auto& probe : probes)
    {
        const auto colour = pixels.at (probe.x, probe.y);
        EXPECT_EQ (isPathColour (colour), probe.inside) << probe.what << ": " << colour.toDisplayString (true);
        EXPECT_TRUE (isPathColour (colour) || isWhite (colour) || ! probe.inside) << probe.what;
    }
}

// Each draw() waits for a new frame, so every picture reflects the path as it was just changed.
TEST (PathDrawing, DrawsNothingAfterClearAndTheNextShapeOnTheFollowingFrame)
{
    FlatScene scene;
    scene.path.addRectangle (10.0f, 10.0f, 60.0f, 60.0f);
    ASSERT_TRUE (showOnDesktop (scene.host, width, height));

    const auto first = scene.draw();
    scene.path.clear();
    const auto cleared = scene.draw();
    scene.path.addRectangle (100.0f, 10.0f, 150.0f, 60.0f);
    const auto second = scene.draw();
    closeWindow (scene.host);

    EXPECT_TRUE (isPathColour (first.at (30, 30)));
    EXPECT_EQ (cleared.countInside ({ 0, 0, width, height }, isPathColour), 0);
    EXPECT_TRUE (isWhite (second.at (30, 30)));
    EXPECT_TRUE (isPathColour (second.at (125, 30)));
}

// The dark count over the whole window must equal the count inside the quad, so no dark pixel lies
// outside it; the 200 floor proves text was drawn.
TEST (LabelDrawing, DrawsItsTextInsideItsQuadOnly)
{
    FlatScene scene;
    labelSomeText (scene.label);
    ASSERT_TRUE (showOnDesktop (scene.host, width, height));
    const auto pixels = scene.draw();
    closeWindow (scene.host);

    const juce::Rectangle<int> quad { 20, 160, 100, 30 };
    const auto everywhere = pixels.countInside ({ 0, 0, width, height }, isDark);

    EXPECT_GT (pixels.countInside (quad, isDark), 200);
    EXPECT_EQ (pixels.countInside (quad, isDark), everywhere);
}

TEST (ContextRecreation, DrawsTheSamePictureInANewContext)
{
    FlatScene scene;
    buildShapes (scene.path);
    labelSomeText (scene.label);
    ASSERT_TRUE (showOnDesktop (scene.host, width, height));
    const auto before = scene.draw();

    // Hiding the host closes the context and showing it makes a new one; the probe's counters
    // confirm both callbacks ran.
    scene.host.setVisible (false);
    ASSERT_TRUE (pumpUntil ([&scene]
                            { return scene.view.shutdowns.load() == 1; }));
    scene.host.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&scene]
                            { return scene.view.initialisations.load() == 2; }));

    const auto after = scene.draw();
    closeWindow (scene.host);

    // These floors ensure the first picture is not blank, so the exact match with the second means
    // something.
    EXPECT_GT (before.countInside ({ 0, 0, width, height }, isPathColour), 5000);
    EXPECT_GT (before.countInside ({ 20, 160, 100, 30 }, isDark), 200);
    EXPECT_TRUE (before.rgba == after.rgba);
}
